// SwitchJoyconLeftMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "px/input/gamepad/id/SwitchJoyconLeftID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = SwitchJoyconLeftID;

const PxGamepadMapping::Row kRows[] = {
    {T::ZL, ID::LEFT_TRIGGER},
    {T::DOWN, ID::A},
    {T::RIGHT, ID::B},
    {T::LEFT, ID::X},
    {T::UP, ID::Y},
    {T::L, ID::EXTRA_0},
    {T::MINUS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::SL, ID::LEFT_SHOULDER},
    {T::SR, ID::RIGHT_SHOULDER},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::A, "down"},      {ID::B, "right"},          {ID::X, "left"},
    {ID::Y, "up"},        {ID::LEFT_SHOULDER, "sl"}, {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "minus"}, {ID::LEFT_TRIGGER, "zl"},  {ID::EXTRA_0, "l"},
};

}  // namespace

SwitchJoyconLeftMapping::SwitchJoyconLeftMapping()
    : PxTableMapping({.rows = kRows,
                      .labels = kLabels,
                      .left = &T::LEFT_ANALOG_STICK,
                      .right = nullptr,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchJoyconLeftMapping, "px.input.gamepad.mappings.SwitchJoyconLeftMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconLeftMapping>(a); });
}

}  // namespace px
