/*
 * Ties a tool to its window: a click on the button asks the window to switch tools, and the cursor
 * is registered under the tool's name. init comes before setCursor, which without a window only
 * stores the bitmap. A subclass sets its name before calling either setter.
 */
#include "px/system/debug/interaction/tools/Tool.h"

#include "px/system/debug/Tooltip.h"
#include "px/system/debug/interaction/Interaction.h"
#include "px/system/ui/PxSystemButton.h"
#include "runtime/Bind.h"

namespace px {

Tool::Tool() = default;
Tool::~Tool() = default;

Interaction* Tool::brain() const {
    return _brain.get();
}

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

bool Tool::isActive() const {
    Interaction* b = brain();
    return b && b->activeTool.get() == this && b->get_visible();
}

void Tool::setButton(const rt::Ref<gfx::BitmapData>& icon) {
    // The tool owns the button and the button keeps this callback, so a strong reference here
    // would form a cycle.
    rt::WeakRef<Tool> self(this);
    button = rt::make<PxSystemButton>(
        icon,
        [self]() {
            if (Tool* t = self.get()) t->onButtonClicked();
        },
        true);
    button->set_toggled(true);
    std::string tip = _name;
    // A tool named "Pointer" with the shortcut "P" would show "Pointer (P)".
    if (_shortcut) tip += " (" + *_shortcut + ")";
    Tooltip::add(button, tip);
}

void Tool::setCursor(const rt::Ref<gfx::BitmapData>& icon) {
    cursor = icon;
    if (Interaction* b = brain()) b->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    if (Interaction* b = brain()) b->setActiveTool(this);
}

RT_REGISTER_CLASS(Tool, "px.system.debug.interaction.tools.Tool", display::Sprite) {
    b.field("cursorInUse", &Tool::cursorInUse);
    b.field("_name", &Tool::_name);
    b.method("isActive", &Tool::isActive);
    b.method("useDefaultCursor", &Tool::useDefaultCursor);
    b.method("setCursorInUse", &Tool::setCursorInUse);
    b.method("getName", &Tool::getName);
    b.method("update", &Tool::update);
    b.method("draw", &Tool::draw);
    b.method("activate", &Tool::activate);
    b.method("deactivate", &Tool::deactivate);
    b.method("destroy", &Tool::destroy);
}

}  // namespace px
