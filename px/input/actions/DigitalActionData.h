// DigitalActionData: the state of one digital Steam action on one controller.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class DigitalActionData : public rt::Object {
    RT_CLASS(DigitalActionData)
public:
    DigitalActionData(bool bActive = false, bool bState = false) : bActive(bActive), bState(bState) {}
    // The action is available on the controller.
    bool bActive;
    // Its control is down.
    bool bState;
};

}  // namespace px
