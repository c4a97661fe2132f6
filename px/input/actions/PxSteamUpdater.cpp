// PxSteamUpdater: registration.
#include "px/input/actions/PxSteamUpdater.h"

#include "runtime/Bind.h"

namespace px {

// Binds the two time fields and a constructor without arguments; the manager operations are not
// bound as script methods here.
RT_REGISTER_CLASS(PxSteamUpdater, "px.input.actions.PxSteamUpdater", rt::Object) {
    b.field("controllerTime", &PxSteamUpdater::controllerTime);
    b.field("originTime", &PxSteamUpdater::originTime);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxSteamUpdater>()); });
}

}  // namespace px
