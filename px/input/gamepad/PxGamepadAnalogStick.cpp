// PxGamepadAnalogStick: construction from settings, debug text and the by-name table.
#include "px/input/gamepad/PxGamepadAnalogStick.h"

#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

// Fills a stick record from an untyped settings value and exposes the class and its mode enum to
// by-name access. Script construction goes through the raw constructor, which coerces its
// arguments and hands the settings on to the C++ constructor. That one reads each field leniently,
// so a partial record still gives a complete stick.
RT_REGISTER_ENUM(px::PxAnalogToDigitalMode, "px.input.gamepad.PxAnalogToDigitalMode",
                 {"BOTH", "ONLY_DIGITAL", "ONLY_ANALOG"});

namespace px {

namespace {

rt::Value settingOf(const rt::Value& settings, const char* name) {
    return rt::getField(settings, name, rt::NullMode::Lenient);
}

// Turns an absent or null field into -1, the id that stands for no button, so {up: 11} gives rawUp
// 11 and leaves the other three directions at -1.
int32_t rawSetting(const rt::Value& settings, const char* name) {
    rt::Value v = settingOf(settings, name);
    return v.isNull() ? -1 : v.asInt();
}

}  // namespace

// The delegated constructor has already set every member to its default, so the early return for
// null settings leaves a usable stick: no direction buttons, threshold 0.5, mode BOTH.
PxGamepadAnalogStick::PxGamepadAnalogStick(int32_t x, int32_t y, const rt::Value& settings)
    : PxGamepadAnalogStick(x, y) {
    if (settings.isNull()) return;
    rt::Value m = settingOf(settings, "mode");
    mode = m.isNull() ? PxAnalogToDigitalMode::BOTH : rt::fromValue<PxAnalogToDigitalMode>(m);
    rawUp = rawSetting(settings, "up");
    rawDown = rawSetting(settings, "down");
    rawLeft = rawSetting(settings, "left");
    rawRight = rawSetting(settings, "right");
    rt::Value t = settingOf(settings, "threshold");
    // This fallback and the one for mode repeat the defaults written in Settings; a changed
    // default has to be changed in both places, or typed and untyped construction will disagree.
    digitalThreshold = t.isNull() ? 0.5 : rt::fromValue<double>(t);
}

std::string PxGamepadAnalogStick::toString() const {
    return PxStringUtil::getDebugString({
        LabelValuePair::weak("x", rt::Value(x)),
        LabelValuePair::weak("y", rt::Value(y)),
        LabelValuePair::weak("rawUp", rt::Value(rawUp)),
        LabelValuePair::weak("rawDown", rt::Value(rawDown)),
        LabelValuePair::weak("rawLeft", rt::Value(rawLeft)),
        LabelValuePair::weak("rawRight", rt::Value(rawRight)),
        LabelValuePair::weak("digitalThreshold", rt::Value(digitalThreshold)),
        LabelValuePair::weak("mode", rt::toValue(mode)),
    });
}

RT_REGISTER_CLASS(PxGamepadAnalogStick, "px.input.gamepad.PxGamepadAnalogStick", rt::Object) {
    b.field("x", &PxGamepadAnalogStick::x);
    b.field("y", &PxGamepadAnalogStick::y);
    b.field("rawUp", &PxGamepadAnalogStick::rawUp);
    b.field("rawDown", &PxGamepadAnalogStick::rawDown);
    b.field("rawLeft", &PxGamepadAnalogStick::rawLeft);
    b.field("rawRight", &PxGamepadAnalogStick::rawRight);
    b.field("digitalThreshold", &PxGamepadAnalogStick::digitalThreshold);
    b.field("mode", &PxGamepadAnalogStick::mode);
    b.method("toString", &PxGamepadAnalogStick::toString);
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A missing or null axis id becomes 0, the same default as in the C++ constructor.
        auto intAt = [&](size_t i) { return a.size() > i && !a[i].isNull() ? a[i].asInt() : 0; };
        // With fewer than three arguments a null Value is passed, which still selects the untyped
        // constructor and takes its early return.
        return rt::make<PxGamepadAnalogStick>(intAt(0), intAt(1), a.size() > 2 ? a[2] : rt::Value());
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxGamepadAnalogStick>()); });
}

}  // namespace px
