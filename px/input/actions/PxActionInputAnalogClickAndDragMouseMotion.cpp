// PxActionInputAnalogClickAndDragMouseMotion: zero motion while the button is up.
#include "px/input/actions/PxActionInputAnalogClickAndDragMouseMotion.h"

#include "px/input/mouse/PxMouseButton.h"
#include "runtime/Bind.h"

namespace px {

// Replaces the motion with zero unless the chosen mouse button is held, then lets the analog base
// store it. The inherited update records the pointer position before it calls this, so travel with
// the button up is never added to a later drag.
void PxActionInputAnalogClickAndDragMouseMotion::updateValues(double newX, double newY) {
    PxMouseButton* held = PxMouseButton::getByID(button);
    // An id that finds no button counts as not held.
    if (!held || !held->get_pressed()) {
        newX = 0;
        newY = 0;
    }
    PxActionInputAnalog::updateValues(newX, newY);
}

RT_REGISTER_CLASS(PxActionInputAnalogClickAndDragMouseMotion,
                  "px.input.actions.PxActionInputAnalogClickAndDragMouseMotion", PxActionInputAnalogMouseMotion) {
    using C = PxActionInputAnalogClickAndDragMouseMotion;
    b.field("button", &C::button);
    b.constructor<int32_t, int32_t, int32_t, int32_t, double, bool, bool>(
        {rt::Value(PxAnalogAxis::EITHER), rt::Value(10), rt::Value(0.1), rt::Value(false), rt::Value(false)});
}

}  // namespace px
