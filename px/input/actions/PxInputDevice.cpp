// PxInputDevice: registration and text form.
#include "px/input/actions/PxInputDevice.h"

#include "runtime/Bind.h"

// Registers the device kinds for the runtime and turns a kind back into text by using its number
// as an index into that registered list, so the names here must stay in the enum's declaration
// order: GAMEPAD is 4 and finds the fifth name.
RT_REGISTER_ENUM(px::PxInputDevice, "px.input.actions.PxInputDevice",
                 {"UNKNOWN", "MOUSE", "MOUSE_WHEEL", "KEYBOARD", "GAMEPAD", "STEAM_CONTROLLER", "IPXINPUT_OBJECT",
                  "OTHER", "ANDROID", "ALL", "NONE"});

namespace px {

std::string toString(PxInputDevice device) {
    const auto& cs = rt::EnumTraits<PxInputDevice>::info().constructors();
    auto i = static_cast<size_t>(device);
    // A number past the list gives "null"; a negative one wraps to a huge size_t and fails the
    // same test.
    return i < cs.size() ? cs[i].name : "null";
}

// The three device numbers by name, as class statics.
class PxInputDeviceIDStatics : public rt::Object {
    RT_CLASS(PxInputDeviceIDStatics)
};

RT_REGISTER_CLASS(PxInputDeviceIDStatics, "px.input.actions.PxInputDeviceID", rt::Object) {
    b.staticProperty("ALL", [] { return rt::Value(PxInputDeviceID::ALL); });
    b.staticProperty("FIRST_ACTIVE", [] { return rt::Value(PxInputDeviceID::FIRST_ACTIVE); });
    b.staticProperty("NONE", [] { return rt::Value(PxInputDeviceID::NONE); });
}

}  // namespace px
