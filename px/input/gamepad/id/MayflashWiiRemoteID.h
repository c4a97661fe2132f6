// MayflashWiiRemoteID: the raw ids of a Wii Remote read through a Mayflash adapter, per attachment.
// Integer constants for the mappings and shared stick records, which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

// Gives each control of the remote a raw number, in separate groups for the bare remote, the
// Nunchuk and the Classic Controller. The groups reuse numbers, so a raw id means something only
// once the attachment is known: 8 is REMOTE_ONE and NUNCHUK_ONE but CLASSIC_Y. The numbering also
// differs from WiiRemoteID, so constants of the two classes cannot be exchanged.
class MayflashWiiRemoteID : public rt::Object {
    RT_CLASS(MayflashWiiRemoteID)
public:
    static constexpr int32_t REMOTE_ONE = 8;
    static constexpr int32_t REMOTE_TWO = 9;
    static constexpr int32_t REMOTE_A = 10;
    static constexpr int32_t REMOTE_B = 11;
    static constexpr int32_t REMOTE_MINUS = 12;
    static constexpr int32_t REMOTE_PLUS = 13;
    static constexpr int32_t REMOTE_HOME = 19;
    // Z and C are the Nunchuk's own buttons; the Classic group uses the same 14 and 15 for ZL and
    // ZR.
    static constexpr int32_t NUNCHUK_Z = 14;
    static constexpr int32_t NUNCHUK_C = 15;
    static constexpr int32_t NUNCHUK_DPAD_UP = 4;
    static constexpr int32_t NUNCHUK_DPAD_DOWN = 5;
    static constexpr int32_t NUNCHUK_DPAD_LEFT = 6;
    static constexpr int32_t NUNCHUK_DPAD_RIGHT = 7;
    // From here the Nunchuk group repeats the remote's own numbers, so a change to one of these
    // has to be made in both groups.
    static constexpr int32_t NUNCHUK_MINUS = 12;
    static constexpr int32_t NUNCHUK_PLUS = 13;
    static constexpr int32_t NUNCHUK_HOME = 19;
    static constexpr int32_t NUNCHUK_A = 10;
    static constexpr int32_t NUNCHUK_B = 11;
    static constexpr int32_t NUNCHUK_ONE = 8;
    static constexpr int32_t NUNCHUK_TWO = 9;
    static constexpr int32_t CLASSIC_Y = 8;
    static constexpr int32_t CLASSIC_X = 9;
    static constexpr int32_t CLASSIC_B = 10;
    static constexpr int32_t CLASSIC_A = 11;
    static constexpr int32_t CLASSIC_L = 12;
    static constexpr int32_t CLASSIC_R = 13;
    static constexpr int32_t CLASSIC_ZL = 14;
    static constexpr int32_t CLASSIC_ZR = 15;
    static constexpr int32_t CLASSIC_SELECT = 16;
    static constexpr int32_t CLASSIC_START = 17;
    static constexpr int32_t CLASSIC_HOME = 19;
    // ONE and TWO have no raw id here, and both hold -1, the value PxBaseGamepadList::check uses
    // when there is no mapping. WiiRemoteID gives them 20 and 21.
    static constexpr int32_t CLASSIC_ONE = -1;
    static constexpr int32_t CLASSIC_TWO = -1;
    static constexpr int32_t CLASSIC_DPAD_UP = 4;
    static constexpr int32_t CLASSIC_DPAD_DOWN = 5;
    static constexpr int32_t CLASSIC_DPAD_LEFT = 6;
    static constexpr int32_t CLASSIC_DPAD_RIGHT = 7;
    // The pointer uses numbers 2 and 3, the axis pair of RIGHT_ANALOG_STICK.
    static constexpr int32_t NUNCHUK_POINTER_X = 2;
    static constexpr int32_t NUNCHUK_POINTER_Y = 3;
    // Numbers 4 and 5 are also D-pad up and down in the Nunchuk and Classic groups.
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
    // These four must match the direction ids given to the REMOTE_DPAD record, which repeats them
    // as literals.
    static constexpr int32_t REMOTE_DPAD_UP = 22;
    static constexpr int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr int32_t REMOTE_DPAD_RIGHT = 25;

    static rt::Ref<PxGamepadAnalogStick> REMOTE_DPAD;
    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace px
