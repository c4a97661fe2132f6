// DigitalActionData: registration.
#include "px/input/actions/DigitalActionData.h"

#include "runtime/Bind.h"

namespace px {

// Makes both flags readable by name and gives the constructor defaults, so an omitted argument
// counts as false.
RT_REGISTER_CLASS(DigitalActionData, "px.input.actions.DigitalActionData", rt::Object) {
    b.field("bActive", &DigitalActionData::bActive);
    b.field("bState", &DigitalActionData::bState);
    b.constructor<bool, bool>({rt::Value(false), rt::Value(false)});
}

}  // namespace px
