// The base of the animations a sprite's animation controller plays: its controller, its name and
// the index of the frame it shows; a change of that index makes the controller show the frame.
//
// Ownership: the controller owns its animations; `parent` is a back-pointer to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "px/animation/PxAnimationController.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxAnimationController;

class PxBaseAnimation : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxBaseAnimation)
public:
    using Ref = rt::Ref<PxBaseAnimation>;

    // Written through set_parent.
    rt::WeakRef<PxAnimationController> parent;
    std::optional<std::string> name;
    // Index in the sprite's frame collection of the frame shown; written through set_curIndex.
    int32_t curIndex = 0;

    PxBaseAnimation(PxAnimationController* parent, std::optional<std::string> name);

    PxAnimationController* get_parent() const { return parent.get(); }
    // Changes the controller; what an animation kept for the old one is dropped.
    virtual void set_parent(PxAnimationController* value) { parent = value; }
    int32_t get_curIndex() const { return curIndex; }
    // Stores the index; while this is the controller's current animation, the sprite shows it.
    virtual int32_t set_curIndex(int32_t value);
    // Drops the controller and the name; curIndex stays.
    void destroy() override;
    virtual void update(double elapsed);
    // A copy bound to another controller; the base has none (null).
    virtual Ref clone(PxAnimationController* newParent);
};

}  // namespace px
