/*
 * Feeds a headless application with hand-built SDL events and passes its frame and focus events on
 * to a separate stage dispatcher, where the game runs. Keys, mouse and wheel enter through
 * handleEvent; a touch skips that and is dispatched on the application itself.
 */
#include "InputGame_support.h"

#include "platform/input/TouchEvent.h"

namespace inputtest {

StageHost::StageHost(app::Application& application) : app_(application) {
    auto forward = [this](const char* from, const char* to) {
        std::string type = to;
        // The listener owns its copy of the type, since forward's locals are gone when it runs. A
        // new event is made because the stage's type can differ: UPDATE arrives there as
        // ENTER_FRAME.
        ids_.push_back(app_.addEventListener(from, [this, type](app::Event&) {
            app::Event e(type);
            stage->dispatchEvent(e);
        }));
    };
    forward(app::Event::UPDATE, app::Event::ENTER_FRAME);
    forward(app::Event::ACTIVATE, app::Event::ACTIVATE);
    forward(app::Event::DEACTIVATE, app::Event::DEACTIVATE);
}

StageHost::~StageHost() {
    // The listeners capture this, so they come off before the host dies; the application, declared
    // earlier in InputGame, is still alive here.
    for (auto id : ids_) app_.removeEventListener(id);
}

InputGame::InputGame() : application({}, app::ApplicationOptions{.headless = true, .clock = &clock}) {
    px::PxG::clearAll();
    relay = rt::make<app::InputRelay>(application, *host.stage);
    // The game starts on the very state the tests hold, so a hook set on it runs in the game.
    rt::Ref<px::PxState> first = state;
    game = rt::make<px::PxGame>(
        &host, 1280, 720, [first] { return first; }, 60, 60, true);
    game->create();
}

InputGame::~InputGame() {
    game = nullptr;
    px::PxG::clearAll();
}

void InputGame::key(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = scancode;
    ev.key.repeat = repeat ? 1 : 0;
    application.handleEvent(ev);
}

void InputGame::mouseMove(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    application.handleEvent(ev);
}

void InputGame::mouseButton(bool down, Uint8 button) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = button;
    // A click lands where the application last had the pointer, so call mouseMove first to click
    // elsewhere.
    ev.button.x = int(application.mouse().x);
    ev.button.y = int(application.mouse().y);
    application.handleEvent(ev);
}

void InputGame::wheel(int dy) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = dy;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    application.handleEvent(ev);
}

void InputGame::touch(const char* type, int32_t id, double x, double y, double pressure) {
    auto e = rt::make<app::TouchEvent>(type, id, x, y, pressure);
    application.dispatchEvent(*e);
}

}  // namespace inputtest
