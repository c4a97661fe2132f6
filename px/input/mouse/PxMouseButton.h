// PxMouseButton: one button of the engine's mouse: a PxInput under the identifier LEFT, MIDDLE
// or RIGHT, plus where (screen position) and when (game ticks) it was last pressed. The mouse owns
// its three buttons, feeds them its stage events and updates them once per step; a button found
// just released appends a swipe to PxG::swipes.
#pragma once

#include <cstdint>

#include "px/input/PxInput.h"
#include "px/math/PxPoint.h"

namespace px {

class PxMouseButton : public PxInput {
    RT_CLASS(PxMouseButton)
public:
    static constexpr int32_t LEFT = -1;
    static constexpr int32_t MIDDLE = -2;
    static constexpr int32_t RIGHT = -3;

    explicit PxMouseButton(int32_t ID);

    // The mouse's screen position at the latest press (the button's own pooled point).
    rt::Ref<PxPoint> justPressedPosition;
    // PxG::game's ticks at the latest press; -1 before the first.
    int32_t justPressedTimeInTicks = -1;

    // The button of PxG::mouse with that identifier, or null.
    static PxMouseButton* getByID(int32_t ID);

    // Press and release while PxG::mouse is enabled.
    void onDown();
    void onUp();
    void update() override;
    // Gives the press position back to the pool; the states stay.
    void destroy();

private:
    void recordPress();
};

}  // namespace px
