// WiiAttachmentMapping: the dispatch by attachment and the by-name table of the six tables.
#include "px/input/gamepad/mappings/WiiAttachmentMapping.h"

#include "px/input/gamepad/mappings/WiiRemoteMapping.h"
#include "runtime/Bind.h"

namespace px {

// The attachment is read on each call, so a change takes effect with the next lookup. NONE, like a
// value not named here, uses the bare remote's table.
int32_t WiiAttachmentMapping::getID(int32_t rawID) const {
    switch (attachment) {
        case PxGamepadAttachment::WII_NUNCHUCK:
            return getIDNunchuk(rawID);
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            return getIDClassicController(rawID);
        default:
            return getIDDefault(rawID);
    }
}

int32_t WiiAttachmentMapping::getRawID(int32_t id) const {
    switch (attachment) {
        case PxGamepadAttachment::WII_NUNCHUCK:
            return getRawNunchuk(id);
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            return getRawClassicController(id);
        default:
            return getRawDefault(id);
    }
}

PxGamepadAttachment WiiAttachmentMapping::set_attachment(PxGamepadAttachment value) {
    // NONE gives the d-pad record and no right stick, a Nunchuk the left analog stick alone, and a
    // Classic Controller both. The record getters are pure virtual, so this cannot run from the
    // base constructor.
    leftStick = value == PxGamepadAttachment::NONE ? remoteDpad() : leftAnalogStick();
    rightStick = value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER ? rightAnalogStick() : nullptr;
    return PxGamepadMapping::set_attachment(value);
}

const char* WiiAttachmentMapping::getInputLabel(int32_t id) const {
    const char* wii = WiiRemoteMapping::getWiiInputLabel(id, attachment);
    // The Wii label wins; the fallback needs a raw id under the current attachment.
    return wii ? wii : PxGamepadMapping::getInputLabel(id);
}

// No constructor is registered because the class is abstract; the six table methods dispatch to
// the subclass.
RT_REGISTER_CLASS(WiiAttachmentMapping, "px.input.gamepad.mappings.WiiAttachmentMapping", PxGamepadMapping) {
    using M = WiiAttachmentMapping;
    b.method("getIDDefault", &M::getIDDefault);
    b.method("getIDNunchuk", &M::getIDNunchuk);
    b.method("getIDClassicController", &M::getIDClassicController);
    b.method("getRawDefault", &M::getRawDefault);
    b.method("getRawNunchuk", &M::getRawNunchuk);
    b.method("getRawClassicController", &M::getRawClassicController);
}

}  // namespace px
