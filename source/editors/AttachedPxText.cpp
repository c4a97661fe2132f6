// A text label that follows a tracked sprite.
#include "source/editors/AttachedPxText.h"

#include "runtime/Bind.h"

namespace game {

// Each argument goes straight to the base text; sprTracker starts empty, so the label stays where
// it was put until a sprite is assigned.
AttachedPxText::AttachedPxText(double x, double y, double fieldWidth, const std::optional<std::string>& text,
                               int32_t size, bool embeddedFont)
    : px::PxText(x, y, fieldWidth, text, size, embeddedFont) {}

// The base update runs first, then the tracked sprite's values overwrite position, angle and
// opacity, so values set by hand last only until the next update.
void AttachedPxText::update(double elapsed) {
    px::PxText::update(elapsed);
    // The weak reference gives null once the sprite is gone.
    if (px::PxSprite* tracked = sprTracker.get()) {
        setPosition(tracked->x + xAdd, tracked->y + yAdd);
        set_angle(tracked->angle);
        set_alpha(tracked->alpha);
    }
}

RT_REGISTER_CLASS(AttachedPxText, "editors.AttachedPxText", px::PxText) {
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {rt::Value(0), rt::Value(0), rt::Value(0), rt::Value(), rt::Value(8), rt::Value(true)});
    b.rawField(
        "sprTracker", [](AttachedPxText& t) { return rt::Value(t.sprTracker.get()); },
        [](AttachedPxText& t, const rt::Value& v) { t.sprTracker = v.as<px::PxSprite>(); });
    b.field("xAdd", &AttachedPxText::xAdd);
    b.field("yAdd", &AttachedPxText::yAdd);
}

}  // namespace game
