// SwitchProMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchProMapping.h"

#include "px/input/gamepad/id/SwitchProID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = SwitchProID;

const PxGamepadMapping::Row kRows[] = {
    {T::ZL, ID::LEFT_TRIGGER},
    {T::ZR, ID::RIGHT_TRIGGER},
    {T::B, ID::A},
    {T::A, ID::B},
    {T::Y, ID::X},
    {T::X, ID::Y},
    {T::MINUS, ID::BACK},
    {T::HOME, ID::GUIDE},
    {T::PLUS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::L, ID::LEFT_SHOULDER},
    {T::R, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
    {T::CAPTURE, ID::EXTRA_0},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::LEFT_TRIGGER, "zl"},
    {ID::RIGHT_TRIGGER, "zr"},
    {ID::A, "b"},
    {ID::B, "a"},
    {ID::X, "y"},
    {ID::Y, "x"},
    {ID::BACK, "minus"},
    {ID::GUIDE, "home"},
    {ID::START, "plus"},
    {ID::LEFT_SHOULDER, "l"},
    {ID::RIGHT_SHOULDER, "r"},
    {ID::EXTRA_0, "capture"},
};

}  // namespace

SwitchProMapping::SwitchProMapping()
    : PxTableMapping({.rows = kRows,
                      .labels = kLabels,
                      .left = &T::LEFT_ANALOG_STICK,
                      .right = &T::RIGHT_ANALOG_STICK,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchProMapping, "px.input.gamepad.mappings.SwitchProMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchProMapping>(a); });
}

}  // namespace px
