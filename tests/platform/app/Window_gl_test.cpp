/*
 * Opens a real window and checks its GL context, drawing from render events, title and cursor
 * state, and resizing. Each test builds its own GlApp, so no window state carries over, and steps
 * frames by hand where it needs them. GL calls are made directly, which relies on window creation
 * leaving the context current.
 */
#include "platform/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"

using namespace app;

namespace {

// A real window with a GL context (run under Xvfb); message boxes off so nothing can block.
struct GlApp {
    // Member order matters: the application takes the clock's address and the window comes from
    // the application. Destruction runs in reverse, so the clock outlives its user.
    ManualClock clock;
    Application app{Metadata{{"company", "PelwickTest"}, {"file", "GlTest"}},
                    ApplicationOptions{.headless = false, .messageBoxes = false, .clock = &clock}};
    Window& window = app.createWindow(
        WindowAttributes{.title = "gl test", .x = std::nullopt, .y = std::nullopt, .background = 0x336699});
};

}  // namespace

TEST(Window, OpensWithACompatibilityContextOfAtLeastGl21) {
    GlApp g;
    ASSERT_TRUE(g.window.hasGlContext());
    EXPECT_EQ(g.window.get_contextType(), "opengl");
    // Epoxy reports ten times the major version plus the minor, so 21 means 2.1.
    EXPECT_GE(epoxy_gl_version(), 21);
    EXPECT_EQ(g.window.get_width(), 1280);
    EXPECT_EQ(g.window.get_height(), 720);
    GLint stencil = 0, depth = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(stencil, 8);
    EXPECT_GE(depth, 16);
    // The window starts cleared to its background colour.
    unsigned char px[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0x33);
    EXPECT_EQ(px[1], 0x66);
    EXPECT_EQ(px[2], 0x99);
}

TEST(Window, RenderEventsDrawIntoTheContextAndTitleAndCursorChange) {
    GlApp g;
    int renders = 0;
    g.app.addEventListener(Event::RENDER, [&](Event&) {
        ++renders;
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char px[4] = {};
        // Read inside the listener because the back buffer's contents are undefined once the frame
        // has been swapped.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], 0);
    });
    g.app.stepFrame(16);
    g.app.stepFrame(16);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    g.window.set_title("Another title");
    EXPECT_EQ(g.window.get_title(), "Another title");
    g.window.set_cursorVisible(false);
    EXPECT_FALSE(g.window.get_cursorVisible());
    g.window.set_cursorVisible(true);
    EXPECT_TRUE(g.window.get_cursorVisible());
    g.window.alert("shown as a trace line here", "Note");  // must not block without message boxes
}

TEST(Window, ResizeReachesListenersWithTheNewDrawableSize) {
    GlApp g;
    int32_t w = 0, h = 0;
    g.app.addEventListener(Event::RESIZE, [&](Event& e) {
        w = static_cast<ResizeEvent&>(e).width;
        h = static_cast<ResizeEvent&>(e).height;
    });
    g.window.resize(800, 600);
    // The window system may apply the resize late, so up to 20 frames are stepped, 10 ms apart. If
    // no event comes, w stays 0 and the checks below fail instead of the test hanging.
    for (int i = 0; i < 20 && w != 800; ++i) {
        SDL_Delay(10);
        g.app.stepFrame(16);
    }
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(g.window.get_width(), 800);
}
