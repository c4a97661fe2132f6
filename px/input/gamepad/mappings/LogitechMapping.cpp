// LogitechMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/LogitechMapping.h"

#include "px/input/gamepad/id/LogitechID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Ties Logitech's numbered buttons to logical inputs and to the labels printed on the pad. The
// constructor hands both tables and the two sticks to the table mapping. For example, raw button
// TWO is logical A, whose label is "2". The triggers are plain rows here, with no false flag,
// unlike those of the MFi and PS4 tables.
const PxGamepadMapping::Row kLogitechRows[] = {
    {LogitechID::LOGITECH, ID::GUIDE},
    {LogitechID::ONE, ID::X},
    {LogitechID::TWO, ID::A},
    {LogitechID::THREE, ID::B},
    {LogitechID::FOUR, ID::Y},
    {LogitechID::FIVE, ID::LEFT_SHOULDER},
    {LogitechID::SIX, ID::RIGHT_SHOULDER},
    {LogitechID::SEVEN, ID::LEFT_TRIGGER},
    {LogitechID::EIGHT, ID::RIGHT_TRIGGER},
    {LogitechID::NINE, ID::BACK},
    {LogitechID::TEN, ID::START},
    {LogitechID::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {LogitechID::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {LogitechID::DPAD_UP, ID::DPAD_UP},
    {LogitechID::DPAD_DOWN, ID::DPAD_DOWN},
    {LogitechID::DPAD_LEFT, ID::DPAD_LEFT},
    {LogitechID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

// The d-pad directions and stick clicks have no entry, so ownLabel gives null for them.
const PxGamepadMapping::Label kLogitechLabels[] = {
    {ID::A, "2"},
    {ID::B, "3"},
    {ID::X, "1"},
    {ID::Y, "4"},
    {ID::LEFT_SHOULDER, "5"},
    {ID::RIGHT_SHOULDER, "6"},
    {ID::BACK, "9"},
    {ID::START, "10"},
    {ID::GUIDE, "logitech"},
    {ID::LEFT_TRIGGER, "7"},
    {ID::RIGHT_TRIGGER, "8"},
};

}  // namespace

// The sticks are passed as addresses of the static holders, not as the sticks inside them.
LogitechMapping::LogitechMapping()
    : PxTableMapping(
          {.rows = kLogitechRows, .labels = kLogitechLabels, .left = &LogitechID::LEFT_ANALOG_STICK, .right = &LogitechID::RIGHT_ANALOG_STICK}) {}

// Static, so LogitechXInputMapping can borrow these labels without an instance of this class, from
// which it does not derive.
const char* LogitechMapping::ownLabel(int32_t id) {
    return labelFromRows(kLogitechLabels, id);
}

RT_REGISTER_CLASS(LogitechMapping, "px.input.gamepad.mappings.LogitechMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<LogitechMapping>(a); });
}

}  // namespace px
