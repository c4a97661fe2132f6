/*
 * Registers the layout enum's names, listed in the enumerators' own order.
 */
#include "px/system/debug/PxDebuggerLayout.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::PxDebuggerLayout, "px.system.debug.PxDebuggerLayout",
                 {"STANDARD", "MICRO", "BIG", "TOP", "LEFT", "RIGHT"});
