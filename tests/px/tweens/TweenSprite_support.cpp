/*
 * Registers TweenSprite with the runtime so its fields can be reached by name. Named writes to
 * alpha and color go through the setters, so they are clamped or masked and counted just like
 * direct setter calls.
 */
#include "tests/px/tweens/TweenSprite_support.h"

#include "runtime/Bind.h"

namespace pxtest {

RT_REGISTER_CLASS(TweenSprite, "tests.TweenSprite", px::PxObject) {
    b.rawField(
        "alpha", [](TweenSprite& s) { return rt::Value(s.alpha); },
        [](TweenSprite& s, const rt::Value& v) { s.set_alpha(v.asFloat()); });
    b.rawField(
        "color", [](TweenSprite& s) { return rt::Value(s.color); },
        [](TweenSprite& s, const rt::Value& v) { s.set_color(v.asInt()); });
    b.field("scale", &TweenSprite::scale);
    b.field("offset", &TweenSprite::offset);
    b.field("tag", &TweenSprite::tag);
    b.readOnly("alphaWrites", &TweenSprite::alphaWrites);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<TweenSprite>()); });
}

}  // namespace pxtest
