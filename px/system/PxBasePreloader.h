// The start-up loading screen's logic, built on the plain display list (the game object and its
// cameras do not exist yet). DefaultPreloader turns the platform preloader's stage and loading
// events into three hooks; PxBasePreloader keeps the minimum display time and the progress, drives
// the screen once per frame and ends it by dispatching "unload" on itself (the handshake of
// display::Preloader). PxPreloader (its own file) draws the screen.
//
// Sections: DefaultPreloader; PxBasePreloader.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace px {

// ---- DefaultPreloader

class DefaultPreloader : public display::Sprite {
    RT_CLASS(DefaultPreloader)
public:
    DefaultPreloader();

    // The loader's byte counts as last reported (the platform's loaderInfo).
    int32_t bytesLoaded = 0;
    int32_t bytesTotal = 0;

    virtual void onInit() {}
    // Ends the screen: dispatches "unload" on this display.
    virtual void onLoaded();
    virtual void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {}

    void onAddedToStage(app::Event& e);
    void onProgress(app::Event& e);
    void onComplete(app::Event& e);

private:
    app::ListenerId addedListener_ = 0, progressListener_ = 0, completeListener_ = 0;
};

// ---- PxBasePreloader

class PxBasePreloader : public DefaultPreloader {
    RT_CLASS(PxBasePreloader)
public:
    // Least time in seconds the screen stays up, counted from construction.
    explicit PxBasePreloader(double minDisplayTime = 0);

    double minDisplayTime = 0;
    // Loading progress, 0 to 1, that drives the screen.
    double _percent = 0;
    int32_t _width = 0;
    int32_t _height = 0;
    bool _loaded = false;
    bool _destroyed = false;
    // Milliseconds of the platform clock at construction.
    double _startTime = 0;

    void onInit() override;
    void onLoaded() override;
    void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) override {}

    // Builds the screen (once on the stage), releases it, animates it to a progress.
    virtual void create() {}
    virtual void destroy() {}
    virtual void update(double percent) {}

    // Every frame: updates the screen and, once loaded and shown long enough, ends it.
    void onEnterFrame(app::Event& e);

    // An instance of the bitmap class made with (0, 0) (an embedded class gives its picture),
    // wrapped in a Bitmap that `onLoad` sees at once.
    rt::Ref<display::Bitmap> createBitmap(const rt::ClassInfo* bitmapDataClass,
                                          const std::function<void(display::Bitmap&)>& onLoad);
    rt::Ref<gfx::BitmapData> loadBitmapData(const rt::ClassInfo* bitmapDataClass,
                                            const std::function<void(gfx::BitmapData&)>& onLoad);

    // The clock of the minimum display time (the platform clock, in milliseconds).
    static double now();

private:
    app::ListenerId enterFrameListener_ = 0;
};

}  // namespace px
