// PxTouch: one touch point: a pointer with a button state, the pressure the platform reports and
// where and when it was pressed. Owned by the touch manager, which reuses finished touches; one
// found just released appends a swipe to PxG::swipes.
#pragma once

#include <cstdint>

#include "px/input/IPxInput.h"
#include "px/input/PxInput.h"
#include "px/input/PxPointer.h"
#include "px/util/IPxDestroyable.h"

namespace px {

class PxTouch : public PxPointer, public IPxDestroyable, public IPxInput {
    RT_CLASS(PxTouch)
public:
    // x and y in stage pixels.
    PxTouch(int32_t x = 0, int32_t y = 0, int32_t pointID = 0, double pressure = 0);

    double pressure = 0;
    // The touch's state machine; its ID is the touch point identifier.
    rt::Ref<PxInput> input;
    // The last stage point converted to the game area's coordinates.
    double flashPointX = 0;
    double flashPointY = 0;
    // Screen position in the default camera at the latest press (the touch's own pooled point).
    rt::Ref<PxPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    int32_t get_touchPointID() const { return input ? input->idAsInt() : 0; }
    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return !input || input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

    // Sets the global position from stage pixels and refreshes the pointer fields.
    void setXY(int32_t x, int32_t y);
    // Reuses the touch for a new touch point.
    void recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
    void update();
    // The touch went down (a begin event): pressed, with the press recorded.
    void press();
    void destroy() override;

private:
    void recordPress();
};

}  // namespace px
