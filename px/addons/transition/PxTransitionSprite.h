// PxTransitionSprite: one tile of the tile transition. After its delay from `start` it plays the
// animation of its pending status ("in" grows the shape, "out" shrinks it) and, when that ends,
// settles at FULL or EMPTY. All tiles share one cached sheet, kept persistent in the bitmap cache.
#pragma once

#include <cstdint>

#include "px/PxSprite.h"
#include "px/addons/transition/TransitionStatus.h"

namespace px {

class PxTransitionSprite : public PxSprite {
    RT_CLASS(PxTransitionSprite)
public:
    // A null graphic takes the built-in diamond sheet at 32 x 32, whatever size is given.
    PxTransitionSprite(double x = 0, double y = 0, double delay = 0, const rt::Value& graphic = rt::Value(),
                       int32_t tileWidth = 32, int32_t tileHeight = 32, double frameRate = 40);

    double _delay = 0;
    double _count = 0;
    bool _starting = true;
    bool _finished = false;
    int32_t status = TransitionStatus::IN;
    int32_t _newStatus = TransitionStatus::UNSET;

    void start(int32_t status);
    // Plays the status's animation (the finish callback of a one-frame animation still sees the
    // previous status), then stores it. A tile without an image has nothing to play and stores
    // the status its animation would have settled at, so the transition still completes.
    void setStatus(int32_t status);
    void startStatus(int32_t status) { setStatus(status); }
    void update(double elapsed) override;
    void onTime();
    void onFinishAnim(const std::string& name);
    // Whether the image loaded (the tile has its animations).
    bool hasTileImage() const { return _hasImage; }

private:
    bool _hasImage = false;
};

}  // namespace px
