// SwitchJoyconLeftMapping: a single left Joy-Con held sideways: its direction buttons are the
// face buttons, one stick.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class SwitchJoyconLeftMapping : public PxTableMapping {
    RT_CLASS(SwitchJoyconLeftMapping)
public:
    SwitchJoyconLeftMapping();
};

}  // namespace px
