// XInputMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/XInputMapping.h"

#include "px/input/gamepad/id/XInputID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Raw XInput ids are paired here with the logical gamepad ids, and the table goes with the two
// stick records to the table-driven base class. In each row the raw id comes first, so LB reads as
// LEFT_SHOULDER.
const PxGamepadMapping::Row kXInputRows[] = {
    {XInputID::GUIDE, ID::GUIDE},
    {XInputID::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {XInputID::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {XInputID::A, ID::A},
    {XInputID::B, ID::B},
    {XInputID::X, ID::X},
    {XInputID::Y, ID::Y},
    {XInputID::BACK, ID::BACK},
    {XInputID::START, ID::START},
    {XInputID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {XInputID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {XInputID::LB, ID::LEFT_SHOULDER},
    {XInputID::RB, ID::RIGHT_SHOULDER},
    {XInputID::DPAD_UP, ID::DPAD_UP},
    {XInputID::DPAD_DOWN, ID::DPAD_DOWN},
    {XInputID::DPAD_LEFT, ID::DPAD_LEFT},
    {XInputID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

}  // namespace

// The rows have static storage and outlive each mapping built from them. The label list is left
// empty.
XInputMapping::XInputMapping()
    : PxTableMapping({.rows = kXInputRows, .labels = {}, .left = &XInputID::LEFT_ANALOG_STICK, .right = &XInputID::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(XInputMapping, "px.input.gamepad.mappings.XInputMapping", PxTableMapping) {
    // The arguments are passed on unread; createByName decides what they mean.
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<XInputMapping>(a); });
}

}  // namespace px
