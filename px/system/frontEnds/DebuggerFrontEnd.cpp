#include "px/system/frontEnds/DebuggerFrontEnd.h"

#include "px/input/keyboard/PxKey.h"
#include "runtime/Bind.h"

namespace px {

DebuggerFrontEnd::DebuggerFrontEnd()
    : toggleKeys{PxKey::F2, PxKey::GRAVEACCENT, PxKey::BACKSLASH},
      drawDebugChanged(rt::make<PxSignal0>()),
      visibilityChanged(rt::make<PxSignal0>()) {}

// Without an overlay there is nothing to redraw or show, so the change signals stay silent.
bool DebuggerFrontEnd::set_drawDebug(bool value) {
    drawDebug = value;
    return drawDebug;
}

bool DebuggerFrontEnd::set_visible(bool value) {
    visible = value;
    return visible;
}

RT_REGISTER_CLASS(DebuggerFrontEnd, "px.system.frontEnds.DebuggerFrontEnd", rt::Object) {
    b.field("precision", &DebuggerFrontEnd::precision);
    b.field("toggleKeys", &DebuggerFrontEnd::toggleKeys);
    b.property("drawDebug", &DebuggerFrontEnd::drawDebug, &DebuggerFrontEnd::get_drawDebug,
               &DebuggerFrontEnd::set_drawDebug);
    b.property("visible", &DebuggerFrontEnd::visible, &DebuggerFrontEnd::get_visible, &DebuggerFrontEnd::set_visible);
    b.readOnly("drawDebugChanged", &DebuggerFrontEnd::drawDebugChanged);
    b.readOnly("visibilityChanged", &DebuggerFrontEnd::visibilityChanged);
    b.method("set_drawDebug", &DebuggerFrontEnd::set_drawDebug);
    b.method("set_visible", &DebuggerFrontEnd::set_visible);
    // Any arguments are accepted; nothing happens and nothing (no button, no window) comes back.
    for (const char* name : {"setLayout", "resetLayout", "addButton", "removeButton", "addTrackerProfile", "track"})
        b.rawMethod(name, [](DebuggerFrontEnd&, rt::Args) { return rt::Value(); });
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<DebuggerFrontEnd>(); });
}

}  // namespace px
