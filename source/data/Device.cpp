// Device: the enum's registration and the conversions.
#include "source/data/Device.h"

#include "runtime/Exception.h"

namespace game {

// Converts between Device and the script enum "Device" through one shared EnumInfo, whose entries
// must stay in the order of Device::Kind because the kind doubles as the enum index.
const rt::EnumInfo& Device::info() {
    static const rt::EnumInfo i("Device", {{"Keys", 0}, {"Gamepad", 1}});
    return i;
}

namespace {
[[maybe_unused]] const rt::EnumInfo& deviceEnum = Device::info();
}

rt::Value Device::toValue() const {
    if (kind == Gamepad) {
        rt::Value arg(id);
        return info().createByIndex(Gamepad, rt::Args(&arg, 1));
    }
    return rt::Value(info().simple(Keys));
}

Device Device::fromValue(const rt::Value& v) {
    const rt::EnumValue* e = v.enumValue();
    if (!e || e->type != &info()) rt::throwError(rt::kNullObjectReference);
    // A Gamepad value that carries no argument is read as id 0.
    if (e->index == Gamepad) return gamepad(e->args.empty() ? 0 : e->args[0].asInt());
    return keys();
}

}  // namespace game
