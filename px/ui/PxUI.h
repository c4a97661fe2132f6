// PxUI: a page of the widget kit (a PxUIGroup; a tab menu shows the page whose name is the tab's
// id), and the kit's statics: event delivery to the current UI state and the focus that mutes
// the mouse for every widget outside the focused one. A page remembers the page or menu it
// belongs to, weakly; it owns its members.
#pragma once

#include <string>

#include "px/ui/PxUIGroup.h"
#include "px/ui/PxUIState.h"
#include "runtime/Containers.h"

namespace px {

class PxUI : public PxUIGroup {
    RT_CLASS(PxUI)
public:
    // `data` (a layout description) is accepted for callers that pass one and not read; the
    // kit's pages are built in code. `superIndex` is the page or menu this page belongs to.
    explicit PxUI(const rt::Value& data = rt::Value(), PxSprite* superIndex = nullptr);

    rt::WeakRef<PxSprite> _superIndexUI;

    // A widget event for the innermost UI state's getEvent.
    static void event(const std::string& id, rt::Object* sender, const rt::Value& data = rt::Value(),
                      const rt::Ref<rt::Array>& params = nullptr);
    // Makes `thing` the current UI state's focus (b) or clears the focus (not b).
    static void forceFocus(bool b, PxBasic* thing);
    // The focused widget of the current UI state, or null.
    static PxBasic* currentFocus();
    // True while a widget other than `widget`, and not holding it, has the focus: `widget` then
    // ignores the mouse.
    static bool mutedByFocus(PxBasic* widget);
};

}  // namespace px
