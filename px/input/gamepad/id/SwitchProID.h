// SwitchProID: the raw ids of a Switch Pro pad (and of two Joy-Cons joined into one), buttons by position.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class SwitchProID : public rt::Object {
    RT_CLASS(SwitchProID)
public:
    static constexpr int32_t ZL = 4;
    static constexpr int32_t ZR = 5;
    static constexpr int32_t B = 6;
    static constexpr int32_t A = 7;
    static constexpr int32_t Y = 8;
    static constexpr int32_t X = 9;
    static constexpr int32_t MINUS = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L = 15;
    static constexpr int32_t R = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t CAPTURE = 21;

    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace px
