// PS4ID: the raw ids of PlayStation 4 pads; TOUCHPAD_CLICK lies above the stick directions.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PS4ID : public rt::Object {
    RT_CLASS(PS4ID)
public:
    static constexpr int32_t X = 6;
    static constexpr int32_t CIRCLE = 7;
    static constexpr int32_t SQUARE = 8;
    static constexpr int32_t TRIANGLE = 9;
    static constexpr int32_t SHARE = 10;
    static constexpr int32_t PS = 11;
    static constexpr int32_t OPTIONS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L1 = 15;
    static constexpr int32_t R1 = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t L2 = 4;
    static constexpr int32_t R2 = 5;
    static constexpr int32_t TOUCHPAD_CLICK = 30;

    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace px
