#include "px/animation/PxAnimation.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxModInput.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

PxAnimation::PxAnimation(PxAnimationController* parent, const std::string& name, rt::Ref<rt::Array> frames,
                         double frameRate, bool looped, bool flipX, bool flipY)
    : PxBaseAnimation(parent, name) {
    // A script holding the own list holds the animation with it.
    _ownFrames.embedIn(*this);
    set_frameRate(frameRate);
    this->frames = std::move(frames);
    markSettled();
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
    markSettled();
}

void PxAnimation::markSettled() {
    _settledLength = frames ? frames->items.size() : 0;
    _settledChanges = frames ? frames->items.changes() : 0;
}

void PxAnimation::useFrames(const rt::Ref<rt::Array>& list) {
    if (!list) {
        frames = nullptr;
        return;
    }
    if (list.get() == &_ownFrames) {
        frames.bindEmbedded(&_ownFrames);
    } else {
        const size_t given = list->items.size();
        if (given > PxAnimationController::kMaxFrames)
            rt::throwError("animation.frames: refused, an animation may hold at most " +
                           std::to_string(PxAnimationController::kMaxFrames) + " frames (" + std::to_string(given) +
                           " given)");
        // The list itself, shared with the writer: what it writes later is the animation's, held to
        // the bounds where the animation plays.
        const bool wasOwn = frames.get() == &_ownFrames;
        rt::Ref<rt::Array> before = frames.ref();
        frames = list;
        // What a script hands a charged animation, or any animation from a refusing call, is charged.
        if ((_memory.bytes() > 0 || PxModInput::refusing()) && !_memory.trySet(heldBytes())) {
            const int64_t wanted = heldBytes() - _memory.bytes();
            if (wasOwn)
                frames.bindEmbedded(&_ownFrames);
            else
                frames = before;
            throw rt::ModMemory::Refused("animation.frames: " + quotedName(), wanted);
        }
    }
    markSettled();
}

std::string PxAnimation::quotedName() const {
    return "Animation \"" + name.value_or("null") + "\"";
}

int64_t PxAnimation::heldBytes() const noexcept {
    // The controller keeps the name twice (an entry of its list, a node of its index); the
    // animation once more.
    using Entry = std::pair<std::string, rt::Ref<PxAnimation>>;
    constexpr int64_t kIndexNode = PxModInput::heapBlock(sizeof(void*) + sizeof(std::string) + 2 * sizeof(size_t));
    constexpr int64_t kEntry = int64_t(sizeof(Entry)) + kIndexNode + int64_t(sizeof(void*));
    const size_t nameLength = name ? name->size() : 0;
    const size_t capacity = frames ? frames->items.capacity() : 0;
    return PxModInput::heapBlock(sizeof(PxAnimation)) + kEntry + 3 * PxModInput::textBytes(nameLength) +
           (capacity ? PxModInput::heapBlock(capacity * sizeof(rt::Value)) : 0);
}

bool PxAnimation::settleFrames() {
    if (!frames || frames->items.changes() == _settledChanges) return true;
    rt::ValueList& items = frames->items;
    const size_t given = items.size();
    size_t kept = std::min(given, PxAnimationController::kMaxFrames);
    std::string why = "an animation may hold at most " + std::to_string(PxAnimationController::kMaxFrames) + " frames";
    if (kept < given) {
        items.resize(kept);
        items.shrink_to_fit();
    }
    if (_memory.bytes() > 0 && !_memory.trySet(heldBytes())) {
        kept = std::min(kept, _settledLength);
        why = PxModInput::fullText();
        items.resize(kept);
        items.shrink_to_fit();
        _memory.trySet(heldBytes());
    }
    _settledLength = items.size();
    _settledChanges = items.changes();
    if (kept == given) return true;
    PxG::warn(quotedName() + " keeps its first " + std::to_string(kept) + " frames of " + std::to_string(given) + ": " +
              why);
    return false;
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
    const rt::ValueList& list = frames->items;  // a read: the list's change count stays
    const rt::Value& v = list[size_t(frameNumber)];
    return v.isInt() ? v.intValue() : v.asInt();  // lists of Int are the rule; others convert
}

int32_t PxAnimation::currentFrameIndex() const {
    if (!frames) return 0;
    uint64_t changes = frames->items.changes();
    if (changes != _readChanges || curFrame != _readFrame) {
        _readIndex = frameIndexAt(curFrame);
        _readChanges = changes;
        _readFrame = curFrame;
    }
    return _readIndex;
}

bool PxAnimation::writeFrame(int32_t frame) {
    bool wasFinished = finished;
    int32_t last = get_numFrames() - 1;
    // The frame seen from the playing direction (in 64 bits: the frame may be any number).
    int64_t along = reversed ? int64_t(last) - frame : frame;
    if (along < 0) {
        curFrame = PxG::random->int_(0, last);
    } else if (!looped && along > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = frame;
    }
    // Shows the frame on the sprite when this animation is its parent's current one.
    set_curIndex(currentFrameIndex());
    return finished && !wasFinished;
}

void PxAnimation::announceFinish(PxAnimationController* controller) {
    if (!controller || !controller->finishCallback) return;
    rt::Ref<PxAnimationController> keepController(controller);
    rt::Value args[] = {name ? rt::Value(*name) : rt::Value()};
    controller->finishCallback.tryCall(args);
}

int32_t PxAnimation::set_curFrame(int32_t frame) {
    rt::Ref<PxAnimation> keep(this);
    // Only the write that ends the animation announces it: a frame written into an animation
    // that had already finished is no second finish.
    if (writeFrame(frame)) announceFinish(get_parent());
    return frame;
}

void PxAnimation::play(bool force, bool reversed, int32_t frame) {
    rt::Ref<PxAnimation> keep(this);
    holdToBounds();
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
    writeFrame(start);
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
    writeFrame(reversed ? 0 : get_numFrames() - 1);
    announceFinish(get_parent());
}

void PxAnimation::reset() {
    rt::Ref<PxAnimation> keep(this);
    stop();
    writeFrame(reversed ? get_numFrames() - 1 : 0);
    announceFinish(get_parent());
}

void PxAnimation::reverse() {
    reversed = !reversed;
    if (finished) play(false, reversed, 0);
}

double PxAnimation::getCurrentFrameDuration() const {
    PxAnimationController* controller = get_parent();
    double own = controller ? controller->getFrameDuration(currentFrameIndex()) : 0;
    return own > 0 ? own : frameDuration;
}

int32_t PxAnimation::nextFrame() const {
    int32_t last = get_numFrames() - 1;
    if (reversed) return looped && curFrame == loopPoint ? last : rt::wrapSub(curFrame, 1);
    return looped && curFrame == last ? loopPoint : rt::wrapAdd(curFrame, 1);
}

void PxAnimation::update(double elapsed) {
    holdToBounds();
    if (finished || paused || !frames) return;
    double duration = getCurrentFrameDuration();
    // A duration of 0 or below (or NaN) never steps: a negative one would loop for ever.
    if (!(duration > 0)) return;
    _frameTimer = elapsed * timeScale + _frameTimer;
    if (!std::isfinite(_frameTimer)) {
        _frameTimer = 0;
        return;
    }
    if (!(_frameTimer > duration)) return;
    // Callbacks may drop the last reference to this animation or its controller while it steps.
    rt::Ref<PxAnimation> keep(this);
    rt::Ref<PxAnimationController> keepParent(get_parent());
    // Tiny durations (from a frame list or a huge frame rate) could take billions of steps: past
    // this many the time left is dropped.
    constexpr int32_t kMaxStepsPerUpdate = 65536;
    for (int32_t steps = 1; _frameTimer > duration; ++steps) {
        if (steps > kMaxStepsPerUpdate) {
            _frameTimer = 0;
            break;
        }
        _frameTimer -= duration;
        if (writeFrame(nextFrame())) announceFinish(get_parent());
        // A callback may have stopped this animation, played another one or destroyed it.
        if (finished || !frames) break;
        duration = getCurrentFrameDuration();
        if (!(duration > 0)) break;
    }
}

void PxAnimation::destroy() {
    frames = nullptr;
    _memory.clear();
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
    b.field("flipX", &PxAnimation::flipX);
    b.field("flipY", &PxAnimation::flipY);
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
