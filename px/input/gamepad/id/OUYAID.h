// OUYAID: the raw ids of OUYA pads; HOME lies far above every control a device lists.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class OUYAID : public rt::Object {
    RT_CLASS(OUYAID)
public:
    static constexpr int32_t O = 6;
    static constexpr int32_t U = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t A = 7;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t HOME = 16777234;
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_UP = 17;

    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace px
