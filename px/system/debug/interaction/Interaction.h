// Interaction: the debugger window "Tools", through which the user selects and changes the objects
// of the running state. It owns its tools (pointer, mover, eraser, transform), their buttons, the
// selection group (not the selected objects), the cursor sprites it puts in the debugger's
// container, and the per-update pointer and key state the tools read. It does not own the
// container. Whoever shows the debugger creates it and calls update once per game update; it
// follows the stage's mouse and key events and draws after each game draw.
//
// Sections: tools; pointer and keys; cursors; selection and search; window overrides.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "px/group/PxGroup.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/system/debug/Window.h"
#include "runtime/ClassInfo.h"

namespace app {
class MouseEvent;
class KeyboardEvent;
}  // namespace app

namespace px {

class DebuggerFrontEnd;
class PxObject;
class PxPointer;
class PxState;
class Tool;

class Interaction : public Window {
    RT_CLASS(Interaction)
public:
    static constexpr int32_t BUTTONS_PER_LINE = 2;
    static constexpr int32_t SPACING = 25;
    static constexpr int32_t PADDING = 10;
    // Key codes the tools read.
    static constexpr int32_t KEY_SHIFT = 16;
    static constexpr int32_t KEY_CONTROL = 17;
    static constexpr int32_t KEY_DELETE = 46;

    explicit Interaction(const rt::Ref<display::Sprite>& container);
    ~Interaction() override;

    // The tool that owns the mouse, or null.
    rt::Ref<Tool> activeTool;
    // The selection shared by every tool.
    rt::Ref<PxTypedGroup<PxObject>> selectedItems;
    // The pointer in the default camera's world, plus the cursor offset.
    PxPoint::Ref pxPointer;
    // A button went down outside the debugger / went up, since the last update.
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    // Outline the selection after each draw (the transform tool turns it off while active).
    bool shouldDrawItemsSelection = true;

    // ---- tools
    // Initialises the tool, appends it and places its button in the grid.
    void addTool(const rt::Ref<Tool>& tool);
    // Takes the tool and its button out; the buttons after it move up one place.
    void removeTool(Tool* tool);
    // The first tool of the class (or a subclass).
    template <class T>
    T* getTool() const {
        for (const auto& t : _tools)
            if (auto* found = dynamic_cast<T*>(t.get())) return found;
        return nullptr;
    }
    const std::vector<rt::Ref<Tool>>& tools() const { return _tools; }
    // Switches the active tool; the active tool again switches it off.
    void setActiveTool(Tool* tool);
    int32_t countToolsWithUIButton() const;
    void autoResize();
    void resizeByTotal(int32_t total);

    // ---- pointer and keys
    bool keyPressed(int32_t keyCode) const;
    // The key went up in the turn before this one.
    bool keyJustPressed(int32_t keyCode) const;
    void updateMouse(app::MouseEvent& event);
    void handleMouseClick(app::MouseEvent& event);
    void handleMouseInDebugger(app::MouseEvent& event);
    void handleKeyEvent(app::KeyboardEvent& event);
    // The object is a debugger sprite or inside one.
    static bool belongsToDebugger(const display::DisplayObject* object);

    // ---- cursors
    void registerCustomCursor(const std::string& name, const rt::Ref<gfx::BitmapData>& icon);
    void updateCustomCursors();
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void setSystemCursorVisibility(bool status);
    void setToolsCursorVisibility(bool status);
    void handleDebuggerVisibilityChanged();

    // ---- drawing, selection and search
    // The cleared shared vector surface in the blit render mode; null in any other mode.
    display::Graphics* getDebugGraphics();
    // In the blit render mode, stamps the shared vector surface into the default camera's picture.
    static void stampDebugGraphics();
    void postDraw();
    void drawItemsSelection();
    void clearSelection();
    // Sprites of the state and its open sub-states whose hitbox overlaps the area, topmost first.
    void findItemsWithinState(std::vector<rt::Ref<PxBasic>>& items, PxState* state, PxRect& area);
    void findItemsWithinArea(std::vector<rt::Ref<PxBasic>>& items, PxGroup* members, PxRect& area);
    // The debugger and this window are visible.
    bool isActive() const;
    // The engine's debugger front end (visibility, its signal, the precision of shown numbers).
    static DebuggerFrontEnd* debuggerFrontEnd();
    bool isInUse() const { return isActive() && activeTool; }

    // ---- window overrides
    void update() override;
    void toggleVisible() override;
    void destroy() override;

    display::Sprite* customCursor() const { return _customCursor.get(); }
    bool debuggerInteraction() const { return _debuggerInteraction; }

private:
    rt::Ref<display::Sprite> _container;
    rt::Ref<display::Sprite> _customCursor;
    std::vector<rt::Ref<Tool>> _tools;
    int32_t _turn = 2;
    std::unordered_map<int32_t, bool> _keysDown;
    std::unordered_map<int32_t, int32_t> _keysUp;
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    rt::Ref<PxPointer> _pxPointer;

    // Listeners, so destroy can take them off again.
    rt::Ref<rt::Function> postDrawListener_;
    rt::Ref<rt::Function> visibilityListener_;
    std::vector<app::ListenerId> stageListeners_;
    std::vector<app::ListenerId> containerListeners_;
    rt::WeakRef<display::DisplayObject> listenedStage_;
    bool destroyed_ = false;
};

}  // namespace px
