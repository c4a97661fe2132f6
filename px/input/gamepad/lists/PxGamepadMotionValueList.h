// PxGamepadMotionValueList: a gamepad's tilt values, 0 on a model without motion sensing. Reads
// go to the gamepad at that moment; the gamepad owns the list, which points back weakly.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepad.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadMotionValueList : public rt::Object {
    RT_CLASS(PxGamepadMotionValueList)
public:
    explicit PxGamepadMotionValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

    rt::WeakRef<PxGamepad> gamepad;

    // Any logical axis of the gamepad, gated only by the model's supportsMotion flag.
    double getAxis(int32_t id) const;
    bool get_isSupported() const;
    double get_TILT_PITCH() const { return getAxis(PxGamepadInputID::TILT_PITCH); }
    double get_TILT_ROLL() const { return getAxis(PxGamepadInputID::TILT_ROLL); }
};

}  // namespace px
