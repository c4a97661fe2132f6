// MayflashWiiRemoteMapping: the three attachment tables and the by-name table.
#include "px/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "px/input/gamepad/id/MayflashWiiRemoteID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;
using T = MayflashWiiRemoteID;

// One table per attachment. With the remote alone its d-pad arrives as two axes whose digital
// directions (22 to 25) are the d-pad buttons; the Nunchuk's pointer axes only answer getRawID.
struct MayflashTables {
    using R = PxGamepadMapping::Row;
    static constexpr R remote[] = {
        {T::REMOTE_ONE, ID::X},
        {T::REMOTE_TWO, ID::Y},
        {T::REMOTE_A, ID::A},
        {T::REMOTE_B, ID::B},
        {T::REMOTE_MINUS, ID::BACK},
        {T::REMOTE_PLUS, ID::START},
        {T::REMOTE_HOME, ID::GUIDE},
        {T::REMOTE_DPAD_UP, ID::DPAD_UP},
        {T::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
        {T::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
        {T::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
    };
    static constexpr R nunchuk[] = {
        {T::NUNCHUK_POINTER_X, ID::POINTER_X, false},
        {T::NUNCHUK_POINTER_Y, ID::POINTER_Y, false},
        {T::NUNCHUK_DPAD_UP, ID::DPAD_UP},
        {T::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
        {T::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
        {T::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
        {T::NUNCHUK_ONE, ID::X},
        {T::NUNCHUK_TWO, ID::Y},
        {T::NUNCHUK_A, ID::A},
        {T::NUNCHUK_B, ID::B},
        {T::NUNCHUK_MINUS, ID::BACK},
        {T::NUNCHUK_PLUS, ID::START},
        {T::NUNCHUK_Z, ID::LEFT_TRIGGER},
        {T::NUNCHUK_C, ID::LEFT_SHOULDER},
        {T::NUNCHUK_HOME, ID::GUIDE},
    };
    static constexpr R classic[] = {
        {T::CLASSIC_DPAD_UP, ID::DPAD_UP},
        {T::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
        {T::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
        {T::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
        {T::CLASSIC_Y, ID::X},
        {T::CLASSIC_X, ID::Y},
        {T::CLASSIC_B, ID::A},
        {T::CLASSIC_A, ID::B},
        {T::CLASSIC_L, ID::LEFT_TRIGGER},
        {T::CLASSIC_R, ID::RIGHT_TRIGGER},
        {T::CLASSIC_ZL, ID::LEFT_SHOULDER},
        {T::CLASSIC_ZR, ID::RIGHT_SHOULDER},
        {T::CLASSIC_SELECT, ID::BACK},
        {T::CLASSIC_START, ID::START},
        {T::CLASSIC_HOME, ID::GUIDE},
    };
};

}  // namespace

void MayflashWiiRemoteMapping::initValues() {
    supportsPointer = true;
}

int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(MayflashTables::remote, rawID);
}

int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    int32_t id = idFromRows(MayflashTables::nunchuk, rawID);
    return id != ID::NONE ? id : stickDirectionID(rawID, T::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return idFromTable(MayflashTables::classic, rawID);
}

int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t id) const {
    return rawFromRows(MayflashTables::remote, id);
}

int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return rawFromTable(MayflashTables::nunchuk, id, T::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t id) const {
    // The Classic Controller's ONE and TWO have no control behind them on this adapter.
    return rawFromTable(MayflashTables::classic, id, T::LEFT_ANALOG_STICK.get(), T::RIGHT_ANALOG_STICK.get());
}

PxGamepadAnalogStick* MayflashWiiRemoteMapping::remoteDpad() const {
    return T::REMOTE_DPAD.get();
}

PxGamepadAnalogStick* MayflashWiiRemoteMapping::leftAnalogStick() const {
    return T::LEFT_ANALOG_STICK.get();
}

PxGamepadAnalogStick* MayflashWiiRemoteMapping::rightAnalogStick() const {
    return T::RIGHT_ANALOG_STICK.get();
}

RT_REGISTER_CLASS(MayflashWiiRemoteMapping, "px.input.gamepad.mappings.MayflashWiiRemoteMapping",
                  WiiAttachmentMapping) {
    using M = MayflashWiiRemoteMapping;
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<M>(a); });
}

}  // namespace px
