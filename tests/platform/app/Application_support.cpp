/*
 * Builds a headless application with one window and turns short calls into SDL events. A push only
 * queues its event, so a test sees the effect in the log or the application's state after the
 * application pumps.
 */
#include "Application_support.h"

namespace apptest {

// Members are built in declared order: clock exists before app takes its address, and app before
// window binds to it.
HeadlessApp::HeadlessApp()
    : app(app::Metadata{{"company", "PelwickTest"}, {"file", "AppTest"}},
          app::ApplicationOptions{.headless = true, .messageBoxes = false, .gameControllers = true, .clock = &clock}),
      window(app.createWindow(app::WindowAttributes{.title = "test", .x = std::nullopt, .y = std::nullopt})) {}

void HeadlessApp::record(std::initializer_list<const char*> types) {
    for (const char* t : types) app.addEventListener(t, [this](app::Event& e) { log.push_back(e.type); });
}

void HeadlessApp::push(SDL_Event ev) {
    // A fatal assertion returns from push alone; the calling test goes on.
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

void HeadlessApp::windowEvent(Uint8 which, int data1, int data2) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = window.id();
    ev.window.event = which;
    ev.window.data1 = data1;
    ev.window.data2 = data2;
    push(ev);
}

void HeadlessApp::key(bool down, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = window.id();
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.mod = mod;
    push(ev);
}

}  // namespace apptest
