// The application's one window: an SDL window with, unless headless without GL, an OpenGL 2.1
// compatibility context (libepoxy loads the functions). Owned by the Application; its events
// (focus, resize, keys, mouse) are dispatched on the Application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct SDL_Window;

namespace app {

// What the window is made with (1280x720, resizable, 32-bit colour with depth and stencil, no
// vsync unless asked).
struct WindowAttributes {
    std::string title;
    int32_t width = 1280;
    int32_t height = 720;
    std::optional<int32_t> x{};  // unset: the system places the window
    std::optional<int32_t> y{};
    bool resizable = true;
    bool borderless = false;
    bool fullscreen = false;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    bool alwaysOnTop = false;
    bool allowHighDPI = false;
    // The GL context; `opengl` false makes a window without one (headless tests).
    bool opengl = true;
    int32_t colorDepth = 32;
    bool depth = true;
    bool stencil = true;
    int32_t antialiasing = 0;
    bool vsync = false;
    uint32_t background = 0;  // 0xRRGGBB clear colour
};

class Window {
public:
    // Made by Application::createWindow.
    Window(const WindowAttributes& attributes, bool messageBoxes);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& get_title() const { return title_; }
    void set_title(const std::string& title);

    // Size of the drawable area in pixels.
    int32_t get_width() const;
    int32_t get_height() const;
    void resize(int32_t width, int32_t height);
    void move(int32_t x, int32_t y);

    bool get_fullscreen() const;
    // Full screen on the window's display (desktop resolution) or back to the window.
    void set_fullscreen(bool on);

    bool hasFocus() const;
    void focus();

    // A message box with a caption; waits until it is closed. Without message boxes (headless)
    // the text goes to the trace output instead.
    void alert(const std::string& message, const std::string& title = "");

    // System cursor over the window.
    void set_cursorVisible(bool visible);
    bool get_cursorVisible() const;

    // Text input ("textInput" and "textEditing" events): off from the window's creation until a
    // text widget with the focus turns it on. The rectangle (window pixels) is where an input
    // method places its composition window: the caret.
    void setTextInputEnabled(bool on);
    bool isTextInputEnabled() const;
    void setTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height);

    bool hasGlContext() const { return gl_ != nullptr; }
    // "opengl" with a context, "none" without one.
    std::string get_contextType() const { return gl_ ? "opengl" : "none"; }
    void makeCurrent();
    // Shows what was drawn (no vsync, so it does not wait for the display).
    void swapBuffers();

    SDL_Window* handle() const { return window_; }
    uint32_t id() const { return id_; }
    uint32_t background() const { return background_; }

private:
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;  // SDL_GLContext
    // The context that was current before ours, given back when this window goes.
    SDL_Window* previousWindow_ = nullptr;
    void* previousGl_ = nullptr;
    uint32_t id_ = 0;
    std::string title_;
    bool messageBoxes_;
    uint32_t background_;
};

}  // namespace app
