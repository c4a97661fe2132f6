// PxGamepadPointerValueList: a gamepad's pointer values, 0 on a model without a pointer. Reads
// go to the gamepad at that moment; the gamepad owns the list, which points back weakly.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepad.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadPointerValueList : public rt::Object {
    RT_CLASS(PxGamepadPointerValueList)
public:
    explicit PxGamepadPointerValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

    rt::WeakRef<PxGamepad> gamepad;

    // Any logical axis of the gamepad, gated only by the model's supportsPointer flag.
    double getAxis(int32_t id) const;
    bool get_isSupported() const;
    double get_X() const { return getAxis(PxGamepadInputID::POINTER_X); }
    double get_Y() const { return getAxis(PxGamepadInputID::POINTER_Y); }
};

}  // namespace px
