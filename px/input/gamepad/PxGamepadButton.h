// PxGamepadButton: the press state of one raw control of a controller (button or axis alike) and
// the value last read from it. The gamepad owns its buttons, one per raw id; `ID` is that raw id.
#pragma once

#include <cstdint>

#include "px/input/PxInput.h"

namespace px {

class PxGamepadButton : public PxInput {
    RT_CLASS(PxGamepadButton)
public:
    explicit PxGamepadButton(int32_t rawID = 0) : PxInput(rt::Value(rawID)) {}

    // The control's value at the gamepad's last update, not flipped.
    double value = 0;
};

}  // namespace px
