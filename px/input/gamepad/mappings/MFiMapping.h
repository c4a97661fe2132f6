// MFiMapping: MFi pads: the XInput layout with a guide button; the trigger axes are
// readable by logical input but never reported as the first pressed input.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class MFiMapping : public PxGamepadMapping {
    RT_CLASS(MFiMapping)
public:
    MFiMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;

private:
    static const Row kRows[];
};

}  // namespace px
