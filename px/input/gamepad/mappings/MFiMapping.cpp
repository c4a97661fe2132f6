// MFiMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/MFiMapping.h"

#include "px/input/gamepad/id/MFiID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = MFiID;

const PxGamepadMapping::Row kRows[] = {
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER, false},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER, false},
    {T::A, ID::A},
    {T::B, ID::B},
    {T::X, ID::X},
    {T::Y, ID::Y},
    {T::BACK, ID::BACK},
    {T::GUIDE, ID::GUIDE},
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

MFiMapping::MFiMapping()
    : PxTableMapping({.rows = kRows, .labels = {}, .left = &T::LEFT_ANALOG_STICK, .right = &T::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(MFiMapping, "px.input.gamepad.mappings.MFiMapping", PxTableMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<MFiMapping>(a); });
}

}  // namespace px
