// SwitchProMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchProMapping.h"

#include "px/input/gamepad/id/SwitchProID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// The letters swap in pairs: raw B is the logical A and raw A the logical B, and likewise Y with
// X. Code that tests ID::A therefore reacts to the button marked B.
const PxGamepadMapping::Row kSwitchProRows[] = {
    {SwitchProID::ZL, ID::LEFT_TRIGGER},
    {SwitchProID::ZR, ID::RIGHT_TRIGGER},
    {SwitchProID::B, ID::A},
    {SwitchProID::A, ID::B},
    {SwitchProID::Y, ID::X},
    {SwitchProID::X, ID::Y},
    {SwitchProID::MINUS, ID::BACK},
    {SwitchProID::HOME, ID::GUIDE},
    {SwitchProID::PLUS, ID::START},
    {SwitchProID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {SwitchProID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {SwitchProID::L, ID::LEFT_SHOULDER},
    {SwitchProID::R, ID::RIGHT_SHOULDER},
    {SwitchProID::DPAD_UP, ID::DPAD_UP},
    {SwitchProID::DPAD_DOWN, ID::DPAD_DOWN},
    {SwitchProID::DPAD_LEFT, ID::DPAD_LEFT},
    {SwitchProID::DPAD_RIGHT, ID::DPAD_RIGHT},
    {SwitchProID::CAPTURE, ID::EXTRA_0},
};

// This table undoes the swap for display: raw B gives ID::A, whose label is "b", where the generic
// label would say "a". The d-pad and stick clicks are not listed and fall back to names such as
// "up" and "ls-click".
const PxGamepadMapping::Label kSwitchProLabels[] = {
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

// Both stick addresses are given, so initValues fills both stick fields and stick directions of
// either side translate both ways.
SwitchProMapping::SwitchProMapping()
    : PxTableMapping({.rows = kSwitchProRows,
                      .labels = kSwitchProLabels,
                      .left = &SwitchProID::LEFT_ANALOG_STICK,
                      .right = &SwitchProID::RIGHT_ANALOG_STICK,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchProMapping, "px.input.gamepad.mappings.SwitchProMapping", PxTableMapping) {
    // Creation must pass through createByName; the constructor alone stores the table but leaves
    // sticks and flags at their defaults.
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchProMapping>(a); });
}

}  // namespace px
