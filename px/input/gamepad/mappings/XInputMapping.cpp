// XInputMapping: the table of the model and its by-name registration.
#include "px/input/gamepad/mappings/XInputMapping.h"

#include "px/input/gamepad/id/XInputID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = XInputID;

}  // namespace

const XInputMapping::Row XInputMapping::kRows[] = {
    {T::GUIDE, ID::GUIDE},
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {T::A, ID::A},
    {T::B, ID::B},
    {T::X, ID::X},
    {T::Y, ID::Y},
    {T::BACK, ID::BACK},
    {T::START, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

void XInputMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

int32_t XInputMapping::getID(int32_t rawID) const {
    return idFromTable(kRows, rawID);
}

int32_t XInputMapping::getRawID(int32_t id) const {
    return rawFromTable(kRows, id, T::LEFT_ANALOG_STICK.get(), XInputID::RIGHT_ANALOG_STICK.get());
}

RT_REGISTER_CLASS(XInputMapping, "px.input.gamepad.mappings.XInputMapping", PxGamepadMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<XInputMapping>(a); });
}

}  // namespace px
