// OUYAMapping: OUYA pads: face buttons O, A, U, Y, no back or start button.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class OUYAMapping : public PxGamepadMapping {
    RT_CLASS(OUYAMapping)
public:
    OUYAMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
