/*
 * Keeps an ordered child list together with the parent links, events and stage notices that go
 * with it. Adding ends in addChildAt and removing in detach, which a move from another container
 * also uses, so REMOVED goes out while the child is still attached. Reordering within one
 * container sends neither ADDED nor REMOVED. Listeners run in the middle of these steps and can
 * change the list, so detach looks the child up again and holds it by reference meanwhile.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/display/Stage.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/WorkOwner.h"

namespace display {

DisplayObjectContainer::DisplayObjectContainer() = default;

// Children can outlive the container through references held elsewhere, so their links back to it
// are cleared.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_) c->setParent(nullptr);
}

// A child already in this container is taken out before it is put back, so the end is one place
// lower: with three children its index is 2.
DisplayObject* DisplayObjectContainer::addChild(const rt::Ref<DisplayObject>& child) {
    int n = get_numChildren();
    if (child && child->get_parent() == this) --n;
    return addChildAt(child, n);
}

DisplayObject* DisplayObjectContainer::addChildAt(const rt::Ref<DisplayObject>& child, int index) {
    if (!child) rt::throwError("Parameter child must be non-null.");
    if (child.get() == this) rt::throwError("An object cannot be added as a child of itself.");
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
        rt::throwError("An object cannot be added as a child to one of it's children (or children's children, etc.).");
    // This second reference keeps the object alive while its old container, perhaps its sole
    // owner, lets go of it.
    rt::Ref<DisplayObject> keep = child;
    if (auto* old = child->get_parent()) {
        int at = old->getChildIndex(child.get());
        if (old == this) {
            children_.erase(children_.begin() + at);
        } else {
            old->detach(size_t(at));
        }
    }
    if (index < 0 || index > get_numChildren()) rt::throwError("The supplied index is out of bounds.");
    // The erase above leaves the parent link standing, so a link to this container means a mere
    // reordering, which needs no ADDED event or stage notice.
    bool moved = child->get_parent() == this;
    children_.insert(children_.begin() + index, keep);
    child->setParent(this);
    if (!moved) {
        // Sent after the child is linked, so the event can bubble through this container and its
        // parents.
        app::Event added(app::Event::ADDED, true);
        child->dispatchEvent(added);
        child->onStageChanged(get_stage());
    }
    return child.get();
}

void DisplayObjectContainer::detach(size_t index) {
    rt::Ref<DisplayObject> child = children_[index];
    // Taken off by a script (removed, or moved elsewhere), the game would run on unseen.
    if (rt::WorkOwner::running() && DisplayObject::holdsKept(child.get()))
        rt::throwError("Cannot take " + child->classInfo()->name() +
                       " out of its container: it holds the game, which the window shows only from the stage");
    // The parent link still stands here, which lets REMOVED bubble through the old parents; the
    // erase and the unlinking must come later.
    app::Event removed(app::Event::REMOVED, true);
    child->dispatchEvent(removed);
    child->onStageChanged(nullptr);
    // A listener may have moved things; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    // A listener may already have given the child another parent, and that link must stay.
    if (child->get_parent() == this) child->setParent(nullptr);
}

// Null gives null without an error. The position is looked up because detach works by index.
DisplayObject* DisplayObjectContainer::removeChild(const rt::Ref<DisplayObject>& child) {
    if (!child) return nullptr;
    int i = getChildIndex(child.get());
    if (i < 0) rt::throwError("The supplied DisplayObject must be a child of the caller.");
    detach(size_t(i));
    return child.get();
}

DisplayObject* DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= get_numChildren()) rt::throwError("The supplied index is out of bounds.");
    rt::Ref<DisplayObject> child = children_[size_t(index)];
    detach(size_t(index));
    return child.get();
}

// The default end is cut to the last index: with three children and a begin of 1, indexes 2 and 1
// go. Walking backwards keeps the lower indexes valid after each erase, and the size test skips
// slots that vanished because a listener removed more. An empty container returns before the range
// check.
void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    if (children_.empty()) return;
    endIndex = std::min(endIndex, get_numChildren() - 1);
    if (beginIndex < 0 || beginIndex > endIndex) rt::throwError("The supplied index is out of bounds.");
    for (int i = endIndex; i >= beginIndex; --i)
        if (size_t(i) < children_.size()) detach(size_t(i));
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return children_[size_t(index)].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

// `index` is the place in the finished list: moving A to 2 in A, B, C leaves B, C after the erase
// and gives B, C, A after the insert.
void DisplayObjectContainer::setChildIndex(const rt::Ref<DisplayObject>& child, int index) {
    int at = getChildIndex(child.get());
    if (at < 0) rt::throwError("The supplied DisplayObject must be a child of the caller.");
    if (index < 0 || index >= get_numChildren()) rt::throwError("The supplied index is out of bounds.");
    // Copied before the erase, since `child` may refer to the very list entry that goes.
    rt::Ref<DisplayObject> keep = child;
    children_.erase(children_.begin() + at);
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(const rt::Ref<DisplayObject>& a, const rt::Ref<DisplayObject>& b) {
    int i = getChildIndex(a.get()), j = getChildIndex(b.get());
    if (i < 0 || j < 0) rt::throwError("The supplied DisplayObject must be a child of the caller.");
    std::swap(children_[size_t(i)], children_[size_t(j)]);
}

// Climbs from the object through its parents, so the cost follows its depth and not the size of
// this subtree. Null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->get_parent())
        if (o == this) return true;
    return false;
}

void DisplayObjectContainer::onStageChanged(Stage* stage) {
    DisplayObject::onStageChanged(stage);
    // The calls below may change the list, so the walk uses a copy, which also keeps each child
    // alive until its turn.
    auto kids = children_;
    for (auto& c : kids) c->onStageChanged(stage);
}

RT_REGISTER_CLASS(DisplayObjectContainer, "openfl.display.DisplayObjectContainer", DisplayObject) {
    b.property("numChildren", &DisplayObjectContainer::get_numChildren);
    b.field("mouseEnabled", &DisplayObjectContainer::mouseEnabled);
    b.field("mouseChildren", &DisplayObjectContainer::mouseChildren);
    b.method("addChild", &DisplayObjectContainer::addChild);
    b.method("addChildAt", &DisplayObjectContainer::addChildAt);
    b.method("removeChild", &DisplayObjectContainer::removeChild);
    b.method("removeChildAt", &DisplayObjectContainer::removeChildAt);
    b.method("removeChildren", &DisplayObjectContainer::removeChildren, {0, 0x7FFFFFFF});
    b.method("getChildAt", &DisplayObjectContainer::getChildAt);
    b.method("getChildByName", &DisplayObjectContainer::getChildByName);
    // A missing argument or an object of another class becomes null, which is never stored as a
    // child, so the script gets -1.
    b.rawMethod("getChildIndex", [](DisplayObjectContainer& c, rt::Args a) {
        return rt::Value(c.getChildIndex(a.empty() ? nullptr : dynamic_cast<DisplayObject*>(a[0].object())));
    });
    b.method("setChildIndex", &DisplayObjectContainer::setChildIndex);
    b.method("swapChildren", &DisplayObjectContainer::swapChildren);
    b.rawMethod("contains", [](DisplayObjectContainer& c, rt::Args a) {
        return rt::Value(c.contains(a.empty() ? nullptr : dynamic_cast<DisplayObject*>(a[0].object())));
    });
}

}  // namespace display
