// SwitchProMapping: Switch Pro pads and joined Joy-Cons. Buttons are read by position
// (the bottom one is the logical A) and labelled by the letter printed on them.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class SwitchProMapping : public PxTableMapping {
    RT_CLASS(SwitchProMapping)
public:
    SwitchProMapping();
};

}  // namespace px
