/*
 * Keeps a paused flag and the platform's mouse cursor in step. Both switches return early when the
 * state is already reached, so repeated calls do not touch the cursor again.
 */
#include "px/system/frontEnds/VCRFrontEnd.h"

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"

namespace px {

VCRFrontEnd::VCRFrontEnd() : setPlatformCursorVisible(PxMouse::setSystemCursorVisible) {}

bool VCRFrontEnd::engineUsesSystemCursor() {
    // Without a mouse the answer is false, and pausing then shows the cursor.
    return PxG::mouse && PxG::mouse->useSystemCursor;
}

void VCRFrontEnd::pause() {
    if (paused) return;
    // A paused game still needs a pointer for the debugger's controls.
    if (!engineUsesSystemCursor() && setPlatformCursorVisible) setPlatformCursorVisible(true);
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (!engineUsesSystemCursor() && setPlatformCursorVisible) setPlatformCursorVisible(false);
    paused = false;
}

RT_REGISTER_CLASS(VCRFrontEnd, "px.system.frontEnds.VCRFrontEnd", rt::Object) {
    // A plain field: writing it by name changes the state without moving the cursor along.
    b.field("paused", &VCRFrontEnd::paused);
    b.field("stepRequested", &VCRFrontEnd::stepRequested);
    b.method("pause", &VCRFrontEnd::pause);
    b.method("resume", &VCRFrontEnd::resume);
    b.rawConstructor([](rt::Args) -> rt::Ref<rt::Object> { return rt::make<VCRFrontEnd>(); });
}

}  // namespace px
