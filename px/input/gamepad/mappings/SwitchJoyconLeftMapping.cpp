// SwitchJoyconLeftMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "px/input/gamepad/id/SwitchJoyconLeftID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Held sideways, the direction buttons act as face buttons: raw DOWN gives A from getID, A gives
// DOWN from getRawID, and its label is "down". The DPAD inputs and BACK have no row, so they
// answer -1.
const PxGamepadMapping::Row kSwitchJoyconLeftRows[] = {
    {SwitchJoyconLeftID::ZL, ID::LEFT_TRIGGER},
    {SwitchJoyconLeftID::DOWN, ID::A},
    {SwitchJoyconLeftID::RIGHT, ID::B},
    {SwitchJoyconLeftID::LEFT, ID::X},
    {SwitchJoyconLeftID::UP, ID::Y},
    {SwitchJoyconLeftID::L, ID::EXTRA_0},
    {SwitchJoyconLeftID::MINUS, ID::START},
    {SwitchJoyconLeftID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {SwitchJoyconLeftID::SL, ID::LEFT_SHOULDER},
    {SwitchJoyconLeftID::SR, ID::RIGHT_SHOULDER},
};

// LEFT_STICK_CLICK is not listed and gets the generic "ls-click" through its row. EXTRA_0 must be
// listed, since it has no generic label.
const PxGamepadMapping::Label kSwitchJoyconLeftLabels[] = {
    {ID::A, "down"},      {ID::B, "right"},          {ID::X, "left"},
    {ID::Y, "up"},        {ID::LEFT_SHOULDER, "sl"}, {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "minus"}, {ID::LEFT_TRIGGER, "zl"},  {ID::EXTRA_0, "l"},
};

}  // namespace

// With no right stick in the table, rightStick stays empty after initValues and the right stick
// directions have no raw id.
SwitchJoyconLeftMapping::SwitchJoyconLeftMapping()
    : PxTableMapping({.rows = kSwitchJoyconLeftRows,
                      .labels = kSwitchJoyconLeftLabels,
                      .left = &SwitchJoyconLeftID::LEFT_ANALOG_STICK,
                      .right = nullptr,
                      .motion = true,
                      .pointer = false}) {}

RT_REGISTER_CLASS(SwitchJoyconLeftMapping, "px.input.gamepad.mappings.SwitchJoyconLeftMapping", PxTableMapping) {
    // Going through createByName makes initValues run, which sets the stick and the motion flag.
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconLeftMapping>(a); });
}

}  // namespace px
