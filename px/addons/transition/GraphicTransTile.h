// The built-in tile sheets of the tile transition: 17 frames of 32 x 32 side by side, white on
// transparent, a shape growing from the centre (frame 0 empty, frame 16 the full cell). Three
// sibling bitmap classes over the embedded resources; the diamond is the default tile.
#pragma once

#include <string>

#include "px/system/PxEmbeddedAssets.h"

namespace px {

class GraphicTransTileDiamond : public PxEmbeddedBitmap {
    RT_CLASS(GraphicTransTileDiamond)
public:
    static const std::string resourceName;
    // The size is ignored.
    GraphicTransTileDiamond(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

class GraphicTransTileSquare : public PxEmbeddedBitmap {
    RT_CLASS(GraphicTransTileSquare)
public:
    static const std::string resourceName;
    GraphicTransTileSquare(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

class GraphicTransTileCircle : public PxEmbeddedBitmap {
    RT_CLASS(GraphicTransTileCircle)
public:
    static const std::string resourceName;
    GraphicTransTileCircle(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

}  // namespace px
