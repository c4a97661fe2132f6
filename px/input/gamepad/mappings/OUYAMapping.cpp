// OUYAMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/OUYAMapping.h"

#include "px/input/gamepad/id/OUYAID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Ties OUYA raw controls to logical inputs, with labels for the buttons whose names differ.
// Letters do not carry over directly: the pad's O is logical A, and its A is logical B. The
// trigger rows carry no false flag, so they translate both ways.
const PxGamepadMapping::Row kOUYARows[] = {
    {OUYAID::HOME, ID::GUIDE},
    {OUYAID::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {OUYAID::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {OUYAID::O, ID::A},
    {OUYAID::A, ID::B},
    {OUYAID::U, ID::X},
    {OUYAID::Y, ID::Y},
    {OUYAID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {OUYAID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {OUYAID::LB, ID::LEFT_SHOULDER},
    {OUYAID::RB, ID::RIGHT_SHOULDER},
    {OUYAID::DPAD_UP, ID::DPAD_UP},
    {OUYAID::DPAD_DOWN, ID::DPAD_DOWN},
    {OUYAID::DPAD_LEFT, ID::DPAD_LEFT},
    {OUYAID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Keyed by logical input, not by the pad's letter, so B is the one labelled "a". Only the face
// buttons and guide have a label here.
const PxGamepadMapping::Label kOUYALabels[] = {
    {ID::A, "o"}, {ID::B, "a"}, {ID::X, "u"}, {ID::Y, "y"}, {ID::GUIDE, "home"},
};

}  // namespace

// Motion and pointer are not named, so they keep their defaults.
OUYAMapping::OUYAMapping()
    : PxTableMapping(
          {.rows = kOUYARows, .labels = kOUYALabels, .left = &OUYAID::LEFT_ANALOG_STICK, .right = &OUYAID::RIGHT_ANALOG_STICK}) {}

RT_REGISTER_CLASS(OUYAMapping, "px.input.gamepad.mappings.OUYAMapping", PxTableMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<OUYAMapping>(a); });
}

}  // namespace px
