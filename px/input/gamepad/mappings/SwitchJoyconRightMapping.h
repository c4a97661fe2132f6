// SwitchJoyconRightMapping: a single right Joy-Con held sideways; its one stick is the left stick.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class SwitchJoyconRightMapping : public PxTableMapping {
    RT_CLASS(SwitchJoyconRightMapping)
public:
    SwitchJoyconRightMapping();
};

}  // namespace px
