/*
 * Plays one symbol by turning elapsed time into single frame steps. Each update adds its
 * milliseconds to a running remainder, takes the rate from the clip, the library or a default, and
 * steps the symbol once per full frame duration. The current frame lives in the symbol, so setting
 * a frame or label goes straight there and leaves the gathered time as it was.
 */
#include "source/animateatlas/displayobject/SpriteMovieClip.h"

#include <algorithm>
#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace game {

SpriteMovieClip::SpriteMovieClip(rt::Ref<SpriteSymbol> s, rt::Ref<SpriteAnimationLibrary> library)
    : symbol(std::move(s)), _library(std::move(library)) {
    if (!symbol) rt::throwError(rt::kNullObjectReference);
    // Without a library argument, the one the symbol points to is used and from here on kept alive
    // by the clip. It must follow the null check, since it reads the symbol.
    if (!_library) _library = symbol->_library.lock();
    addChild(symbol);
}

SpriteMovieClip::~SpriteMovieClip() = default;

void SpriteMovieClip::update(int32_t dt) {
    double duration = 1000 / get_framerate();
    frameElapsed += dt;
    // A rate of 0 (infinite duration), a negative or NaN rate, and one so high that the duration
    // vanishes would each keep the loops below from ending.
    if (!(duration > 0) || !std::isfinite(duration)) return;
    int32_t steps = 0;
    // At 24 frames a second a frame lasts about 41.67 ms: an update of 100 steps twice and keeps
    // about 16.67 for the next. The test is strict, so exactly one duration does not step yet.
    while (frameElapsed > duration && steps < kMaxStepsPerUpdate) {
        frameElapsed -= duration;
        symbol->nextFrame();
        ++steps;
    }
    while (frameElapsed < -duration && steps < kMaxStepsPerUpdate) {
        frameElapsed += duration;
        symbol->prevFrame();
        ++steps;
    }
    // At 2.5 ms a frame, an update of 30001 uses 25000 on its 10000 steps; of the 5001 left, only
    // 1 is kept. The sign survives, so backward play works alike.
    if (steps == kMaxStepsPerUpdate) frameElapsed = std::fmod(frameElapsed, duration);
}

double SpriteMovieClip::get_framerate() const {
    if (_framerate) return *_framerate;
    return _library ? _library->frameRate : 24;
}

// Any value is stored, even 0 or a negative one, which update then refuses to step. Once set, it
// hides the library's rate.
double SpriteMovieClip::set_framerate(double value) {
    _framerate = value;
    return value;
}

std::optional<std::string> SpriteMovieClip::set_currentLabel(const std::optional<std::string>& value) {
    // A null label is treated like an unknown one and also gives -1.
    symbol->set_currentFrame(value ? symbol->getFrame(*value) : -1);
    return value;
}

std::vector<rt::Ref<display::DisplayObjectContainer>> SpriteMovieClip::get_layers() const {
    std::vector<rt::Ref<display::DisplayObjectContainer>> layers;
    // With fewer than two layers the symbol is its own only layer.
    for (int32_t i = 0; i < std::max(symbol->get_numLayers(), 1); ++i) layers.emplace_back(symbol->getLayer(i));
    return layers;
}

RT_REGISTER_CLASS(SpriteMovieClip, "animateatlas.displayobject.SpriteMovieClip", display::Sprite) {
    b.readOnly("symbol", &SpriteMovieClip::symbol);
    b.field("frameElapsed", &SpriteMovieClip::frameElapsed);
    b.field("_framerate", &SpriteMovieClip::_framerate);
    b.property("framerate", &SpriteMovieClip::get_framerate, &SpriteMovieClip::set_framerate);
    b.property("currentFrame", &SpriteMovieClip::get_currentFrame, &SpriteMovieClip::set_currentFrame);
    b.property("currentLabel", &SpriteMovieClip::get_currentLabel, &SpriteMovieClip::set_currentLabel);
    b.property("type", &SpriteMovieClip::get_type, &SpriteMovieClip::set_type);
    b.property("loopMode", &SpriteMovieClip::get_loopMode, &SpriteMovieClip::set_loopMode);
    b.property("symbolName", &SpriteMovieClip::get_symbolName);
    b.property("numLayers", &SpriteMovieClip::get_numLayers);
    b.property("numFrames", &SpriteMovieClip::get_numFrames);
    b.property("layers", &SpriteMovieClip::get_layers);
    b.method("update", &SpriteMovieClip::update);
    b.method("getFrame", &SpriteMovieClip::getFrame);
    b.method("getFrameLabels", &SpriteMovieClip::getFrameLabels);
}

}  // namespace game
