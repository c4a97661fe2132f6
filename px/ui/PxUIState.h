// PxUIState: the widget kit's base state, the one every game screen derives from. Widgets report
// what happened to them ("click_button", "click_check_box", "change_numeric_stepper",
// "change_input_text", "tab_menu_click", ...) through PxUIState::event (PxUI::event), which
// delivers the event name, the sending widget, its data and extra parameters to the innermost open
// UI state or sub-state as getEvent. A UI state also keeps the kit's focus: the one widget (an open
// drop-down, a typing input) that alone hears the mouse while it is set. The state holds its focus
// counted until it is cleared or the state is destroyed; nothing else beyond its base.
#pragma once

#include <string>

#include "px/addons/transition/PxTransitionableState.h"
#include "runtime/Containers.h"

namespace px {

// What a state or sub-state that hears widget events implements.
class IPxUIState {
public:
    virtual ~IPxUIState() = default;
    virtual void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                          const rt::Ref<rt::Array>& params) = 0;
    // The widget that has the kit's focus, or null.
    virtual PxBasic* getFocus() const = 0;
    virtual void setFocus(PxBasic* widget) = 0;
};

class PxUIState : public PxTransitionableState, public IPxUIState {
    RT_CLASS(PxUIState)
public:
    explicit PxUIState(TransitionData* transIn = nullptr, TransitionData* transOut = nullptr);

    // The widget with the kit's focus (see PxUI::forceFocus).
    rt::Ref<PxBasic> currentFocus;

    // A widget event; screens override it. The base ignores every event.
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override {}
    PxBasic* getFocus() const override { return currentFocus.get(); }
    void setFocus(PxBasic* widget) override { currentFocus = widget; }
    // The game area changed size; screens that lay out by the window override it.
    void onResize(int32_t width, int32_t height) override;
    void destroy() override;

    // Delivers a widget event to the innermost UI state of the running state's chain (the open
    // sub-states included); nothing happens when none is a UI state.
    static void event(const std::string& id, rt::Object* sender, const rt::Value& data = rt::Value(),
                      const rt::Ref<rt::Array>& params = nullptr);
    // The innermost state of the chain from `root` that hears widget events, or null.
    static IPxUIState* getLeafUIState(PxState* root);
};

}  // namespace px
