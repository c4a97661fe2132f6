// LogitechMapping: Logitech pads in their own numbering, buttons from 0. Under SDL a
// Logitech pad reports SDL's layout and is read through LogitechXInputMapping, which keeps these labels.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class LogitechMapping : public PxTableMapping {
    RT_CLASS(LogitechMapping)
public:
    LogitechMapping();
    // The label printed on the pad for a logical input ("1" to "10", "logitech"); null for the rest.
    static const char* ownLabel(int32_t id);
};

}  // namespace px
