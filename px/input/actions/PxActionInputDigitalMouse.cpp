// PxActionInputDigitalMouse: compares the mouse button's state with the trigger.
#include "px/input/actions/PxActionInputDigitalMouse.h"

#include "px/input/mouse/PxMouseButton.h"
#include "runtime/Bind.h"

namespace px {

bool PxActionInputDigitalMouse::check(PxAction*) {
    PxMouseButton* button = PxMouseButton::getByID(inputID);
    return button && compareState(trigger, button->current);
}

RT_REGISTER_CLASS(PxActionInputDigitalMouse, "px.input.actions.PxActionInputDigitalMouse", PxActionInputDigital) {
    b.constructor<int32_t, int32_t>();
}

}  // namespace px
