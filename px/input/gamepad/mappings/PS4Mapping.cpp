// PS4Mapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/PS4Mapping.h"

#include "px/input/gamepad/id/PS4ID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Ties PS4 raw controls to logical inputs and gives them the pad's own labels. The false on L2 and
// R2 leaves them readable by logical id but not reported as pressed inputs. For example, the raw
// CIRCLE button becomes logical B, and B is labelled "circle".
const PxGamepadMapping::Row kPS4Rows[] = {
    {PS4ID::L2, ID::LEFT_TRIGGER, false},
    {PS4ID::R2, ID::RIGHT_TRIGGER, false},
    {PS4ID::X, ID::A},
    {PS4ID::CIRCLE, ID::B},
    {PS4ID::SQUARE, ID::X},
    {PS4ID::TRIANGLE, ID::Y},
    {PS4ID::SHARE, ID::BACK},
    {PS4ID::PS, ID::GUIDE},
    {PS4ID::OPTIONS, ID::START},
    {PS4ID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {PS4ID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {PS4ID::L1, ID::LEFT_SHOULDER},
    {PS4ID::R1, ID::RIGHT_SHOULDER},
    {PS4ID::DPAD_UP, ID::DPAD_UP},
    {PS4ID::DPAD_DOWN, ID::DPAD_DOWN},
    {PS4ID::DPAD_LEFT, ID::DPAD_LEFT},
    {PS4ID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

// Look-up is by logical input, so the pad's X button is found under A, and the entry for logical X
// is "square".
const PxGamepadMapping::Label kPS4Labels[] = {
    {ID::A, "x"},
    {ID::B, "circle"},
    {ID::X, "square"},
    {ID::Y, "triangle"},
    {ID::LEFT_SHOULDER, "l1"},
    {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "share"},
    {ID::START, "options"},
    {ID::GUIDE, "ps"},
    {ID::LEFT_TRIGGER, "l2"},
    {ID::RIGHT_TRIGGER, "r2"},
};

}  // namespace

// Unlike the Logitech, MFi and OUYA models, this one declares motion and pointer support.
PS4Mapping::PS4Mapping()
    : PxTableMapping({.rows = kPS4Rows,
                      .labels = kPS4Labels,
                      .left = &PS4ID::LEFT_ANALOG_STICK,
                      .right = &PS4ID::RIGHT_ANALOG_STICK,
                      .motion = true,
                      .pointer = true}) {}

RT_REGISTER_CLASS(PS4Mapping, "px.input.gamepad.mappings.PS4Mapping", PxTableMapping) {
    // The template argument fixes which mapping class the shared creation helper builds from the
    // script's arguments.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<PS4Mapping>(a); });
}

}  // namespace px
