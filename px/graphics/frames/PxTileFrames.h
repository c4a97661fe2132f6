// A graphic, a part of it or one frame cut into a grid of equal tiles, one frame per tile in row
// order. Makers first look for an equal grid already filed with the graphic and return it, so a
// sheet that many sprites load is cut once. Further makers pad tiles with spacing and edge-copied
// borders (against bleeding when scaled) and pack several tile sets into one bitmap.
//
// Ownership: the collection owns its region, tileSize and tileSpacing (taken over from the maker's
// caller, floored in place); atlasFrame is only referenced. No two collections share one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/graphics/frames/PxFramesCollection.h"

namespace px {

class PxTileFrames : public PxFramesCollection {
    RT_CLASS(PxTileFrames)
public:
    using Ref = rt::Ref<PxTileFrames>;

    // A grid is cut into at most this many tiles; a tile size that would make more (a 1 x 1 grid
    // over a large bitmap, from broken data) is cut short with a warning.
    static constexpr int64_t kMaxTiles = int64_t(1) << 20;

    PxFrame::Ref atlasFrame;
    PxRect::Ref region;
    PxPoint::Ref tileSize;
    PxPoint::Ref tileSpacing;
    int32_t numRows = 0;
    int32_t numCols = 0;

    explicit PxTileFrames(PxGraphic* parent, PxPoint::Ref border = nullptr);

    // ---- Makers (tileSize, region and tileSpacing objects are taken over unless a grid is found)
    static Ref fromGraphic(PxGraphic* graphic, const PxPoint::Ref& tileSize, const PxRect::Ref& region = nullptr,
                           const PxPoint::Ref& tileSpacing = nullptr);
    // A PxGraphic, a BitmapData or an asset id, through PxG.bitmap.add.
    static Ref fromRectangle(const rt::Value& graphic, const PxPoint::Ref& tileSize,
                             const PxRect::Ref& region = nullptr, const PxPoint::Ref& tileSpacing = nullptr);
    static Ref fromFrame(const PxFrame::Ref& frame, const PxPoint::Ref& tileSize,
                         const PxPoint::Ref& tileSpacing = nullptr);
    // One row of the very frames given (shared, not copied); null when they differ in graphic or size.
    static Ref fromFrames(const std::vector<PxFrame::Ref>& frames);
    // The atlas frames named prefix<number><postfix>, ordered by number; null when none match.
    static Ref fromAtlasByPrefix(const PxFramesCollection* atlasFrames, const std::string& prefix);
    static Ref fromBitmapAddSpacesAndBorders(const rt::Value& graphic, const PxPoint::Ref& tileSize,
                                             const PxPoint::Ref& tileSpacing = nullptr,
                                             const PxPoint::Ref& tileBorder = nullptr,
                                             const PxRect::Ref& region = nullptr);
    static Ref fromFrameAddSpacesAndBorders(const PxFrame::Ref& frame, const PxPoint::Ref& tileSize,
                                            const PxPoint::Ref& tileSpacing = nullptr,
                                            const PxPoint::Ref& tileBorder = nullptr);
    static Ref combineTileSets(const std::vector<rt::Value>& graphics, const PxPoint::Ref& tileSize,
                               const PxPoint::Ref& spacing = nullptr, const PxPoint::Ref& border = nullptr);
    // Null sets are skipped; null when there is no tile to take the size from.
    static Ref combineTileFrames(const std::vector<Ref>& tileSets, const PxPoint::Ref& spacing = nullptr,
                                 const PxPoint::Ref& border = nullptr);
    // The first grid filed with the graphic that equals the request.
    static Ref findFrame(PxGraphic* graphic, const PxPoint::Ref& tileSize, const PxRect::Ref& region = nullptr,
                         const PxFrame::Ref& atlasFrame = nullptr, const PxPoint::Ref& tileSpacing = nullptr,
                         const PxPoint::Ref& border = nullptr);

    // Whether this grid has that layout (coordinates within 1e-7); never for a grid of shared frames.
    bool equals(const PxPoint::Ref& tileSize, const PxRect::Ref& region = nullptr,
                const PxFrame::Ref& atlasFrame = nullptr, const PxPoint::Ref& tileSpacing = nullptr,
                const PxPoint::Ref& border = nullptr) const;
    PxFrame::Ref getByTilePosition(int32_t column, int32_t row) const;
    PxFramesCollection::Ref addBorder(const PxPoint::Ref& border) override;
    void destroy() override;

    // Bitmap helpers of the padding makers.
    // The region's whole tiles laid out with spacing between them and each tile's edge pixels
    // repeated outward as its border.
    static rt::Ref<gfx::BitmapData> addSpacesAndBorders(const gfx::BitmapData& bitmap, const PxPoint::Ref& frameSize,
                                                        const PxPoint::Ref& frameSpacing = nullptr,
                                                        const PxPoint::Ref& frameBorder = nullptr,
                                                        const PxRect::Ref& region = nullptr);
    // Fills the border ring of every tile of a padded grid with copies of the tile's edge pixels.
    static void copyBorderPixels(gfx::BitmapData& bitmap, int32_t tileWidth, int32_t tileHeight, int32_t spaceX,
                                 int32_t spaceY, int32_t borderX, int32_t borderY, int32_t columns, int32_t rows);

private:
    // Rows and columns of a grid over W x H; both 0 for grids that cannot be cut.
    static void gridSize(double w, double h, const PxPoint& tile, const PxPoint& spacing, int32_t& cols, int32_t& rows);
};

}  // namespace px
