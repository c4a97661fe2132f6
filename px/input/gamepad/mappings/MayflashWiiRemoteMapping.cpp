// MayflashWiiRemoteMapping: the three attachment tables and the by-name table.
#include "px/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "px/input/gamepad/id/MayflashWiiRemoteID.h"
#include "runtime/Bind.h"

namespace px {

namespace {

using ID = PxGamepadInputID;

// One table per attachment. With the remote alone its d-pad arrives as two axes whose digital
// directions (22 to 25) are the d-pad buttons; the Nunchuk's pointer axes only answer getRawID.
struct MayflashTables {
    using R = PxGamepadMapping::Row;
    // Translates between raw and logical inputs for a Wii Remote on a Mayflash adapter, with one
    // table for each attachment. Each attachment has a method for either direction, and these must
    // read the same table, or an input would not translate back to the control it came from.
    // Sticks lie outside the tables and are passed in as separate objects where the attachment has
    // them.
    static constexpr R remote[] = {
        {MayflashWiiRemoteID::REMOTE_ONE, ID::X},
        {MayflashWiiRemoteID::REMOTE_TWO, ID::Y},
        {MayflashWiiRemoteID::REMOTE_A, ID::A},
        {MayflashWiiRemoteID::REMOTE_B, ID::B},
        {MayflashWiiRemoteID::REMOTE_MINUS, ID::BACK},
        {MayflashWiiRemoteID::REMOTE_PLUS, ID::START},
        {MayflashWiiRemoteID::REMOTE_HOME, ID::GUIDE},
        {MayflashWiiRemoteID::REMOTE_DPAD_UP, ID::DPAD_UP},
        {MayflashWiiRemoteID::REMOTE_DPAD_DOWN, ID::DPAD_DOWN},
        {MayflashWiiRemoteID::REMOTE_DPAD_LEFT, ID::DPAD_LEFT},
        {MayflashWiiRemoteID::REMOTE_DPAD_RIGHT, ID::DPAD_RIGHT},
    };
    // Z and C serve as left trigger and left shoulder. No row gives a right trigger or right
    // shoulder, so those inputs have no button with this attachment.
    static constexpr R nunchuk[] = {
        {MayflashWiiRemoteID::NUNCHUK_POINTER_X, ID::POINTER_X, false},
        {MayflashWiiRemoteID::NUNCHUK_POINTER_Y, ID::POINTER_Y, false},
        {MayflashWiiRemoteID::NUNCHUK_DPAD_UP, ID::DPAD_UP},
        {MayflashWiiRemoteID::NUNCHUK_DPAD_DOWN, ID::DPAD_DOWN},
        {MayflashWiiRemoteID::NUNCHUK_DPAD_LEFT, ID::DPAD_LEFT},
        {MayflashWiiRemoteID::NUNCHUK_DPAD_RIGHT, ID::DPAD_RIGHT},
        {MayflashWiiRemoteID::NUNCHUK_ONE, ID::X},
        {MayflashWiiRemoteID::NUNCHUK_TWO, ID::Y},
        {MayflashWiiRemoteID::NUNCHUK_A, ID::A},
        {MayflashWiiRemoteID::NUNCHUK_B, ID::B},
        {MayflashWiiRemoteID::NUNCHUK_MINUS, ID::BACK},
        {MayflashWiiRemoteID::NUNCHUK_PLUS, ID::START},
        {MayflashWiiRemoteID::NUNCHUK_Z, ID::LEFT_TRIGGER},
        {MayflashWiiRemoteID::NUNCHUK_C, ID::LEFT_SHOULDER},
        {MayflashWiiRemoteID::NUNCHUK_HOME, ID::GUIDE},
    };
    // Face buttons are matched by position, not by letter: the Classic Controller's B is logical A
    // and its A is logical B, and X and Y cross in the same way. L and R are the triggers, ZL and
    // ZR the shoulders.
    static constexpr R classic[] = {
        {MayflashWiiRemoteID::CLASSIC_DPAD_UP, ID::DPAD_UP},
        {MayflashWiiRemoteID::CLASSIC_DPAD_DOWN, ID::DPAD_DOWN},
        {MayflashWiiRemoteID::CLASSIC_DPAD_LEFT, ID::DPAD_LEFT},
        {MayflashWiiRemoteID::CLASSIC_DPAD_RIGHT, ID::DPAD_RIGHT},
        {MayflashWiiRemoteID::CLASSIC_Y, ID::X},
        {MayflashWiiRemoteID::CLASSIC_X, ID::Y},
        {MayflashWiiRemoteID::CLASSIC_B, ID::A},
        {MayflashWiiRemoteID::CLASSIC_A, ID::B},
        {MayflashWiiRemoteID::CLASSIC_L, ID::LEFT_TRIGGER},
        {MayflashWiiRemoteID::CLASSIC_R, ID::RIGHT_TRIGGER},
        {MayflashWiiRemoteID::CLASSIC_ZL, ID::LEFT_SHOULDER},
        {MayflashWiiRemoteID::CLASSIC_ZR, ID::RIGHT_SHOULDER},
        {MayflashWiiRemoteID::CLASSIC_SELECT, ID::BACK},
        {MayflashWiiRemoteID::CLASSIC_START, ID::START},
        {MayflashWiiRemoteID::CLASSIC_HOME, ID::GUIDE},
    };
};

}  // namespace

// This opens the gate in PxGamepadPointerValueList. The flag is set whatever the attachment,
// though only the Nunchuk table has pointer rows.
void MayflashWiiRemoteMapping::initValues() {
    supportsPointer = true;
}

// Rows alone are enough here, since the d-pad directions are rows of the table and the remote has
// no analog stick.
int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(MayflashTables::remote, rawID);
}

int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    int32_t id = idFromRows(MayflashTables::nunchuk, rawID);
    // Button rows are tried first, and only a number they do not know is tested as a direction of
    // the left stick. The null stands for the right stick, which a Nunchuk lacks.
    return id != ID::NONE ? id : stickDirectionID(rawID, MayflashWiiRemoteID::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return idFromTable(MayflashTables::classic, rawID);
}

int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t id) const {
    return rawFromRows(MayflashTables::remote, id);
}

int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t id) const {
    // The reverse of getIDNunchuk, so it takes the same table and the same single stick. Logical
    // LEFT_TRIGGER, for instance, leads back to NUNCHUK_Z.
    return rawFromTable(MayflashTables::nunchuk, id, MayflashWiiRemoteID::LEFT_ANALOG_STICK.get(), nullptr);
}

int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t id) const {
    // The Classic Controller's ONE and TWO have no control behind them on this adapter.
    return rawFromTable(MayflashTables::classic, id, MayflashWiiRemoteID::LEFT_ANALOG_STICK.get(), MayflashWiiRemoteID::RIGHT_ANALOG_STICK.get());
}

// This d-pad arrives as two axes and so is held as a stick. The pointer returned here and by the
// next two methods is borrowed: the static holder keeps ownership.
PxGamepadAnalogStick* MayflashWiiRemoteMapping::remoteDpad() const {
    return MayflashWiiRemoteID::REMOTE_DPAD.get();
}

PxGamepadAnalogStick* MayflashWiiRemoteMapping::leftAnalogStick() const {
    return MayflashWiiRemoteID::LEFT_ANALOG_STICK.get();
}

PxGamepadAnalogStick* MayflashWiiRemoteMapping::rightAnalogStick() const {
    return MayflashWiiRemoteID::RIGHT_ANALOG_STICK.get();
}

RT_REGISTER_CLASS(MayflashWiiRemoteMapping, "px.input.gamepad.mappings.MayflashWiiRemoteMapping",
                  WiiAttachmentMapping) {
    using M = MayflashWiiRemoteMapping;
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<M>(a); });
}

}  // namespace px
