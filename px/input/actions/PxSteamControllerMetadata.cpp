// PxSteamControllerMetadata: registration.
#include "px/input/actions/PxSteamControllerMetadata.h"

#include "runtime/Bind.h"

namespace px {

// Binds the controller record's fields and a constructor without arguments for scripts.
RT_REGISTER_CLASS(PxSteamControllerMetadata, "px.input.actions.PxSteamControllerMetadata", rt::Object) {
    using M = PxSteamControllerMetadata;
    b.field("handle", &M::handle);
    b.field("actionSet", &M::actionSet);
    b.field("active", &M::active);
    // Wraps the reference itself, so a script gets the record's own PxInput object.
    b.rawField("connected", [](M& m) { return rt::Value(m.connected); });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<M>()); });
}

}  // namespace px
