// BackgroundGirls: the background girls of the "school" stage. They swing left and right on
// alternate beats, and a chart event swaps them between their cheering and their dismayed set.
#pragma once

#include "px/PxSprite.h"

namespace game {

class BackgroundGirls : public px::PxSprite {
    RT_CLASS(BackgroundGirls)
public:
    BackgroundGirls(double x, double y);

    // Which set is loaded: true = "BG fangirls dissuaded", false = "BG girls group".
    bool isPissed = true;
    // Last dance direction: true = right.
    bool danceDir = false;

    // Toggles the set, registering both dance animations afresh, then dances.
    void swapDanceType();
    void dance();
};

}  // namespace game
