// PS4Mapping: PlayStation 4 pads (and, through SDL's family, PS3 and PS5 pads); the
// trigger axes are readable by logical input but not mapped back.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class PS4Mapping : public PxGamepadMapping {
    RT_CLASS(PS4Mapping)
public:
    PS4Mapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
