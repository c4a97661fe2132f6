// XInputMapping: the XInput model, SDL's own game-controller layout; also the mapping of
// every pad whose model is unknown, and the reading of Logitech pads under SDL.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class XInputMapping : public PxTableMapping {
    RT_CLASS(XInputMapping)
public:
    XInputMapping();
};

}  // namespace px
