// BackgroundDancer: one dancer on the limousine of the "limo" stage, swinging left and right on
// alternate beats.
#pragma once

#include "px/PxSprite.h"

namespace game {

class BackgroundDancer : public px::PxSprite {
    RT_CLASS(BackgroundDancer)
public:
    BackgroundDancer(double x, double y);

    // Last dance direction: true = right.
    bool danceDir = false;

    void dance();
};

}  // namespace game
