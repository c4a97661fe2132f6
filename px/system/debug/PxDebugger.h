// The debugger's root display object: a bare sprite. It builds no windows; whoever shows the
// debugger creates its windows, tooltips and tools and adds them where it likes.
#pragma once

#include "platform/display/Sprite.h"

namespace px {

class PxDebugger : public display::Sprite {
    RT_CLASS(PxDebugger)
public:
    PxDebugger() = default;
};

}  // namespace px
