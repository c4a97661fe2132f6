// PxInputDeviceObject: text form and registration.
#include "px/input/actions/PxInputDeviceObject.h"

#include "runtime/Bind.h"

namespace px {

// Turns a device record into one line of text and binds its fields, text form and constructor for
// scripts.
std::string PxInputDeviceObject::toString() const {
    return "{device:" + px::toString(device) + ",id:" + std::to_string(id) + ",model:" + model + "}";
}

RT_REGISTER_CLASS(PxInputDeviceObject, "px.input.actions.PxInputDeviceObject", rt::Object) {
    using O = PxInputDeviceObject;
    b.field("device", &O::device);
    b.field("id", &O::id);
    b.field("model", &O::model);
    b.method("toString", &O::toString);
    // These defaults repeat those of the C++ constructor, so change both together.
    b.constructor<PxInputDevice, int32_t, std::string>(
        {rt::toValue(PxInputDevice::UNKNOWN), rt::Value(0), rt::Value("")});
}

}  // namespace px
