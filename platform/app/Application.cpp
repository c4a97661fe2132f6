// The event loop: system events to platform events, frame pacing, the frame events and the end.
//
// Sections: metadata; start and end; the loop and pacing; system events; registration.
#include "platform/app/Application.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/input/TouchEvent.h"
#include "platform/os/Os.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/StackTrace.h"
#include "runtime/Trace.h"

namespace app {

// ---- metadata ----

Metadata::Metadata(std::initializer_list<std::pair<std::string, std::string>> entries) {
    for (auto& [k, v] : entries) set(k, v);
}

// Replaces the value in place when the key exists, otherwise appends, so keys stay unique and keep
// the order of their first insertion. Building from {a: 1, b: 2, a: 3} gives a = 3, b = 2.
void Metadata::set(const std::string& key, const std::string& value) {
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second = value;
            return;
        }
    }
    entries_.emplace_back(key, value);
}

// A missing key and a key stored with an empty value both give an empty string; has() tells them
// apart.
std::string Metadata::get(const std::string& key) const {
    for (auto& e : entries_)
        if (e.first == key) return e.second;
    return "";
}

bool Metadata::has(const std::string& key) const {
    for (auto& e : entries_)
        if (e.first == key) return true;
    return false;
}

// ---- start and end ----

namespace {
// The one live Application. It is set near the end of the constructor and cleared by the
// destructor, so a new one can be built once the old one is gone.
Application* running = nullptr;
}

Application* Application::current() {
    return running;
}

Application::Application(Metadata m, ApplicationOptions options) : meta(std::move(m)), options_(options) {
    // Checked before anything global is touched: the SDL hints, the clock and `running` are
    // process-wide, and two applications would overwrite each other's.
    if (running) throw rt::PlatformError("An application is already running");
    // The count outlives each application, so a serial is not reused even when a later Application
    // lands at the same address.
    static uint64_t made = 0;
    serial_ = ++made;
    if (options_.headless) {
        // SDL reads the driver hint when the video system starts, so this has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        options_.messageBoxes = false;
    }
    // Controllers report while the window is unfocused too: the game pauses itself on focus loss,
    // and a headless window never has focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    sdlFlags_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (options_.gameControllers) sdlFlags_ |= SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(sdlFlags_) != 0 && options_.gameControllers) {
        // Controllers are not worth failing the start for.
        RT_TRACE(std::string("Game controllers unavailable: ") + SDL_GetError());
        // The reduced flags are also what later code goes by: openPresent is skipped below, and
        // the destructor does not quit a controller subsystem that was not started here.
        sdlFlags_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        if (SDL_InitSubSystem(sdlFlags_) != 0) sdlFlags_ = 0;
    }
    if (sdlFlags_ == 0) throw rt::PlatformError(std::string("SDL could not start: ") + SDL_GetError());
    if (options_.clock) {
        // The earlier clock is kept so the destructor can put it back; installedClock_ records
        // that there is something to restore. This comes before the first currentClock() reading,
        // so controller times are on the chosen clock too.
        previousClock_ = setClock(options_.clock);
        installedClock_ = true;
    }
    update_ = rt::make<FrameEvent>(Event::UPDATE);
    render_ = rt::make<FrameEvent>(Event::RENDER);
    gameInput_ = rt::make<GameInput>();
    // Set only after the steps that throw above, so a failed start leaves no half-built
    // application registered.
    running = this;
    if (sdlFlags_ & SDL_INIT_GAMECONTROLLER) gameInput_->openPresent(currentClock().now());
}

// Teardown order matters: exit listeners run first, while the window, the clock and SDL still
// exist; then controllers and window are released before the SDL subsystems they depend on.
Application::~Application() {
    // After a normal exec() the listeners have already run and this does nothing; it covers an
    // application driven by poll() or stepFrame(), or one left by an exception. An error is traced
    // because it must not leave a destructor.
    try {
        runExitListeners();
    } catch (const std::exception& e) {
        RT_TRACE(std::string("Error in an exit listener: ") + e.what());
    }
    gameInput_->closeAll();
    window_.reset();
    if (installedClock_) setClock(previousClock_);
    running = nullptr;
    // The GL driver is unloaded when the video system closes its display, and drivers keep small
    // allocations that would then read as leaks of an unknown module: once a GL window existed,
    // the video system stays up until the process ends.
    static bool videoPinned = false;
    // SDL counts starts and quits per subsystem. Holding back one video quit is enough to keep the
    // video system up, so later applications can pair their own start and quit as usual.
    uint32_t quit = sdlFlags_;
    if (hadGl_ && !videoPinned) {
        videoPinned = true;
        quit &= ~uint32_t(SDL_INIT_VIDEO);
    }
    SDL_QuitSubSystem(quit);
}

Window& Application::createWindow(const WindowAttributes& attributes) {
    if (window_) throw rt::PlatformError("The application already has its window");
    WindowAttributes a = attributes;
    if (options_.headless) a.opengl = false;
    window_ = std::make_unique<Window>(a, options_.messageBoxes);
    // Remembered apart from the window because the destructor needs the answer after window_ has
    // been reset.
    hadGl_ = window_->hasGlContext();
    // The starting size is the baseline for onWindowEvent, which reports a resize only when the
    // size differs from these fields.
    width_ = window_->get_width();
    height_ = window_->get_height();
    return *window_;
}

std::string Application::storageFolder() const {
    return os::storageFolder(meta.get("company"), meta.get("file"));
}

// Only asks for the end: the frame or event batch in progress is finished, and exec() then leaves
// its loop. The first call wins, so exit(3) followed by exit(0) keeps code 3.
void Application::exit(int32_t code) {
    if (exitRequested_) return;
    exitRequested_ = true;
    exitCode_ = code;
}

void Application::runExitListeners() {
    if (exitListenersRan_) return;
    // Set before dispatching, so a listener that throws or leads back here does not make the exit
    // event go out a second time.
    exitListenersRan_ = true;
    auto e = rt::make<ExitEvent>(exitCode_);
    e->timestamp = currentClock().now();
    dispatchEvent(*e);
}

// Wraps the callback so it receives just the exit code. The cast skips an event of another class
// sent under the same type name. The returned id is that of the wrapping listener.
ListenerId Application::onExit(std::function<void(int32_t)> fn) {
    return addEventListener(Event::EXIT, [fn = std::move(fn)](Event& e) {
        if (auto* x = dynamic_cast<ExitEvent*>(&e)) fn(x->exitCode);
    });
}

// ---- the loop and pacing ----

double Application::frameInterval() const {
    // Milliseconds between frames, e.g. 60 gives about 16.67. Zero means unpaced, which is the
    // result for a rate that is zero, negative, infinite or NaN.
    return std::isfinite(frameRate_) && frameRate_ > 0 ? 1000.0 / frameRate_ : 0.0;
}

void Application::set_frameRate(double fps) {
    frameRate_ = fps;
    // The new rate counts from the last frame, so a change takes effect at once.
    double interval = frameInterval();
    // With the last frame due at 1000 ms, a change to 50 fps makes the next one due at 1020. A
    // negative nextDue_ means due at once, used before the first frame and for unpaced running.
    nextDue_ = lastDue_ < 0 || interval <= 0 ? -1 : lastDue_ + interval;
}

template <class F>
void Application::guarded(F&& f) {
    try {
        f();
    } catch (...) {
        if (!hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) throw;
        auto e = rt::make<UncaughtErrorEvent>(std::current_exception());
        try {
            // Rethrows the exception in flight just to sort it by type. rt::Exception comes first
            // because it carries a script value and its throw stack; the others supply only a
            // message.
            throw;
        } catch (const rt::Exception& x) {
            e->message = x.what();
            e->value = x.value();
            e->stack = rt::throwStackOf(&x);
        } catch (const std::exception& x) {
            e->message = x.what();
            e->value = rt::Value(e->message);
        } catch (...) {
            e->message = "unknown error";
            e->value = rt::Value(e->message);
        }
        // Without a recorded throw stack, the stack of this handler is the nearest available.
        if (e->stack.empty()) e->stack = rt::captureStackAddresses();
        e->timestamp = currentClock().now();
        // Dispatched without a guard: an exception from the error listener itself reaches the
        // caller instead of starting another round of error events.
        dispatchEvent(*e);
    }
}

void Application::dispatchGuarded(Event& e) {
    guarded([&] { dispatchEvent(e); });
}

void Application::runFrame(double now) {
    ++frameCount_;
    // The first frame has no predecessor and reports a delta of 0.
    double delta = lastFrame_ < 0 ? 0 : now - lastFrame_;
    lastFrame_ = now;
    // The same two event objects are refilled every frame, so a listener that keeps one will see
    // its values change. Each is guarded separately: a handled error in update does not stop
    // render or the buffer swap.
    for (FrameEvent* e : {update_.get(), render_.get()}) {
        e->deltaTime = delta;
        e->frame = frameCount_;
        e->timestamp = now;
        dispatchGuarded(*e);
    }
    if (window_) window_->swapBuffers();
}

// Handles waiting events and runs at most one frame. False means either that no frame is due yet
// or that exit was requested, so exec() checks exitRequested_ again afterwards.
bool Application::poll() {
    pumpEvents();
    if (exitRequested_) return false;
    double now = currentClock().now();
    double interval = frameInterval();
    if (interval > 0 && nextDue_ >= 0 && now < nextDue_) return false;
    // Counting from the due time rather than from now keeps small delays from adding up. At 50
    // fps, a frame due at 100 but run at 104 leaves the next one due at 120; run at 125 it is over
    // a frame late, and the next is due at 145.
    double due = nextDue_ < 0 ? now : nextDue_;
    // Late by more than a frame: start counting again from now rather than running a burst.
    if (now - due >= interval) due = now;
    lastDue_ = due;
    nextDue_ = interval > 0 ? due + interval : -1;
    runFrame(now);
    return true;
}

// Runs exactly one frame, whatever the pacing says. Only a ManualClock is moved by `ms`; with
// another clock the value has no effect. The clock moves before events are pumped, so events and
// frame both see the new time.
void Application::stepFrame(double ms) {
    if (auto* manual = dynamic_cast<ManualClock*>(&currentClock())) manual->advance(ms);
    pumpEvents();
    double now = currentClock().now();
    double interval = frameInterval();
    lastDue_ = now;
    nextDue_ = interval > 0 ? now + interval : -1;
    runFrame(now);
}

int32_t Application::exec() {
    using namespace std::chrono;
    while (!exitRequested_) {
        if (poll()) continue;
        if (exitRequested_) break;
        double before = currentClock().now();
        double wait = nextDue_ - before;
        // A wait of 10 ms sleeps 9.5. The 50 ms cap keeps events handled regularly at very low
        // frame rates.
        if (wait > 1.0) {
            // Wake a little early; the rest is made up by yielding, which keeps frame times even.
            std::this_thread::sleep_for(duration<double, std::milli>(std::min(wait - 0.5, 50.0)));
        } else {
            std::this_thread::yield();
        }
        // A clock that does not move (a manual clock nobody advances) would never make a frame
        // due: run frames unpaced then, rather than hang.
        if (currentClock().now() == before && wait > 0) {
            // After a mere yield, a coarse clock may show the same reading though it is running;
            // the extra millisecond gives it a chance to move before it is taken as stopped.
            std::this_thread::sleep_for(milliseconds(1));
            if (currentClock().now() == before) nextDue_ = -1;
        }
    }
    runExitListeners();
    return exitCode_;
}

// ---- system events ----

void Application::pumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(ev);
}

double Application::eventTime(uint32_t sdlTimestamp) const {
    // SDL stamps events in its own ticks; keep the event's age and express it on our clock.
    uint32_t nowTicks = SDL_GetTicks();
    // If SDL's ticks are 5000 and the stamp 4988, the event is 12 ms old; with our clock at 300 it
    // is placed at 288. A missing stamp, or one ahead of the ticks, counts as age 0, and the
    // result is not allowed below 0.
    double age = sdlTimestamp && nowTicks >= sdlTimestamp ? double(nowTicks - sdlTimestamp) : 0.0;
    double t = currentClock().now() - age;
    return t < 0 ? 0 : t;
}

void Application::setActive(bool active, double when) {
    if (active_ == active) return;  // SDL may repeat a focus event; each change is told once
    active_ = active;
    auto e = rt::make<Event>(active ? Event::ACTIVATE : Event::DEACTIVATE);
    e->timestamp = when;
    dispatchGuarded(*e);
}

void Application::onWindowEvent(const SDL_Event& ev, double when) {
    // Once a window exists, events for other windows are dropped; before that, every window event
    // is let through.
    if (window_ && ev.window.windowID != window_->id()) return;
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setActive(true, when);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setActive(false, when);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            int32_t w = window_ ? window_->get_width() : ev.window.data1;
            int32_t h = window_ ? window_->get_height() : ev.window.data2;
            // Pushed events (tests) carry a size the dummy window does not have; trust the event.
            if (ev.window.data1 > 0 && ev.window.data2 > 0 && (w != ev.window.data1 || h != ev.window.data2) &&
                !(window_ && window_->hasGlContext())) {
                w = ev.window.data1;
                h = ev.window.data2;
            }
            // SDL can send both SIZE_CHANGED and RESIZED for one resize; the comparison lets only
            // the first of such a pair through as a ResizeEvent.
            if (w == width_ && h == height_) break;
            width_ = w;
            height_ = h;
            auto e = rt::make<ResizeEvent>(w, h);
            e->timestamp = when;
            dispatchGuarded(*e);
            break;
        }
        case SDL_WINDOWEVENT_ENTER:
            mouse_.inWindow = true;
            break;
        case SDL_WINDOWEVENT_LEAVE: {
            mouse_.inWindow = false;
            auto e = rt::make<Event>(Event::MOUSE_LEAVE);
            e->timestamp = when;
            dispatchGuarded(*e);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            exit(0);
            break;
        default:
            break;
    }
}

void Application::onKey(const SDL_Event& ev, double when) {
    bool down = ev.type == SDL_KEYDOWN;
    const SDL_Keysym& ks = ev.key.keysym;
    bool shift = (ks.mod & KMOD_SHIFT) != 0;
    TranslatedKey k = translateKey(ks.sym, ks.scancode, shift);
    // The state first: listeners (the engine keyboard among them) read the key as already changed.
    keys_.set(k.keyCode, down, when);
    auto e = rt::make<KeyboardEvent>(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, false, k.charCode,
                                     k.keyCode, k.location, (ks.mod & KMOD_CTRL) != 0, (ks.mod & KMOD_ALT) != 0, shift);
    e->commandKey = (ks.mod & KMOD_GUI) != 0;
    e->repeat = ev.key.repeat != 0;
    e->scanCode = ks.scancode;
    e->timestamp = when;
    dispatchGuarded(*e);
}

void Application::onMouse(const SDL_Event& ev, double when) {
    rt::Ref<MouseEvent> e;
    // SDL's mouse events carry no modifier keys, so the state at handling time is used.
    SDL_Keymod mod = SDL_GetModState();
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            mouse_.x = ev.motion.x;
            mouse_.y = ev.motion.y;
            mouse_.inWindow = true;
            e = rt::make<MouseEvent>(MouseEvent::MOUSE_MOVE, true, false, mouse_.x, mouse_.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            int32_t button;
            const char* type;
            switch (ev.button.button) {
                case SDL_BUTTON_LEFT:
                    button = 0;
                    type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = 1;
                    type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = 2;
                    type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
                    break;
                default:
                    return;  // side buttons have no event of their own
            }
            mouse_.x = ev.button.x;
            mouse_.y = ev.button.y;
            // One bit per button, using our numbering: left and right held give 1 | 4 = 5, and
            // releasing left leaves 4.
            if (down)
                mouse_.buttons |= 1u << button;
            else
                mouse_.buttons &= ~(1u << button);
            e = rt::make<MouseEvent>(type, true, false, mouse_.x, mouse_.y);
            e->button = button;
            e->clickCount = ev.button.clicks;
            break;
        }
        case SDL_MOUSEWHEEL: {
            int32_t dy = ev.wheel.y, dx = ev.wheel.x;
            // A flipped wheel reports reversed signs; undoing that here gives the totals and the
            // event one direction convention on every system.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dy = -dy;
                dx = -dx;
            }
            // Running totals, next to the single step carried by the event, let code that reads
            // the mouse state see movement that happened between its reads.
            mouse_.wheelTotal += dy;
            mouse_.wheelTotalX += dx;
            e = rt::make<MouseEvent>(MouseEvent::MOUSE_WHEEL, true, false, mouse_.x, mouse_.y);
            e->delta = dy;
            e->deltaX = dx;
            break;
        }
        default:
            return;
    }
    // Every path that creates no event has returned by now, so `e` is set. The button state is
    // read after the change above, and so includes this press or release.
    e->buttonDown = mouse_.isDown(0);
    e->ctrlKey = (mod & KMOD_CTRL) != 0;
    e->altKey = (mod & KMOD_ALT) != 0;
    e->shiftKey = (mod & KMOD_SHIFT) != 0;
    e->timestamp = when;
    dispatchGuarded(*e);
}

// Maps SDL's finger ids to touch point ids counted up from nextTouchPointID_. A finger keeps its
// id from first sight to lift.
void Application::onFinger(const SDL_Event& ev, double when) {
    const SDL_TouchFingerEvent& f = ev.tfinger;
    const char* type = ev.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                       : ev.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                 : TouchEvent::TOUCH_MOVE;
    auto known = fingers_.find(int64_t(f.fingerId));
    int32_t id;
    if (known != fingers_.end()) {
        id = known->second;
    } else {
        // A move or lift of a finger that went down before we looked counts as a new touch point.
        id = nextTouchPointID_++;
        // A lift gets an id for its event but no entry, as nothing later would remove it.
        if (ev.type != SDL_FINGERUP) fingers_[int64_t(f.fingerId)] = id;
    }
    // Forgetting the finger on lift means that a new touch with the same SDL id counts as a new
    // point.
    if (ev.type == SDL_FINGERUP) fingers_.erase(int64_t(f.fingerId));
    // The system gives positions as fractions of the window.
    const double w = window_ ? window_->get_width() : 0, h = window_ ? window_->get_height() : 0;
    // In a 1280 pixel wide window, x = 0.5 becomes 640. Without a window the size is 0 and so are
    // both positions.
    auto e = rt::make<TouchEvent>(type, id, double(f.x) * w, double(f.y) * h, double(f.pressure));
    e->timestamp = when;
    dispatchGuarded(*e);
}

void Application::handleEvent(const SDL_Event& ev) {
    double when = eventTime(ev.common.timestamp);
    switch (ev.type) {
        case SDL_QUIT:
            exit(0);
            break;
        case SDL_WINDOWEVENT:
            onWindowEvent(ev, when);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(ev, when);
            break;
        case SDL_TEXTINPUT: {
            auto e = rt::make<TextEvent>(TextEvent::TEXT_INPUT, std::string(ev.text.text));
            e->timestamp = when;
            dispatchGuarded(*e);
            break;
        }
        case SDL_TEXTEDITING: {
            auto e = rt::make<TextEvent>(TextEvent::TEXT_EDITING, std::string(ev.edit.text));
            e->start = ev.edit.start;
            e->length = ev.edit.length;
            e->timestamp = when;
            dispatchGuarded(*e);
            break;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            onMouse(ev, when);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            onFinger(ev, when);
            break;
        default:
            // Everything not handled above is offered to the controller input. That call does not
            // go through dispatchGuarded, so it gets its own guard.
            guarded([&] { gameInput_->handleEvent(ev, when); });
            break;
    }
}

// ---- registration ----

RT_REGISTER_CLASS(Application, "app.Application", EventDispatcher) {
    b.property("frameRate", &Application::get_frameRate, &Application::set_frameRate);
    b.method("exit", &Application::exit, {0});
    // Each read builds a new map from the entries, so changes a script makes to that map do not
    // reach the Metadata.
    b.rawField("meta", [](Application& a) {
        auto m = rt::make<rt::Map>(rt::Map::KeyKind::String);
        for (auto& [k, v] : a.meta.entries()) m->set(rt::Value(k), rt::Value(v));
        return rt::Value(m);
    });
}

}  // namespace app
