// PxPreloader: the engine's start-up screen. A dark blue ground, a glow, the logo flickering in
// and fading, a progress bar, the version text with the percentage, a vignette and scanlines,
// all in a buffer drawn at scale 2. The screen objects exist between create and destroy.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "px/system/PxBasePreloader.h"
#include "px/system/PxEmbeddedAssets.h"

namespace px {

// The round glow behind the logo (64 x 64).
class GraphicLogoLight : public PxEmbeddedBitmap {
    RT_CLASS(GraphicLogoLight)
public:
    static const std::string resourceName;
    GraphicLogoLight(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

// The dark vignette framing the screen (64 x 64).
class GraphicLogoCorners : public PxEmbeddedBitmap {
    RT_CLASS(GraphicLogoCorners)
public:
    static const std::string resourceName;
    GraphicLogoCorners(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

class PxPreloader : public PxBasePreloader {
    RT_CLASS(PxPreloader)
public:
    explicit PxPreloader(double minDisplayTime = 0) : PxBasePreloader(minDisplayTime) {}

    rt::Ref<display::Sprite> _buffer;
    rt::Ref<display::Bitmap> _bmpBar;
    rt::Ref<text::TextField> _text;
    rt::Ref<display::Sprite> _logo;
    rt::Ref<display::Sprite> _logoGlow;

    void create() override;
    void destroy() override;
    void update(double percent) override;
};

}  // namespace px
