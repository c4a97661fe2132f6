// PxActionInputDigitalKeyboard: one key of PxG::keys in a trigger state. Keeps no state of its
// own; the keyboard advances its keys once per step. The key -2 means any key, -1 no key.
#pragma once

#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxActionInputDigitalKeyboard : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalKeyboard)
public:
    PxActionInputDigitalKeyboard(int32_t key, int32_t trigger)
        : PxActionInputDigital(PxInputDevice::KEYBOARD, key, trigger) {}

    bool check(PxAction* action) override;
};

}  // namespace px
