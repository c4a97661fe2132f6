// PxBaseTilemap: the base of tile maps. It owns the grid of tile values (row by row), loads it
// from comma-separated text, arrays or an image, rewrites it after loading (auto-tiling, a remap
// table, random variation), and answers questions about tiles, collisions, rays and paths. It
// draws nothing: the graphic side (tile frames, tile objects, size, ray stepping, the collision
// walk, drawing) belongs to a concrete map (PxTilemap) through the abstract operations, whose
// base versions raise. The map owns its tile objects (`_tileObjects`, one per tile value).
//
// A load that fails (malformed text, a negative or absurd size, a tile value past the graphic)
// raises and leaves the map as it was before the load.
//
// Sections: fields and loaders; auto-tiling and remapping; queries and changes; overlap tests
// and rays; path finding; abstract operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/PxObject.h"
#include "px/tile/PxTile.h"
#include "px/tile/PxTilemapAutoTiling.h"
#include "px/util/PxColor.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"

namespace px {

class PxDiagonalPathfinder;
class PxTypedPathfinder;
class PxTypedPathfinderData;

class PxBaseTilemap : public PxObject, public PxTilemapCollider {
    RT_CLASS(PxBaseTilemap)
public:
    // A grid larger than this many cells is refused as absurd (a 4096 x 4096 map still loads).
    static constexpr int64_t kMaxCells = int64_t(1) << 24;

    PxBaseTilemap();

    PxTilemapAutoTiling auto_ = PxTilemapAutoTiling::OFF;
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    int32_t totalTiles = 0;
    // Lists of integers (null when unset); they apply from the next load on.
    rt::Ref<rt::Array> customTileRemap;
    rt::Ref<rt::Array> _randomIndices;
    rt::Ref<rt::Array> _randomChoices;  // a list of lists
    std::function<double()> _randomLambda;
    std::vector<rt::Ref<PxTile>> _tileObjects;
    int32_t _startingIndex = 0;
    // The grid, row by row; empty after destroy.
    std::vector<int32_t> _data;
    int32_t _drawIndex = 0;
    int32_t _collideIndex = 0;

    // Entry m: m + 1 minus the place of m among the 47 possible neighbour masks (0 elsewhere).
    static const std::array<int32_t, 256>& offsetAutoTile();
    // The path finder the map's entry points share; its policy is the last one asked for.
    static PxDiagonalPathfinder& diagonalPathfinder();

    void destroy() override;

    // ---- loaders (each returns the map). Tile size 0 lets the concrete map decide; a null
    // auto-tiling mode is OFF.
    PxBaseTilemap* loadMapFromCSV(const std::string& mapData, const rt::Value& tileGraphic, int32_t tileWidth = 0,
                                  int32_t tileHeight = 0, std::optional<PxTilemapAutoTiling> autoTile = std::nullopt,
                                  int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    PxBaseTilemap* loadMapFromArray(const std::vector<int32_t>& mapData, int32_t widthInTiles, int32_t heightInTiles,
                                    const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                    std::optional<PxTilemapAutoTiling> autoTile = std::nullopt,
                                    int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    PxBaseTilemap* loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData, const rt::Value& tileGraphic,
                                      int32_t tileWidth = 0, int32_t tileHeight = 0,
                                      std::optional<PxTilemapAutoTiling> autoTile = std::nullopt,
                                      int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    // Pixels become cells: black 1, any other colour 0 (swapped by invert), or with a colour map
    // the place of the colour in it (alpha ignored; a colour not in it gives 0).
    PxBaseTilemap* loadMapFromGraphic(const rt::Value& mapGraphic, bool invert = false, int32_t scale = 1,
                                      const std::optional<std::vector<PxColor>>& colorMap = std::nullopt,
                                      const rt::Value& tileGraphic = {}, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                      std::optional<PxTilemapAutoTiling> autoTile = std::nullopt,
                                      int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    // The common sequence after `_data`, width and height are set.
    void loadMapHelper(const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                       std::optional<PxTilemapAutoTiling> autoTile = std::nullopt, int32_t startingIndex = 0,
                       int32_t drawIndex = 1, int32_t collideIndex = 1);
    void postGraphicLoad();

    // ---- auto-tiling and remapping
    void applyAutoTile();
    void autoTile(int32_t index);
    void autoTileFull(int32_t index);
    void applyCustomRemap();
    void randomizeIndices();
    void setCustomTileMappings(rt::Ref<rt::Array> mappings, rt::Ref<rt::Array> randomIndices = nullptr,
                               rt::Ref<rt::Array> randomChoices = nullptr,
                               std::function<double()> randomLambda = nullptr);

    // ---- reading and changing tiles (reads outside give 0, writes outside false)
    int32_t getTile(int32_t x, int32_t y) const { return getTileByIndex(y * widthInTiles + x); }
    int32_t getTileByIndex(int32_t index) const {
        return index >= 0 && size_t(index) < _data.size() ? _data[size_t(index)] : 0;
    }
    // Collision sides of a tile value; a value without a tile object collides nowhere.
    int32_t getTileCollisions(int32_t index) const;
    std::optional<std::vector<int32_t>> getTileInstances(int32_t index) const;
    // The live grid.
    std::vector<int32_t>& getData() { return _data; }
    // Per cell, 1 when its tile collides and 0 when not.
    std::vector<int32_t> getSimpleData() const;
    rt::Ref<PxRect> getBounds(rt::Ref<PxRect> bounds = nullptr);
    bool setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics = true);
    bool setTileByIndex(int32_t index, int32_t tile, bool updateGraphics = true);
    void setTileProperties(int32_t tile, int32_t allowCollisions = PxSide::ANY, PxTile::Callback callback = nullptr,
                           const rt::ClassInfo* callbackFilter = nullptr, int32_t range = 1);

    // ---- overlap tests (world positions) and rays through the map's area
    bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCameraBase* camera = nullptr) override;
    bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                    PxCameraBase* camera = nullptr) override;
    bool overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace = false,
                       PxCameraBase* camera = nullptr) override;
    bool tilemapOverlapsCallback(PxBasic* objectOrGroup, bool inScreenSpace, PxCameraBase* camera);
    bool tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                   PxCameraBase* camera);
    bool tileAtPointAllowsCollisions(const rt::Ref<PxPoint>& point);
    PxPoint::Ref calcRayEntry(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr);
    PxPoint::Ref calcRayExit(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr);

    // ---- path finding (a list of points from start to end, or null; policy: PxDiagonalPolicy)
    rt::Ref<rt::Array> findPath(const PxPoint::Ref& start, const PxPoint::Ref& end,
                                const rt::Ref<rt::EnumValue>& simplifier = nullptr, int32_t diagonalPolicy = 2);
    rt::Ref<rt::Array> findPathCustom(PxTypedPathfinder* pathfinder, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                      const rt::Ref<rt::EnumValue>& simplifier = nullptr);
    rt::Ref<PxTypedPathfinderData> computePathData(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy = 2,
                                                   bool stopOnEnd = true);
    std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex, int32_t endIndex,
                                                            int32_t diagonalPolicy = 2, bool stopOnEnd = true);
    PxDiagonalPathfinder* getDiagonalPathfinder(int32_t diagonalPolicy);

    // ---- abstract operations: the concrete map supplies them; these raise
    virtual void updateTile(int32_t index);
    virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const rt::Value& tileGraphic);
    virtual void initTileObjects();
    virtual void computeDimensions();
    virtual void updateMap();
    // The cell holding a world point; -1 when it lies outside the map.
    virtual int32_t getTileIndexByCoords(const PxPoint::Ref& coord);
    // A new pooled point for the cell (its centre with `midpoint`); null outside the map.
    virtual PxPoint::Ref getTileCoordsByIndex(int32_t index, bool midpoint = true);
    // True when no colliding tile lies on the segment; else false, with the first blocked point
    // written into `result`.
    virtual bool ray(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr);
    virtual bool rayStep(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result = nullptr,
                         double resolution = 1);
    bool overlapsWithCallback(PxObject* object, const std::function<bool(PxObject*, PxObject*)>& callback = nullptr,
                              bool flipCallbackParams = false, PxPoint* position = nullptr) override;
    virtual void setDirty(bool dirty = true);

protected:
    // The remainder by the width, raising "Mod by 0 Error." on a map of width 0.
    int32_t columnOf(int32_t index) const;

private:
    // What a failed load puts back.
    struct Saved {
        std::vector<int32_t> data;
        int32_t widthInTiles, heightInTiles, totalTiles, startingIndex, drawIndex, collideIndex;
        PxTilemapAutoTiling autoTiling;
    };
    Saved save() const;
    void restore(Saved&& saved);
    // Runs a load; on any error the grid and its settings are put back before it passes on.
    template <class F>
    PxBaseTilemap* guardedLoad(F&& load);
    void checkSize(int64_t width, int64_t height) const;
    bool solidAt(int32_t index) const { return getTileByIndex(index) > 0; }
};

}  // namespace px
