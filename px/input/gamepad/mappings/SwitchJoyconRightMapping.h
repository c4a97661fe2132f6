// SwitchJoyconRightMapping: a single right Joy-Con held sideways; its one stick is the left stick.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class SwitchJoyconRightMapping : public PxGamepadMapping {
    RT_CLASS(SwitchJoyconRightMapping)
public:
    SwitchJoyconRightMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
