// PxActionInputAnalogSteam: registration.
#include "px/input/actions/PxActionInputAnalogSteam.h"

#include "runtime/Bind.h"

namespace px {

// Registers the Steam analog input for scripts, with axis and deviceID optional and defaulting to
// EITHER and ALL.
RT_REGISTER_CLASS(PxActionInputAnalogSteam, "px.input.actions.PxActionInputAnalogSteam", PxActionInputAnalog) {
    b.constructor<int32_t, int32_t, int32_t, int32_t>(
        {rt::Value(PxAnalogAxis::EITHER), rt::Value(PxInputDeviceID::ALL)});
}

}  // namespace px
