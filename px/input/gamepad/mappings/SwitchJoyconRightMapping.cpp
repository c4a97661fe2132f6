// SwitchJoyconRightMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "px/input/gamepad/id/SwitchJoyconRightID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = SwitchJoyconRightID;

const PxGamepadMapping::Row kRows[] = {
    {T::ZR, ID::RIGHT_TRIGGER},
    {T::A, ID::A},
    {T::X, ID::B},
    {T::B, ID::X},
    {T::Y, ID::Y},
    {T::R, ID::EXTRA_0},
    {T::HOME, ID::GUIDE},
    {T::PLUS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::SL, ID::LEFT_SHOULDER},
    {T::SR, ID::RIGHT_SHOULDER},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::A, "a"},
    {ID::B, "x"},
    {ID::X, "b"},
    {ID::Y, "y"},
    {ID::LEFT_SHOULDER, "sl"},
    {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "plus"},
    {ID::GUIDE, "home"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::EXTRA_0, "r"},
};

}  // namespace

SwitchJoyconRightMapping::SwitchJoyconRightMapping()
    : PxTableMapping({.rows = kRows,
                      .labels = kLabels,
                      .left = &T::LEFT_ANALOG_STICK,
                      .right = nullptr,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchJoyconRightMapping, "px.input.gamepad.mappings.SwitchJoyconRightMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconRightMapping>(a); });
}

}  // namespace px
