// PxBGSprite: a sub-state's background. A one-pixel graphic of its own, whose pixel holds the
// sub-state's background colour (alpha included), stretched over the view of each of its cameras
// before anything else of the sub-state draws. It does not scroll. The sub-state owns it.
#pragma once

#include "px/PxSprite.h"

namespace px {

class PxBGSprite : public PxSprite {
    RT_CLASS(PxBGSprite)
public:
    PxBGSprite();

    // The pixel over each visible, existing camera's view (inside its margins).
    void draw() override;
    // Writes the colour (0xAARRGGBB) into the pixel; the next draw shows it.
    void setColor(int32_t argb);
};

}  // namespace px
