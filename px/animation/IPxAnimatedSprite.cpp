// The sprite side of a frame step, for sprites that answer it through their other calls.
#include "px/animation/IPxAnimatedSprite.h"

#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFramesCollection.h"

namespace px {

[[gnu::hot]] IPxAnimatedSprite::ShownFrame IPxAnimatedSprite::frameToShow(PxFramesCollection* frames, int32_t index) {
    int32_t count = frames ? int32_t(frames->frames.size()) : 0;
    if (count <= 0) return {};
    // The remainder only for a position outside: a division costs more than the rest of the call.
    if (uint32_t(index) >= uint32_t(count)) index %= count;
    // Held here: the sprite may drop the collection (and with it the frame) while it shows it.
    return {true, index, index >= 0 ? frames->frames[size_t(index)] : nullptr};
}

IPxAnimatedSprite::ShownFrame IPxAnimatedSprite::showAnimatedFrameAt(int32_t index) {
    ShownFrame shown = frameToShow(animatedFrames(), index);
    if (shown.shown) showAnimatedFrame(shown.frame);
    return shown;
}

}  // namespace px
