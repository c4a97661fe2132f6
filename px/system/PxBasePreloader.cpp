// DefaultPreloader and PxBasePreloader: hooks, the per-frame drive and the end of the screen.
#include "px/system/PxBasePreloader.h"

#include "platform/app/Clock.h"
#include "platform/display/Preloader.h"
#include "platform/display/Stage.h"
#include "runtime/Bind.h"
#include "runtime/Function.h"
#include "runtime/Number.h"

namespace px {

// ---- DefaultPreloader

DefaultPreloader::DefaultPreloader() {
    // Initialisation waits for this event because get_stage() has a stage to give only once the
    // display is on one.
    addedListener_ = addEventListener(app::Event::ADDED_TO_STAGE, [this](app::Event& e) { onAddedToStage(e); });
}

// Runs the set-up once. The listener is dropped first, so adding the display to a stage again does
// not repeat onInit(). The progress and complete listeners are registered last, so neither hook
// can run before onInit() has finished.
void DefaultPreloader::onAddedToStage(app::Event&) {
    removeEventListener(addedListener_);
    onInit();
    onUpdate(bytesLoaded, bytesTotal);
    progressListener_ = addEventListener(display::ProgressEvent::PROGRESS, [this](app::Event& e) { onProgress(e); });
    completeListener_ = addEventListener(app::Event::COMPLETE, [this](app::Event& e) { onComplete(e); });
}

void DefaultPreloader::onProgress(app::Event& e) {
    // An event of another type is ignored and leaves the stored counts as they were.
    auto* p = dynamic_cast<display::ProgressEvent*>(&e);
    if (!p) return;
    bytesLoaded = rt::toInt(p->bytesLoaded);
    bytesTotal = rt::toInt(p->bytesTotal);
    onUpdate(bytesLoaded, bytesTotal);
}

// Both loading listeners go before onLoaded() is called, so no later progress report reaches
// onUpdate(). In PxBasePreloader the virtual call only marks loading as complete, and the screen
// stays until onEnterFrame() ends it.
void DefaultPreloader::onComplete(app::Event& e) {
    // The platform now waits for this display's own "unload".
    e.preventDefault();
    removeEventListener(progressListener_);
    removeEventListener(completeListener_);
    onLoaded();
}

void DefaultPreloader::onLoaded() {
    app::Event unload(display::Preloader::UNLOAD);
    dispatchEvent(unload);
}

// ---- PxBasePreloader

PxBasePreloader::PxBasePreloader(double minDisplayTime) : minDisplayTime(minDisplayTime), _startTime(now()) {
    // Loading is complete from the start: the progress follows the minimum display time alone.
    onLoaded();
}

// The constructor and onEnterFrame() must read the same clock, since the elapsed time is the
// difference of their two readings.
double PxBasePreloader::now() {
    return app::currentClock().now();
}

void PxBasePreloader::onInit() {
    DefaultPreloader::onInit();
    // The stage settings come before create(), because an override may lay itself out from the
    // stage size, as PxPreloader does.
    if (auto* stage = get_stage()) {
        stage->scaleMode = "noScale";
        stage->align = "topLeft";
    }
    create();
    // Registered after create(), so update() never sees a screen that is still being built.
    enterFrameListener_ = addEventListener(app::Event::ENTER_FRAME, [this](app::Event& e) { onEnterFrame(e); });
}

// Replaces the base behaviour without calling it: no "unload" is dispatched here, so the end of
// loading alone cannot close the screen. The constructor calls this too, where virtual dispatch
// stops at this class.
void PxBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

// The progress shown is the smaller of _percent and the elapsed share of the minimum time. With
// minDisplayTime 2 and 500 ms gone, min is 2000 and the share 0.25, so update() gets 0.25 even
// though _percent is 1. With a minimum of 0 the first frame passes _percent unchanged and ends the
// screen.
void PxBasePreloader::onEnterFrame(app::Event&) {
    // Held while the screen ends: "unload" makes the platform drop it.
    rt::Ref<PxBasePreloader> self(this);
    double elapsed = now() - _startTime;
    double min = minDisplayTime * 1000;
    double percent = _percent;
    // Testing min > 0 first keeps the division away from zero; the end condition below orders its
    // tests for the same reason.
    if (min > 0 && _percent > elapsed / min) percent = elapsed / min;
    // The update comes before the end test, so the last frame is still animated with its final
    // progress while the screen exists.
    if (!_destroyed) update(percent);
    if (_loaded && (min <= 0 || elapsed / min >= 1)) {
        removeEventListener(enterFrameListener_);
        // The qualified call is needed: a plain onLoaded() would reach the override, which sets
        // the flags and dispatches nothing. The frame listener is already gone, so the screen ends
        // once.
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

// A null class, one that cannot be constructed or one that is not a bitmap leaves `data` null. The
// Bitmap is still made around it and `onLoad` still runs, so a callback must not count on a
// picture being there.
rt::Ref<display::Bitmap> PxBasePreloader::createBitmap(const rt::ClassInfo* bitmapDataClass,
                                                       const std::function<void(display::Bitmap&)>& onLoad) {
    rt::Ref<gfx::BitmapData> data;
    if (bitmapDataClass && bitmapDataClass->canConstruct()) {
        rt::Value args[] = {rt::Value(0), rt::Value(0)};
        rt::Ref<rt::Object> made = bitmapDataClass->construct(args);
        data = rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(made.get()));
    }
    auto bmp = rt::make<display::Bitmap>(data);
    if (onLoad) onLoad(*bmp);
    return bmp;
}

// Builds the data as createBitmap() does, but calls `onLoad` only when there is a bitmap;
// otherwise the caller just gets null.
rt::Ref<gfx::BitmapData> PxBasePreloader::loadBitmapData(const rt::ClassInfo* bitmapDataClass,
                                                         const std::function<void(gfx::BitmapData&)>& onLoad) {
    rt::Ref<gfx::BitmapData> data;
    if (bitmapDataClass && bitmapDataClass->canConstruct()) {
        rt::Value args[] = {rt::Value(0), rt::Value(0)};
        rt::Ref<rt::Object> made = bitmapDataClass->construct(args);
        data = rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(made.get()));
    }
    if (data && onLoad) onLoad(*data);
    return data;
}

namespace {

// The script function of a load call's second argument, called with what was loaded.
template <class T>
std::function<void(T&)> onLoadOf(rt::Args a) {
    // With no second argument the wrapper holds no function and does nothing, so both load calls
    // can always pass it on.
    return [onLoad = rt::HandedFunction(a.size() > 1 ? a[1].function() : nullptr)](T& loaded) {
        if (onLoad) onLoad.tryCall(std::vector<rt::Value>{rt::Value(static_cast<rt::Object*>(&loaded))});
    };
}

}  // namespace

RT_REGISTER_CLASS(DefaultPreloader, "px.system._PxBasePreloader.DefaultPreloader", display::Sprite) {}

RT_REGISTER_CLASS(PxBasePreloader, "px.system.PxBasePreloader", DefaultPreloader) {
    b.constructor<double>({rt::Value(0)});
    b.field("minDisplayTime", &PxBasePreloader::minDisplayTime);
    b.field("_percent", &PxBasePreloader::_percent);
    b.field("_width", &PxBasePreloader::_width);
    b.field("_height", &PxBasePreloader::_height);
    b.field("_loaded", &PxBasePreloader::_loaded);
    b.field("_destroyed", &PxBasePreloader::_destroyed);
    b.field("_startTime", &PxBasePreloader::_startTime);
    b.method("create", &PxBasePreloader::create);
    b.method("onInit", &PxBasePreloader::onInit);
    // The bitmap class by name; the loaded picture goes to the function given, when there is one.
    b.rawMethod("createBitmap", [](PxBasePreloader& p, rt::Args a) {
        // A call without arguments passes a null class, which gives a Bitmap without a picture
        // rather than an out-of-range read.
        return rt::Value(p.createBitmap(a.empty() ? nullptr : a[0].classValue(), onLoadOf<display::Bitmap>(a)));
    });
    b.rawMethod("loadBitmapData", [](PxBasePreloader& p, rt::Args a) {
        return rt::Value(p.loadBitmapData(a.empty() ? nullptr : a[0].classValue(), onLoadOf<gfx::BitmapData>(a)));
    });
}

}  // namespace px
