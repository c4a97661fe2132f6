// The SDL window and its GL context. A context is asked for with 8-bit alpha first and without
// alpha when the display has no such visual (Xvfb's 24-bit screens), so "32-bit colour" never
// keeps the game from starting.
#include "platform/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "platform/os/Os.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"

namespace app {

namespace {

// SDL reads these attributes when it makes the window and the context, so this has to run before
// SDL_CreateWindow. The reset comes first so that nothing set for an earlier window or attempt
// carries over.
void setGlAttributes(const WindowAttributes& a, int alpha) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A depth of 24 or more gives 8 bits per channel. Anything lower gives 5-6-5, so a colorDepth
    // of 16 asks for 5 + 6 + 5 = 16 bits.
    int channel = a.colorDepth >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel == 5 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil ? 8 : 0);
    if (a.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.antialiasing);
    }
}

// SDL_WINDOW_OPENGL has to be set at creation: SDL_GL_CreateContext needs a window made with it.
uint32_t windowFlags(const WindowAttributes& a) {
    uint32_t f = 0;
    if (a.opengl) f |= SDL_WINDOW_OPENGL;
    if (a.resizable) f |= SDL_WINDOW_RESIZABLE;
    if (a.borderless) f |= SDL_WINDOW_BORDERLESS;
    if (a.fullscreen) f |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (a.hidden) f |= SDL_WINDOW_HIDDEN;
    if (a.maximized) f |= SDL_WINDOW_MAXIMIZED;
    if (a.minimized) f |= SDL_WINDOW_MINIMIZED;
    if (a.alwaysOnTop) f |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (a.allowHighDPI) f |= SDL_WINDOW_ALLOW_HIGHDPI;
    return f;
}

}  // namespace

// The destructor does not run when a constructor throws, so a failure after the window exists has
// to release the context and the window by hand.
Window::Window(const WindowAttributes& a, bool messageBoxes)
    : title_(a.title), messageBoxes_(messageBoxes), background_(a.background) {
    int x = a.x ? *a.x : int(SDL_WINDOWPOS_UNDEFINED);
    int y = a.y ? *a.y : int(SDL_WINDOWPOS_UNDEFINED);
    // Each side falls back by itself: 800x0 becomes 800x720.
    int w = a.width > 0 ? a.width : 1280;
    int h = a.height > 0 ? a.height : 720;
    // Read before the loop, because SDL_GL_CreateContext makes the new context current.
    previousWindow_ = SDL_GL_GetCurrentWindow();
    previousGl_ = SDL_GL_GetCurrentContext();
    // The pixel format is fixed when the window is made, so an attempt with other attributes needs
    // a new window. If the context fails with alpha 8, that window is destroyed and the second
    // round asks for alpha 0. Without OpenGL the first round is the last.
    for (int alpha : {8, 0}) {
        if (a.opengl) setGlAttributes(a, alpha);
        window_ = SDL_CreateWindow(title_.c_str(), x, y, w, h, windowFlags(a));
        if (!window_) break;
        if (!a.opengl) break;
        gl_ = SDL_GL_CreateContext(window_);
        if (gl_) break;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_) throw rt::PlatformError(std::string("The window could not be created: ") + SDL_GetError());
    if (a.opengl && !gl_)
        throw rt::PlatformError(std::string("The OpenGL context could not be created: ") + SDL_GetError());
    id_ = SDL_GetWindowID(window_);
    if (gl_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
        // epoxy reports the version of the current context as major * 10 + minor, so 2.1 is 21 and
        // a 14 is shown as "1.4". It is read again before the context is deleted, since there is
        // nothing to ask afterwards.
        if (epoxy_gl_version() < 21) {
            int version = epoxy_gl_version();
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
            SDL_DestroyWindow(window_);
            throw rt::PlatformError("OpenGL 2.1 is needed; this system offers " + std::to_string(version / 10) + "." +
                                    std::to_string(version % 10));
        }
        // No vsync: the application paces frames itself. A driver may refuse; that only costs tearing.
        SDL_GL_SetSwapInterval(a.vsync ? 1 : 0);
        // `gl_` is set by now, so these are drawable pixels, which is what glViewport takes.
        glViewport(0, 0, get_width(), get_height());
        // Splits 0xRRGGBB into channels from 0 to 1: 0xFF8000 gives 1.0, about 0.5 and 0.
        glClearColor(float((background_ >> 16) & 255) / 255.f, float((background_ >> 8) & 255) / 255.f,
                     float(background_ & 255) / 255.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Right after the system window exists, before the first frame.
    os::setDarkTitleBar(window_, true);
    // SDL starts with text input on, which lets an input method take over keys meant for the
    // game; a text widget turns it on while it has the focus.
    SDL_StopTextInput();
}

// The context goes before the window it was made for. The earlier context is made current last, so
// it and its window must still exist at this point.
Window::~Window() {
    if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    if (window_) SDL_DestroyWindow(window_);
    if (gl_ && previousGl_) SDL_GL_MakeCurrent(previousWindow_, static_cast<SDL_GLContext>(previousGl_));
}

void Window::set_title(const std::string& title) {
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
}

// With a context this counts pixels, otherwise window units. On a high-DPI display with scale 2, a
// window 1280 units wide can report 2560.
int32_t Window::get_width() const {
    int w = 0, h = 0;
    if (gl_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    else
        SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int32_t Window::get_height() const {
    int w = 0, h = 0;
    if (gl_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    else
        SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// Takes window units, so get_width may read back a different number on a high-DPI window.
void Window::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
}

void Window::move(int32_t x, int32_t y) {
    SDL_SetWindowPosition(window_, x, y);
}

bool Window::get_fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test covers both kinds of full
    // screen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A refusal is only traced. get_fullscreen asks SDL each time, so it still tells the real state.
void Window::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        RT_TRACE(std::string("Full screen could not be changed: ") + SDL_GetError());
}

bool Window::hasFocus() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::focus() {
    SDL_RaiseWindow(window_);
}

void Window::alert(const std::string& message, const std::string& title) {
    // A box that fails to open falls through to the trace, so the message is not lost.
    if (messageBoxes_ &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_) == 0)
        return;
    RT_TRACE(title.empty() ? message : title + ": " + message);
}

void Window::set_cursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::get_cursorVisible() const {
    // SDL_QUERY reads the state without changing it.
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void Window::setTextInputEnabled(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool Window::isTextInputEnabled() const {
    return SDL_IsTextInputActive() == SDL_TRUE;
}

void Window::setTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    SDL_Rect r{x, y, width, height};
    SDL_SetTextInputRect(&r);
}

// Does nothing without a context, as swapBuffers does, so a headless caller need not check first.
void Window::makeCurrent() {
    if (gl_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
}

void Window::swapBuffers() {
    if (gl_) SDL_GL_SwapWindow(window_);
}

}  // namespace app
