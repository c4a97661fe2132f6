// SwitchJoyconRightID: the raw ids of a single right Joy-Con; its one stick counts as the left stick.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class SwitchJoyconRightID : public rt::Object {
    RT_CLASS(SwitchJoyconRightID)
public:
    static constexpr int32_t ZR = 5;
    static constexpr int32_t A = 6;
    static constexpr int32_t X = 7;
    static constexpr int32_t B = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t R = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;

    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace px
