// The base of every debugger window: a sprite made of a few scaled one-pixel bitmaps (a dark header
// strip with a title and an optional icon, a grey body, a shadow strip under it), with an optional
// resize handle and close button. The header drags the window, the handle resizes it; its position
// stays inside optional bounds and its size between a minimum and a maximum. Windows that cannot be
// closed are numbered in creation order and remember in the default save slot whether they are
// shown. The window owns its parts; its owner adds it to the display list, calls `update` and
// removes it after `close`.
//
// Sections: construction; mouse; size and place; visibility and saving; destroy.
#pragma once

#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "platform/text/TextField.h"
#include "px/util/PxColor.h"

namespace px {

class Window : public display::Sprite {
    RT_CLASS(Window)
public:
    static const PxColor BG_COLOR;
    static const PxColor HEADER_COLOR;
    static constexpr double HEADER_ALPHA = 0.8;
    static constexpr int HEADER_HEIGHT = 15;
    // Non-closable windows made so far: the next one's index in the saved visibility list.
    static int windowAmount;

    // width and height count as their absolute values, cut to whole pixels; 0 by 0 leaves the
    // window unsized until the first resize.
    explicit Window(const std::string& title, const rt::Ref<gfx::BitmapData>& icon = nullptr, double width = 0,
                    double height = 0, bool resizable = true, const rt::Ref<gfx::Rectangle>& bounds = nullptr,
                    bool closable = false, bool alwaysOnTop = true);
    ~Window() override;

    rt::Ref<gfx::Point> minSize;
    // The bounds' size, or the largest float without bounds.
    rt::Ref<gfx::Point> maxSize;
    // A button an owner links to the window: it shows toggled while the window is hidden. Any
    // display object with a `toggled` field will do (the engine's system button has one).
    rt::Ref<display::DisplayObject> toggleButton;

    void resize(double width, double height);
    // Moves the window, then keeps it inside its bounds.
    void reposition(double x, double y);
    void updateBounds(const rt::Ref<gfx::Rectangle>& bounds);
    // Shows or hides the window, saves the choice (non-closable windows) and updates the toggle button.
    void setVisible(bool value);
    virtual void toggleVisible();
    // Moves the window to the top of its parent's children.
    void putOnTop();
    void loadSaveData();
    // A new visibility list of ten shown windows in the default save slot (not flushed).
    static void initWindowsSave();
    void saveWindowVisibility();
    // Subclasses refresh their content here; the owner decides how often.
    virtual void update() {}
    // The close button's handler: destroys the window.
    void close();
    virtual void destroy();

    // Event handlers; the event itself is not read.
    void init(app::Event* e = nullptr);
    void onMouseMove(app::Event* e = nullptr);
    void onMouseDown(app::Event* e = nullptr);
    void onMouseUp(app::Event* e = nullptr);
    // Clamps the position into the bounds (the upper limit wins when the window is larger).
    void bound();
    // Clamps the size and lays the parts out.
    void updateSize();

    // Read by tests and subclasses.
    int get_windowWidth() const { return _width; }
    int get_windowHeight() const { return _height; }
    int get_id() const { return _id; }
    bool isDragging() const { return _dragging; }
    bool isResizing() const { return _resizing; }
    bool isOverHeader() const { return _overHeader; }
    bool isOverHandle() const { return _overHandle; }
    display::Bitmap* handle() const { return _handle.get(); }
    display::Sprite* closeButton() const { return _closeButton.get(); }
    text::TextField* title() const { return _title.get(); }

protected:
    int _width = 0;
    int _height = 0;
    rt::Ref<gfx::Rectangle> _bounds;
    rt::Ref<display::Bitmap> _background;
    rt::Ref<display::Bitmap> _header;
    rt::Ref<display::Bitmap> _shadow;
    rt::Ref<text::TextField> _title;
    rt::Ref<display::Bitmap> _handle;
    rt::Ref<display::Bitmap> _icon;
    rt::Ref<display::Sprite> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    rt::Ref<gfx::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = false;
    bool _closable = false;
    bool _alwaysOnTop = true;
    int _id = 0;

private:
    // The close icon as a button: a press and a release on it close the window.
    void makeCloseButton();
    static rt::Ref<display::Bitmap> strip(int width, int height, PxColor color);
    app::ListenerId enterFrameId_ = 0, mouseDownId_ = 0, closeClickId_ = 0;
    app::ListenerId stageMoveId_ = 0, stageUpId_ = 0;
    // The stage listened on; as a dispatcher, since a stage being destroyed may drop the window.
    rt::WeakRef<app::EventDispatcher> listenedStage_;
};

}  // namespace px
