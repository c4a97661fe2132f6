// KeyboardScheme: the enum's registration and the conversions.
#include "source/data/KeyboardScheme.h"

namespace game {

// Holds the one EnumInfo that ties script values to this type: toValue builds from it and
// fromValue compares its address. The names must stay in Kind's order, because both conversions
// use the Kind number as the index.
const rt::EnumInfo& KeyboardScheme::info() {
    static const rt::EnumInfo i("KeyboardScheme", {{"Solo", 0}, {"Duo", 1}, {"None", 0}, {"Custom", 0}});
    return i;
}

namespace {
[[maybe_unused]] const rt::EnumInfo& keyboardSchemeEnum = KeyboardScheme::info();
}

rt::Value KeyboardScheme::toValue() const {
    if (kind == Duo) {
        rt::Value arg(letters);
        return info().createByIndex(Duo, rt::Args(&arg, 1));
    }
    return rt::Value(info().simple(kind));
}

KeyboardScheme KeyboardScheme::fromValue(const rt::Value& v) {
    const rt::EnumValue* e = v.enumValue();
    if (!e || e->type != &info()) return none();
    // A Duo value without an argument reads as the arrow-key half.
    if (e->index == Duo) return duo(!e->args.empty() && e->args[0].asBool());
    return {static_cast<Kind>(e->index), false};
}

}  // namespace game
