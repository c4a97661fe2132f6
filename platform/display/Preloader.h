// Preloader: runs the start-up loading screen. It shows a display object under a root container
// (the program's top display object), loads the asset libraries it was given one by one while
// telling the display ("progress" ProgressEvents), then dispatches "complete" (bubbling,
// cancelable) on the display. A display that cancels it ends the screen itself by dispatching
// "unload" on itself; otherwise the preloader dispatches "unload" at once. On "unload" the display
// is taken off the root and dropped, and the completion callback runs once (the program then
// starts the game).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Event.h"
#include "platform/display/DisplayObjectContainer.h"

namespace display {

class ProgressEvent : public app::Event {
    RT_CLASS(ProgressEvent)
public:
    static constexpr const char* PROGRESS = "progress";
    ProgressEvent(std::string type = PROGRESS, double bytesLoaded = 0, double bytesTotal = 0)
        : app::Event(std::move(type)), bytesLoaded(bytesLoaded), bytesTotal(bytesTotal) {}
    double bytesLoaded;
    double bytesTotal;
};

class Preloader {
public:
    static constexpr const char* UNLOAD = "unload";

    // `display` may be null (nothing is shown; loading completes at once). It is added to `root`
    // now, so a root on the stage gives it "addedToStage".
    Preloader(rt::Ref<DisplayObject> display, rt::Ref<DisplayObjectContainer> root);
    ~Preloader();
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    // A library to load before the game starts; `load` raises on failure (the error reaches start()).
    void addLibrary(std::string name, std::function<void()> load);
    // Loads the embedded library "manifest/<name>.json" and registers it with the asset functions.
    static std::function<void()> embeddedLibrary(const std::string& name);

    // Loads every library, reporting progress, then completes as described above.
    void start();

    bool started() const { return started_; }
    bool complete() const { return complete_; }
    // The display while the screen runs (null after "unload").
    DisplayObject* display() const { return display_.get(); }
    // Runs once, when the screen has ended.
    std::function<void()> onComplete;

private:
    void onUnload();

    rt::Ref<DisplayObject> display_;
    rt::Ref<DisplayObjectContainer> root_;
    std::vector<std::pair<std::string, std::function<void()>>> libraries_;
    app::ListenerId unloadListener_ = 0;
    bool started_ = false;
    bool complete_ = false;
};

}  // namespace display
