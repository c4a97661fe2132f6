// What an animation controller needs of the sprite that owns it: the frame collection it indexes
// into, the frame shown, the sprite's angle (for baked rotations) and a way to ask for a redraw.
// PxSprite implements it; tests implement it with a small fake. The implementing class must also
// derive from rt::Object, so the controller can notice a sprite that is gone.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/Object.h"

namespace px {

class PxFrame;
class PxFramesCollection;

class IPxAnimatedSprite {
public:
    virtual ~IPxAnimatedSprite() = default;

    // The sprite's frame collection, or null while it has none.
    virtual PxFramesCollection* animatedFrames() const = 0;
    // The frame the sprite shows now (null for none).
    virtual PxFrame* animatedFrame() const = 0;
    // Shows a frame of the collection; null shows no frame.
    virtual void showAnimatedFrame(const rt::Ref<PxFrame>& frame) = 0;
    // The sprite's angle in degrees and the step between its baked rotations.
    virtual double animatedAngle() const = 0;
    virtual double animatedBakedRotationAngle() const = 0;
    // The flips of the playing animation changed: the sprite redraws its frame.
    virtual void markAnimatedDirty() = 0;

    // Shows the frame at a position of the collection, the position first taken modulo the frame
    // count as a truncating remainder (a negative one shows no frame). Gives the position shown;
    // none while the sprite has no frames.
    std::optional<int32_t> showAnimatedFrameAt(int32_t index);
};

}  // namespace px
