// SwitchJoyconRightMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "px/input/gamepad/id/SwitchJoyconRightID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// X and B cross over here: the button with raw id X is the logical B, and the one with raw id B is
// the logical X. A and Y keep their names. BACK has no row, so getRawID gives -1 for it.
const PxGamepadMapping::Row kSwitchJoyconRightRows[] = {
    {SwitchJoyconRightID::ZR, ID::RIGHT_TRIGGER},
    {SwitchJoyconRightID::A, ID::A},
    {SwitchJoyconRightID::X, ID::B},
    {SwitchJoyconRightID::B, ID::X},
    {SwitchJoyconRightID::Y, ID::Y},
    {SwitchJoyconRightID::R, ID::EXTRA_0},
    {SwitchJoyconRightID::HOME, ID::GUIDE},
    {SwitchJoyconRightID::PLUS, ID::START},
    {SwitchJoyconRightID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {SwitchJoyconRightID::SL, ID::LEFT_SHOULDER},
    {SwitchJoyconRightID::SR, ID::RIGHT_SHOULDER},
};

// The labels follow the crossed rows, so a press of raw X becomes ID::B and is shown as "x".
// Change a row and its label together, or prompts will name the wrong button.
const PxGamepadMapping::Label kSwitchJoyconRightLabels[] = {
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

// The single stick is passed as the left one, so it is found under LEFT_ANALOG_STICK; asking for
// the right stick gives null.
SwitchJoyconRightMapping::SwitchJoyconRightMapping()
    : PxTableMapping({.rows = kSwitchJoyconRightRows,
                      .labels = kSwitchJoyconRightLabels,
                      .left = &SwitchJoyconRightID::LEFT_ANALOG_STICK,
                      .right = nullptr,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchJoyconRightMapping, "px.input.gamepad.mappings.SwitchJoyconRightMapping", PxTableMapping) {
    // The optional attachment argument is stored by the base set_attachment but does not change
    // this model's tables.
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconRightMapping>(a); });
}

}  // namespace px
