// SwitchJoyconLeftMapping: a single left Joy-Con held sideways: its direction buttons are the
// face buttons, one stick.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class SwitchJoyconLeftMapping : public PxGamepadMapping {
    RT_CLASS(SwitchJoyconLeftMapping)
public:
    SwitchJoyconLeftMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
