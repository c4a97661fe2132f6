// ColorTween: each channel = (end - start) * scale + start, truncated and clamped to 0..255; the
// object gets the colour through its `color` setter and the alpha channel through `alpha`.
#include "px/tweens/misc/ColorTween.h"

#include "px/PxObject.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Blends two colours channel by channel and can write the result to a sprite through its reflected
// fields. tween() looks both fields up by name once, raising if one is missing or has no setter,
// and update() reuses them from then on. The scale comes from PxTween, so the base update runs
// before the channels are computed. The sprite is held weakly, and hasSprite_ separates a tween
// given none from one whose sprite is gone, which stops.
const rt::FieldInfo* requireField(PxObject& o, const char* name) {
    const rt::FieldInfo* f = o.classInfo()->findField(name);
    if (!f || !f->set) rt::throwError(std::string("The object does not have the property \"") + name + "\"");
    return f;
}

// From 200 to 100 at scale 0.5 this gives 150; from 0 to 255 at scale 1.2 the raw 306 becomes 255.
// A NaN fails the first comparison and gives 0.
int32_t channel(int32_t s, int32_t e, double scale) {
    double v = (e - s) * scale + s;
    // Truncation toward zero, then the clamp (an overshooting ease stays in range).
    if (!(v > 0)) return 0;
    // Has to come before the cast, since converting a double outside the int32_t range is
    // undefined.
    if (v >= 255) return 255;
    return static_cast<int32_t>(v);
}

}  // namespace

ColorTween::ColorTween(const TweenOptions& options, PxTweenManager* manager) : PxTween(options, manager) {}

ColorTween* ColorTween::tween(double d, PxColor fromColor, PxColor toColor, PxObject* s) {
    color = startColor = fromColor;
    endColor = toColor;
    duration = d;
    sprite = s;
    hasSprite_ = s != nullptr;
    // Both lookups come before the start, so a sprite that lacks a field raises before this call
    // starts the run.
    if (s) {
        colorField_ = requireField(*s, "color");
        alphaField_ = requireField(*s, "alpha");
    }
    PxTween::start();
    return this;
}

void ColorTween::update(double elapsed) {
    PxTween::update(elapsed);
    int32_t r = channel(startColor.get_red(), endColor.get_red(), scale);
    int32_t g = channel(startColor.get_green(), endColor.get_green(), scale);
    int32_t b = channel(startColor.get_blue(), endColor.get_blue(), scale);
    int32_t a = channel(startColor.get_alpha(), endColor.get_alpha(), scale);
    // Alpha is shifted as unsigned because 128 or more, moved up 24 bits, does not fit a signed
    // 32-bit integer. The clamp keeps each channel inside its own eight bits: alpha 255, red 255,
    // green 128 and blue 0 pack to 0xFFFF8000.
    color = PxColor(static_cast<int32_t>((static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b));
    if (!hasSprite_) return;
    PxObject* s = sprite.get();
    if (!s) {
        stopTweenQuietly(*this);
        return;
    }
    // Keeps the sprite alive across both setters, even if the first one leads to the last other
    // reference being dropped.
    rt::Ref<PxObject> keep(s);
    colorField_->set(*s, rt::Value(color.value));
    // The alpha field takes a fraction: a channel of 51 is written as 0.2.
    alphaField_->set(*s, rt::Value(a / 255.0));
}

bool ColorTween::isTweenOf(const rt::Value& object, const std::string* field) {
    PxObject* s = sprite.get();
    return s && object.object() == s && (!field || *field == "color");
}

void ColorTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
    hasSprite_ = false;
}

RT_REGISTER_CLASS(ColorTween, "px.tweens.misc.ColorTween", PxTween) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<ColorTween>(TweenOptions::fromValue(a.size() > 0 ? a[0] : rt::Value()),
                                    a.size() > 1 ? a[1].as<PxTweenManager>() : nullptr);
    });
    b.rawField("color", [](ColorTween& t) { return rt::Value(t.color.value); });
    b.rawField("startColor", [](ColorTween& t) { return rt::Value(t.startColor.value); });
    b.rawField("endColor", [](ColorTween& t) { return rt::Value(t.endColor.value); });
    b.rawField("sprite", [](ColorTween& t) { return rt::Value(static_cast<rt::Object*>(t.sprite.get())); });
    b.rawMethod("tween", [](ColorTween& t, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::Value(static_cast<rt::Object*>(
            t.tween(at(0).asFloat(), PxColor(at(1).asInt()), PxColor(at(2).asInt()), at(3).as<PxObject>())));
    });
}

}  // namespace px
