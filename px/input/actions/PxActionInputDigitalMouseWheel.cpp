// PxActionInputDigitalMouseWheel: drives its button from PxG::mouse.wheel.
#include "px/input/actions/PxActionInputDigitalMouseWheel.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"

namespace px {

// Turns the wheel's movement into a button state: update presses or releases the owned PxInput,
// and check only compares that input's state with the trigger. The check sees what the last update
// left behind, so update has to come first in a step.
PxActionInputDigitalMouseWheel::PxActionInputDigitalMouseWheel(bool positive, int32_t trigger)
    : PxActionInputDigital(PxInputDevice::MOUSE_WHEEL, 0, trigger),
      input(rt::make<PxInput>(rt::Value(0))),
      sign(positive ? 1 : -1) {}

void PxActionInputDigitalMouseWheel::update() {
    int32_t wheel = PxG::mouse ? PxG::mouse->wheel : 0;
    // With sign -1 a wheel of -3 presses, while 0 and 3 both release; without a mouse the wheel
    // counts as 0.
    if (sign > 0 ? wheel > 0 : wheel < 0) {
        input->press();
    } else {
        input->release_();
    }
}

bool PxActionInputDigitalMouseWheel::check(PxAction*) {
    return compareState(trigger, input->current);
}

RT_REGISTER_CLASS(PxActionInputDigitalMouseWheel, "px.input.actions.PxActionInputDigitalMouseWheel",
                  PxActionInputDigital) {
    using W = PxActionInputDigitalMouseWheel;
    b.rawField("input", [](W& w) { return rt::Value(w.input); });
    b.field("sign", &W::sign);
    b.constructor<bool, int32_t>();
}

}  // namespace px
