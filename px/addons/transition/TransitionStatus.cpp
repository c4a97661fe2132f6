// TransitionStatus: its values by name.
#include "px/addons/transition/TransitionStatus.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(TransitionStatus, "px.addons.transition.TransitionStatus", rt::Object) {
    b.staticProperty("IN", [] { return rt::Value(TransitionStatus::IN); });
    b.staticProperty("OUT", [] { return rt::Value(TransitionStatus::OUT); });
    b.staticProperty("EMPTY", [] { return rt::Value(TransitionStatus::EMPTY); });
    b.staticProperty("FULL", [] { return rt::Value(TransitionStatus::FULL); });
    b.staticProperty("UNSET", [] { return rt::Value(TransitionStatus::UNSET); });
}

}  // namespace px
