// WiiRemoteMapping: the three attachment tables, the Wii labels and the by-name table.
#include "px/input/gamepad/mappings/WiiRemoteMapping.h"

#include "px/input/gamepad/id/WiiRemoteID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// One table per attachment. The tilt axes only answer getRawID: an axis is never reported as the
// first pressed input.
struct WiiRemoteTables {
    using R = PxGamepadMapping::Row;
    // The last value of a row is its reversible flag, which is true when left out. With the tilt
    // rows set to false, getRawID finds the pitch axis while getID on that axis gives NONE.
    static constexpr R remote[] = {
        {WiiRemoteID::REMOTE_ONE, ID::X},
        {WiiRemoteID::REMOTE_TWO, ID::Y},
        {WiiRemoteID::REMOTE_A, ID::A},
        {WiiRemoteID::REMOTE_B, ID::B},
        {WiiRemoteID::REMOTE_PLUS, ID::START},
        {WiiRemoteID::REMOTE_MINUS, ID::BACK},
        {WiiRemoteID::REMOTE_HOME, ID::GUIDE},
        {WiiRemoteID::REMOTE_DPAD_UP, ID::DPAD_UP},
        {WiiRemoteID::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
        {WiiRemoteID::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
        {WiiRemoteID::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
        {WiiRemoteID::REMOTE_TILT_PITCH, ID::TILT_PITCH, false},
        {WiiRemoteID::REMOTE_TILT_ROLL, ID::TILT_ROLL, false},
    };
    // The buttons have their own raw ids while a Nunchuk is attached, so the shared ones are
    // listed again. C and Z are added as left shoulder and left trigger; the right-hand
    // counterparts have no row and answer -1.
    static constexpr R nunchuk[] = {
        {WiiRemoteID::NUNCHUK_DPAD_UP, ID::DPAD_UP},
        {WiiRemoteID::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
        {WiiRemoteID::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
        {WiiRemoteID::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
        {WiiRemoteID::NUNCHUK_A, ID::A},
        {WiiRemoteID::NUNCHUK_B, ID::B},
        {WiiRemoteID::NUNCHUK_C, ID::LEFT_SHOULDER},
        {WiiRemoteID::NUNCHUK_Z, ID::LEFT_TRIGGER},
        {WiiRemoteID::NUNCHUK_ONE, ID::X},
        {WiiRemoteID::NUNCHUK_TWO, ID::Y},
        {WiiRemoteID::NUNCHUK_PLUS, ID::START},
        {WiiRemoteID::NUNCHUK_MINUS, ID::BACK},
        {WiiRemoteID::NUNCHUK_HOME, ID::GUIDE},
        {WiiRemoteID::NUNCHUK_TILT_PITCH, ID::TILT_PITCH, false},
        {WiiRemoteID::NUNCHUK_TILT_ROLL, ID::TILT_ROLL, false},
    };
    // Face buttons are matched by position, so raw A is the logical B and raw X the logical Y. L
    // and R serve as triggers while ZL and ZR are the shoulders. There are no tilt rows, which
    // agrees with isAxisForMotion.
    static constexpr R classic[] = {
        {WiiRemoteID::CLASSIC_DPAD_UP, ID::DPAD_UP},
        {WiiRemoteID::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
        {WiiRemoteID::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
        {WiiRemoteID::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
        {WiiRemoteID::CLASSIC_A, ID::B},
        {WiiRemoteID::CLASSIC_B, ID::A},
        {WiiRemoteID::CLASSIC_Y, ID::X},
        {WiiRemoteID::CLASSIC_X, ID::Y},
        {WiiRemoteID::CLASSIC_L, ID::LEFT_TRIGGER},
        {WiiRemoteID::CLASSIC_R, ID::RIGHT_TRIGGER},
        {WiiRemoteID::CLASSIC_ZL, ID::LEFT_SHOULDER},
        {WiiRemoteID::CLASSIC_ZR, ID::RIGHT_SHOULDER},
        {WiiRemoteID::CLASSIC_START, ID::START},
        {WiiRemoteID::CLASSIC_SELECT, ID::BACK},
        {WiiRemoteID::CLASSIC_HOME, ID::GUIDE},
        {WiiRemoteID::CLASSIC_ONE, ID::EXTRA_0},
        {WiiRemoteID::CLASSIC_TWO, ID::EXTRA_1},
    };
};

}  // namespace

// The sticks are left alone here because they depend on the attachment and are set by
// set_attachment, which construct runs earlier.
void WiiRemoteMapping::initValues() {
    supportsMotion = true;
    supportsPointer = false;
}

// Only the rows are searched, although leftStick may hold the d-pad record. A d-pad press is thus
// reported as DPAD_UP and not as LEFT_STICK_DIGITAL_UP.
int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(WiiRemoteTables::remote, rawID);
}

int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    // The Nunchuk stick's directions map back too, so the first pressed input can name them.
    int32_t id = idFromRows(WiiRemoteTables::nunchuk, rawID);
    // The right stick is passed as null, so a record in the rightStick field plays no part while
    // the Nunchuk table is in use.
    return id != ID::NONE ? id : stickDirectionID(rawID, leftStick.get(), nullptr);
}

// With two sticks on this attachment, the shared helper fits: rows first, then both stick fields.
int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return idFromTable(WiiRemoteTables::classic, rawID);
}

// Stick direction inputs have no row in this table, so they give -1 on the bare remote; its d-pad
// is reached through the DPAD ids.
int32_t WiiRemoteMapping::getRawDefault(int32_t id) const {
    return rawFromRows(WiiRemoteTables::remote, id);
}

int32_t WiiRemoteMapping::getRawNunchuk(int32_t id) const {
    // The left record comes from the raw-id table, not from the leftStick field. Right stick
    // directions get -1 because no right record is passed.
    return rawFromTable(WiiRemoteTables::nunchuk, id, WiiRemoteID::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t WiiRemoteMapping::getRawClassicController(int32_t id) const {
    return rawFromTable(WiiRemoteTables::classic, id, WiiRemoteID::LEFT_ANALOG_STICK.get(), WiiRemoteID::RIGHT_ANALOG_STICK.get());
}

// The test ignores the attachment: this one axis id reads as flipped in all three states, and no
// other does.
bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const {
    return axisID == WiiRemoteID::REMOTE_NULL_AXIS;
}

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
    // The tilt axes have different raw ids with and without a Nunchuk, so only the pair of the
    // current attachment counts. A tilt id of the bare remote is not matched against the Nunchuk
    // pair, and a Classic Controller has none.
    switch (attachment) {
        case PxGamepadAttachment::NONE:
            return axisID == WiiRemoteID::REMOTE_TILT_PITCH || axisID == WiiRemoteID::REMOTE_TILT_ROLL;
        case PxGamepadAttachment::WII_NUNCHUCK:
            return axisID == WiiRemoteID::NUNCHUK_TILT_PITCH || axisID == WiiRemoteID::NUNCHUK_TILT_ROLL;
        default:
            return false;
    }
}

const char* WiiRemoteMapping::getWiiInputLabel(int32_t id, PxGamepadAttachment attachment) {
    // These three names are the same for each attachment, so they are settled before the tables
    // are consulted. For that reason the Nunchuk and Classic Controller tables need no entries for
    // them.
    switch (id) {
        case ID::BACK:
            return "minus";
        case ID::START:
            return "plus";
        case ID::GUIDE:
            return "home";
        default:
            break;
    }
    // The same input can read differently by attachment: ID::X is "1" on the remote or with a
    // Nunchuk, and "y" on a Classic Controller. ID::A on the bare remote gives null, which lets
    // getInputLabel fall back to "a".
    switch (attachment) {
        case PxGamepadAttachment::WII_NUNCHUCK:
            return getLabelNunchuk(id);
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            return getLabelClassicController(id);
        default:
            return getLabelDefault(id);
    }
}

const char* WiiRemoteMapping::getLabelDefault(int32_t id) {
    // BACK, START and GUIDE matter only to direct callers, since getWiiInputLabel has answered
    // them before it gets here.
    static constexpr Label labels[] = {
        {ID::X, "1"}, {ID::Y, "2"}, {ID::BACK, "minus"}, {ID::START, "plus"}, {ID::GUIDE, "home"},
    };
    return labelFromRows(labels, id);
}

const char* WiiRemoteMapping::getLabelNunchuk(int32_t id) {
    // A direct call for START gives null here, while getWiiInputLabel gives "plus".
    static constexpr Label labels[] = {
        {ID::X, "1"},
        {ID::Y, "2"},
        {ID::LEFT_SHOULDER, "c"},
        {ID::LEFT_TRIGGER, "z"},
    };
    return labelFromRows(labels, id);
}

const char* WiiRemoteMapping::getLabelClassicController(int32_t id) {
    // These entries mirror the swaps in the classic rows and must change with them: raw A is
    // ID::B, labelled "a". EXTRA_0 and EXTRA_1 have no generic label, so without their entries
    // they would have no name.
    static constexpr Label labels[] = {
        {ID::A, "b"},
        {ID::B, "a"},
        {ID::X, "y"},
        {ID::Y, "x"},
        {ID::LEFT_SHOULDER, "zl"},
        {ID::RIGHT_SHOULDER, "zr"},
        {ID::LEFT_TRIGGER, "l"},
        {ID::RIGHT_TRIGGER, "r"},
        {ID::EXTRA_0, "1"},
        {ID::EXTRA_1, "2"},
    };
    return labelFromRows(labels, id);
}

namespace {

rt::Value labelValue(const char* label) {
    return label ? rt::Value(label) : rt::Value();
}

// The caller's argument may be absent or null; either way the id becomes 0 instead of reading past
// the end of the arguments.
int32_t wiiIntArg(rt::Args a, size_t i = 0) {
    return a.size() > i && !a[i].isNull() ? a[i].asInt() : 0;
}

}  // namespace

// This and the two getters below return the current static record, which set_attachment then keeps
// in a counted reference. Replacing the static record later does not alter a mapping until its
// set_attachment runs again.
PxGamepadAnalogStick* WiiRemoteMapping::remoteDpad() const {
    return WiiRemoteID::REMOTE_DPAD.get();
}

PxGamepadAnalogStick* WiiRemoteMapping::leftAnalogStick() const {
    return WiiRemoteID::LEFT_ANALOG_STICK.get();
}

PxGamepadAnalogStick* WiiRemoteMapping::rightAnalogStick() const {
    return WiiRemoteID::RIGHT_ANALOG_STICK.get();
}

RT_REGISTER_CLASS(WiiRemoteMapping, "px.input.gamepad.mappings.WiiRemoteMapping", WiiAttachmentMapping) {
    using M = WiiRemoteMapping;
    b.rawStaticMethod("getWiiInputLabel", [](rt::Args a) {
        // The attachment is optional for scripts: when it is missing or null, the labels are those
        // of the bare remote.
        auto at = a.size() > 1 && !a[1].isNull() ? rt::fromValue<PxGamepadAttachment>(a[1]) : PxGamepadAttachment::NONE;
        return labelValue(M::getWiiInputLabel(wiiIntArg(a), at));
    });
    b.rawStaticMethod("getLabelDefault", [](rt::Args a) { return labelValue(M::getLabelDefault(wiiIntArg(a))); });
    b.rawStaticMethod("getLabelNunchuk", [](rt::Args a) { return labelValue(M::getLabelNunchuk(wiiIntArg(a))); });
    b.rawStaticMethod("getLabelClassicController",
                      [](rt::Args a) { return labelValue(M::getLabelClassicController(wiiIntArg(a))); });
    // An attachment passed by name reaches the Wii set_attachment, so the new mapping starts with
    // the matching sticks.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<M>(a); });
}

}  // namespace px
