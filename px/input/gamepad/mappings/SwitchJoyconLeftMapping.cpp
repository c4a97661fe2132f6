// SwitchJoyconLeftMapping: the table of the model and its by-name registration.
#include "px/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "px/input/gamepad/id/SwitchJoyconLeftID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = SwitchJoyconLeftID;

}  // namespace

const SwitchJoyconLeftMapping::Row SwitchJoyconLeftMapping::kRows[] = {
    {T::ZL, ID::LEFT_TRIGGER},
    {T::DOWN, ID::A},
    {T::RIGHT, ID::B},
    {T::LEFT, ID::X},
    {T::UP, ID::Y},
    {T::L, ID::EXTRA_0},
    {T::MINUS, ID::START},
    {T::LEFT_STICK_CLICK, ID::LEFT_STICK_CLICK},
    {T::SL, ID::LEFT_SHOULDER},
    {T::SR, ID::RIGHT_SHOULDER},
};

const SwitchJoyconLeftMapping::Label SwitchJoyconLeftMapping::kLabels[] = {
    {ID::A, "down"},      {ID::B, "right"},          {ID::X, "left"},
    {ID::Y, "up"},        {ID::LEFT_SHOULDER, "sl"}, {ID::RIGHT_SHOULDER, "sr"},
    {ID::START, "minus"}, {ID::LEFT_TRIGGER, "zl"},  {ID::EXTRA_0, "l"},
};

void SwitchJoyconLeftMapping::initValues() {
    leftStick = T::LEFT_ANALOG_STICK;
    supportsMotion = true;
    supportsPointer = false;
}

int32_t SwitchJoyconLeftMapping::getID(int32_t rawID) const {
    return idFromTable(kRows, rawID);
}

int32_t SwitchJoyconLeftMapping::getRawID(int32_t id) const {
    return rawFromTable(kRows, id, T::LEFT_ANALOG_STICK.get(), nullptr);
}

const char* SwitchJoyconLeftMapping::getInputLabel(int32_t id) const {
    return labelOrDefault(kLabels, id);
}

RT_REGISTER_CLASS(SwitchJoyconLeftMapping, "px.input.gamepad.mappings.SwitchJoyconLeftMapping", PxGamepadMapping) {
    b.rawConstructor(
        [](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<SwitchJoyconLeftMapping>(a); });
}

}  // namespace px
