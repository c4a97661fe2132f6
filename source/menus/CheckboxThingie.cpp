// The check box's four looks and their transitions.
#include "source/menus/CheckboxThingie.h"

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"

namespace game {

CheckboxThingie::CheckboxThingie(double x, double y, bool checked) : px::PxSprite(x, y) {
    beginConstructionHold();
    set_frames(Paths::getSparrowAtlas("checkboxanim"));
    // The trailing 0 in a prefix is the first digit of the frame number. It keeps "checkbox0" from
    // also matching the "checkbox anim" frames, and "checkbox anim0" from matching the "reverse"
    // ones.
    animation->addByPrefix("unchecked", "checkbox0", 24, false);
    animation->addByPrefix("unchecking", "checkbox anim reverse", 24, false);
    animation->addByPrefix("checking", "checkbox anim0", 24, false);
    animation->addByPrefix("checked", "checkbox finish", 24, false);
    antialiasing = ClientPrefs::globalAntialiasing;
    setGraphicSize(rt::toInt(0.9 * get_width()));
    updateHitbox();

    // Acting as if a transition had just ended puts the box straight into its resting look, so a
    // box made ticked shows "checked" at once. The set_daValue call below then finds a matching
    // look and only stores the value.
    animationFinished(checked ? "checking" : "unchecking");
    // The callback lives in the box's own animation controller, so it holds the box weakly rather
    // than keeping its owner alive.
    rt::WeakRef<CheckboxThingie> self(this);
    animation->finishCallback = rt::makeFunction([self](rt::Args a) {
        if (CheckboxThingie* box = self.get()) box->animationFinished(a.empty() ? "" : a[0].toString());
        return rt::Value();
    });
    set_daValue(checked);
    endConstructionHold();
}

void CheckboxThingie::show(const char* name, double x, double y) {
    // The forced play starts the look from its beginning. The offset changes in the same step
    // because each look needs its own.
    animation->play(std::string(name), true);
    offset->set(x, y);
}

bool CheckboxThingie::set_daValue(bool check) {
    // With no animation playing the name is empty and matches no look, so either value starts its
    // transition.
    const std::string current = animation->get_name().value_or("");
    if (check) {
        // Setting the same value again, even in the middle of its transition, restarts nothing.
        // Ticking during "unchecking" switches to "checking" at once.
        if (current != "checked" && current != "checking") show("checking", 34, 25);
    } else if (current != "unchecked" && current != "unchecking") {
        show("unchecking", 25, 28);
    }
    daValue = check;
    return check;
}

void CheckboxThingie::animationFinished(const std::string& name) {
    // A resting look that finishes matches neither branch, which ends the chain.
    if (name == "checking") {
        show("checked", 3, 12);
    } else if (name == "unchecking") {
        show("unchecked", 0, 2);
    }
}

void CheckboxThingie::update(double elapsed) {
    if (px::PxSprite* tracked = sprTracker.get()) {
        setPosition(tracked->x - 130 + offsetX, tracked->y + 30 + offsetY);
        if (copyAlpha) set_alpha(tracked->alpha);
    }
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(CheckboxThingie, "CheckboxThingie", px::PxSprite) {
    b.constructor<double, double, bool>({rt::Value(0), rt::Value(0), rt::Value(false)});
    b.rawField(
        "sprTracker", [](CheckboxThingie& c) { return rt::Value(c.sprTracker.get()); },
        [](CheckboxThingie& c, const rt::Value& v) { c.sprTracker = v.as<px::PxSprite>(); });
    // Bound through its setter, so a script's assignment plays the transition too.
    b.property("daValue", &CheckboxThingie::daValue, &CheckboxThingie::get_daValue, &CheckboxThingie::set_daValue);
    b.field("copyAlpha", &CheckboxThingie::copyAlpha);
    b.field("offsetX", &CheckboxThingie::offsetX);
    b.field("offsetY", &CheckboxThingie::offsetY);
    b.method("animationFinished", &CheckboxThingie::animationFinished);
}

}  // namespace game
