// SwitchJoyconRightMapping: the table of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "px/input/gamepad/id/SwitchJoyconRightID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = SwitchJoyconRightID;

}  // namespace

const SwitchJoyconRightMapping::Row SwitchJoyconRightMapping::kRows[] = {
    {T::ZR, ID::RIGHT_TRIGGER},
    {T::A, ID::A},
    {T::X, ID::B},
    {T::B, ID::X},
    {T::Y, ID::Y},
    {T::R, ID::EXTRA_0},
    {T::HOME, ID::GUIDE},
    {T::PLUS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::SL, ID::LEFT_SHOULDER},
    {T::SR, ID::RIGHT_SHOULDER},
};

const SwitchJoyconRightMapping::Label SwitchJoyconRightMapping::kLabels[] = {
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

void SwitchJoyconRightMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    supportsMotion = true;
    supportsPointer = false;
}

int32_t SwitchJoyconRightMapping::getID(int32_t rawID) const {
    return idFromTable(kRows, rawID);
}

int32_t SwitchJoyconRightMapping::getRawID(int32_t id) const {
    return rawFromTable(kRows, id, T::LEFT_ANALOG_STICK.get(), nullptr);
}

const char* SwitchJoyconRightMapping::getInputLabel(int32_t id) const {
    return labelOrDefault(kLabels, id);
}

RT_REGISTER_CLASS(SwitchJoyconRightMapping, "px.input.gamepad.mappings.SwitchJoyconRightMapping", PxGamepadMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconRightMapping>(a); });
}

}  // namespace px
