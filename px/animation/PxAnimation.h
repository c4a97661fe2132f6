// One named frame animation of a sprite: a list of frame indices into the sprite's frame
// collection, shown one after another at a frame rate (or each frame's own duration), once or
// looped, forwards or backwards. Its controller plays it and steps it every frame.
//
// Ownership: the controller owns the animation; `frames` is a runtime array shared with whoever
// gave it (appending to either extends both).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/animation/PxBaseAnimation.h"
#include "runtime/Containers.h"

namespace px {

class PxAnimationController;
class PxFrame;

class PxAnimation : public PxBaseAnimation {
    RT_CLASS(PxAnimation)
public:
    using Ref = rt::Ref<PxAnimation>;

    double frameRate = 0;
    // Position in `frames` of the frame shown; written through set_curFrame.
    int32_t curFrame = 0;
    // Seconds per frame for frames without a duration of their own.
    double frameDuration = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    int32_t loopPoint = 0;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    rt::Ref<rt::Array> frames;
    double timeScale = 1;
    double _frameTimer = 0;

    PxAnimation(PxAnimationController* parent, const std::string& name, rt::Ref<rt::Array> frames, double frameRate = 0,
                bool looped = true, bool flipX = false, bool flipY = false);
    ~PxAnimation() override;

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

    // Starts fetching what advance reads first, ahead of the call.
    void prefetch() const {
        __builtin_prefetch(&curFrame);
        __builtin_prefetch(&_cacheFrame);
    }
    // What a draw of the sprite reads.
    void prefetchFlips() const { __builtin_prefetch(&flipX); }
    void update(double elapsed) override;
    // The step of `update`, run by a controller that plays this animation (normally the parent).
    void advance(PxAnimationController* caller, double elapsed);
    void set_parent(PxAnimationController* value) override;
    void destroy() override;
    rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) override;

private:
    // Writes the frame number and shows its frame through `owner` (the parent); true when this
    // write made the animation finish.
    bool writeFrame(int32_t frame, PxAnimationController* owner);
    void announceFinish(PxAnimationController* owner);
    // The parent: the caller itself while the frame cache proves it, so a step need not ask.
    PxAnimationController* ownerFor(PxAnimationController* caller) const;
    // getCurrentFrameDuration through the frame cache, so an update that changes no frame reads
    // only this animation and its list entry: the frame index is read again from `frames` every
    // time (a list changed in place is seen at once), the duration from the frame itself, and the
    // frame is the one of the sprite's collection while the caller's frames stamp is the cache's
    // (stamps are never shared, so that also proves the caller is the parent it was made for).
    double stepDuration(PxAnimationController* caller);
    void forgetFrame();

    // The frame duration cache (see stepDuration): the frames stamp of the controller it was made
    // through, the frame index it was made for and that sprite's frame there (null outside its
    // collection).
    uint64_t _cacheStamp = 0;
    int32_t _cacheIndex = 0;
    rt::Ref<PxFrame> _cacheFrame;
};

}  // namespace px
