// PxTouch: one touch point: a pointer with a button state, the pressure the platform reports and
// where and when it was pressed. Owned by the touch manager, which reuses finished touches; one
// found just released appends a swipe to PxG::swipes. The touch owns its state (`input`), and
// while it is live every change of its identifier goes through its manager's table first.
#pragma once

#include <cstdint>

#include "platform/gfx/Point.h"
#include "px/input/IPxInput.h"
#include "px/input/PxInput.h"
#include "px/input/PxPointer.h"
#include "px/util/IPxDestroyable.h"

namespace px {

class PxTouchManager;

class PxTouch : public PxPointer, public IPxDestroyable, public IPxInput, public IPxInputOwner {
    RT_CLASS(PxTouch)
public:
    // x and y in stage pixels.
    PxTouch(int32_t x = 0, int32_t y = 0, int32_t pointID = 0, double pressure = 0);

    double pressure = 0;
    // The touch's state machine; its ID is the touch point identifier. Written by name through
    // set_input.
    rt::Ref<PxInput> input;
    // The last stage point converted to the game area's coordinates; each conversion replaces it.
    rt::Ref<gfx::Point> flashPoint;
    // Screen position in the default camera at the latest press (the touch's own pooled point).
    rt::Ref<PxPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    // input.ID as an integer; a touch without a state keeps the identifier it had.
    int32_t get_touchPointID() const { return input ? input->idAsInt() : idWithoutInput_; }
    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return !input || input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

    // Sets the global position from stage pixels and refreshes the pointer fields.
    void setXY(int32_t x, int32_t y);
    // Reuses the touch for a new touch point. A live touch takes an identifier another live touch
    // has only over a refusal (rt::Exception), before anything changes.
    void recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
    // A new state (null: none). A state another touch holds is refused, and so is, for a live
    // touch, one whose ID another live touch has.
    void set_input(const rt::Ref<PxInput>& state);
    void update();
    // The touch went down (a begin event): pressed, with the press recorded.
    void press();
    void destroy() override;

private:
    friend class PxTouchManager;
    // Where the touch is held: in its manager's live list, on its reuse stack, or nowhere.
    enum class Held : uint8_t { none, live, inactive };

    // A write of input.ID by name.
    void inputIDChanging(const PxInput& state, const rt::Value& id) override;
    // Before the identifier becomes `id`: a live touch's manager moves its entry or refuses, with
    // `call` named in the refusal.
    void refile(int32_t id, const char* call);
    void recordPress();

    rt::WeakRef<PxTouchManager> holder_;
    Held held_ = Held::none;
    int32_t idWithoutInput_ = 0;
};

}  // namespace px
