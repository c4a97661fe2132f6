// PxGamepadAnalogList: a gamepad's `analog` object: the stick, trigger and pointer values, and
// the sticks that have just moved or just come back to rest. It owns its three sub-lists.
#pragma once

#include "px/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "px/input/gamepad/lists/PxGamepadAnalogValueList.h"

namespace px {

class PxGamepadAnalogList : public rt::Object {
    RT_CLASS(PxGamepadAnalogList)
public:
    explicit PxGamepadAnalogList(PxGamepad* gamepad = nullptr)
        : value(rt::make<PxGamepadAnalogValueList>(gamepad)),
          justMoved(rt::make<PxGamepadAnalogStateList>(InputState::JUST_PRESSED, gamepad)),
          justReleased(rt::make<PxGamepadAnalogStateList>(InputState::JUST_RELEASED, gamepad)) {}

    rt::Ref<PxGamepadAnalogValueList> value;
    rt::Ref<PxGamepadAnalogStateList> justMoved;
    rt::Ref<PxGamepadAnalogStateList> justReleased;
};

}  // namespace px
