// PxActionInputDigitalIPxInput: any object that answers the four button states (IPxInput), in a
// trigger state. The object's owner keeps it current; this input neither owns nor updates it.
#pragma once

#include "px/input/IPxInput.h"
#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxActionInputDigitalIPxInput : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalIPxInput)
public:
    // `holder` keeps the watched object alive while this input watches it (null when the object
    // is kept alive elsewhere).
    PxActionInputDigitalIPxInput(IPxInput* input, int32_t trigger, rt::Ref<rt::Object> holder = nullptr);

    IPxInput* input;
    rt::Ref<rt::Object> inputHolder;

    // An input without an object answers false.
    bool check(PxAction* action) override;
    void destroy() override;
};

}  // namespace px
