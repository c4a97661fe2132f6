/*
 * Registers the bare debugger sprite with a constructor that takes no arguments.
 */
#include "px/system/debug/PxDebugger.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(PxDebugger, "px.system.debug.PxDebugger", display::Sprite) {
    b.constructor<>();
}

}  // namespace px
