/*
 * Gives a tracker profile its debug text and makes its fields, constructor and toString reachable
 * by name.
 */
#include "px/system/debug/watch/TrackerProfile.h"

#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

namespace px {

std::string TrackerProfile::toString() const {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("variables", variables), LabelValuePair::weak("extensions", extensions)});
}

RT_REGISTER_CLASS(TrackerProfile, "px.system.debug.watch.TrackerProfile", rt::Object) {
    // Two defaults for three parameters: they stand for variables and extensions, so the class has
    // no default here, unlike in the C++ constructor.
    b.constructor<rt::Value, rt::Value, rt::Value>({rt::Value(), rt::Value()});
    b.field("objectClass", &TrackerProfile::objectClass);
    b.field("variables", &TrackerProfile::variables).field("extensions", &TrackerProfile::extensions);
    b.method("toString", &TrackerProfile::toString);
}

}  // namespace px
