// One named frame animation of a sprite: a list of frame indices into the sprite's frame
// collection, shown one after another at a frame rate (or each frame's own duration), once or
// looped, forwards or backwards. Its controller plays it and steps it every frame.
//
// Ownership: the controller owns the animation; `frames` is the animation's own embedded list (one
// a definition made for it alone), or a list shared with whoever gave it (a definition's caller, a
// script's write, the animation it was copied from), which anyone holding it may change. What it
// holds is charged to rt::ModMemory when it is mods' (see PxModInput), until it goes. The list is
// held to kMaxFrames where it is played, whoever wrote into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/animation/PxBaseAnimation.h"
#include "runtime/Containers.h"
#include "runtime/MemberRef.h"
#include "runtime/ModMemory.h"

namespace px {

class PxAnimationController;
class PxFrame;

class PxAnimation : public PxBaseAnimation {
    RT_CLASS(PxAnimation)
public:
    using Ref = rt::Ref<PxAnimation>;

private:
    // The list of an animation defined from frame indices alone (nobody else holds it at first).
    // Its count of changes is read on every update (see currentFrameIndex): it sits with the
    // fields an update reads.
    rt::Array _ownFrames;

public:
    // Position in `frames` of the frame shown; written through set_curFrame.
    int32_t curFrame = 0;
    // The frame indices: a list shared with whoever gave it, or the animation's own (_ownFrames).
    rt::MemberRef<rt::Array> frames;

private:
    // The frame index last read from `frames` (see currentFrameIndex): the list's change count
    // and the frame number it was read at.
    mutable uint64_t _readChanges = 0;
    mutable int32_t _readFrame = 0;
    mutable int32_t _readIndex = 0;
    // The list's change count and length when it was last held to its bounds (see settleFrames).
    uint64_t _settledChanges = 0;
    size_t _settledLength = 0;

public:
    double _frameTimer = 0;
    double timeScale = 1;
    // Seconds per frame for frames without a duration of their own.
    double frameDuration = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    int32_t loopPoint = 0;
    bool flipX = false;
    bool flipY = false;
    double frameRate = 0;

    PxAnimation(PxAnimationController* parent, const std::string& name, rt::Ref<rt::Array> frames, double frameRate = 0,
                bool looped = true, bool flipX = false, bool flipY = false);
    ~PxAnimation() override;

    // Takes the entries of a list nobody else holds into the animation's own list and plays that.
    void adoptFrames(rt::Array& list);
    // Plays `list` itself (what a script's write of `frames` does), shared with the writer: its later
    // changes are played, held to the bounds where they are (see settleFrames); the own list written
    // back stays as it is. A list of more than kMaxFrames entries raises "refused", and so does one
    // past what mods' memory takes for a charged animation; the animation is then left as it was.
    void useFrames(const rt::Ref<rt::Array>& list);

    // What it holds charged to mods' memory (0 for the game's own animation).
    int64_t modCharge() const noexcept { return _memory.bytes(); }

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
    // frameIndexAt(curFrame). Every update needs it and the list's values live in a block of
    // their own, so the last reading is kept while the list shows no change and the frame number
    // is the same.
    int32_t currentFrameIndex() const;

    void update(double elapsed) override;
    void destroy() override;
    rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) override;

private:
    friend class PxAnimationController;
    // Charged by the controller that keeps it; given back in destroy and with the animation.
    rt::ModMemory::Hold _memory;

    // "Animation \"idle\"", as warnings and refusals name it.
    std::string quotedName() const;
    // What keeping the animation takes of the heap: the object, its list's storage, its name and
    // its controller's map entry.
    int64_t heldBytes() const noexcept;
    // Holds the list to its bounds after a change nobody checked (whoever holds the list writing
    // into it): past kMaxFrames it is cut there, and a charged animation is charged again, cut back
    // to the length it had when the account does not take the growth (with a warning). Answers
    // whether it was kept whole.
    bool settleFrames();
    // settleFrames when the list changed since the last look (the count of changes every update
    // reads anyway): before the animation starts and before each step.
    void holdToBounds() {
        if (frames && frames->items.changes() != _settledChanges) settleFrames();
    }
    // The list as it is now is within its bounds.
    void markSettled();
    // The frame number after curFrame in the playing direction.
    int32_t nextFrame() const;
    // Writes the frame number and shows its frame through the parent; true when this write made
    // the animation finish.
    bool writeFrame(int32_t frame);
    void announceFinish(PxAnimationController* controller);
};

}  // namespace px
