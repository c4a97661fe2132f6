// PSVitaMapping: the PS Vita's controls; both vertical stick axes read negated. Only
// chosen when a gamepad's model is set to PSVITA.
#pragma once

#include "px/input/gamepad/mappings/PxTableMapping.h"

namespace px {

class PSVitaMapping : public PxTableMapping {
    RT_CLASS(PSVitaMapping)
public:
    PSVitaMapping();
    bool isAxisFlipped(int32_t axisID) const override;
};

}  // namespace px
