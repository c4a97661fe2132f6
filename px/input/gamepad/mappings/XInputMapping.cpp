// XInputMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/XInputMapping.h"

#include "px/input/gamepad/id/XInputID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = XInputID;

const PxGamepadMapping::Row kRows[] = {
    {T::GUIDE, ID::GUIDE},
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {T::A, ID::A},
    {T::B, ID::B},
    {T::X, ID::X},
    {T::Y, ID::Y},
    {T::BACK, ID::BACK},
    {T::START, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

}  // namespace

XInputMapping::XInputMapping()
    : PxTableMapping({.rows = kRows, .labels = {}, .left = &T::LEFT_ANALOG_STICK, .right = &T::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(XInputMapping, "px.input.gamepad.mappings.XInputMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<XInputMapping>(a); });
}

}  // namespace px
