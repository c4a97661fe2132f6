// SwitchJoyconLeftID: the raw ids of a single left Joy-Con, whose four direction buttons serve as face buttons.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class SwitchJoyconLeftID : public rt::Object {
    RT_CLASS(SwitchJoyconLeftID)
public:
    static constexpr int32_t ZL = 4;
    static constexpr int32_t DOWN = 6;
    static constexpr int32_t RIGHT = 7;
    static constexpr int32_t LEFT = 8;
    static constexpr int32_t UP = 9;
    static constexpr int32_t L = 10;
    static constexpr int32_t MINUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static constexpr int32_t CAPTURE = 21;

    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace px
