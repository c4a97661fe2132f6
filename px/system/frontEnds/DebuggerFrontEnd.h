// DebuggerFrontEnd: the debugger's controls behind PxG::debugger. This program has no debugger
// overlay, so the front end keeps the interface whole and acts on nothing: `precision` rounds
// the numbers of the engine's debug texts, the two property setters store their values, and
// every other operation accepts its arguments and returns nothing (or no object). Made by PxG's
// static initialisation; it owns its two signals, which nothing dispatches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/system/debug/PxDebuggerLayout.h"
#include "px/util/PxHorizontalAlign.h"
#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace gfx {
class BitmapData;
}

namespace px {

class PxSystemButton;
class TrackerProfile;
class Window;

class DebuggerFrontEnd : public rt::Object {
    RT_CLASS(DebuggerFrontEnd)
public:
    DebuggerFrontEnd();

    // Decimal places of the numbers in the engine's debug texts.
    int32_t precision = 3;
    // F2, grave accent and backslash: stored only.
    std::vector<int32_t> toggleKeys;
    bool drawDebug = false;
    bool visible = false;
    rt::Ref<PxSignal0> drawDebugChanged;
    rt::Ref<PxSignal0> visibilityChanged;

    // Store the value unless it is already equal and return it; no signal fires.
    bool get_drawDebug() const { return drawDebug; }
    bool set_drawDebug(bool value);
    bool get_visible() const { return visible; }
    bool set_visible(bool value);

    // ---- accepted and ignored
    void setLayout(PxDebuggerLayout /*layout*/) {}
    void resetLayout() {}
    // No button is made: callers get null.
    PxSystemButton* addButton(PxHorizontalAlign /*alignment*/, gfx::BitmapData* /*icon*/,
                              const rt::Value& /*upHandler*/, bool /*toggleMode*/ = false,
                              bool /*updateLayout*/ = true) {
        return nullptr;
    }
    void removeButton(PxSystemButton* /*button*/, bool /*updateLayout*/ = true) {}
    void addTrackerProfile(TrackerProfile* /*profile*/) {}
    // No window is made: callers get null.
    Window* track(rt::Object* /*object*/, const std::string& /*windowTitle*/ = {}) { return nullptr; }
};

}  // namespace px
