// PxActionInputDigitalMouseWheel: the wheel turning one way, as a button: pressed while each
// update sees wheel movement in that direction, released otherwise. Owns its own PxInput.
#pragma once

#include "px/input/PxInput.h"
#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxActionInputDigitalMouseWheel : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalMouseWheel)
public:
    PxActionInputDigitalMouseWheel(bool positive, int32_t trigger);

    rt::Ref<PxInput> input;
    // +1 for the positive direction, -1 for the negative one.
    int32_t sign;

    void update() override;
    bool check(PxAction* action) override;
};

}  // namespace px
