// PxTilemap: the tile map that draws. Its tile graphic is cut into equal tiles (one frame per
// tile value from `_startingIndex` on); each visible cell whose value is at least `_drawIndex` is
// drawn through the camera batches like a sprite's frame, culled to each camera's view. It
// supplies the grid lookups, the ray casts and the collision walk the engine's separation uses.
// It holds a use of its graphic and owns its tile objects.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Shader.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/tile/PxBaseTilemap.h"

namespace px {

class PxTilemap : public PxBaseTilemap {
    RT_CLASS(PxTilemap)
public:
    PxTilemap();

    PxGraphic::Ref graphic;
    rt::Ref<PxFramesCollection> frames;
    // Unscaled tile size in pixels.
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    // Tiles are drawn and tested at this size (its absolute values).
    PxPoint::Ref scale;
    double alpha = 1;
    // Tint, 0xRRGGBB.
    int32_t color = 0xFFFFFF;
    bool antialiasing = false;
    std::optional<gfx::BlendMode> blend;
    rt::Ref<gfx::Shader> shader;
    // Set by a change of a tile; the map draws from the grid every frame, so nothing waits on it.
    bool dirty = false;

    double scaledTileWidth() const { return tileWidth * std::fabs(scale ? scale->x : 1); }
    double scaledTileHeight() const { return tileHeight * std::fabs(scale ? scale->y : 1); }
    double get_width() override { return widthInTiles * scaledTileWidth(); }
    double get_height() override { return heightInTiles * scaledTileHeight(); }
    // The cell under a world position, or -1 outside the map.
    int32_t tileIndexAt(double worldX, double worldY) const;

    void draw() override;
    void destroy() override;

    // ---- the concrete side of the base
    void updateTile(int32_t index) override;
    void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const rt::Value& tileGraphic) override;
    void initTileObjects() override;
    void computeDimensions() override;
    void updateMap() override;
    int32_t getTileIndexByCoords(const PxPoint::Ref& coord) override;
    PxPoint::Ref getTileCoordsByIndex(int32_t index, bool midpoint = true) override;
    // Walks the cells the segment crosses inside the map; the first colliding cell stops it, and
    // the point where the segment enters that cell goes into `result`.
    bool ray(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr) override;
    // Tests points along the segment every (smaller tile side / resolution) pixels.
    bool rayStep(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr,
                 double resolution = 1) override;
    // Each colliding cell under the object (and under where it was last step, when a callback
    // separates) gets the tile object placed on it and the callback; a tile's own callback runs
    // for every tile the object overlaps.
    bool overlapsWithCallback(PxObject* object, const std::function<bool(PxObject*, PxObject*)>& callback = nullptr,
                              bool flipCallbackParams = false, PxPoint* position = nullptr) override;
    void setDirty(bool dirty = true) override;

private:
    void drawOn(PxCameraBase* camera, const gfx::ColorTransform* transform);
    bool collidesAt(int32_t column, int32_t row) const;
    // A tile object of a tile value, or null.
    PxTile* tileFor(int32_t value) const {
        return value >= 0 && size_t(value) < _tileObjects.size() ? _tileObjects[size_t(value)].get() : nullptr;
    }
    gfx::ColorTransform drawTransform_;
};

}  // namespace px
