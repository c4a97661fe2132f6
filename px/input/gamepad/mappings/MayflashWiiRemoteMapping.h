// MayflashWiiRemoteMapping: a Wii Remote read through a Mayflash adapter. As with the remote
// itself, the same raw number names a different control per attachment, so every translation
// reads the current attachment's table; the labels are the Wii Remote's.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class MayflashWiiRemoteMapping : public PxGamepadMapping {
    RT_CLASS(MayflashWiiRemoteMapping)
public:
    MayflashWiiRemoteMapping() = default;

    void initValues() override;
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;
    const char* getInputLabel(int32_t id) const override;

    int32_t getIDDefault(int32_t rawID) const;
    int32_t getIDNunchuk(int32_t rawID) const;
    int32_t getIDClassicController(int32_t rawID) const;
    int32_t getRawDefault(int32_t id) const;
    int32_t getRawNunchuk(int32_t id) const;
    int32_t getRawClassicController(int32_t id) const;
};

}  // namespace px
