// PxActionInputAnalogClickAndDragMouseMotion: mouse motion that counts only while a mouse button
// (-1 left, -2 middle, -3 right) is held; the motion is measured at every update, so the first
// update with the button down gives only that update's motion.
#pragma once

#include "px/input/actions/PxActionInputAnalogMouseMotion.h"

namespace px {

class PxActionInputAnalogClickAndDragMouseMotion : public PxActionInputAnalogMouseMotion {
    RT_CLASS(PxActionInputAnalogClickAndDragMouseMotion)
public:
    PxActionInputAnalogClickAndDragMouseMotion(int32_t button, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                                               int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                               bool invertX = false)
        : PxActionInputAnalogMouseMotion(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX), button(button) {}

    int32_t button;

    void updateValues(double x, double y) override;
};

}  // namespace px
