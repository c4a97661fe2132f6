// The application: owns SDL, the one window, the event loop and the per-frame "update" and
// "render" events, and the input state (keys, mouse, game controllers). One exists at a time
// (Application::current()).
//
// Each pass of the loop first handles the pending system events, dispatching on the application
// "activate"/"deactivate" (window focus), "resize", "keyDown"/"keyUp", "textInput", the mouse
// events and "mouseLeave" (after updating KeyState/MouseState, so listeners already read the new
// state), and the controllers' "deviceAdded"/"deviceRemoved" on gameInput(). When a frame is due
// by `frameRate` it dispatches "update", then "render", then shows the GL back buffer. The
// display list's stage listens to "update" and broadcasts "enterFrame", and draws on "render".
// When the loop ends, "exit" listeners run once, then exec() returns the exit code.
//
// Tests drive it without waiting: stepFrame(ms) moves an installed ManualClock and runs one
// frame; poll() runs a frame only when the pacing says one is due.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/app/EventDispatcher.h"
#include "platform/app/Window.h"
#include "platform/input/GameInput.h"
#include "platform/input/KeyState.h"

union SDL_Event;

namespace app {

// The application's metadata: a string map kept in the order entries were set. The game sets
// "build", "company", "file", "name", "packageName" and "version"; "company" and "file" name
// the per-user storage folder.
class Metadata {
public:
    Metadata() = default;
    Metadata(std::initializer_list<std::pair<std::string, std::string>> entries);
    void set(const std::string& key, const std::string& value);
    // "" for a key never set.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

struct ApplicationOptions {
    // SDL's dummy video: windows have no GL context and nothing shows; for tests and tools.
    bool headless = false;
    // Message boxes for Window::alert; off makes alerts trace lines (tests under Xvfb).
    bool messageBoxes = true;
    // Game controllers through SDL.
    bool gameControllers = true;
    // Installed as the process clock while the application lives (not owned).
    Clock* clock = nullptr;
    // Whether the engine opens the audio output device for its sounds; unset: only when not
    // headless (tests and tools run silent, timed by the clock, unless they ask for it).
    std::optional<bool> audio = std::nullopt;
};

class Application : public EventDispatcher {
    RT_CLASS(Application)
public:
    explicit Application(Metadata meta = {}, ApplicationOptions options = {});
    ~Application() override;

    // The running application, or null.
    static Application* current();
    // Tells applications apart across a process: a later one may sit at a former one's address.
    uint64_t serial() const { return serial_; }

    Metadata meta;

    // Creates the one window (a second call raises rt::PlatformError). Headless windows have no
    // GL context whatever the attributes say.
    Window& createWindow(const WindowAttributes& attributes);
    Window* window() const { return window_.get(); }

    // Runs the loop until exit() or the window closes; then the "exit" listeners; returns the
    // exit code.
    int32_t exec();
    // Ends the loop after the current pass (the first code given wins).
    void exit(int32_t code = 0);
    bool isExitRequested() const { return exitRequested_; }
    int32_t exitCode() const { return exitCode_; }
    // Runs the "exit" listeners if they have not run yet (exec and the destructor call it).
    void runExitListeners();
    // Calls `fn` with the exit code when the application ends; once.
    ListenerId onExit(std::function<void(int32_t)> fn);

    // Frames per second; 0, negative or not a number runs frames back to back (no pacing).
    double get_frameRate() const { return frameRate_; }
    void set_frameRate(double fps);

    // One pass without waiting: pending events, then a frame if one is due. True when a frame ran.
    bool poll();
    // Moves the installed clock by `ms` when it is a ManualClock, handles pending events and runs
    // exactly one frame, whatever the pacing says.
    void stepFrame(double ms);
    // Handles the pending system events only.
    void pumpEvents();
    // Handles one system event as if it had been polled.
    void handleEvent(const SDL_Event& ev);

    // Window focus as the last "activate"/"deactivate" said (true at start).
    bool isActive() const { return active_; }
    int64_t frameCount() const { return frameCount_; }
    // Clock time of the last frame's start, and of the next frame the pacing waits for.
    double lastFrameTime() const { return lastFrame_; }

    const KeyState& keys() const { return keys_; }
    const MouseState& mouse() const { return mouse_; }
    GameInput& gameInput() { return *gameInput_; }

    // SDL_GetPrefPath(meta "company", meta "file"); "" when they are missing or unusable.
    std::string storageFolder() const;
    bool isHeadless() const { return options_.headless; }
    // Whether sounds should go to the audio device (see ApplicationOptions::audio).
    bool wantsAudio() const { return options_.audio.value_or(!options_.headless); }

private:
    void runFrame(double now);
    void setActive(bool active, double when);
    void dispatchGuarded(Event& e);
    template <class F>
    void guarded(F&& f);
    double eventTime(uint32_t sdlTimestamp) const;
    double frameInterval() const;
    void onWindowEvent(const SDL_Event& ev, double when);
    void onKey(const SDL_Event& ev, double when);
    void onMouse(const SDL_Event& ev, double when);
    // Finger events become "touchBegin", "touchMove" and "touchEnd" in window pixels.
    void onFinger(const SDL_Event& ev, double when);

    ApplicationOptions options_;
    uint32_t sdlFlags_ = 0;
    Clock* previousClock_ = nullptr;
    bool installedClock_ = false;
    std::unique_ptr<Window> window_;
    rt::Ref<GameInput> gameInput_;
    KeyState keys_;
    MouseState mouse_;
    // The touch point id of each finger on the screen, by the system's finger id; ids count up
    // from 0 and one finger keeps its id from down to up.
    std::map<int64_t, int32_t> fingers_;
    int32_t nextTouchPointID_ = 0;
    rt::Ref<FrameEvent> update_;
    rt::Ref<FrameEvent> render_;
    double frameRate_ = 60;
    double lastFrame_ = -1;  // clock time of the last frame, -1 before the first
    double lastDue_ = -1;    // when the last frame was due
    double nextDue_ = -1;    // when the next frame is due, -1 for "now"
    int64_t frameCount_ = 0;
    bool active_ = true;
    int32_t width_ = 0, height_ = 0;
    bool exitRequested_ = false;
    int32_t exitCode_ = 0;
    uint64_t serial_ = 0;
    bool exitListenersRan_ = false;
    bool hadGl_ = false;
};

}  // namespace app
