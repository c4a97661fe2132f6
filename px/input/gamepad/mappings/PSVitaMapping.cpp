// PSVitaMapping: the tables of the model and its by-name registration.
#include "px/input/gamepad/mappings/PSVitaMapping.h"

#include "px/input/gamepad/id/PSVitaID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// Logical inputs with no row here, such as GUIDE or LEFT_STICK_CLICK, get -1 from getRawID and so
// have no generic label either.
const PxGamepadMapping::Row kPSVitaRows[] = {
    {PSVitaID::X, ID::A},
    {PSVitaID::CIRCLE, ID::B},
    {PSVitaID::SQUARE, ID::X},
    {PSVitaID::TRIANGLE, ID::Y},
    {PSVitaID::SELECT, ID::BACK},
    {PSVitaID::START, ID::START},
    {PSVitaID::L, ID::LEFT_SHOULDER},
    {PSVitaID::R, ID::RIGHT_SHOULDER},
    {PSVitaID::DPAD_UP, ID::DPAD_UP},
    {PSVitaID::DPAD_DOWN, ID::DPAD_DOWN},
    {PSVitaID::DPAD_LEFT, ID::DPAD_LEFT},
    {PSVitaID::DPAD_RIGHT, ID::DPAD_RIGHT},
};

// These labels are returned without a raw id check, so LEFT_TRIGGER answers "l2" even though no
// row carries it. START is absent here but has a row, so it falls back to "start".
const PxGamepadMapping::Label kPSVitaLabels[] = {
    {ID::A, "x"},         {ID::B, "circle"},         {ID::X, "square"},
    {ID::Y, "triangle"},  {ID::LEFT_SHOULDER, "l1"}, {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "select"}, {ID::LEFT_TRIGGER, "l2"},  {ID::RIGHT_TRIGGER, "r2"},
};

}  // namespace

PSVitaMapping::PSVitaMapping()
    : PxTableMapping(
          {.rows = kPSVitaRows, .labels = kPSVitaLabels, .left = &PSVitaID::LEFT_ANALOG_STICK, .right = &PSVitaID::RIGHT_ANALOG_STICK}) {}

// Only the y axis of each stick is compared. The static records are read on each call, and an
// empty one is skipped instead of dereferenced.
bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    const PxGamepadAnalogStick* left = PSVitaID::LEFT_ANALOG_STICK.get();
    const PxGamepadAnalogStick* right = PSVitaID::RIGHT_ANALOG_STICK.get();
    return (left && axisID == left->y) || (right && axisID == right->y);
}

RT_REGISTER_CLASS(PSVitaMapping, "px.input.gamepad.mappings.PSVitaMapping", PxTableMapping) {
    // createByName is needed because the sticks are filled in by initValues, after the C++
    // constructor has finished.
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<PSVitaMapping>(a); });
}

}  // namespace px
