// OUYAMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/OUYAMapping.h"

#include "px/input/gamepad/id/OUYAID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = OUYAID;

const PxGamepadMapping::Row kRows[] = {
    {T::HOME, ID::GUIDE},
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {T::O, ID::A},
    {T::A, ID::B},
    {T::U, ID::X},
    {T::Y, ID::Y},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::A, "o"}, {ID::B, "a"}, {ID::X, "u"}, {ID::Y, "y"}, {ID::GUIDE, "home"},
};

}  // namespace

OUYAMapping::OUYAMapping()
    : PxTableMapping(
          {.rows = kRows, .labels = kLabels, .left = &T::LEFT_ANALOG_STICK, .right = &T::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(OUYAMapping, "px.input.gamepad.mappings.OUYAMapping", PxTableMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<OUYAMapping>(a); });
}

}  // namespace px
