// WiiAttachmentMapping: what the two Wii Remote mappings (the remote itself and the Mayflash
// adapter) share: every translation reads the table of the current attachment, set_attachment
// switches the stick records with it, and labels are the Wii ones. A subclass gives the six tables
// and its raw-id table's three stick records.
#pragma once

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class WiiAttachmentMapping : public PxGamepadMapping {
    RT_CLASS(WiiAttachmentMapping)
public:
    int32_t getID(int32_t rawID) const override;
    int32_t getRawID(int32_t id) const override;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value) override;
    const char* getInputLabel(int32_t id) const override;

    virtual int32_t getIDDefault(int32_t rawID) const = 0;
    virtual int32_t getIDNunchuk(int32_t rawID) const = 0;
    virtual int32_t getIDClassicController(int32_t rawID) const = 0;
    virtual int32_t getRawDefault(int32_t id) const = 0;
    virtual int32_t getRawNunchuk(int32_t id) const = 0;
    virtual int32_t getRawClassicController(int32_t id) const = 0;

protected:
    WiiAttachmentMapping() = default;
    // The remote's d-pad read as a digital-only stick, and the attachments' two sticks.
    virtual PxGamepadAnalogStick* remoteDpad() const = 0;
    virtual PxGamepadAnalogStick* leftAnalogStick() const = 0;
    virtual PxGamepadAnalogStick* rightAnalogStick() const = 0;
};

}  // namespace px
