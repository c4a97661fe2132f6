// SwitchProMapping: Switch Pro pads and joined Joy-Cons. Buttons are read by position
// (the bottom one is the logical A) and labelled by the letter printed on them.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class SwitchProMapping : public PxGamepadMapping {
    RT_CLASS(SwitchProMapping)
public:
    SwitchProMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
