#include "px/animation/PxAnimation.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Frame steps one update may take. Tiny durations (from a frame list or a huge frame rate)
// would otherwise spin for billions of steps; the time beyond the limit is dropped.
constexpr int32_t kMaxStepsPerUpdate = 65536;

// Takes one frame's duration off the timer; past the most steps one update may take, drops the
// timer instead and says to stop.
bool spendStep(double& timer, int32_t& steps, double duration) {
    if (++steps > kMaxStepsPerUpdate) {
        timer = 0;
        return false;
    }
    timer -= duration;
    return true;
}
}  // namespace

const double PxAnimation::kNoDuration = 0;

PxAnimation::PxAnimation(PxAnimationController* parent, const std::string& name, rt::Ref<rt::Array> frames,
                         double frameRate, bool looped, bool flipX, bool flipY)
    : PxBaseAnimation(parent, name) {
    // A script holding the own list holds the animation with it.
    _ownFrames.embedIn(*this);
    set_frameRate(frameRate);
    this->frames = std::move(frames);
    this->looped = looped;
    this->flipX = flipX;
    this->flipY = flipY;
}

PxAnimation::~PxAnimation() = default;

void PxAnimation::adoptFrames(rt::Array& list) {
    if (&list == &_ownFrames) return;
    _ownFrames.items = std::move(list.items);
    list.items.clear();
    frames.bindEmbedded(&_ownFrames);
}

void PxAnimation::useFrames(const rt::Ref<rt::Array>& list) {
    if (list.get() == &_ownFrames) {
        frames.bindEmbedded(&_ownFrames);
    } else {
        frames = list;
    }
}

double PxAnimation::set_frameRate(double value) {
    frameRate = value;
    frameDuration = value > 0 ? 1.0 / value : 0.0;
    return value;
}

double PxAnimation::set_delay(double value) {
    frameDuration = value;
    return value;
}

int32_t PxAnimation::frameIndexAt(int32_t frameNumber) const {
    if (!frames || frameNumber < 0 || frameNumber >= frames->length()) return 0;
    const rt::Value& v = frames->items[size_t(frameNumber)];
    return v.isInt() ? v.intValue() : v.asInt();  // lists of Int are the rule; others convert
}

inline bool PxAnimation::writeFrame(int32_t frame, PxAnimationController* owner) {
    bool wasFinished = finished;
    const rt::Array* list = frames.get();
    int64_t last = int64_t(list ? list->length() : 0) - 1;
    int64_t along = reversed ? last - frame : frame;  // the frame seen from the playing direction
    if (along < 0) {
        curFrame = PxG::random->int_(0, int32_t(last));
    } else if (!looped && along > last) {
        finished = true;
        curFrame = reversed ? 0 : int32_t(last);
    } else {
        curFrame = frame;
    }
    // What set_curIndex does, with the frame the sprite now shows kept for its duration.
    const rt::Value* entry = list && uint32_t(curFrame) < list->items.size() ? &list->items[size_t(curFrame)] : nullptr;
    int32_t index = entry ? (entry->isInt() ? entry->intValue() : entry->asInt()) : 0;
    curIndex = index;
    // What the owner's showAnimationFrame does, inline on this path.
    IPxAnimatedSprite* sprite = owner && owner->_curAnim.get() == this ? owner->sprite() : nullptr;
    if (sprite) {
        IPxAnimatedSprite::ShownFrame shown = sprite->showAnimatedFrameAt(index);
        if (shown.shown) {
            owner->frameIndex = shown.index;
            // The position shown is the index itself exactly when the index lies in the collection.
            _cacheStamp = owner->framesStamp();
            _cacheIndex = index;
            if (shown.index == index && index >= 0) {
                _cacheFrame.swap(shown.frame);  // the frame shown before goes with `shown`
            } else {
                _cacheFrame = nullptr;
            }
            _ownDuration = _cacheFrame ? &_cacheFrame->duration : &kNoDuration;
            // Where the owner's next update reads: only ever prefetched.
            owner->_nextList = list;
            owner->_nextEntry = entry;
            if (owner->callback) owner->fireCallback();
        }
    }
    return finished && !wasFinished;
}

void PxAnimation::announceFinish(PxAnimationController* controller) {
    if (!controller || !controller->finishCallback) return;
    rt::Ref<PxAnimationController> keepController(controller);
    rt::Ref<rt::Function> fn = controller->finishCallback;
    rt::Value args[] = {name ? rt::Value(*name) : rt::Value()};
    fn->call(args);
}

int32_t PxAnimation::set_curFrame(int32_t frame) {
    rt::Ref<PxAnimation> keep(this);
    // Only the write that ends the animation announces it: a frame written into an animation
    // that had already finished is no second finish.
    if (writeFrame(frame, get_parent())) announceFinish(get_parent());
    return frame;
}

void PxAnimation::play(bool force, bool reversed, int32_t frame) {
    rt::Ref<PxAnimation> keep(this);
    if (!force && !finished) {
        paused = false;
        if (reversed == this->reversed) return;  // running or paused: resumed, not restarted
    }
    paused = false;
    this->reversed = reversed;
    _frameTimer = 0;
    // No time per frame (a rate of 0, or a delay of 0 or below) ends the animation at once.
    finished = !(frameDuration > 0);

    int32_t last = get_numFrames() - 1;
    int32_t start;
    if (frame < 0) {
        start = PxG::random->int_(0, last);
    } else {
        frame = std::min(frame, last);
        start = reversed ? last - frame : frame;
    }
    writeFrame(start, get_parent());
    if (finished) announceFinish(get_parent());  // once, though the frame write saw it finished too
}

void PxAnimation::restart() {
    play(true, reversed, 0);
}

void PxAnimation::stop() {
    finished = true;
    paused = true;
}

void PxAnimation::finish() {
    rt::Ref<PxAnimation> keep(this);
    stop();
    writeFrame(reversed ? 0 : get_numFrames() - 1, get_parent());
    announceFinish(get_parent());
}

void PxAnimation::reset() {
    rt::Ref<PxAnimation> keep(this);
    stop();
    writeFrame(reversed ? get_numFrames() - 1 : 0, get_parent());
    announceFinish(get_parent());
}

void PxAnimation::reverse() {
    reversed = !reversed;
    if (finished) play(false, reversed, 0);
}

double PxAnimation::getCurrentFrameDuration() const {
    PxAnimationController* controller = get_parent();
    double own = controller ? controller->getFrameDuration(frameIndexAt(curFrame)) : 0;
    return own > 0 ? own : frameDuration;
}

PxAnimationController* PxAnimation::ownerFor(PxAnimationController* caller) const {
    // Stamps are never reused, so a controller born where the parent died cannot pass for it.
    if (caller && caller->framesStamp() == _cacheStamp) return caller;
    return get_parent();
}

double PxAnimation::refreshFrameTime(PxAnimationController* caller, int32_t index) {
    PxAnimationController* owner = get_parent();
    cacheFrame(owner ? owner->framesStamp() : 0, index, owner ? owner->spriteFrameAt(index) : nullptr);
    if (caller) {
        const rt::Array* list = frames.get();
        caller->_nextList = list;
        caller->_nextEntry = list && uint32_t(curFrame) < list->items.size() ? &list->items[size_t(curFrame)] : nullptr;
    }
    double own = *_ownDuration;
    return own > 0 ? own : frameDuration;
}

void PxAnimation::cacheFrame(uint64_t stamp, int32_t index, rt::Ref<PxFrame> frame) {
    _cacheStamp = stamp;
    _cacheIndex = index;
    _ownDuration = frame ? &frame->duration : &kNoDuration;
    _cacheFrame = std::move(frame);
}

void PxAnimation::forgetFrame() {
    _cacheStamp = 0;
    _ownDuration = &kNoDuration;
    _cacheFrame = nullptr;
}

void PxAnimation::update(double elapsed) {
    advance(get_parent(), elapsed);
}

void PxAnimation::advanceUncached(PxAnimationController* caller, double elapsed) {
    double duration = frameTime(caller, frames.get());
    if (!(duration > 0)) return;
    _frameTimer = elapsed * timeScale + _frameTimer;
    if (_frameTimer > duration || !std::isfinite(_frameTimer)) step(caller, duration);
}

inline int32_t PxAnimation::nextFrame() const {
    int32_t last = get_numFrames() - 1;
    if (reversed) return looped && curFrame == loopPoint ? last : rt::wrapSub(curFrame, 1);
    return looped && curFrame == last ? loopPoint : rt::wrapAdd(curFrame, 1);
}

[[gnu::hot]] void PxAnimation::step(PxAnimationController* caller, double duration) {
    if (!std::isfinite(_frameTimer)) {
        _frameTimer = 0;
        return;
    }
    PxAnimationController* owner = ownerFor(caller);
    if (owner && (owner->callback || owner->finishCallback)) return stepHeld(caller, duration);
    // No callback can run: a step only shows frames, so nothing it read can change but what it
    // writes itself (the owner stays, a finish has nobody to tell), and nothing needs holding.
    int32_t steps = 0;
    // Entered with the timer past the duration of an animation that plays.
    do {
        if (!spendStep(_frameTimer, steps, duration)) break;
        writeFrame(nextFrame(), owner);
        if (finished) break;
        if (caller && caller->framesStamp() == _cacheStamp && curIndex == _cacheIndex) {
            // The frame just written, cached through the caller: curIndex is its index.
            double own = *_ownDuration;
            duration = own > 0 ? own : frameDuration;
        } else {
            duration = frameTime(caller, frames.get());
        }
        if (!(duration > 0)) break;
    } while (_frameTimer > duration);
}

void PxAnimation::stepHeld(PxAnimationController* caller, double duration) {
    // Callbacks may drop the last reference to this animation or its player.
    rt::Ref<PxAnimation> keep(this);
    rt::Ref<PxAnimationController> keepCaller(caller);
    int32_t steps = 0;
    do {
        if (!spendStep(_frameTimer, steps, duration)) break;
        int32_t next = nextFrame();
        // The frame callback may have given this animation another parent before the finish.
        if (writeFrame(next, ownerFor(caller))) announceFinish(ownerFor(caller));
        // A callback may have stopped this animation, played another one or destroyed it.
        const rt::Array* list = frames.get();
        if (finished || !list) break;
        duration = frameTime(caller, list);
        if (!(duration > 0)) break;
    } while (_frameTimer > duration);
}

void PxAnimation::set_parent(PxAnimationController* value) {
    forgetFrame();
    PxBaseAnimation::set_parent(value);
}

void PxAnimation::destroy() {
    frames = nullptr;
    forgetFrame();
    PxBaseAnimation::destroy();
}

rt::Ref<PxBaseAnimation> PxAnimation::clone(PxAnimationController* newParent) {
    return rt::make<PxAnimation>(newParent, name ? *name : std::string(), frames, frameRate, looped, flipX, flipY);
}

// ---- Access by name

RT_REGISTER_CLASS(PxAnimation, "px.animation.PxAnimation", PxBaseAnimation) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        rt::Ref<rt::Array> frames(arg(2).array());
        return rt::make<PxAnimation>(arg(0).as<PxAnimationController>(), rt::Conv<std::string>::from(arg(1)),
                                     frames ? frames : rt::make<rt::Array>(), arg(3).isNull() ? 0.0 : arg(3).asFloat(),
                                     arg(4).isNull() ? true : arg(4).asBool(), arg(5).asBool(), arg(6).asBool());
    });
    b.property("frameRate", &PxAnimation::frameRate, &PxAnimation::get_frameRate, &PxAnimation::set_frameRate);
    b.property("curFrame", &PxAnimation::curFrame, &PxAnimation::get_curFrame, &PxAnimation::set_curFrame);
    b.field("frameDuration", &PxAnimation::frameDuration);
    b.field("finished", &PxAnimation::finished);
    b.field("paused", &PxAnimation::paused);
    b.field("looped", &PxAnimation::looped);
    b.field("loopPoint", &PxAnimation::loopPoint);
    b.field("reversed", &PxAnimation::reversed);
    // A set flip moves the controllers' stamp on (sprites keep the flips they last read).
    for (bool PxAnimation::*flip : {&PxAnimation::flipX, &PxAnimation::flipY}) {
        auto write = [flip](rt::Object& o, const rt::Value& v) {
            static_cast<PxAnimation&>(o).*flip = rt::fromValue<bool>(v);
            PxAnimationController::flipsChanged();
        };
        b.info().addField({flip == &PxAnimation::flipX ? "flipX" : "flipY",
                           [flip](rt::Object& o) { return rt::toValue(static_cast<PxAnimation&>(o).*flip); }, write,
                           write});
    }
    b.rawField(
        "frames", [](PxAnimation& a) { return rt::Value(a.frames); },
        [](PxAnimation& a, const rt::Value& v) { a.useFrames(rt::Conv<rt::Ref<rt::Array>>::from(v)); });
    b.field("timeScale", &PxAnimation::timeScale);
    b.field("_frameTimer", &PxAnimation::_frameTimer);
    b.property("numFrames", &PxAnimation::get_numFrames);
    b.property("delay", &PxAnimation::get_delay, &PxAnimation::set_delay);
    b.method("set_frameRate", &PxAnimation::set_frameRate);
    b.method("set_curFrame", &PxAnimation::set_curFrame);
    b.method("get_numFrames", &PxAnimation::get_numFrames);
    b.method("get_delay", &PxAnimation::get_delay);
    b.method("set_delay", &PxAnimation::set_delay);
    b.method("play", &PxAnimation::play, {false, false, 0});
    b.method("restart", &PxAnimation::restart);
    b.method("stop", &PxAnimation::stop);
    b.method("finish", &PxAnimation::finish);
    b.method("reset", &PxAnimation::reset);
    b.method("pause", &PxAnimation::pause);
    b.method("resume", &PxAnimation::resume);
    b.method("reverse", &PxAnimation::reverse);
    b.method("getCurrentFrameDuration", &PxAnimation::getCurrentFrameDuration);
    b.method("update", &PxAnimation::update);
    b.method("destroy", &PxAnimation::destroy);
    b.rawMethod("clone", [](PxAnimation& a, rt::Args args) {
        return rt::Value(a.clone(args.empty() ? nullptr : args[0].as<PxAnimationController>()));
    });
}

}  // namespace px
