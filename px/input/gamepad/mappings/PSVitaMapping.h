// PSVitaMapping: the PS Vita's controls; both vertical stick axes read negated. Only
// chosen when a gamepad's model is set to PSVITA.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class PSVitaMapping : public PxGamepadMapping {
    RT_CLASS(PSVitaMapping)
public:
    PSVitaMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override;
    bool isAxisFlipped(int32_t axisID) const override;

private:
    static const Row kRows[];
    static const Label kLabels[];
};

}  // namespace px
