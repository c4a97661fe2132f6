// MFiMapping: MFi pads: the XInput layout with a guide button; the trigger axes are
// readable by logical input but never reported as the first pressed input.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class MFiMapping : public PxTableMapping {
    RT_CLASS(MFiMapping)
public:
    MFiMapping();
};

}  // namespace px
