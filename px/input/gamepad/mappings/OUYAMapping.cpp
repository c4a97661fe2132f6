// OUYAMapping: the table of the model and its by-name registration.
#include "px/input/gamepad/mappings/OUYAMapping.h"

#include "px/input/gamepad/id/OUYAID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = OUYAID;

}  // namespace

const OUYAMapping::Row OUYAMapping::kRows[] = {
    {T::HOME, ID::GUIDE},
    {T::LEFT_TRIGGER, ID::LEFT_TRIGGER},
    {T::RIGHT_TRIGGER, ID::RIGHT_TRIGGER},
    {T::O, ID::A},
    {T::A, ID::B},
    {T::U, ID::X},
    {T::Y, ID::Y},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::RIGHT_STICK_CLICK, ID::RIGHT_STICK_CLICK},
    {T::LB, ID::LEFT_SHOULDER},
    {T::RB, ID::RIGHT_SHOULDER},
    {T::DPAD_UP, ID::DPAD_UP},
    {T::DPAD_DOWN, ID::DPAD_DOWN},
    {T::DPAD_LEFT, ID::DPAD_LEFT},
    {T::DPAD_RIGHT, ID::DPAD_RIGHT},
};

const OUYAMapping::Label OUYAMapping::kLabels[] = {
    {ID::A, "o"}, {ID::B, "a"}, {ID::X, "u"}, {ID::Y, "y"}, {ID::GUIDE, "home"},
};

void OUYAMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    rightStick = T::RIGHT_ANALOG_STICK;
}

int32_t OUYAMapping::getID(int32_t rawID) const {
    return idFromTable(kRows, rawID);
}

int32_t OUYAMapping::getRawID(int32_t id) const {
    return rawFromTable(kRows, id, T::LEFT_ANALOG_STICK.get(), OUYAID::RIGHT_ANALOG_STICK.get());
}

const char* OUYAMapping::getInputLabel(int32_t id) const {
    return labelOrDefault(kLabels, id);
}

RT_REGISTER_CLASS(OUYAMapping, "px.input.gamepad.mappings.OUYAMapping", PxGamepadMapping) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<OUYAMapping>(a); });
}

}  // namespace px
