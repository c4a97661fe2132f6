// OUYAMapping: OUYA pads: face buttons O, A, U, Y, no back or start button.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class OUYAMapping : public PxTableMapping {
    RT_CLASS(OUYAMapping)
public:
    OUYAMapping();
};

}  // namespace px
