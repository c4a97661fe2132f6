// The sprite side of a frame change.
#include "px/animation/IPxAnimatedSprite.h"

#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFramesCollection.h"

namespace px {

std::optional<int32_t> IPxAnimatedSprite::showAnimatedFrameAt(int32_t index) {
    PxFramesCollection* frames = animatedFrames();
    int32_t count = frames ? int32_t(frames->frames.size()) : 0;
    if (count <= 0) return std::nullopt;
    index %= count;
    // Held here: the sprite may drop the collection (and with it the frame) while it shows it.
    rt::Ref<PxFrame> frame = index >= 0 ? frames->frames[size_t(index)] : nullptr;
    showAnimatedFrame(frame);
    return index;
}

}  // namespace px
