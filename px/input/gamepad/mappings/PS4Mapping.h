// PS4Mapping: PlayStation 4 pads (and, through SDL's family, PS3 and PS5 pads); the
// trigger axes are readable by logical input but not mapped back.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class PS4Mapping : public PxTableMapping {
    RT_CLASS(PS4Mapping)
public:
    PS4Mapping();
};

}  // namespace px
