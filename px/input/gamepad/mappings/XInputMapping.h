// XInputMapping: the XInput model, SDL's own game-controller layout; also the mapping of
// every pad whose model is unknown, and the reading of Logitech pads under SDL.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class XInputMapping : public PxGamepadMapping {
    RT_CLASS(XInputMapping)
public:
    XInputMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;

private:
    static const Row kRows[];
};

}  // namespace px
