// The root of the display list: owns the stage size, frame rate and background colour, and
// dispatches "enterFrame" (to every display object listening on the stage's tree), "resize",
// "activate" and "deactivate". Renders itself through the batch renderer. Attached to the
// application, it is the stage the program shows: the application's frames, focus and size reach
// it, and it draws itself onto the window through a GL renderer it owns.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/app/Application.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRenderer.h"

namespace display {

class Stage : public DisplayObjectContainer {
    RT_CLASS(Stage)
public:
    explicit Stage(int width = 1280, int height = 720, uint32_t color = 0xFFFFFFFF);
    ~Stage() override;

    int get_stageWidth() const { return stageWidth_; }
    int get_stageHeight() const { return stageHeight_; }
    double frameRate = 60;
    uint32_t color;
    std::string scaleMode = "noScale";
    std::string align = "topLeft";
    std::string quality = "high";

    // New window size: stores it and dispatches "resize" (nothing when it is unchanged).
    void resize(int width, int height);
    // Dispatches "enterFrame" to the stage and every object in its tree with a listener.
    void enterFrame();
    // "activate" or "deactivate" to the stage and its tree.
    void setActive(bool active);
    // Mouse events to the object under the pointer, key events to the focus (see the top).
    bool dispatchEvent(app::Event& event) override;
    // The object that takes mouse events at a stage point, the stage when nothing else does. The
    // top-most visible object whose box holds the point decides: an enabled container or text
    // field takes them itself (a container whose `mouseChildren` is set lets its children take them
    // first); a bitmap, a shape or a disabled container with enabled children passes them to its
    // nearest enabled container; a disabled text field, or a disabled container whose children are
    // off too, lets the point through to what lies below. Scroll rectangles clip.
    DisplayObject* getObjectUnderPoint(double x, double y);
    // The pointer's last stage position, from the last mouse event.
    double pointerX() const { return pointerX_; }
    double pointerY() const { return pointerY_; }
    // The object that takes key events; "focusOut" and "focusIn" go to the old and the new one.
    DisplayObject* get_focus() const { return focus_.get(); }
    void set_focus(DisplayObject* object);

    // Draws the tree onto the window (beginFrame, background colour, everything, endFrame).
    void render(gfx::Renderer& renderer);

    // Runs this stage on the application: "update" broadcasts "enterFrame", "render" draws the
    // tree onto the window (when it has a GL context), focus changes become "activate" and
    // "deactivate", and window resizes resize the stage. The stage takes the window's size and
    // becomes `current()`. The GL renderer is released when the application exits.
    void attach(app::Application& application);
    void detach();
    // The stage attached to the application last (the one the program shows), or null.
    static Stage* current();
    // The renderer drawing onto the window: null before the first drawn frame or without GL.
    gfx::Renderer* windowRenderer() const { return windowRenderer_.get(); }

private:
    void renderToWindow();
    void releaseWindowRenderer();
    void broadcast(app::Event& e);
    bool dispatchMouse(app::MouseEvent& e);
    // "mouseOut" to the last object under the pointer and "mouseOver" to `now`, when they differ.
    void moveOver(DisplayObject* now, const app::MouseEvent* cause);
    double pointerX_ = 0, pointerY_ = 0;
    rt::WeakRef<DisplayObject> over_, pressed_, focus_;
    int stageWidth_, stageHeight_;
    rt::Ref<app::Event> enterFrame_, activate_, deactivate_, resize_;
    std::unique_ptr<DisplayRenderer> displayRenderer_;
    gfx::Renderer* rendererOf_ = nullptr;
    std::vector<rt::Ref<DisplayObject>> scratch_;
    rt::WeakRef<app::Application> application_;
    std::vector<app::ListenerId> applicationListeners_;
    std::unique_ptr<gfx::RenderBackend> windowBackend_;
    std::unique_ptr<gfx::Renderer> windowRenderer_;
};

}  // namespace display
