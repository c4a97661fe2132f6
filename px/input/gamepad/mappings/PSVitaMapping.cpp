// PSVitaMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/PSVitaMapping.h"

#include "px/input/gamepad/id/PSVitaID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = PSVitaID;

const PxGamepadMapping::Row kRows[] = {
    {T::X, ID::A},
    {T::CIRCLE, ID::B},
    {T::SQUARE, ID::X},
    {T::TRIANGLE, ID::Y},
    {T::SELECT, ID::BACK},
    {T::START, ID::START},
    {T::L, ID::LEFT_SHOULDER},
    {T::R, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

const PxGamepadMapping::Label kLabels[] = {
    {ID::A, "x"},         {ID::B, "circle"},         {ID::X, "square"},
    {ID::Y, "triangle"},  {ID::LEFT_SHOULDER, "l1"}, {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "select"}, {ID::LEFT_TRIGGER, "l2"},  {ID::RIGHT_TRIGGER, "r2"},
};

}  // namespace

PSVitaMapping::PSVitaMapping()
    : PxTableMapping(
          {.rows = kRows, .labels = kLabels, .left = &T::LEFT_ANALOG_STICK, .right = &T::RIGHT_ANALOG_STICK}) {}

bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    const PxGamepadAnalogStick* left = T::LEFT_ANALOG_STICK.get();
    const PxGamepadAnalogStick* right = T::RIGHT_ANALOG_STICK.get();
    return (left && axisID == left->y) || (right && axisID == right->y);
}

RT_REGISTER_CLASS(PSVitaMapping, "px.input.gamepad.mappings.PSVitaMapping", PxTableMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<PSVitaMapping>(a); });
}

}  // namespace px
