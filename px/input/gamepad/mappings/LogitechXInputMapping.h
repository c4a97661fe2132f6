// LogitechXInputMapping: a Logitech pad as SDL reports it. SDL gives every pad its own
// game-controller layout, whose axes the Logitech numbering would read as buttons, so the pad is
// read through the XInput table while its inputs keep the Logitech labels ("1" to "10").
#pragma once

#include "px/input/gamepad/mappings/XInputMapping.h"

namespace px {

class LogitechXInputMapping : public XInputMapping {
    RT_CLASS(LogitechXInputMapping)
public:
    LogitechXInputMapping() = default;

    const char* getInputLabel(int32_t id) const override;
};

}  // namespace px
