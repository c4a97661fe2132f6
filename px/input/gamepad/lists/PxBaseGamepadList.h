// PxBaseGamepadList: for one button state, whether a gamepad's inputs are in it. Every answer asks
// the gamepad (its records and current mapping) at the moment of the read. The gamepad owns the
// list; the list points back weakly and answers false once the gamepad is gone.
#pragma once

#include <cstdint>

#include "px/input/gamepad/PxGamepad.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxBaseGamepadList : public rt::Object {
    RT_CLASS(PxBaseGamepadList)
public:
    PxBaseGamepadList(int32_t status = 0, PxGamepad* gamepad = nullptr) : status(status), gamepad(gamepad) {}

    // The InputState this list reports.
    int32_t status;
    rt::WeakRef<PxGamepad> gamepad;

    // Whether a logical input is in the state; ANY and NONE ask every record.
    bool check(int32_t id) const;
    // Whether the record at a raw id exists and is in the state.
    bool checkRaw(int32_t rawID) const;
    bool get_ANY() const;
    bool get_ALL() const;
    bool get_NONE() const { return !get_ANY(); }
};

}  // namespace px
