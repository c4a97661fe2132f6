// The sprite interface ("px.IPxSprite", extending "px.IPxBasic"): position, alpha, angle, facing,
// motion and the sprite's points, for objects that can be moved, faded and turned like sprites
// without being one. PxSprite itself does not implement it; a composite object derives from it,
// and every particle type implements it through IPxParticle.
#pragma once

#include "runtime/ClassInfo.h"

namespace px {

class IPxSprite {
public:
    static const rt::ClassInfo& interfaceInfo();
    virtual ~IPxSprite() = default;
};

}  // namespace px
