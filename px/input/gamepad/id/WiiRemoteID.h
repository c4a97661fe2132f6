// WiiRemoteID: the raw ids of a Wii Remote, alone and with each attachment; each group numbers its buttons from 9, so
// one number names a different control per attachment. Integer constants for the mappings and shared stick records,
// which scripts may replace by name.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

// Lists the raw numbers for three ways of holding the remote: alone, with a Nunchuk and with a
// Classic Controller. A number has to be read within its group: 9 is REMOTE_ONE, NUNCHUK_A or
// CLASSIC_A. The D-pad changes range as well, from 22 to 25 on the bare remote to 5 to 8 with an
// attachment. The stick records defined in the source file repeat some of these numbers as
// literals, so both places must change together.
class WiiRemoteID : public rt::Object {
    RT_CLASS(WiiRemoteID)
public:
    static constexpr int32_t REMOTE_ONE = 9;
    static constexpr int32_t REMOTE_TWO = 10;
    static constexpr int32_t REMOTE_A = 11;
    static constexpr int32_t REMOTE_B = 12;
    // PLUS comes before MINUS here, the reverse of MayflashWiiRemoteID.
    static constexpr int32_t REMOTE_PLUS = 13;
    static constexpr int32_t REMOTE_MINUS = 14;
    static constexpr int32_t REMOTE_HOME = 15;
    static constexpr int32_t REMOTE_NULL_AXIS = 4;
    // These four equal the direction ids of the REMOTE_DPAD record, which derives them from axes 0
    // and 1.
    static constexpr int32_t REMOTE_DPAD_UP = 22;
    static constexpr int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
    // X and Y take 26 and 27, between the D-pad directions and the left stick's ids, which begin
    // at 28.
    static constexpr int32_t REMOTE_DPAD_X = 26;
    static constexpr int32_t REMOTE_DPAD_Y = 27;
    // Pitch is 2 and roll is 3 on the bare remote; the Nunchuk group swaps them, so the two pairs
    // are not interchangeable.
    static constexpr int32_t REMOTE_TILT_PITCH = 2;
    static constexpr int32_t REMOTE_TILT_ROLL = 3;
    static constexpr int32_t NUNCHUK_A = 9;
    static constexpr int32_t NUNCHUK_B = 10;
    static constexpr int32_t NUNCHUK_C = 11;
    static constexpr int32_t NUNCHUK_Z = 12;
    static constexpr int32_t NUNCHUK_ONE = 13;
    static constexpr int32_t NUNCHUK_TWO = 14;
    static constexpr int32_t NUNCHUK_PLUS = 15;
    static constexpr int32_t NUNCHUK_MINUS = 16;
    static constexpr int32_t NUNCHUK_HOME = 17;
    // With an attachment the D-pad has button numbers of its own, just below the group's first
    // button at 9.
    static constexpr int32_t NUNCHUK_DPAD_UP = 5;
    static constexpr int32_t NUNCHUK_DPAD_DOWN = 6;
    static constexpr int32_t NUNCHUK_DPAD_LEFT = 7;
    static constexpr int32_t NUNCHUK_DPAD_RIGHT = 8;
    static constexpr int32_t NUNCHUK_TILT_PITCH = 3;
    static constexpr int32_t NUNCHUK_TILT_ROLL = 2;
    static constexpr int32_t NUNCHUK_NULL_AXIS = 4;
    static constexpr int32_t CLASSIC_A = 9;
    static constexpr int32_t CLASSIC_B = 10;
    static constexpr int32_t CLASSIC_Y = 11;
    static constexpr int32_t CLASSIC_X = 12;
    static constexpr int32_t CLASSIC_L = 13;
    static constexpr int32_t CLASSIC_R = 14;
    static constexpr int32_t CLASSIC_ZL = 15;
    static constexpr int32_t CLASSIC_ZR = 16;
    static constexpr int32_t CLASSIC_START = 17;
    static constexpr int32_t CLASSIC_SELECT = 18;
    static constexpr int32_t CLASSIC_HOME = 19;
    // ONE and TWO have real numbers here, whereas MayflashWiiRemoteID sets both to -1.
    static constexpr int32_t CLASSIC_ONE = 20;
    static constexpr int32_t CLASSIC_TWO = 21;
    static constexpr int32_t CLASSIC_DPAD_UP = 5;
    static constexpr int32_t CLASSIC_DPAD_DOWN = 6;
    static constexpr int32_t CLASSIC_DPAD_LEFT = 7;
    static constexpr int32_t CLASSIC_DPAD_RIGHT = 8;
    // The number 4 is also the NULL_AXIS of the other two groups, and 5 is also D-pad up with an
    // attachment.
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;

    static rt::Ref<PxGamepadAnalogStick> REMOTE_DPAD;
    static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace px
