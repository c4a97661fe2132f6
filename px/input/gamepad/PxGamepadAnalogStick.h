// PxGamepadAnalogStick: one stick of one controller model: the raw ids of its two axes, of the
// four buttons its directions press, the threshold of those presses and whether they happen. The
// raw-id tables make one per stick; every mapping of the model shares that record.
#pragma once

#include <cstdint>
#include <string>

#include "px/input/gamepad/PxAnalogToDigitalMode.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace px {

class PxGamepadAnalogStick : public rt::Object {
    RT_CLASS(PxGamepadAnalogStick)
public:
    struct Settings {
        int32_t up = -1;
        int32_t down = -1;
        int32_t left = -1;
        int32_t right = -1;
        double threshold = 0.5;
        PxAnalogToDigitalMode mode = PxAnalogToDigitalMode::BOTH;
    };

    PxGamepadAnalogStick(int32_t x, int32_t y, const Settings& settings)
        : x(x),
          y(y),
          rawUp(settings.up),
          rawDown(settings.down),
          rawLeft(settings.left),
          rawRight(settings.right),
          digitalThreshold(settings.threshold),
          mode(settings.mode) {}
    PxGamepadAnalogStick(int32_t x = 0, int32_t y = 0) : PxGamepadAnalogStick(x, y, Settings{}) {}
    // From an untyped record with the optional fields up, down, left, right, threshold and mode;
    // absent or null fields keep their defaults.
    PxGamepadAnalogStick(int32_t x, int32_t y, const rt::Value& settings);

    int32_t x;
    int32_t y;
    // The buttons the directions press; -1 for none.
    int32_t rawUp;
    int32_t rawDown;
    int32_t rawLeft;
    int32_t rawRight;
    // How far from the centre an axis must go before its direction counts as pressed.
    double digitalThreshold;
    PxAnalogToDigitalMode mode;

    // Whether moving this stick presses its direction buttons.
    bool pressesDirections() const { return mode != PxAnalogToDigitalMode::ONLY_ANALOG; }
    bool hasAxis(int32_t raw) const { return raw == x || raw == y; }

    std::string toString() const;
};

}  // namespace px
