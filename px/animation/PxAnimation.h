// One named frame animation of a sprite: a list of frame indices into the sprite's frame
// collection, shown one after another at a frame rate (or each frame's own duration), once or
// looped, forwards or backwards. Its controller plays it and steps it every frame.
//
// Ownership: the controller owns the animation; `frames` is a runtime array shared with whoever
// gave it (appending to either extends both), or the animation's own embedded list.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "px/animation/PxBaseAnimation.h"
#include "runtime/Containers.h"
#include "runtime/MemberRef.h"

namespace px {

class PxAnimationController;
class PxFrame;

// The fields an update reads follow the base's in one run (curFrame to the animation's own list),
// so an update touches two, at most three, lines of the object. (Aligning the object to a line
// measured slower in the animation benchmark.)
class PxAnimation : public PxBaseAnimation {
    RT_CLASS(PxAnimation)
public:
    using Ref = rt::Ref<PxAnimation>;

    // ---- What every update reads (kept together, in this order).
    // Position in `frames` of the frame shown; written through set_curFrame.
    int32_t curFrame = 0;
    // The frame indices: a list shared with whoever gave it, or the animation's own (_ownFrames).
    rt::MemberRef<rt::Array> frames;
    double _frameTimer = 0;
    double timeScale = 1;
    // Seconds per frame for frames without a duration of their own.
    double frameDuration = 0;

private:
    // The frame duration cache (see frameTime): the own duration of the cached frame (a zero
    // when none), the frame index it was made for, then the frames stamp of the controller it
    // was made through and the frame itself, which keeps the duration readable.
    const double* _ownDuration = &kNoDuration;
    int32_t _cacheIndex = 0;

public:
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;

private:
    uint64_t _cacheStamp = 0;
    // The list of an animation defined from frame indices alone (nobody else holds it at first):
    // it shares the object's cache lines instead of being one more allocation to fetch.
    rt::Array _ownFrames;
    rt::Ref<PxFrame> _cacheFrame;
    static const double kNoDuration;

public:
    // Scripts set the flips through the class's fields, which move the controllers' flips stamp on
    // (see PxAnimationController::flipsStamp); engine code sets them only while constructing.
    int32_t loopPoint = 0;
    bool flipX = false;
    bool flipY = false;
    double frameRate = 0;

    PxAnimation(PxAnimationController* parent, const std::string& name, rt::Ref<rt::Array> frames, double frameRate = 0,
                bool looped = true, bool flipX = false, bool flipY = false);
    ~PxAnimation() override;

    // Takes the entries of a list nobody else holds into the animation's own list and plays that.
    void adoptFrames(rt::Array& list);
    // Plays `list` (what a script's write of `frames` does): the animation's own list written
    // back stays uncounted, or the animation would hold itself.
    void useFrames(const rt::Ref<rt::Array>& list);

    int32_t get_numFrames() const { return frames ? frames->length() : 0; }
    double get_frameRate() const { return frameRate; }
    int32_t get_curFrame() const { return curFrame; }
    double get_delay() const { return frameDuration; }
    double set_delay(double value);
    double set_frameRate(double value);
    int32_t set_curFrame(int32_t frame);

    void play(bool force = false, bool reversed = false, int32_t frame = 0);
    void restart();
    void stop();
    void finish();
    void reset();
    void pause() { paused = true; }
    void resume() { paused = false; }
    void reverse();

    double getCurrentFrameDuration() const;
    // The frame index at a frame number of `frames`; 0 outside the list.
    int32_t frameIndexAt(int32_t frameNumber) const;

    // Starts fetching what advance reads, ahead of the call; read once per update, so asked for
    // as non-temporal (see PxBasic::prefetchLines).
    void prefetch() const {
        __builtin_prefetch(&curFrame, 0, 0);
        __builtin_prefetch(&_cacheStamp, 0, 0);
        __builtin_prefetch(reinterpret_cast<const char*>(&_ownFrames + 1) - 1, 0, 0);
    }
    void update(double elapsed) override;
    // The step of `update`, run by a controller that plays this animation (normally the parent).
    // An update that changes no frame stays inline here and calls nothing.
    void advance(PxAnimationController* caller, double elapsed) {
        // Finished or paused first: nothing to read beyond these fields (destroyed: no frames).
        if (finished || paused) return;
        const rt::Array* list = frames.get();
        if (!list) return;
        // The frame cache holds while the list entry shown still names the cached frame index and
        // the caller's frames stamp is the cache's (see frameTime). Every call below is a tail
        // call, so this path saves no registers.
        const rt::Value* entry = list->items.data() + uint32_t(curFrame);
        if (caller && entry < list->items.data() + list->items.size() && entry->isInt() &&
            entry->intValue() == _cacheIndex && caller->framesStamp() == _cacheStamp) [[likely]] {
            double own = *_ownDuration;
            double duration = own > 0 ? own : frameDuration;
            // A duration of 0 or below (or NaN) never steps: a negative delay would otherwise loop forever.
            if (!(duration > 0)) return;
            double timer = elapsed * timeScale + _frameTimer;
            _frameTimer = timer;
            if (timer > duration || !std::isfinite(timer)) [[unlikely]]
                step(caller, duration);
            return;
        }
        advanceUncached(caller, elapsed);
    }
    // Whether an update by `elapsed` (already scaled by the controller) would step a frame: only
    // a hint for what to load ahead, read before the update runs.
    bool stepDue(double elapsed) const noexcept {
        if (finished || paused) return false;
        double own = *_ownDuration;
        return elapsed * timeScale + _frameTimer > (own > 0 ? own : frameDuration);
    }
    void set_parent(PxAnimationController* value) override;
    void destroy() override;
    rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) override;

private:
    // The frame index at curFrame, as frameIndexAt reads it.
    static int32_t indexIn(const rt::Array* list, int32_t frameNumber) {
        uint32_t at = uint32_t(frameNumber);
        if (at >= list->items.size()) return 0;
        const rt::Value& v = list->items[at];
        return v.isInt() ? v.intValue() : v.asInt();  // lists of Int are the rule; others convert
    }
    // getCurrentFrameDuration through the frame cache, so an update that changes no frame reads
    // only this animation and its list entry: the frame index is read again from `frames` every
    // time (a list changed in place is seen at once), the duration from the frame itself, and the
    // frame is the one of the sprite's collection while the caller's frames stamp is the cache's
    // (stamps are never shared, so that also proves the caller is the parent it was made for).
    double frameTime(PxAnimationController* caller, const rt::Array* list) {
        int32_t index = indexIn(list, curFrame);
        if (caller && caller->framesStamp() == _cacheStamp && index == _cacheIndex) [[likely]] {
            double own = *_ownDuration;
            return own > 0 ? own : frameDuration;
        }
        return refreshFrameTime(caller, index);
    }
    double refreshFrameTime(PxAnimationController* caller, int32_t index);
    // advance for an update whose frame cache must be checked the long way (or made again).
    void advanceUncached(PxAnimationController* caller, double elapsed);
    // The frame steps of an update whose timer passed the frame's duration (or is no number).
    void step(PxAnimationController* caller, double duration);
    // step while a callback may run.
    void stepHeld(PxAnimationController* caller, double duration);
    // The frame number after curFrame in the playing direction (PxAnimation.cpp, its only user).
    inline int32_t nextFrame() const;
    // Writes the frame number and shows its frame through `owner` (the parent); true when this
    // write made the animation finish.
    // Inline in the frame step, its hot caller (defined in PxAnimation.cpp, the only user).
    [[gnu::always_inline]] inline bool writeFrame(int32_t frame, PxAnimationController* owner);
    void announceFinish(PxAnimationController* owner);
    // The parent: the caller itself while the frame cache proves it, so a step need not ask.
    PxAnimationController* ownerFor(PxAnimationController* caller) const;
    void cacheFrame(uint64_t stamp, int32_t index, rt::Ref<PxFrame> frame);
    void forgetFrame();
};

}  // namespace px
