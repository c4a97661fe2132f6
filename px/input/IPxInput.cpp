// The button-state interface by name.
#include "px/input/IPxInput.h"

#include "px/util/PxInterface.h"

namespace px {

PX_REGISTER_INTERFACE(IPxInput, "px.input.IPxInput", nullptr);

}  // namespace px
