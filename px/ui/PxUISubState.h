// PxUISubState: a sub-state that hears widget events (getEvent) and keeps the kit's focus, like
// PxUIState for a full screen; prompts and dialogs over an editor derive from it. While it is
// open it is the innermost UI state, so the events of its own widgets come to it.
#pragma once

#include <string>

#include "px/PxCamera.h"
#include "px/PxState.h"
#include "px/ui/PxUIState.h"

namespace px {

class PxUISubState : public PxSubState, public IPxUIState {
    RT_CLASS(PxUISubState)
public:
    explicit PxUISubState(PxColor bgColor = 0) : PxSubState(bgColor) {}

    rt::Ref<PxBasic> currentFocus;

    // A widget event; sub-states override it. The base ignores every event.
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override {}
    PxBasic* getFocus() const override { return currentFocus.get(); }
    void setFocus(PxBasic* widget) override { currentFocus = widget; }
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

    // The camera of a modal prompt (null for other sub-states): see drawOnTopCamera.
    rt::Ref<PxCamera> topCamera;

protected:
    // For modal prompts, called first in `create`: the sub-state draws and reads the mouse on a
    // camera of its own above every other (full game size, unscrolled, unzoomed, transparent),
    // given back at destroy. So the screen's cameras (a scrolled world, a zoom, a HUD or menu
    // camera drawn over the default one) neither move the prompt nor cover it.
    void drawOnTopCamera();

private:
    // Members without a camera list of their own take the prompt's.
    void shareTopCamera();
};

}  // namespace px
