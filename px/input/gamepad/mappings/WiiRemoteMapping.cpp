// WiiRemoteMapping: the three attachment tables, the Wii labels and the by-name table.
#include "px/input/gamepad/mappings/WiiRemoteMapping.h"

#include "px/input/gamepad/id/WiiRemoteID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = WiiRemoteID;

// One table per attachment. The tilt axes only answer getRawID: an axis is never reported as the
// first pressed input.
struct WiiRemoteTables {
    using R = PxGamepadMapping::Row;
    static constexpr R remote[] = {
        {T::REMOTE_ONE, ID::X},
        {T::REMOTE_TWO, ID::Y},
        {T::REMOTE_A, ID::A},
        {T::REMOTE_B, ID::B},
        {T::REMOTE_PLUS, ID::START},
        {T::REMOTE_MINUS, ID::BACK},
        {T::REMOTE_HOME, ID::GUIDE},
        {T::REMOTE_DPAD_UP, ID::DPAD_UP},
        {T::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
        {T::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
        {T::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
        {T::REMOTE_TILT_PITCH, ID::TILT_PITCH, false},
        {T::REMOTE_TILT_ROLL, ID::TILT_ROLL, false},
    };
    static constexpr R nunchuk[] = {
        {T::NUNCHUK_DPAD_UP, ID::DPAD_UP},
        {T::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
        {T::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
        {T::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
        {T::NUNCHUK_A, ID::A},
        {T::NUNCHUK_B, ID::B},
        {T::NUNCHUK_C, ID::LEFT_SHOULDER},
        {T::NUNCHUK_Z, ID::LEFT_TRIGGER},
        {T::NUNCHUK_ONE, ID::X},
        {T::NUNCHUK_TWO, ID::Y},
        {T::NUNCHUK_PLUS, ID::START},
        {T::NUNCHUK_MINUS, ID::BACK},
        {T::NUNCHUK_HOME, ID::GUIDE},
        {T::NUNCHUK_TILT_PITCH, ID::TILT_PITCH, false},
        {T::NUNCHUK_TILT_ROLL, ID::TILT_ROLL, false},
    };
    static constexpr R classic[] = {
        {T::CLASSIC_DPAD_UP, ID::DPAD_UP},
        {T::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
        {T::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
        {T::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
        {T::CLASSIC_A, ID::B},
        {T::CLASSIC_B, ID::A},
        {T::CLASSIC_Y, ID::X},
        {T::CLASSIC_X, ID::Y},
        {T::CLASSIC_L, ID::LEFT_TRIGGER},
        {T::CLASSIC_R, ID::RIGHT_TRIGGER},
        {T::CLASSIC_ZL, ID::LEFT_SHOULDER},
        {T::CLASSIC_ZR, ID::RIGHT_SHOULDER},
        {T::CLASSIC_START, ID::START},
        {T::CLASSIC_SELECT, ID::BACK},
        {T::CLASSIC_HOME, ID::GUIDE},
        {T::CLASSIC_ONE, ID::EXTRA_0},
        {T::CLASSIC_TWO, ID::EXTRA_1},
    };
};

}  // namespace

void WiiRemoteMapping::initValues() {
    supportsMotion = true;
    supportsPointer = false;
}

int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(WiiRemoteTables::remote, rawID);
}

int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    // The Nunchuk stick's directions map back too, so the first pressed input can name them.
    int32_t id = idFromRows(WiiRemoteTables::nunchuk, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID, leftStick.get(), nullptr);
}

int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return idFromTable(WiiRemoteTables::classic, rawID);
}

int32_t WiiRemoteMapping::getRawDefault(int32_t id) const {
    return rawFromRows(WiiRemoteTables::remote, id);
}

int32_t WiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return rawFromTable(WiiRemoteTables::nunchuk, id, T::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t WiiRemoteMapping::getRawClassicController(int32_t id) const {
    return rawFromTable(WiiRemoteTables::classic, id, T::LEFT_ANALOG_STICK.get(), T::RIGHT_ANALOG_STICK.get());
}

bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const {
    return axisID == T::REMOTE_NULL_AXIS;
}

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
    switch (attachment) {
        case PxGamepadAttachment::NONE:
            return axisID == T::REMOTE_TILT_PITCH || axisID == T::REMOTE_TILT_ROLL;
        case PxGamepadAttachment::WII_NUNCHUCK:
            return axisID == T::NUNCHUK_TILT_PITCH || axisID == T::NUNCHUK_TILT_ROLL;
        default:
            return false;
    }
}

const char* WiiRemoteMapping::getWiiInputLabel(int32_t id, PxGamepadAttachment attachment) {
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
    static constexpr Label labels[] = {
        {ID::X, "1"}, {ID::Y, "2"}, {ID::BACK, "minus"}, {ID::START, "plus"}, {ID::GUIDE, "home"},
    };
    return labelFromRows(labels, id);
}

const char* WiiRemoteMapping::getLabelNunchuk(int32_t id) {
    static constexpr Label labels[] = {
        {ID::X, "1"},
        {ID::Y, "2"},
        {ID::LEFT_SHOULDER, "c"},
        {ID::LEFT_TRIGGER, "z"},
    };
    return labelFromRows(labels, id);
}

const char* WiiRemoteMapping::getLabelClassicController(int32_t id) {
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

int32_t intArg(rt::Args a, size_t i = 0) {
    return a.size() > i && !a[i].isNull() ? a[i].asInt() : 0;
}

}  // namespace

PxGamepadAnalogStick* WiiRemoteMapping::remoteDpad() const {
    return T::REMOTE_DPAD.get();
}

PxGamepadAnalogStick* WiiRemoteMapping::leftAnalogStick() const {
    return T::LEFT_ANALOG_STICK.get();
}

PxGamepadAnalogStick* WiiRemoteMapping::rightAnalogStick() const {
    return T::RIGHT_ANALOG_STICK.get();
}

RT_REGISTER_CLASS(WiiRemoteMapping, "px.input.gamepad.mappings.WiiRemoteMapping", WiiAttachmentMapping) {
    using M = WiiRemoteMapping;
    b.rawStaticMethod("getWiiInputLabel", [](rt::Args a) {
        auto at = a.size() > 1 && !a[1].isNull() ? rt::fromValue<PxGamepadAttachment>(a[1]) : PxGamepadAttachment::NONE;
        return labelValue(M::getWiiInputLabel(intArg(a), at));
    });
    b.rawStaticMethod("getLabelDefault", [](rt::Args a) { return labelValue(M::getLabelDefault(intArg(a))); });
    b.rawStaticMethod("getLabelNunchuk", [](rt::Args a) { return labelValue(M::getLabelNunchuk(intArg(a))); });
    b.rawStaticMethod("getLabelClassicController",
                      [](rt::Args a) { return labelValue(M::getLabelClassicController(intArg(a))); });
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<M>(a); });
}

}  // namespace px
