// The debugger's window arrangements, by name. Nothing arranges windows by them yet; an owner that
// places the debugger's windows reads them.
#pragma once

#include "runtime/EnumInfo.h"

namespace px {
enum class PxDebuggerLayout { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };
}

RT_DECLARE_ENUM(px::PxDebuggerLayout);
