// WiiRemoteMapping: a Wii Remote alone, with a Nunchuk or with a Classic Controller. Each
// attachment numbers the controls its own way, so every translation reads the table of the
// current attachment, and set_attachment switches the stick records with it.
#pragma once

#include "px/input/gamepad/mappings/WiiAttachmentMapping.h"

namespace px {

class WiiRemoteMapping : public WiiAttachmentMapping {
    RT_CLASS(WiiRemoteMapping)
public:
    WiiRemoteMapping() = default;

    void initValues() override;
    // Raw axis 4, which no attachment uses, is read negated.
    bool isAxisFlipped(int32_t axisID) const override;
    bool isAxisForMotion(int32_t axisID) const override;

    int32_t getIDDefault(int32_t rawID) const override;
    int32_t getIDNunchuk(int32_t rawID) const override;
    int32_t getIDClassicController(int32_t rawID) const override;
    int32_t getRawDefault(int32_t id) const override;
    int32_t getRawNunchuk(int32_t id) const override;
    int32_t getRawClassicController(int32_t id) const override;

    // The Wii labels of a logical input under an attachment; the Mayflash adapter shares them.
    static const char* getWiiInputLabel(int32_t id, PxGamepadAttachment attachment);
    static const char* getLabelDefault(int32_t id);
    static const char* getLabelNunchuk(int32_t id);
    static const char* getLabelClassicController(int32_t id);

protected:
    PxGamepadAnalogStick* remoteDpad() const override;
    PxGamepadAnalogStick* leftAnalogStick() const override;
    PxGamepadAnalogStick* rightAnalogStick() const override;
};

}  // namespace px
