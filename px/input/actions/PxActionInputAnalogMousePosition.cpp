// PxActionInputAnalogMousePosition: position in, movement from the change.
#include "px/input/actions/PxActionInputAnalogMousePosition.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"

namespace px {

void PxActionInputAnalogMousePosition::update() {
    if (PxG::mouse) updateValues(PxG::mouse->x, PxG::mouse->y);
}

void PxActionInputAnalogMousePosition::updateValues(double newX, double newY) {
    // Written as "not equal" so that a NaN counts as a change.
    !(newX == x) ? xMoved->press() : xMoved->release_();
    !(newY == y) ? yMoved->press() : yMoved->release_();
    x = newX;
    y = newY;
}

RT_REGISTER_CLASS(PxActionInputAnalogMousePosition, "px.input.actions.PxActionInputAnalogMousePosition",
                  PxActionInputAnalog) {
    b.constructor<int32_t, int32_t>({rt::Value(PxAnalogAxis::EITHER)});
}

}  // namespace px
