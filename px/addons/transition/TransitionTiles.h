// TransitionTiles: the effect of the transition type "tiles". A grid of animated tiles covers the
// region; each grows or shrinks after its own delay, the delays growing along the settings'
// direction so the cover sweeps across the screen. The effect finishes once every tile has
// settled at the end status. It owns the tile group (`_grpSprites`), a member of the effect.
#pragma once

#include "px/addons/transition/PxTransitionSprite.h"
#include "px/addons/transition/TransitionEffect.h"

namespace px {

class TransitionTiles : public TransitionEffect {
    RT_CLASS(TransitionTiles)
public:
    // Settings without tile data get a default record (no asset, 32 x 32) written into them.
    explicit TransitionTiles(TransitionData* data);

    // The most tiles a grid has (the screen in the default 32-pixel tiles is 920, in 12-pixel
    // tiles 6,420); settings asking more get tiles spaced wider.
    static constexpr int32_t kMaxTiles = 1 << 13;

    // The tiles in creation order: row by row, each row from its start column.
    rt::Ref<PxTypedSpriteGroup<PxTransitionSprite>> _grpSprites;

    void start(int32_t status) override;
    void setStatus(int32_t status) override;
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace px
