// LogitechMapping: Logitech pads in their own numbering, buttons from 0. Under SDL a
// Logitech pad reports SDL's layout and is read through LogitechXInputMapping, which keeps these labels.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class LogitechMapping : public PxGamepadMapping {
    RT_CLASS(LogitechMapping)
public:
    LogitechMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
    // The label printed on the pad for a logical input ("1" to "10", "logitech"); null for the rest.
    static const char* ownLabel(int32_t id);

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
