// ModchartSprite: a sprite a script made, kept by its tag in the script session. `wasAdded` says
// whether a script has put it into the game instance; `animOffsets` holds offsets per animation.
#pragma once

#include "px/PxSprite.h"
#include "runtime/Containers.h"

namespace game {

class ModchartSprite : public px::PxSprite {
    RT_CLASS(ModchartSprite)
public:
    explicit ModchartSprite(double x = 0, double y = 0);

    bool wasAdded = false;
    // Animation name -> [x, y], set as the offset when playAnim plays that animation. An animation
    // without an entry keeps the offset the sprite has (from another animation or its hitbox).
    rt::Ref<rt::Map> animOffsets = rt::make<rt::Map>();
};

}  // namespace game
