// The input-manager interface by name.
#include "px/input/IPxInputManager.h"

#include "px/util/PxInterface.h"

namespace px {

PX_REGISTER_INTERFACE(IPxInputManager, "px.input.IPxInputManager", &IPxDestroyable::interfaceInfo());

}  // namespace px
