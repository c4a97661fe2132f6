// Tool: the base of the interaction window's tools (pointer, mover, eraser, transform). The window
// (the tool's brain) owns its tools and calls init once, then update, draw, activate and
// deactivate; a tool holds its window weakly and owns its button and its cursor bitmap.
#pragma once

#include <optional>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"

namespace px {

class Interaction;
class PxSystemButton;

class Tool : public display::Sprite, public IPxDestroyable {
    RT_CLASS(Tool)
public:
    Tool();
    ~Tool() override;

    // The tool's button in the window; null for a tool without one.
    rt::Ref<PxSystemButton> button;
    // The tool's own cursor picture; null leaves the system cursor in place.
    rt::Ref<gfx::BitmapData> cursor;
    // The registered cursor to show while the tool works; empty means the tool's own.
    std::string cursorInUse;
    // Tooltip text and the name of the tool's own cursor.
    std::string _name = "(Unknown tool)";
    // Key hint added to the tooltip.
    std::optional<std::string> _shortcut;
    rt::WeakRef<Interaction> _brain;

    // Binds the tool to its window; subclasses run this first, then name themselves.
    virtual Tool* init(Interaction* brain);
    // Once per update of the active window.
    virtual void update() {}
    // After each game draw while the window is active.
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    void destroy() override {}

    // This tool is the window's active tool and the window is visible.
    bool isActive() const;
    // Makes the toggle button with the icon (shown dimmed: the tool is not active) and its tooltip.
    void setButton(const rt::Ref<gfx::BitmapData>& icon);
    // Stores the cursor and registers it with the window under the tool's name.
    void setCursor(const rt::Ref<gfx::BitmapData>& icon);
    void setCursorInUse(const std::string& name) { cursorInUse = name; }
    void useDefaultCursor() { cursorInUse.clear(); }
    // The button's release: asks the window to make this tool active (or none when it already is).
    void onButtonClicked();
    const std::string& getName() const { return _name; }

    // The window, or null once it is gone (or before init).
    Interaction* brain() const;
};

}  // namespace px
