// PxGamepadButton: its by-name table.
#include "px/input/gamepad/PxGamepadButton.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(PxGamepadButton, "px.input.gamepad.PxGamepadButton", PxInput) {
    b.field("value", &PxGamepadButton::value);
    b.constructor<int32_t>({rt::Value(0)});
}

}  // namespace px
