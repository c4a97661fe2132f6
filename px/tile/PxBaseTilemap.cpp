// The base of tile maps: grid, loaders, auto-tiling, queries, overlap tests, rays, path finding.
//
// Sections: construction and statics; loaders; auto-tiling and remapping; queries and changes;
// overlap tests and rays; path finding; abstract operations; access by name.
#include "px/tile/PxBaseTilemap.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "px/PxCameraBase.h"
#include "px/PxG.h"
#include "px/group/PxGroup.h"
#include "px/path/PxDiagonalPathfinder.h"
#include "px/path/PxDiagonalPolicy.h"
#include "px/path/PxPathSimplifier.h"
#include "px/path/PxTypedPathfinderData.h"
#include "px/system/PxAssets.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/util/PxArrayUtil.h"
#include "px/util/PxCollision.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

// ---- construction and statics -----------------------------------------------------------------

PxBaseTilemap::PxBaseTilemap() {
    // The overlap tests accept an object for the cast to PxObject by this value, so a map can
    // itself be tested against another map.
    pxType = PxType::TILEMAP;
    immovable = true;
    moves = false;
}

// Built once, on the first call, and shared from then on. autoTileFull uses it to squeeze a
// neighbour mask into a gapless tile number: mask - entry + 1 gives back the place of the mask.
const std::array<int32_t, 256>& PxBaseTilemap::offsetAutoTile() {
    static const std::array<int32_t, 256> table = [] {
        std::array<int32_t, 256> t{};
        // A corner bit counts only with both edge bits beside it: 47 masks can occur.
        auto possible = [](int m) {
            auto has = [m](int bit) { return (m & bit) != 0; };
            return (!has(2) || (has(1) && has(4))) && (!has(8) || (has(4) && has(16))) &&
                   (!has(32) || (has(16) && has(64))) && (!has(128) || (has(64) && has(1)));
        };
        int32_t place = 0;
        for (int m = 0; m < 256; ++m) {
            // The place counts from 1 and grows only on possible masks. Masks 0, 1, 4, 5 and 7 get
            // places 1 to 5, so entry 5 is 5 + 1 - 4 = 2 and entry 7 is 7 + 1 - 5 = 3. Mask 255 is
            // the last, with place 47 and entry 209.
            if (possible(m)) t[size_t(m)] = m + 1 - ++place;
        }
        return t;
    }();
    return table;
}

PxDiagonalPathfinder& PxBaseTilemap::diagonalPathfinder() {
    // One finder serves all maps for the life of the program. The policy given here is only a
    // start value, since getDiagonalPathfinder sets it on each request.
    static rt::Ref<PxDiagonalPathfinder> shared = rt::make<PxDiagonalPathfinder>(PxDiagonalPolicy::NONE);
    return *shared;
}

void PxBaseTilemap::destroy() {
    // clear() alone keeps the capacity, so shrink_to_fit() asks for the memory back too. With the
    // grid empty, getTileByIndex answers 0 for any index, even though the width and height keep
    // their values.
    _data.clear();
    _data.shrink_to_fit();
    PxObject::destroy();
}

// ---- loaders ----------------------------------------------------------------------------------

PxBaseTilemap::Saved PxBaseTilemap::save() const {
    // The grid is copied, not moved, because the load may fail before it has replaced `_data`. The
    // cost is one full grid copy per load.
    return {_data, widthInTiles, heightInTiles, totalTiles, _startingIndex, _drawIndex, _collideIndex, auto_};
}

void PxBaseTilemap::restore(Saved&& s) {
    // Moves the grid out of the snapshot, so a snapshot can be restored once.
    _data = std::move(s.data);
    widthInTiles = s.widthInTiles;
    heightInTiles = s.heightInTiles;
    totalTiles = s.totalTiles;
    _startingIndex = s.startingIndex;
    _drawIndex = s.drawIndex;
    _collideIndex = s.collideIndex;
    auto_ = s.autoTiling;
}

template <class F>
PxBaseTilemap* PxBaseTilemap::guardedLoad(F&& load) {
    // Taken before the load runs, so the loaders may assign fields in any order and still raise
    // halfway through.
    Saved saved = save();
    try {
        load();
    } catch (...) {
        restore(std::move(saved));
        // A bare throw passes on the same exception object, so the caller sees the type and
        // message of the real cause.
        throw;
    }
    return this;
}

void PxBaseTilemap::checkSize(int64_t width, int64_t height) const {
    if (width < 0 || height < 0) {
        rt::throwError("Tile map size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
    }
    // The product is taken in 64 bits, so two large 32-bit sizes cannot wrap to a small number and
    // pass. Exactly kMaxCells is accepted: 4096 x 4096 = 16777216.
    if (width * height > kMaxCells) {
        rt::throwError("Tile map size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is too large (at most " + std::to_string(kMaxCells) + " tiles)");
    }
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Lines of the map text: each line break takes the blanks and tabs on both sides with it, and
// lines left empty are dropped.
std::vector<std::string_view> mapLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    bool afterBreak = false;
    auto take = [&](size_t end) {
        size_t b = start;
        if (afterBreak)
            while (b < end && isBlank(text[b])) ++b;
        if (end < text.size())  // a break follows: its leading blanks go with it
            while (end > b && isBlank(text[end - 1])) --end;
        // A line of blanks only has shrunk to nothing here, so it adds no row, and the row numbers
        // in error messages count the kept lines.
        if (end > b) lines.push_back(text.substr(b, end - b));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        take(i);
        // "\r\n" is one break. Skipping the second character moves the start of the next line past
        // both.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
        afterBreak = true;
    }
    // Text after the last break has no break of its own to end it. A text that ends in a break has
    // nothing left here and gets no extra row.
    if (start < text.size()) {
        size_t end = text.size();
        size_t b = start;
        if (afterBreak)
            while (b < end && isBlank(text[b])) ++b;
        if (end > b) lines.push_back(text.substr(b, end - b));
    }
    return lines;
}

std::vector<std::string_view> splitCommas(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        // Running one step past the end closes the last piece. Empty pieces are kept, so "1,,2"
        // gives three pieces and an empty line gives one; the loader then reports the empty piece
        // by its column.
        if (i == line.size() || line[i] == ',') {
            pieces.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

}  // namespace

PxBaseTilemap* PxBaseTilemap::loadMapFromCSV(const std::string& mapData, const rt::Value& tileGraphic,
                                             int32_t tileWidth, int32_t tileHeight,
                                             std::optional<PxTilemapAutoTiling> autoTile, int32_t startingIndex,
                                             int32_t drawIndex, int32_t collideIndex) {
    return guardedLoad([&] {
        std::string text = mapData;
        // The text may be the id of a text asset instead of the map itself. Only a text shorter
        // than 4096 characters is looked up; a longer one is taken as map data at once. This has
        // to come before mapLines, whose views point into `text`.
        if (!text.empty() && text.size() < 4096 && assets::Assets::exists(text)) text = assets::Assets::getText(text);
        std::vector<std::string_view> lines = mapLines(text);
        std::vector<int32_t> data;
        int32_t width = 0;
        for (size_t r = 0; r < lines.size(); ++r) {
            std::string_view line = lines[r];
            // One trailing comma is allowed per row: "1,0," counts as two cells, while "1,0,,"
            // leaves an empty third piece.
            if (!line.empty() && line.back() == ',') line.remove_suffix(1);
            std::vector<std::string_view> pieces = splitCommas(line);
            // The first row sets the width, which is at least 1 because splitCommas returns at
            // least one piece. Later rows are read to that width: extra cells are ignored and a
            // missing one raises. After a first row of three, the row "1,0" fails at column 2 with
            // "null" as the piece.
            if (width == 0) width = int32_t(pieces.size());
            for (int32_t c = 0; c < width; ++c) {
                std::optional<int32_t> v;
                if (size_t(c) < pieces.size()) v = rt::parseInt(pieces[size_t(c)]);
                if (!v) {
                    std::string piece = size_t(c) < pieces.size() ? std::string(pieces[size_t(c)]) : "null";
                    rt::throwError("String in row " + std::to_string(r) + ", column " + std::to_string(c) +
                                   " is not a valid integer: \"" + piece + "\"");
                }
                data.push_back(*v);
            }
        }
        checkSize(width, int64_t(lines.size()));
        // The members change only once all the cells have been parsed and the size accepted. A
        // text without lines gives a 0 x 0 map.
        _data = std::move(data);
        heightInTiles = int32_t(lines.size());
        widthInTiles = width;
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    });
}

PxBaseTilemap* PxBaseTilemap::loadMapFromArray(const std::vector<int32_t>& mapData, int32_t width, int32_t height,
                                               const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                               std::optional<PxTilemapAutoTiling> autoTile, int32_t startingIndex,
                                               int32_t drawIndex, int32_t collideIndex) {
    return guardedLoad([&] {
        checkSize(width, height);
        // The length of the list is tested apart from width x height, since the two need not
        // agree. checkSize is borrowed for its message, which then reads as the list's length x 1.
        if (int64_t(mapData.size()) > kMaxCells) checkSize(int64_t(mapData.size()), 1);
        // Auto-tiling and setTileByIndex divide by the width, so cells without a width are refused
        // here. An empty list with width 0 is a valid empty map.
        if (width == 0 && !mapData.empty()) {
            rt::throwError("Tile map width is 0 for " + std::to_string(mapData.size()) + " tiles");
        }
        widthInTiles = width;
        heightInTiles = height;
        _data = mapData;
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    });
}

PxBaseTilemap* PxBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData,
                                                 const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                                 std::optional<PxTilemapAutoTiling> autoTile, int32_t startingIndex,
                                                 int32_t drawIndex, int32_t collideIndex) {
    return guardedLoad([&] {
        int64_t cells = 0;
        // The cells are summed over all the rows, because the width below comes from the first row
        // alone. A first row that is empty while others hold cells is caught by the width test.
        for (const auto& row : mapData) cells += int64_t(row.size());
        if (cells > kMaxCells) checkSize(cells, 1);
        int32_t width = mapData.empty() ? 0 : int32_t(mapData.front().size());
        if (width == 0 && cells > 0) rt::throwError("Tile map width is 0 for " + std::to_string(cells) + " tiles");
        checkSize(width, int64_t(mapData.size()));
        widthInTiles = width;
        heightInTiles = int32_t(mapData.size());
        _data = PxArrayUtil::flatten2DArray(mapData);
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    });
}

PxBaseTilemap* PxBaseTilemap::loadMapFromGraphic(const rt::Value& mapGraphic, bool invert, int32_t scale,
                                                 const std::optional<std::vector<PxColor>>& colorMap,
                                                 const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                                 std::optional<PxTilemapAutoTiling> autoTile, int32_t startingIndex,
                                                 int32_t drawIndex, int32_t collideIndex) {
    // The image is resolved and converted before any member changes, so a failure here needs no
    // restoring. The rest goes through the text loader, with its checks and its snapshot.
    rt::Ref<gfx::BitmapData> bitmap = PxAssets::resolveBitmapData(mapGraphic);
    if (!bitmap) rt::throwError("Tile map image could not be loaded: " + mapGraphic.toString());
    // A local copy, so the conversion works on its own list and cannot alter the caller's colour
    // map.
    std::optional<std::vector<PxColor>> colors = colorMap;
    std::string text = PxStringUtil::bitmapToCSV(*bitmap, invert, scale, colors ? &*colors : nullptr);
    return loadMapFromCSV(text, tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
}

void PxBaseTilemap::loadMapHelper(const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                  std::optional<PxTilemapAutoTiling> autoTile, int32_t startingIndex, int32_t drawIndex,
                                  int32_t collideIndex) {
    // Negative values count as empty. This has to come first: applyCustomRemap uses the values as
    // list positions, and a negative one would index outside the list.
    for (int32_t& v : _data) {
        if (v < 0) v = 0;
    }
    // Follows the length of the data, not width x height. applyAutoTile loops up to it and the
    // bottom edge tests compare with it, so it must be set before auto-tiling.
    totalTiles = int32_t(_data.size());
    auto_ = autoTile.value_or(PxTilemapAutoTiling::OFF);
    _startingIndex = startingIndex > 0 ? startingIndex : 0;
    if (auto_ != PxTilemapAutoTiling::OFF) {
        // Auto-tiling writes 0 for empty cells and numbers from 1 up for solid ones, so the three
        // indices passed by the caller are overridden to match.
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;
    // The order matters: auto-tiling reads solid or empty from the raw cells, the remap then
    // translates the tile numbers it wrote, and the random choice matches the remapped values. The
    // graphics come last and see the final grid.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
}

void PxBaseTilemap::postGraphicLoad() {
    // These steps run in this order after cacheGraphics and are supplied by the concrete map. The
    // tile objects made here are what getTileCollisions reads.
    initTileObjects();
    computeDimensions();
    updateMap();
}

// ---- auto-tiling and remapping ----------------------------------------------------------------

int32_t PxBaseTilemap::columnOf(int32_t index) const {
    // An integer remainder by 0 is undefined in C++, so a map of width 0 raises an error that can
    // be caught instead.
    if (widthInTiles == 0) rt::throwError("Mod by 0 Error.");
    return index % widthInTiles;
}

void PxBaseTilemap::applyAutoTile() {
    if (auto_ == PxTilemapAutoTiling::OFF) return;
    // Cells can be rewritten in place during the pass: a solid cell becomes a number of at least 1
    // and an empty one stays 0, so solidAt gives the same answer for neighbours already done.
    for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

void PxBaseTilemap::autoTile(int32_t i) {
    // Empty cells stay empty. An index outside the grid also reads as 0 and leaves here, so the
    // writes to `_data` below are in range.
    if (getTileByIndex(i) == 0) return;
    if (auto_ == PxTilemapAutoTiling::FULL) {
        autoTileFull(i);
        return;
    }
    const int32_t w = widthInTiles;
    _data[size_t(i)] = 0;
    const int32_t column = columnOf(i);
    int32_t sum = 0;
    // Up adds 1, right 2, down 4 and left 8, and the outside of the map counts as solid, so walls
    // run on past its edge. The column tests keep the first and last cells of a row from reading
    // the neighbouring row. In a 2 x 2 map 1,1 / 1,0, cell 1 has up, right and left: 1 + 2 + 8 =
    // 11, tile 12.
    if (i - w < 0 || solidAt(i - w)) sum += 1;
    if (column >= w - 1 || solidAt(i + 1)) sum += 2;
    if (i + w >= totalTiles || solidAt(i + w)) sum += 4;
    if (column <= 0 || solidAt(i - 1)) sum += 8;
    // Corners matter only when all four sides are solid. In the 2 x 2 map 1,1 / 1,0, cell 0 has
    // the sum 15, but its lower right corner is open, so the sum becomes 8 and the tile 9 instead
    // of 16.
    if (auto_ == PxTilemapAutoTiling::ALT && sum == 15) {
        // Each open corner replaces the sum; the last in this order wins. Corners outside the map
        // are not tested.
        if (column > 0 && i + w < totalTiles && !solidAt(i + w - 1)) sum = 1;
        if (column > 0 && i - w >= 0 && !solidAt(i - w - 1)) sum = 2;
        if (column < w - 1 && i - w >= 0 && !solidAt(i - w + 1)) sum = 4;
        if (column < w - 1 && i + w < totalTiles && !solidAt(i + w + 1)) sum = 8;
    }
    _data[size_t(i)] = sum + 1;
}

void PxBaseTilemap::autoTileFull(int32_t i) {
    // Called directly, this may get an index outside the grid; the mask is then worked out but
    // nothing is written.
    const bool inside = i >= 0 && size_t(i) < _data.size();
    if (inside) _data[size_t(i)] = 0;
    const int32_t w = widthInTiles;
    const int32_t column = columnOf(i);
    // Each edge flag stands in for a solid neighbour and is tested first, so solidAt is not asked
    // for a cell that would wrap into another row.
    const bool wallUp = i - w < 0, wallRight = column >= w - 1, wallDown = i + w >= totalTiles, wallLeft = column <= 0;
    const bool up = wallUp || solidAt(i - w);
    const bool upRight = wallUp || wallRight || solidAt(i - w + 1);
    const bool right = wallRight || solidAt(i + 1);
    const bool rightDown = wallRight || wallDown || solidAt(i + w + 1);
    const bool down = wallDown || solidAt(i + w);
    const bool downLeft = wallDown || wallLeft || solidAt(i + w - 1);
    const bool left = wallLeft || solidAt(i - 1);
    const bool leftUp = wallLeft || wallUp || solidAt(i - w - 1);
    int32_t mask = 0;
    if (up) mask += 1;
    // A corner counts only when both sides next to it are solid, the same rule as `possible` in
    // offsetAutoTile. Without it a mask could arise whose table entry is 0, and the tile number
    // would run past 47.
    if (upRight && up && right) mask += 2;
    if (right) mask += 4;
    if (rightDown && right && down) mask += 8;
    if (down) mask += 16;
    if (downLeft && down && left) mask += 32;
    if (left) mask += 64;
    if (leftUp && left && up) mask += 128;
    // Packs the mask into 1 to 47. In the 2 x 2 map 1,1 / 1,0, cell 0 lacks only its lower right
    // corner: the mask is 255 - 8 = 247, its entry is 203, and the tile is 247 - 203 + 1 = 45.
    if (inside) _data[size_t(i)] = mask - offsetAutoTile()[size_t(mask)] + 1;
}

void PxBaseTilemap::applyCustomRemap() {
    if (!customTileRemap) return;
    const int32_t length = customTileRemap->length();
    for (int32_t& v : _data) {
        // Values past the end of the list are kept, and a replacement is not looked up again. With
        // the list 0, 5, 3 a cell of 1 becomes 5, 2 becomes 3 and 5 stays 5. Cells must be 0 or
        // more, which loadMapHelper sees to.
        if (v < length) v = customTileRemap->items[size_t(v)].asInt();
    }
}

void PxBaseTilemap::randomizeIndices() {
    if (!_randomIndices) return;
    std::function<double()> random = _randomLambda;
    // Without a function of the caller's own, the numbers come from the generator shared through
    // PxG.
    if (!random) random = [] { return PxG::random->float_(); };
    const int32_t count = _randomIndices->length();
    for (int32_t& cell : _data) {
        const int32_t old = cell;
        int32_t chosen = old;
        for (int32_t j = 0; j < count; ++j) {
            // Compares with the value the cell had at the start, so a chosen tile is not replaced
            // again by a later entry. If a value is listed twice, its last entry that has a choice
            // list wins.
            if (_randomIndices->items[size_t(j)].asInt() != old) continue;
            // Drawn before the choice list is looked at, so a match without a list still uses up
            // one number of the sequence.
            const double r = random();
            // A value without a choice list keeps its tile (nothing to choose from).
            rt::Array* choices = _randomChoices ? _randomChoices->get(j).array() : nullptr;
            if (!choices) continue;
            const int32_t k = rt::toInt(r * choices->length());
            // Scales r to a position: 0.7 with three choices gives 2.1, so position 2, the third
            // one. A position outside the list, as with r = 1 or an empty list, gives tile 0.
            chosen = k >= 0 && k < choices->length() ? choices->items[size_t(k)].asInt() : 0;
        }
        cell = chosen;
    }
}

void PxBaseTilemap::setCustomTileMappings(rt::Ref<rt::Array> mappings, rt::Ref<rt::Array> randomIndices,
                                          rt::Ref<rt::Array> randomChoices, std::function<double()> randomLambda) {
    customTileRemap = std::move(mappings);
    _randomIndices = std::move(randomIndices);
    _randomChoices = std::move(randomChoices);
    _randomLambda = std::move(randomLambda);
    // Only choices that are missing or empty as a whole are refused. A single value without its
    // own list is accepted here, and randomizeIndices leaves its tile alone.
    if (_randomIndices && (!_randomChoices || _randomChoices->length() == 0)) {
        rt::throwError(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
    }
}

// ---- queries and changes ----------------------------------------------------------------------

int32_t PxBaseTilemap::getTileCollisions(int32_t index) const {
    // The index is a tile value, not a cell; callers look the cell up in `_data` first.
    if (index < 0 || size_t(index) >= _tileObjects.size() || !_tileObjects[size_t(index)]) return PxSide::NONE;
    return _tileObjects[size_t(index)]->allowCollisions;
}

std::optional<std::vector<int32_t>> PxBaseTilemap::getTileInstances(int32_t index) const {
    std::vector<int32_t> found;
    // The width and height are public fields, so their product is taken in 64 bits.
    const int64_t cells = int64_t(widthInTiles) * heightInTiles;
    for (int64_t i = 0; i < cells; ++i) {
        if (getTileByIndex(int32_t(i)) == index) found.push_back(int32_t(i));
    }
    // No match gives null, not an empty list, so callers must test the result before using it.
    if (found.empty()) return std::nullopt;
    return found;
}

std::vector<int32_t> PxBaseTilemap::getSimpleData() const {
    std::vector<int32_t> simple(_data.size());
    // Solid here means that the tile object allows some collision side, which is not the same as
    // solidAt, where any value above 0 counts.
    for (size_t i = 0; i < _data.size(); ++i) simple[i] = getTileCollisions(_data[i]) > 0 ? 1 : 0;
    return simple;
}

rt::Ref<PxRect> PxBaseTilemap::getBounds(rt::Ref<PxRect> bounds) {
    // Without a rectangle from the caller, one is taken from the pool, and whoever asked should
    // put it back, as calcRayEntry does.
    if (!bounds) bounds = PxRect::get();
    bounds->set(x, y, get_width(), get_height());
    return bounds;
}

bool PxBaseTilemap::setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics) {
    // Column and row are tested apart, since the index alone cannot show a column that is too
    // large: at width 10, column 12 of row 0 would land on column 2 of row 1.
    if (x < 0 || x >= widthInTiles || y < 0 || y >= heightInTiles) return false;
    return setTileByIndex(y * widthInTiles + x, tile, updateGraphics);
}

bool PxBaseTilemap::setTileByIndex(int32_t index, int32_t tile, bool updateGraphics) {
    if (index < 0 || size_t(index) >= _data.size()) return false;
    _data[size_t(index)] = tile;
    // Without a graphics update only the number is stored: the map is not marked dirty, and
    // auto-tiling does not run for the cell or its neighbours.
    if (!updateGraphics) return true;
    setDirty(true);
    if (auto_ == PxTilemapAutoTiling::OFF) {
        updateTile(getTileByIndex(index));
        return true;
    }
    // Under auto-tiling the tile number of a cell depends on its eight neighbours, so the 3 x 3
    // block around the change is worked out again. At width 10, index 25 is row 2, column 5, so
    // rows 1 to 3 and columns 4 to 6 are visited. The changed cell is renumbered too, so of the
    // value passed in only empty or solid survives.
    const int32_t firstRow = rt::toInt(double(index) / double(widthInTiles)) - 1;
    const int32_t firstColumn = columnOf(index) - 1;
    for (int32_t row = firstRow; row < firstRow + 3; ++row) {
        for (int32_t column = firstColumn; column < firstColumn + 3; ++column) {
            // Skips the part of the block outside the map; without the column test a change at the
            // edge of a row would renumber cells of the next or previous row.
            if (row < 0 || row >= heightInTiles || column < 0 || column >= widthInTiles) continue;
            const int32_t c = row * widthInTiles + column;
            autoTile(c);
            updateTile(getTileByIndex(c));
        }
    }
    return true;
}

void PxBaseTilemap::setTileProperties(int32_t tile, int32_t allowCollisions, PxTile::Callback callback,
                                      const rt::ClassInfo* callbackFilter, int32_t range) {
    if (range <= 0) range = 1;
    // One past the last tile, in 64 bits so that a huge range cannot overflow. Tile 3 with range 4
    // covers tiles 3 to 6, and `end` is 7.
    const int64_t end = int64_t(tile) + range;
    const std::string rangeText =
        range == 1 ? "tile " + std::to_string(tile) : "tiles " + std::to_string(tile) + "-" + std::to_string(end - 1);
    if (_tileObjects.empty()) {
        PxG::get_log().advanced(
            rt::Value("Cannot setTileProperties of " + rangeText + " when tilemap does not contain any tiles." +
                      " This may be due to an invalid graphic."),
            LogStyle::ERROR, true);
        return;
    }
    // The whole range is checked before the first change, so a range that does not fit is logged
    // and changes no tile at all.
    if (end > int64_t(_tileObjects.size()) || tile < 0) {
        PxG::get_log().advanced(rt::Value("Cannot setTileProperties of " + rangeText + " when there are only " +
                                          std::to_string(_tileObjects.size()) + " tiles."),
                                LogStyle::ERROR, true);
        return;
    }
    for (int64_t i = tile; i < end; ++i) {
        PxTile* t = _tileObjects[size_t(i)].get();
        if (!t) continue;
        t->set_allowCollisions(allowCollisions);
        // Callback and filter are replaced along with the sides, so a call that leaves them out
        // clears what an earlier call had set.
        t->callbackFunction = callback;
        t->filter = callbackFilter;
    }
}

// ---- overlap tests and rays -------------------------------------------------------------------

namespace {
// Guards the static_casts to PxObject below, which do no check of their own.
bool isObjectKind(PxBasic* o) {
    return o && (o->pxType == PxType::OBJECT || o->pxType == PxType::TILEMAP);
}
}  // namespace

bool PxBaseTilemap::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCameraBase* camera) {
    if (rt::Ref<PxGroup> group{PxGroup::resolveGroup(objectOrGroup)}) {
        // The mark shows when this group is already being walked for an overlap test; such a group
        // answers false, so groups that contain each other do not recurse without end.
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return false;  // a group a script wrote into its own list, met again
        rt::Ref<rt::Array> members = group->members;
        // The length is read again on each turn and each member is held by a reference, because a
        // test may run code that changes the list or drops the member.
        for (int32_t i = 0; members && i < members->length(); ++i) {
            rt::Ref<PxBasic> m(group->memberAt(i));
            if (m && tilemapOverlapsCallback(m.get(), inScreenSpace, camera)) return true;
        }
        return false;
    }
    if (isObjectKind(objectOrGroup)) return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup));
    return false;
}

// Tests one member of a group: an object goes straight to the tile walk, while a nested group goes
// back through overlaps with its own mark.
bool PxBaseTilemap::tilemapOverlapsCallback(PxBasic* objectOrGroup, bool inScreenSpace, PxCameraBase* camera) {
    if (isObjectKind(objectOrGroup)) return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup));
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsAt(double atX, double atY, PxBasic* objectOrGroup, bool inScreenSpace,
                               PxCameraBase* camera) {
    if (rt::Ref<PxGroup> group{PxGroup::resolveGroup(objectOrGroup)}) {
        PxGroup::WalkMark mark = group->markWalk(PxGroup::kOverlap);
        if (!mark.entered()) return false;
        rt::Ref<rt::Array> members = group->members;
        for (int32_t i = 0; members && i < members->length(); ++i) {
            rt::Ref<PxBasic> m(group->memberAt(i));
            if (m && tilemapOverlapsAtCallback(m.get(), atX, atY, inScreenSpace, camera)) return true;
        }
        return false;
    }
    return tilemapOverlapsAtCallback(objectOrGroup, atX, atY, inScreenSpace, camera);
}

bool PxBaseTilemap::tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                              PxCameraBase* camera) {
    if (isObjectKind(objectOrGroup)) {
        if (!_point) return false;
        // `_point` is a scratch point of this map, overwritten by each call. It carries the
        // position at which the map is tested, so the map's own x and y stay untouched.
        _point->set(atX, atY);
        return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup), nullptr, false, _point.get());
    }
    if (!objectOrGroup) return false;
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsPoint(const rt::Ref<PxPoint>& point, bool inScreenSpace, PxCameraBase* camera) {
    if (!point) return false;
    if (inScreenSpace) {
        if (!camera) camera = PxG::camera.get();
        if (camera) point->set(point->x - camera->get_scrollX(), point->y - camera->get_scrollY());
    }
    const bool result = tileAtPointAllowsCollisions(point);
    if (inScreenSpace) point->putWeak();
    return result;
}

bool PxBaseTilemap::tileAtPointAllowsCollisions(const rt::Ref<PxPoint>& point) {
    const int32_t i = getTileIndexByCoords(point);
    // A point outside the map gives -1 and so does not collide. Otherwise the way is from point to
    // cell, from cell to tile value, and from tile value to collision sides.
    if (i < 0 || size_t(i) >= _data.size()) return false;
    return getTileCollisions(_data[size_t(i)]) > 0;
}

PxPoint::Ref PxBaseTilemap::calcRayEntry(const PxPoint::Ref& start, const PxPoint::Ref& end,
                                         const PxPoint::Ref& result) {
    rt::Ref<PxRect> bounds = getBounds();
    // Pulls the right and bottom sides in by one, so an entry point there still lies inside the
    // map: at x = 0 and width 160 the right side is 159. The rectangle comes fresh from the pool,
    // so changing it affects nobody else, and it goes back after the test.
    bounds->width -= 1;
    bounds->height -= 1;
    PxPoint::Ref entry = PxCollision::calcRectEntry(bounds, start, end, result);
    bounds->put();
    return entry;
}

PxPoint::Ref PxBaseTilemap::calcRayExit(const PxPoint::Ref& start, const PxPoint::Ref& end,
                                        const PxPoint::Ref& result) {
    // The exit is where the same segment, walked backwards, enters the map.
    return calcRayEntry(end, start, result);
}

// ---- path finding -----------------------------------------------------------------------------

rt::Ref<rt::Array> PxBaseTilemap::findPath(const PxPoint::Ref& start, const PxPoint::Ref& end,
                                           const rt::Ref<rt::EnumValue>& simplifier, int32_t diagonalPolicy) {
    // The shared finder gets its policy and is used in the same expression, so no other request
    // can change the policy in between.
    return getDiagonalPathfinder(diagonalPolicy)->findPath(this, start, end, simplifier);
}

rt::Ref<rt::Array> PxBaseTilemap::findPathCustom(PxTypedPathfinder* pathfinder, const PxPoint::Ref& start,
                                                 const PxPoint::Ref& end, const rt::Ref<rt::EnumValue>& simplifier) {
    // Raises an error that can be caught, where a call through the null pointer would be
    // undefined. The finder passed in is used with its own settings, as no diagonal policy is
    // given here.
    if (!pathfinder) rt::throwError(rt::kNullObjectReference);
    return pathfinder->findPath(this, start, end, simplifier);
}

rt::Ref<PxTypedPathfinderData> PxBaseTilemap::computePathData(int32_t startIndex, int32_t endIndex,
                                                              int32_t diagonalPolicy, bool stopOnEnd) {
    PxDiagonalPathfinder* finder = getDiagonalPathfinder(diagonalPolicy);
    // The start and end are cell indices, not points. `data` holds the reference while compute
    // works on the raw pointer.
    rt::Ref<PxTypedPathfinderData> data = finder->createData(this, startIndex, endIndex);
    return finder->compute(data.get(), stopOnEnd);
}

std::optional<std::vector<int32_t>> PxBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                       int32_t diagonalPolicy, bool stopOnEnd) {
    rt::Ref<PxTypedPathfinderData> data = computePathData(startIndex, endIndex, diagonalPolicy, stopOnEnd);
    // Null data is passed on as a null result. Otherwise the distances are copied out, so the
    // caller's list does not depend on the path data staying alive.
    if (!data) return std::nullopt;
    return data->distances;
}

PxDiagonalPathfinder* PxBaseTilemap::getDiagonalPathfinder(int32_t diagonalPolicy) {
    PxDiagonalPathfinder& finder = diagonalPathfinder();
    // Changes the finder that all maps share. A pointer kept from an earlier call follows the
    // latest policy, so ask again before each search.
    finder.diagonalPolicy = diagonalPolicy;
    return &finder;
}

// ---- abstract operations ----------------------------------------------------------------------

void PxBaseTilemap::updateTile(int32_t) {
    // The argument is a tile value, not a cell: setTileByIndex passes what getTileByIndex returns.
    rt::throwError("updateTile must be implemented");
}
void PxBaseTilemap::cacheGraphics(int32_t, int32_t, const rt::Value&) {
    // The first abstract step of a load. On a map that does not supply it, the load raises here
    // and guardedLoad puts the grid back.
    rt::throwError("cacheGraphics must be implemented");
}
void PxBaseTilemap::initTileObjects() {
    rt::throwError("initTileObjects must be implemented");
}
void PxBaseTilemap::computeDimensions() {
    rt::throwError("computeDimensions must be implemented");
}
void PxBaseTilemap::updateMap() {
    rt::throwError("updateMap must be implemented");
}
int32_t PxBaseTilemap::getTileIndexByCoords(const PxPoint::Ref&) {
    rt::throwError("getTileIndexByCoords must be implemented");
}
PxPoint::Ref PxBaseTilemap::getTileCoordsByIndex(int32_t, bool) {
    rt::throwError("getTileCoordsByIndex must be implemented");
}
bool PxBaseTilemap::ray(const PxPoint::Ref&, const PxPoint::Ref&, const PxPoint::Ref&) {
    rt::throwError("ray must be implemented");
}
bool PxBaseTilemap::rayStep(const PxPoint::Ref&, const PxPoint::Ref&, const PxPoint::Ref&, double) {
    rt::throwError("rayStep must be implemented?");
}
bool PxBaseTilemap::overlapsWithCallback(PxObject*, const std::function<bool(PxObject*, PxObject*)>&, bool, PxPoint*) {
    // Both overlaps and overlapsAt end in this call for an object, the first without a position
    // and the second with `_point`.
    rt::throwError("overlapsWithCallback must be implemented");
}
void PxBaseTilemap::setDirty(bool) {
    // setTileByIndex calls this before updateTile whenever a graphics update is wanted, so a
    // concrete map needs both to change tiles that way.
    rt::throwError("setDirty must be implemented");
}

}  // namespace px
