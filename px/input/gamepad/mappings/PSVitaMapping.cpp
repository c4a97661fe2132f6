// PSVitaMapping: the table of the model and its by-name registration.
#include "px/input/gamepad/mappings/PSVitaMapping.h"

#include "px/input/gamepad/id/PSVitaID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = PSVitaID;

}  // namespace

const PSVitaMapping::Row PSVitaMapping::kRows[] = {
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

const PSVitaMapping::Label PSVitaMapping::kLabels[] = {
    {ID::A, "x"},         {ID::B, "circle"},         {ID::X, "square"},
    {ID::Y, "triangle"},  {ID::LEFT_SHOULDER, "l1"}, {ID::RIGHT_SHOULDER, "r1"},
    {ID::BACK, "select"}, {ID::LEFT_TRIGGER, "l2"},  {ID::RIGHT_TRIGGER, "r2"},
};

void PSVitaMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

int32_t PSVitaMapping::getID(int32_t rawID) const {
    return idFromTable(kRows, rawID);
}

int32_t PSVitaMapping::getRawID(int32_t id) const {
    return rawFromTable(kRows, id, T::LEFT_ANALOG_STICK.get(), PSVitaID::RIGHT_ANALOG_STICK.get());
}

const char* PSVitaMapping::getInputLabel(int32_t id) const {
    return labelOrDefault(kLabels, id);
}

bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    const PxGamepadAnalogStick* left = T::LEFT_ANALOG_STICK.get();
    const PxGamepadAnalogStick* right = T::RIGHT_ANALOG_STICK.get();
    return (left && axisID == left->y) || (right && axisID == right->y);
}

RT_REGISTER_CLASS(PSVitaMapping, "px.input.gamepad.mappings.PSVitaMapping", PxGamepadMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<PSVitaMapping>(a); });
}

}  // namespace px
