// MayflashWiiRemoteMapping: a Wii Remote read through a Mayflash adapter. As with the remote
// itself, the same raw number names a different control per attachment, so every translation
// reads the current attachment's table; the labels are the Wii Remote's.
#pragma once

#include "px/input/gamepad/mappings/WiiAttachmentMapping.h"

namespace px {

class MayflashWiiRemoteMapping : public WiiAttachmentMapping {
    RT_CLASS(MayflashWiiRemoteMapping)
public:
    MayflashWiiRemoteMapping() = default;

    void initValues() override;

    int32_t getIDDefault(int32_t rawID) const override;
    int32_t getIDNunchuk(int32_t rawID) const override;
    int32_t getIDClassicController(int32_t rawID) const override;
    int32_t getRawDefault(int32_t id) const override;
    int32_t getRawNunchuk(int32_t id) const override;
    int32_t getRawClassicController(int32_t id) const override;

protected:
    PxGamepadAnalogStick* remoteDpad() const override;
    PxGamepadAnalogStick* leftAnalogStick() const override;
    PxGamepadAnalogStick* rightAnalogStick() const override;
};

}  // namespace px
