// Preloader: library loading, the "complete"/"unload" handshake with the display.
#include "platform/display/Preloader.h"

#include "platform/assets/Assets.h"
#include "platform/assets/EmbeddedResources.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace display {

// A null display is allowed: nothing is listened to or attached, and start() then completes right
// after the libraries load.
Preloader::Preloader(rt::Ref<DisplayObject> display, rt::Ref<DisplayObjectContainer> root)
    : display_(std::move(display)), root_(std::move(root)) {
    if (!display_) return;
    unloadListener_ = display_->addEventListener(UNLOAD, [this](app::Event&) { onUnload(); });
    if (root_) root_->addChild(display_);
}

// The listener captures this, so it must not outlive the preloader.
Preloader::~Preloader() {
    if (display_) display_->removeEventListener(unloadListener_);
}

void Preloader::addLibrary(std::string name, std::function<void()> load) {
    libraries_.emplace_back(std::move(name), std::move(load));
}

// Nothing is read until start() runs the returned loader, so a missing manifest throws there. The
// name is captured by copy because the caller's string may be gone by then.
std::function<void()> Preloader::embeddedLibrary(const std::string& name) {
    return [name] {
        auto bytes = assets::EmbeddedResources::get("manifest/" + name + ".json");
        if (!bytes) rt::throwError("There is no embedded asset library \"" + name + "\"");
        std::string text(bytes->begin(), bytes->end());
        assets::Assets::registerLibrary(name, assets::AssetLibrary::fromManifestText(text, "", true));
    };
}

void Preloader::start() {
    if (started_) return;
    started_ = true;
    // Held for the whole start: the display may end the screen (and be dropped) from a handler.
    rt::Ref<DisplayObject> display = display_;
    // Progress counts libraries, not bytes: with 4 of them the events report 1/4 up to 4/4, each
    // after its load.
    double total = double(libraries_.size());
    double loaded = 0;
    for (auto& [name, load] : libraries_) {
        load();
        ++loaded;
        // Checked on every pass, since a handler may have unloaded the display; the remaining
        // libraries still load, without events.
        if (display_) {
            ProgressEvent progress(ProgressEvent::PROGRESS, loaded, total);
            display_->dispatchEvent(progress);
        }
    }
    if (!display_) {
        onUnload();
        return;
    }
    // A display that prevents the default keeps its screen up and must dispatch UNLOAD itself when
    // finished.
    app::Event done(app::Event::COMPLETE, true, true);
    display_->dispatchEvent(done);
    // Not cancelled: the display has nothing to finish, so the screen ends now.
    if (!done.isDefaultPrevented() && display_) {
        app::Event unload(UNLOAD);
        display_->dispatchEvent(unload);
    }
}

void Preloader::onUnload() {
    rt::Ref<DisplayObject> display = std::move(display_);
    if (display) {
        display->removeEventListener(unloadListener_);
        // Only a display still directly under root is removed; one moved elsewhere stays there.
        if (root_ && root_->contains(display.get()) && display->get_parent() == root_.get())
            root_->removeChild(display);
    }
    // An unload before start() only drops the display, and start() completes later. complete_
    // limits onComplete to one call, even when start() comes here again after an early unload.
    if (started_ && !complete_) {
        complete_ = true;
        if (onComplete) onComplete();
    }
}

RT_REGISTER_CLASS(ProgressEvent, "openfl.events.ProgressEvent", app::Event) {
    b.field("bytesLoaded", &ProgressEvent::bytesLoaded);
    b.field("bytesTotal", &ProgressEvent::bytesTotal);
}

}  // namespace display
