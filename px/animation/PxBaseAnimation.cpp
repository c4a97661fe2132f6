// The animation base: index changes reach the controller only while this animation plays.
#include "px/animation/PxBaseAnimation.h"

#include "px/animation/PxAnimationController.h"
#include "runtime/Bind.h"

namespace px {

// Holds an animation's name, frame index and weak link to its controller, and exposes them to
// scripts. An index set here passes through the controller's set_frameIndex to the sprite. The
// base neither advances frames in update nor copies itself in clone; subclasses override these.
PxBaseAnimation::PxBaseAnimation(PxAnimationController* p, std::optional<std::string> n)
    : parent(p), name(std::move(n)) {}

int32_t PxBaseAnimation::set_curIndex(int32_t value) {
    // Stored before the controller is told, so a frame callback it fires already reads the new
    // index.
    curIndex = value;
    PxAnimationController* controller = parent.get();
    if (controller && controller->isCurrent(this)) controller->set_frameIndex(value);
    return value;
}

// Once the link is cleared, set_curIndex still stores its value but shows nothing.
void PxBaseAnimation::destroy() {
    parent = nullptr;
    name.reset();
}

void PxBaseAnimation::update(double) {}

PxBaseAnimation::Ref PxBaseAnimation::clone(PxAnimationController*) {
    return nullptr;
}

RT_REGISTER_CLASS(PxBaseAnimation, "px.animation.PxBaseAnimation", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto* controller = a.empty() ? nullptr : a[0].as<PxAnimationController>();
        std::optional<std::string> name;
        // A null or missing name stays unset instead of being turned into text.
        if (a.size() > 1 && !a[1].isNull()) name = a[1].toString();
        return rt::make<PxBaseAnimation>(controller, name);
    });
    // Writes go through the virtual set_parent, so a subclass can drop what it kept for the old
    // controller.
    b.rawField(
        "parent", [](PxBaseAnimation& x) { return rt::Value(x.parent.get()); },
        [](PxBaseAnimation& x, const rt::Value& v) { x.set_parent(v.as<PxAnimationController>()); });
    b.field("name", &PxBaseAnimation::name);
    b.property("curIndex", &PxBaseAnimation::curIndex, &PxBaseAnimation::get_curIndex, &PxBaseAnimation::set_curIndex);
    b.method("set_curIndex", &PxBaseAnimation::set_curIndex);
    b.method("destroy", &PxBaseAnimation::destroy);
    b.method("update", &PxBaseAnimation::update);
    b.rawMethod("clone", [](PxBaseAnimation& x, rt::Args a) {
        return rt::Value(x.clone(a.empty() ? nullptr : a[0].as<PxAnimationController>()));
    });
    b.method("get_parent", &PxBaseAnimation::get_parent);
    b.method("set_parent", &PxBaseAnimation::set_parent);
}

}  // namespace px
