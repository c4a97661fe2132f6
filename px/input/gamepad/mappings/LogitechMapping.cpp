// LogitechMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/LogitechMapping.h"

#include "px/input/gamepad/id/LogitechID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = LogitechID;

const PxGamepadMapping::Row kRows[] = {
    {T::LOGITECH, ID::GUIDE},
    {T::ONE, ID::X},
    {T::TWO, ID::A},
    {T::THREE, ID::B},
    {T::FOUR, ID::Y},
    {T::FIVE, ID::LEFT_SHOULDER},
    {T::SIX, ID::RIGHT_SHOULDER},
    {T::SEVEN, ID::LEFT_TRIGGER},
    {T::EIGHT, ID::RIGHT_TRIGGER},
    {T::NINE, ID::BACK},
    {T::TEN, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

const PxGamepadMapping::Label kLabels[] = {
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

LogitechMapping::LogitechMapping()
    : PxTableMapping(
          {.rows = kRows, .labels = kLabels, .left = &T::LEFT_ANALOG_STICK, .right = &T::RIGHT_ANALOG_STICK}) {}

const char* LogitechMapping::ownLabel(int32_t id) {
    return labelFromRows(kLabels, id);
}

RT_REGISTER_CLASS(LogitechMapping, "px.input.gamepad.mappings.LogitechMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<LogitechMapping>(a); });
}

}  // namespace px
