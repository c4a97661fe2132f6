// Text that follows a tracked sprite.
#include "source/menus/AttachedText.h"

#include "runtime/Bind.h"

namespace game {

AttachedText::AttachedText(const std::string& value, double x, double y, bool isBold, double scale)
    : Alphabet(0, 0, value, isBold) {
    // The base constructor has already laid the text out at scale 1, so these setters rescale
    // existing letters.
    set_scaleX(scale);
    set_scaleY(scale);
    isMenuItem = false;
    // The x and y arguments are distances from the tracker, not a position: the base starts at 0,0
    // and stays there until a tracker is set.
    offsetX = x;
    offsetY = y;
}

void AttachedText::update(double elapsed) {
    if (px::PxSprite* tracked = sprTracker.get()) {
        // Placed before the base update, so that update already works with this frame's position.
        setPosition(tracked->x + offsetX, tracked->y + offsetY);
        if (copyVisible) set_visible(tracked->visible);
        if (copyAlpha) set_alpha(tracked->alpha);
    }
    Alphabet::update(elapsed);
}

RT_REGISTER_CLASS(AttachedText, "AttachedText", Alphabet) {
    b.constructor<std::string, double, double, bool, double>(
        {rt::Value(""), rt::Value(0), rt::Value(0), rt::Value(false), rt::Value(1)});
    b.field("offsetX", &AttachedText::offsetX);
    b.field("offsetY", &AttachedText::offsetY);
    // Scripts read a plain sprite or null here, while the field itself keeps only a weak
    // reference.
    b.rawField(
        "sprTracker", [](AttachedText& t) { return rt::Value(t.sprTracker.get()); },
        [](AttachedText& t, const rt::Value& v) { t.sprTracker = v.as<px::PxSprite>(); });
    b.field("copyVisible", &AttachedText::copyVisible);
    b.field("copyAlpha", &AttachedText::copyAlpha);
}

}  // namespace game
