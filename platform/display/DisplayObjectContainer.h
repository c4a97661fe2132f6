// A display object with ordered children; drawn after its own content, first child at the bottom.
#pragma once

#include <vector>

#include "platform/display/DisplayObject.h"

namespace display {

class DisplayObjectContainer : public DisplayObject {
    RT_CLASS(DisplayObjectContainer)
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    // Mouse events: whether the container itself can be their target, and whether its children
    // can (when not, a press on a child goes to the container).
    bool mouseEnabled = true;
    bool mouseChildren = true;
    bool isMouseTarget() const override { return mouseEnabled; }
    bool isInteractive() const override { return true; }

    int get_numChildren() const { return int(children_.size()); }
    // Adding a child that has a parent moves it; adding an ancestor of this container raises.
    DisplayObject* addChild(const rt::Ref<DisplayObject>& child);
    DisplayObject* addChildAt(const rt::Ref<DisplayObject>& child, int index);
    // Raises when the object is not a child (as the display list does).
    DisplayObject* removeChild(const rt::Ref<DisplayObject>& child);
    // Raises for an index out of range.
    DisplayObject* removeChildAt(int index);
    void removeChildren(int beginIndex = 0, int endIndex = 0x7FFFFFFF);
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const rt::Ref<DisplayObject>& child, int index);
    void swapChildren(const rt::Ref<DisplayObject>& a, const rt::Ref<DisplayObject>& b);
    // True for this container itself and every descendant.
    bool contains(const DisplayObject* object) const;

    const std::vector<rt::Ref<DisplayObject>>& children() const { return children_; }
    void onStageChanged(Stage* stage) override;

private:
    void detach(size_t index);
    std::vector<rt::Ref<DisplayObject>> children_;
};

}  // namespace display
