// The destroyable interface by name.
#include "px/util/IPxDestroyable.h"

#include "px/util/PxInterface.h"

namespace px {

PX_REGISTER_INTERFACE(IPxDestroyable, "px.util.IPxDestroyable", nullptr);

}  // namespace px
