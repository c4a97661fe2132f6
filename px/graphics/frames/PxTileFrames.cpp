// Tile grids: makers with lookup of equal grids, borders, padded sheets and packed tile sets.
//
// Sections: construction and grid size; makers; lookup; borders; bitmap helpers; release; binding.
#include "px/graphics/frames/PxTileFrames.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

namespace {
// Absolute tolerance, in pixels, for every coordinate match in this file: the layout tests of
// equals() and the size test of fromFrames().
constexpr double kEpsilon = 1e-7;

bool tileNear(double a, double b) {
    return std::fabs(a - b) <= kEpsilon;
}
// A null point matches nothing, not even (0, 0), so a grid whose tileSize or tileSpacing is gone
// can never be found by a lookup.
bool samePoint(const PxPoint* p, double x, double y) {
    return p && tileNear(p->x, x) && tileNear(p->y, y);
}

// An integer of a coordinate (truncated, as the grid arithmetic reads them).
int32_t whole(double v) {
    return rt::toInt(v);
}

// A grid of `tiles` frames of `graphic` that mods' memory could not hold is refused before the
// first tile is cut, as a frame list is: a script cutting a big picture into pixels hears it at once.
void admitGrid(PxGraphic* graphic, int64_t tiles) {
    // The cost counts both the frame object and its entry in the collection, for each tile. The
    // count is 64-bit, so the product cannot wrap even at kMaxTiles.
    const int64_t bytes = tiles * (PxFrame::kHeldBytes + PxFramesCollection::entryBytes(std::nullopt));
    const PxModInput::Charge charge = PxModInput::chargeNow(PxModInput::modsPicture(graphic));
    if (charge != PxModInput::Charge::Refusing) return;
    PxModInput::admit(bytes, charge, PxModInput::framesName(graphic) + " (" + std::to_string(tiles) + " tiles)");
}
}  // namespace

// The border goes to the base class; equals() and addBorder() read it from there. Rows and columns
// stay 0 until a maker sets them.
PxTileFrames::PxTileFrames(PxGraphic* parent, PxPoint::Ref border)
    : PxFramesCollection(parent, PxFrameCollectionType::TILES(), std::move(border)) {}

// Counts whole tiles along each axis on its own, then limits the product. Columns and rows come
// back through the references, and the makers loop over exactly these counts.
void PxTileFrames::gridSize(double w, double h, const PxPoint& tile, const PxPoint& spacing, int32_t& cols,
                            int32_t& rows) {
    // The last tile needs no spacing after it, hence one extra space on the extent: 70 pixels with
    // tiles of 16 and spacing 2 give (70 + 2) / (16 + 2) = 4 tiles, since 4 * 16 + 3 * 2 = 70. A
    // size of 0 means one tile on that axis.
    auto count = [](double extent, double size, double space) -> int64_t {
        if (size == 0) return 1;
        double n = std::trunc((extent + space) / (size + space));
        // Negative, infinite or NaN counts (negative sizes, spacing cancelling the size) cut nothing.
        if (!(n > 0) || std::isinf(n)) return 0;
        // The limit is applied while the count is still a double, because converting a value too
        // large for int64_t is undefined. It also keeps c * r below at most 2^40, so the product
        // cannot overflow.
        return n > double(kMaxTiles) ? kMaxTiles : int64_t(n);
    };
    int64_t c = count(w, tile.x, spacing.x), r = count(h, tile.y, spacing.y);
    if (c * r > kMaxTiles) {
        PxG::warn("The tile size makes more than " + std::to_string(kMaxTiles) + " tiles; the grid is cut short");
        // Rows are given up and columns kept, so the tiles that remain hold the index they would
        // have in the full grid. A 1 x 1 tile over 2000 x 1000 pixels keeps 2000 columns and gets
        // 1048576 / 2000 = 524 rows.
        r = std::max<int64_t>(1, kMaxTiles / std::max<int64_t>(c, 1));
        c = std::min<int64_t>(c, kMaxTiles);
    }
    cols = int32_t(c);
    rows = int32_t(r);
}

// ---- Makers

PxTileFrames::Ref PxTileFrames::fromGraphic(PxGraphic* graphic, const PxPoint::Ref& tileSize,
                                            const PxRect::Ref& regionArg, const PxPoint::Ref& spacingArg) {
    if (!graphic || !tileSize) return nullptr;
    // The lookup comes before anything is changed: on a hit the caller's size, region and spacing
    // are neither stored nor floored.
    if (auto found = findFrame(graphic, tileSize, regionArg, nullptr, spacingArg)) return found;
    PxRect::Ref region = regionArg;
    if (region) {
        // A width or height of 0 means "up to the far edge" and is written into the caller's own
        // region: x = 32 in a graphic 128 wide becomes a width of 96.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    } else {
        region = PxRect::get(0, 0, graphic->width, graphic->height);
    }
    PxPoint::Ref spacing = spacingArg ? spacingArg : PxPoint::get(0, 0);
    auto tiles = rt::make<PxTileFrames>(graphic);
    // These are references to the same objects as the locals, so the floor() calls below change
    // the stored layout too. That keeps what equals() compares later in step with the tiles really
    // cut.
    tiles->region = region;
    tiles->tileSize = tileSize;
    tiles->tileSpacing = spacing;
    tiles->atlasFrame = nullptr;
    // Flooring must come before gridSize() and the spaced steps, so that the count and the tile
    // rectangles are worked out from the same whole pixels.
    region->floor();
    spacing->floor();
    tileSize->floor();
    int32_t cols = 0, rows = 0;
    gridSize(region->width, region->height, *tileSize, *spacing, cols, rows);
    // The distance from one tile's left or top edge to the next one's. With a region at x = 4,
    // tiles of 16 and spacing 2, column 3 starts at 4 + 3 * 18 = 58.
    double spacedW = tileSize->x + spacing->x, spacedH = tileSize->y + spacing->y;
    tiles->numCols = cols;
    tiles->numRows = rows;
    return filledOrDiscarded(tiles, [&](PxTileFrames& t) {
        // Runs before the first frame is added, with the count already limited by gridSize(). The
        // cast widens before multiplying.
        admitGrid(graphic, int64_t(rows) * cols);
        // Rows outside, columns inside: getByTilePosition() computes its index from this order.
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                t.addSpriteSheetFrame(
                    PxRect::get(region->x + c * spacedW, region->y + r * spacedH, tileSize->x, tileSize->y));
            }
        }
    });
}

// Turns the source into a graphic through the bitmap cache and then cuts it as fromGraphic() does,
// lookup included. The result is null when the cache yields no graphic.
PxTileFrames::Ref PxTileFrames::fromRectangle(const rt::Value& graphic, const PxPoint::Ref& tileSize,
                                              const PxRect::Ref& region, const PxPoint::Ref& tileSpacing) {
    PxGraphic::Ref g = BitmapFrontEnd::instance().add(graphic, false);
    if (!g) return nullptr;
    return fromGraphic(g.get(), tileSize, region, tileSpacing);
}

PxTileFrames::Ref PxTileFrames::fromFrame(const PxFrame::Ref& frame, const PxPoint::Ref& tileSize,
                                          const PxPoint::Ref& spacingArg) {
    if (!frame || !tileSize) return nullptr;
    PxGraphic* graphic = frame->parent.get();
    if (!graphic) return nullptr;
    // No region is passed, because equals() takes the rectangle from the frame itself when one is
    // given.
    if (auto found = findFrame(graphic, tileSize, nullptr, frame, spacingArg)) return found;
    PxPoint::Ref spacing = spacingArg ? spacingArg : PxPoint::get(0, 0);
    auto tiles = rt::make<PxTileFrames>(graphic);
    tiles->atlasFrame = frame;
    const PxRect* fr = frame->frame.get();
    // A copy of the frame's rectangle, because destroy() calls put() on the region and must not do
    // that to an object the frame still uses.
    tiles->region = fr ? PxRect::get(fr->x, fr->y, fr->width, fr->height) : PxRect::get();
    tiles->tileSize = tileSize;
    tiles->tileSpacing = spacing;
    spacing->floor();
    tileSize->floor();
    int32_t cols = 0, rows = 0;
    // The grid spans the frame's source size, not its rectangle in the graphic, so tile positions
    // below start at 0 in the frame's own coordinates.
    gridSize(frame->sourceSize->x, frame->sourceSize->y, *tileSize, *spacing, cols, rows);
    double spacedW = tileSize->x + spacing->x, spacedH = tileSize->y + spacing->y;
    // One rectangle serves all tiles: only x and y change between calls. This relies on
    // subFrameTo() not keeping the object it is given, and on put() coming only after the loop.
    PxRect::Ref scratch = PxRect::get(0, 0, tileSize->x, tileSize->y);
    tiles->numCols = cols;
    tiles->numRows = rows;
    filledOrDiscarded(tiles, [&](PxTileFrames& t) {
        admitGrid(graphic, int64_t(rows) * cols);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                scratch->x = c * spacedW;
                scratch->y = r * spacedH;
                t.pushFrame(frame->subFrameTo(scratch));
            }
        }
    });
    scratch->put();
    return tiles;
}

PxTileFrames::Ref PxTileFrames::fromFrames(const std::vector<PxFrame::Ref>& frames) {
    // Every entry is checked before any is read, so one null frame or one without a source size
    // rejects the whole list.
    if (frames.empty() || std::any_of(frames.begin(), frames.end(), [](auto& f) { return !f || !f->sourceSize; })) {
        return nullptr;
    }
    const PxFrame& first = *frames.front();
    PxGraphic* graphic = first.parent.get();
    for (auto& f : frames) {
        // Graphics are compared by identity, since a collection belongs to a single graphic. Sizes
        // may differ by the tolerance; the first frame's size then stands for all.
        if (f->parent.get() != graphic || !tileNear(f->sourceSize->x, first.sourceSize->x) ||
            !tileNear(f->sourceSize->y, first.sourceSize->y)) {
            return nullptr;
        }
    }
    auto tiles = rt::make<PxTileFrames>(graphic);
    // With both region and atlasFrame null, equals() answers false for this grid, so findFrame()
    // never hands it out for an ordinary layout request.
    tiles->region = nullptr;
    tiles->atlasFrame = nullptr;
    // A new point rather than the frame's sourceSize, because destroy() calls put() on the tile
    // size.
    tiles->tileSize = PxPoint::get(first.sourceSize->x, first.sourceSize->y);
    tiles->tileSpacing = PxPoint::get(0, 0);
    tiles->numCols = int32_t(frames.size());
    tiles->numRows = 1;
    // The same frame objects: counted as held here too, so whichever collection goes last
    // destroys them.
    return filledOrDiscarded(tiles, [&](PxTileFrames& t) {
        for (auto& f : frames) {
            t.holdFrame(f);
            // When two frames share a name the later one wins in the map; both remain in the frame
            // list.
            if (f->name) t.framesByName[*f->name] = f;
        }
    });
}

PxTileFrames::Ref PxTileFrames::fromAtlasByPrefix(const PxFramesCollection* atlasFrames, const std::string& prefix) {
    if (!atlasFrames) return nullptr;
    // Matches are gathered in a separate list, so the sort below leaves the atlas's own order
    // alone.
    std::vector<PxFrame::Ref> found;
    for (auto& f : atlasFrames->frames) {
        if (f && f->name && rt::startsWith(*f->name, prefix)) found.push_back(f);
    }
    if (found.empty()) return nullptr;
    // The postfix starts at the first "." after the prefix in the first name (code points).
    const std::string& name = *found.front()->name;
    // The prefix length is counted in code points and turned into a byte offset, so the search
    // skips dots inside the prefix. For "walk_01.png" with prefix "walk_" the offset is 5, the dot
    // is found at 7 and the postfix ".png" has length 4.
    size_t prefixBytes = rt::utf8Offset(name, rt::utf8Length(prefix));
    size_t dot = name.find('.', prefixBytes);
    // Without a dot there is no postfix. The length comes from the first match only and is applied
    // to all names in the sort.
    int32_t postfixLength = dot == std::string::npos ? 0 : int32_t(rt::utf8Length(std::string_view(name).substr(dot)));
    PxFrame::sort(found, int32_t(rt::utf8Length(prefix)), postfixLength);
    return fromFrames(found);
}

PxTileFrames::Ref PxTileFrames::fromBitmapAddSpacesAndBorders(const rt::Value& source, const PxPoint::Ref& tileSize,
                                                              const PxPoint::Ref& tileSpacing,
                                                              const PxPoint::Ref& tileBorder,
                                                              const PxRect::Ref& region) {
    if (!tileSize) return nullptr;
    BitmapFrontEnd& cache = BitmapFrontEnd::instance();
    PxGraphic::Ref graphic = cache.add(source, false);
    if (!graphic || !graphic->bitmap) return nullptr;
    // The key combines the source's key with size, spacing, border and region, so each layout of a
    // source has its own padded bitmap, drawn only when the cache has none under that key.
    std::string key = BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tileSize, tileSpacing,
                                                                 tileBorder, region);
    PxGraphic::Ref padded = cache.get(key);
    if (!padded) {
        auto bitmap = addSpacesAndBorders(*graphic->bitmap, tileSize, tileSpacing, tileBorder, region);
        padded = cache.addBitmap(bitmap, false, key);
    }
    int32_t bx = tileBorder ? whole(tileBorder->x) : 0, by = tileBorder ? whole(tileBorder->y) : 0;
    // The padded sheet is first cut into tiles that include their border, and addBorder() then
    // trims them. Tiles of 16 with border 1 are cut as 18 and come back as 18 - 2 * 1 = 16, while
    // the copied edge pixels stay around them in the bitmap.
    Ref tiles =
        fromGraphic(padded.get(), PxPoint::get(tileSize->x + 2 * bx, tileSize->y + 2 * by), nullptr, tileSpacing);
    if (tiles && tileBorder) {
        // addBorder() returns the base type; the cast restores the tile grid type and passes a
        // null result on as null.
        return rt::Ref<PxTileFrames>(dynamic_cast<PxTileFrames*>(tiles->addBorder(tileBorder).get()));
    }
    return tiles;
}

PxTileFrames::Ref PxTileFrames::fromFrameAddSpacesAndBorders(const PxFrame::Ref& frame, const PxPoint::Ref& tileSize,
                                                             const PxPoint::Ref& tileSpacing,
                                                             const PxPoint::Ref& tileBorder) {
    if (!frame) return nullptr;
    // Painting the frame into its own bitmap lets the bitmap maker do the rest. No region is
    // passed, so the whole painted picture is split.
    rt::Ref<gfx::BitmapData> painted = frame->paint();
    return fromBitmapAddSpacesAndBorders(rt::Value(painted), tileSize, tileSpacing, tileBorder);
}

PxTileFrames::Ref PxTileFrames::combineTileSets(const std::vector<rt::Value>& graphics, const PxPoint::Ref& tileSize,
                                                const PxPoint::Ref& spacing, const PxPoint::Ref& border) {
    if (!tileSize) return nullptr;
    std::vector<Ref> sets;
    // Each set gets its own copy of the size, because fromGraphic() stores and floors the object
    // it receives and the set's destroy() later calls put() on it. Sources that give no grid leave
    // a null entry, which combineTileFrames() skips.
    for (auto& g : graphics) sets.push_back(fromRectangle(g, PxPoint::get(tileSize->x, tileSize->y)));
    return combineTileFrames(sets, spacing, border);
}

PxTileFrames::Ref PxTileFrames::combineTileFrames(const std::vector<Ref>& tileSets, const PxPoint::Ref& spacing,
                                                  const PxPoint::Ref& border) {
    // The first frame of the first set that has any fixes the tile size for the whole result; all
    // cells are laid out with it.
    const PxFrame* firstFrame = nullptr;
    for (auto& s : tileSets) {
        if (s && !s->frames.empty()) {
            firstFrame = s->frames.front().get();
            break;
        }
    }
    if (!firstFrame || !firstFrame->sourceSize) return nullptr;
    int32_t tw = whole(firstFrame->sourceSize->x), th = whole(firstFrame->sourceSize->y);
    int32_t sx = spacing ? whole(spacing->x) : 0, sy = spacing ? whole(spacing->y) : 0;
    int32_t bx = border ? whole(border->x) : 0, by = border ? whole(border->y) : 0;
    int64_t cellW = int64_t(tw) + 2 * bx, cellH = int64_t(th) + 2 * by;
    // The cell sizes are divisors below, so they must be positive.
    if (cellW <= 0 || cellH <= 0 || sx < 0 || sy < 0) return nullptr;
    double area = 0;
    for (auto& s : tileSets) {
        // Summed in double, where many large sets cannot overflow an integer.
        if (s) area += double(s->numCols) * s->numRows * double(cellH) * double(cellW);
    }
    // Few tiles wider than tall make the square-root estimate 0 columns; one column still holds them.
    int64_t cols = std::max<int64_t>(1, int64_t(std::sqrt(area) / double(cellW)));
    // The layout aims at a square and rounds rows up so every tile has a cell. Ten tiles of 16
    // with border 1 have cells of 18: area 3240, root about 56.9, so 3 columns, and 3240 / (3 *
    // 324) rounds up to 4 rows.
    int64_t rows = std::max<int64_t>(1, int64_t(std::ceil(area / (double(cols) * double(cellW) * double(cellH)))));
    // Spacing lies only between cells: 3 columns of 18 with spacing 2 are 3 * 18 + 2 * 2 = 58
    // pixels wide.
    int64_t width = cols * cellW + (cols - 1) * sx, height = rows * cellH + (rows - 1) * sy;
    // The bitmap refuses sizes beyond its limits with an error.
    auto bitmap = rt::make<gfx::BitmapData>(int(std::min<int64_t>(width, INT32_MAX)),
                                            int(std::min<int64_t>(height, INT32_MAX)), true, 0);
    PxGraphic::Ref graphic = BitmapFrontEnd::instance().addBitmap(bitmap, false);
    auto combined = rt::make<PxTileFrames>(graphic.get());
    combined->region = PxRect::get(0, 0, double(width), double(height));
    combined->atlasFrame = nullptr;
    combined->tileSize = PxPoint::get(tw, th);
    combined->tileSpacing = PxPoint::get(sx, sy);
    combined->numCols = int32_t(cols);
    combined->numRows = int32_t(rows);
    // Points at the tile's picture, not its cell, so it starts inset by the border; the wrap below
    // returns to the same inset.
    gfx::Point position(bx, by);
    filledOrDiscarded(combined, [&](PxTileFrames& c) {
        for (auto& s : tileSets) {
            if (!s) continue;
            // A copy of the list: painting never changes it, but a set may be this very bitmap's user.
            std::vector<PxFrame::Ref> frames = s->frames;
            for (auto& f : frames) {
                if (!f) continue;
                f->paint(bitmap, &position, true);
                c.addAtlasFrame(PxRect::get(position.x, position.y, tw, th), PxPoint::get(tw, th), PxPoint::get(0, 0));
                // Steps over the tile, its two borders and one spacing. With tile 16, border 1 and
                // spacing 2 the positions are 1, 21 and 41; the next, 61, is past the width of 58
                // and starts a new row.
                position.x += sx + 2 * bx + tw;
                if (position.x >= bitmap->get_width()) {
                    position.x = bx;
                    position.y += sy + 2 * by + th;
                }
            }
        }
    });
    // Must follow the painting of all tiles, since it fills the borders by reading the tiles' edge
    // pixels from the bitmap.
    copyBorderPixels(*bitmap, tw, th, sx, sy, bx, by, int32_t(cols), int32_t(rows));
    return combined;
}

// ---- Lookup

PxTileFrames::Ref PxTileFrames::findFrame(PxGraphic* graphic, const PxPoint::Ref& tileSize, const PxRect::Ref& region,
                                          const PxFrame::Ref& atlasFrame, const PxPoint::Ref& tileSpacing,
                                          const PxPoint::Ref& border) {
    if (!graphic || !tileSize) return nullptr;
    // A copy: nothing a lookup calls adds collections, but the list belongs to the graphic.
    PxGraphic::CollectionList list = graphic->getFramesCollections(PxFrameCollectionType::TILES());
    for (auto& c : list) {
        auto* tiles = dynamic_cast<PxTileFrames*>(c.get());
        // The first match in the graphic's list wins. The returned reference keeps the grid alive
        // after the copied list is gone.
        if (tiles && tiles->equals(tileSize, region, atlasFrame, tileSpacing, border)) return Ref(tiles);
    }
    return nullptr;
}

bool PxTileFrames::equals(const PxPoint::Ref& size, const PxRect::Ref& regionArg, const PxFrame::Ref& frameArg,
                          const PxPoint::Ref& spacingArg, const PxPoint::Ref& borderArg) const {
    // Grids made by fromFrames() have neither, and so does a destroyed grid; neither kind may be
    // reused.
    if (!region && !atlasFrame) return false;
    if (!size) return false;
    double rx = 0, ry = 0, rw = 0, rh = 0;
    const PxRect* r = regionArg.get();
    // A given frame overrides the region argument. With no rectangle from either, the request
    // means the whole graphic from (0, 0).
    if (frameArg) r = frameArg->frame.get();
    if (r) {
        rx = r->x, ry = r->y, rw = r->width, rh = r->height;
    } else {
        PxGraphic* g = parent.get();
        rw = g ? g->width : 0;
        rh = g ? g->height : 0;
    }
    // The atlas frame must be the same object: a grid cut from a frame never answers a request for
    // a plain region, even where the rectangles agree.
    if (atlasFrame.get() != frameArg.get()) return false;
    if (!region || !tileNear(region->x, rx) || !tileNear(region->y, ry) || !tileNear(region->width, rw) ||
        !tileNear(region->height, rh)) {
        return false;
    }
    if (!samePoint(tileSize.get(), size->x, size->y)) return false;
    // A missing spacing or border in the request counts as (0, 0), so leaving it out and passing
    // zeros find the same grid.
    if (!samePoint(tileSpacing.get(), spacingArg ? spacingArg->x : 0, spacingArg ? spacingArg->y : 0)) return false;
    return samePoint(border.get(), borderArg ? borderArg->x : 0, borderArg ? borderArg->y : 0);
}

PxFrame::Ref PxTileFrames::getByTilePosition(int32_t column, int32_t row) const {
    // Tiles are stored row by row: column 2 of row 1 in a grid 4 wide is index 1 * 4 + 2 = 6. The
    // row is widened first so the product cannot overflow, and an index outside the list gives
    // null.
    int64_t index = int64_t(row) * numCols + column;
    if (index < 0 || index >= int64_t(frames.size())) return nullptr;
    return frames[size_t(index)];
}

// ---- Borders

PxFramesCollection::Ref PxTileFrames::addBorder(const PxPoint::Ref& b) {
    if (!b || !border || !tileSize) return nullptr;
    // Borders add up while tiles shrink on both sides: a grid with border 1 and tiles of 18, given
    // 2 more, gets border 3 and tiles of 18 - 4 = 14. This grid itself is not changed.
    PxPoint::Ref total = PxPoint::get(border->x + b->x, border->y + b->y);
    PxPoint::Ref size = PxPoint::get(tileSize->x - 2 * b->x, tileSize->y - 2 * b->y);
    if (auto found = findFrame(parent.get(), size, region, nullptr, tileSpacing, total)) {
        // On a hit no new grid takes these two points over, so they are released here.
        size->put();
        total->put();
        return found;
    }
    auto bordered = rt::make<PxTileFrames>(parent.get(), total);
    // Region and spacing are copied because each grid calls put() on its own in destroy(); sharing
    // one object would release it twice.
    bordered->region = region ? PxRect::get(region->x, region->y, region->width, region->height) : nullptr;
    bordered->atlasFrame = atlasFrame;
    bordered->tileSize = size;
    bordered->tileSpacing = tileSpacing ? PxPoint::get(tileSpacing->x, tileSpacing->y) : PxPoint::get(0, 0);
    bordered->numRows = numRows;
    bordered->numCols = numCols;
    // The loop walks a copy of the list, so it does not depend on this grid's list staying
    // unchanged while the new frames are made.
    std::vector<PxFrame::Ref> source = frames;
    return filledOrDiscarded(bordered, [&](PxTileFrames& t) {
        for (auto& f : source)
            if (f) t.pushFrame(f->setBorderTo(b));
    });
}

// ---- Bitmap helpers

rt::Ref<gfx::BitmapData> PxTileFrames::addSpacesAndBorders(const gfx::BitmapData& bitmap, const PxPoint::Ref& frameSize,
                                                           const PxPoint::Ref& frameSpacing,
                                                           const PxPoint::Ref& frameBorder, const PxRect::Ref& region) {
    double rx = region ? region->x : 0, ry = region ? region->y : 0;
    double rw = region ? region->width : bitmap.get_width(), rh = region ? region->height : bitmap.get_height();
    int32_t fw = frameSize ? whole(frameSize->x) : 0, fh = frameSize ? whole(frameSize->y) : 0;
    // Negative spacing or border counts as 0, so tiles in the result never overlap.
    int32_t sx = frameSpacing ? std::max(0, whole(frameSpacing->x)) : 0;
    int32_t sy = frameSpacing ? std::max(0, whole(frameSpacing->y)) : 0;
    int32_t bx = frameBorder ? std::max(0, whole(frameBorder->x)) : 0;
    int32_t by = frameBorder ? std::max(0, whole(frameBorder->y)) : 0;
    // Only whole tiles are copied; a missing or non-positive tile size gives none. A region 70
    // wide with tiles of 16 has 4 columns, and the last 6 pixels are not copied.
    int64_t cols = fw > 0 ? int64_t(rw / fw) : 0, rows = fh > 0 ? int64_t(rh / fh) : 0;
    cols = std::max<int64_t>(cols, 0);
    rows = std::max<int64_t>(rows, 0);
    auto extent = [](double size, int64_t n, int32_t space, int32_t border) {
        // Grows the full region size, leftover included: 70 pixels, 4 tiles, spacing 2 and border
        // 1 give 70 + 3 * 2 + 2 * 4 * 1 = 84.
        double e = size + double(std::max<int64_t>(n - 1, 0)) * space + 2.0 * double(n) * border;
        // Stopping one above the limit keeps the conversion to int in range and still leaves a
        // size the bitmap refuses.
        return int(std::clamp(e, 0.0, double(gfx::BitmapData::kMaxSide) + 1));
    };
    // Oversized results are refused by the bitmap with an error.
    auto result = rt::make<gfx::BitmapData>(extent(rw, cols, sx, bx), extent(rh, rows, sy, by), true, 0);
    gfx::Rectangle src(0, 0, fw, fh);
    gfx::Point dst;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < cols; ++c) {
            // Source tiles touch each other, while the destination step adds spacing and two
            // borders: with tile 16, spacing 2 and border 1, column 2 is read from 32 and written
            // at 41.
            src.x = rx + double(c * fw);
            src.y = ry + double(r * fh);
            dst.x = double(c * (fw + sx + 2 * bx) + bx);
            dst.y = double(r * (fh + sy + 2 * by) + by);
            result->copyPixels(bitmap, src, dst);
        }
    }
    if (bx > 0 || by > 0) copyBorderPixels(*result, fw, fh, sx, sy, bx, by, int32_t(cols), int32_t(rows));
    return result;
}

void PxTileFrames::copyBorderPixels(gfx::BitmapData& bitmap, int32_t tw, int32_t th, int32_t sx, int32_t sy, int32_t bx,
                                    int32_t by, int32_t columns, int32_t rows) {
    if (tw <= 0 || th <= 0) return;
    gfx::Rectangle src;
    gfx::Point dst;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // The top left pixel of the tile's picture, inside its border. Spacing enters only
            // this step, so the gaps between cells are left as they were.
            double x = double(c) * (tw + sx + 2 * bx) + bx, y = double(r) * (th + sy + 2 * by) + by;
            // Columns first, then whole rows (corners included) from the widened tile.
            for (int32_t k = 0; k < bx; ++k) {
                // The tile's outermost column is repeated outward: for x = 21, width 16 and border
                // 2, column 21 goes to 20 and 19, and column 36 to 37 and 38. Source and target
                // never overlap, so copying within one bitmap is fine.
                src = gfx::Rectangle(x, y, 1, th);
                dst = gfx::Point(x - 1 - k, y);
                bitmap.copyPixels(bitmap, src, dst);
                src = gfx::Rectangle(x + tw - 1, y, 1, th);
                dst = gfx::Point(x + tw + k, y);
                bitmap.copyPixels(bitmap, src, dst);
            }
            for (int32_t k = 0; k < by; ++k) {
                // The strip is wider than the tile by the border on each side, so it picks up the
                // side columns just filled and carries them into the corners. Running this loop
                // first would leave the corners empty.
                src = gfx::Rectangle(x - bx, y, tw + 2 * bx, 1);
                dst = gfx::Point(x - bx, y - 1 - k);
                bitmap.copyPixels(bitmap, src, dst);
                src = gfx::Rectangle(x - bx, y + th - 1, tw + 2 * bx, 1);
                dst = gfx::Point(x - bx, y + th + k);
                bitmap.copyPixels(bitmap, src, dst);
            }
        }
    }
}

// ---- Release

void PxTileFrames::destroy() {
    // Fields are set to null after put(), so a second call does not release them again. The atlas
    // frame is only let go, as it belongs to another collection.
    PxFramesCollection::destroy();
    atlasFrame = nullptr;
    if (region) region->put();
    region = nullptr;
    if (tileSize) tileSize->put();
    tileSize = nullptr;
    if (tileSpacing) tileSpacing->put();
    tileSpacing = nullptr;
}

// ---- Access by name

namespace {
template <class T>
rt::Ref<T> refArg(rt::Args a, size_t i) {
    // An argument that was not passed becomes a null reference, which the makers treat like their
    // default, so scripts may leave out trailing arguments.
    return rt::Ref<T>(i < a.size() ? a[i].as<T>() : nullptr);
}
std::vector<rt::Value> valuesArg(rt::Args a, size_t i) {
    std::vector<rt::Value> out;
    // Anything but an array gives an empty list. The items are copied, so later changes to the
    // script's array do not reach the maker.
    if (auto* arr = rt::argAt(a, i).array()) out.assign(arr->items.begin(), arr->items.end());
    return out;
}
}  // namespace

RT_REGISTER_CLASS(PxTileFrames, "px.graphics.frames.PxTileFrames", PxFramesCollection) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // Builds an empty grid with no layout; equals() rejects it until at least a region or an
        // atlas frame is set.
        return rt::make<PxTileFrames>(refArg<PxGraphic>(a, 0).get(), refArg<PxPoint>(a, 1));
    });
    b.field("atlasFrame", &PxTileFrames::atlasFrame).field("region", &PxTileFrames::region);
    b.field("tileSize", &PxTileFrames::tileSize).field("tileSpacing", &PxTileFrames::tileSpacing);
    b.field("numRows", &PxTileFrames::numRows).field("numCols", &PxTileFrames::numCols);
    b.rawStaticMethod("fromGraphic", [](rt::Args a) {
        return rt::Value(PxTileFrames::fromGraphic(refArg<PxGraphic>(a, 0).get(), refArg<PxPoint>(a, 1),
                                                   refArg<PxRect>(a, 2), refArg<PxPoint>(a, 3)));
    });
    b.rawStaticMethod("fromRectangle", [](rt::Args a) {
        return rt::Value(PxTileFrames::fromRectangle(rt::argAt(a, 0), refArg<PxPoint>(a, 1), refArg<PxRect>(a, 2),
                                                     refArg<PxPoint>(a, 3)));
    });
    b.rawStaticMethod("fromFrame", [](rt::Args a) {
        return rt::Value(PxTileFrames::fromFrame(refArg<PxFrame>(a, 0), refArg<PxPoint>(a, 1), refArg<PxPoint>(a, 2)));
    });
    b.rawStaticMethod("fromFrames", [](rt::Args a) {
        std::vector<PxFrame::Ref> frames;
        // Null entries are kept: fromFrames() then refuses the whole list, whereas
        // combineTileFrames() below merely skips a null set.
        for (auto& v : valuesArg(a, 0)) frames.emplace_back(v.as<PxFrame>());
        return rt::Value(PxTileFrames::fromFrames(frames));
    });
    b.rawStaticMethod("fromAtlasByPrefix", [](rt::Args a) {
        return rt::Value(
            PxTileFrames::fromAtlasByPrefix(refArg<PxFramesCollection>(a, 0).get(), rt::argAt(a, 1).toString()));
    });
    b.rawStaticMethod("fromBitmapAddSpacesAndBorders", [](rt::Args a) {
        return rt::Value(PxTileFrames::fromBitmapAddSpacesAndBorders(rt::argAt(a, 0), refArg<PxPoint>(a, 1),
                                                                     refArg<PxPoint>(a, 2), refArg<PxPoint>(a, 3),
                                                                     refArg<PxRect>(a, 4)));
    });
    b.rawStaticMethod("fromFrameAddSpacesAndBorders", [](rt::Args a) {
        return rt::Value(PxTileFrames::fromFrameAddSpacesAndBorders(refArg<PxFrame>(a, 0), refArg<PxPoint>(a, 1),
                                                                    refArg<PxPoint>(a, 2), refArg<PxPoint>(a, 3)));
    });
    b.rawStaticMethod("combineTileSets", [](rt::Args a) {
        return rt::Value(PxTileFrames::combineTileSets(valuesArg(a, 0), refArg<PxPoint>(a, 1), refArg<PxPoint>(a, 2),
                                                       refArg<PxPoint>(a, 3)));
    });
    b.rawStaticMethod("combineTileFrames", [](rt::Args a) {
        std::vector<PxTileFrames::Ref> sets;
        for (auto& v : valuesArg(a, 0)) sets.emplace_back(v.as<PxTileFrames>());
        return rt::Value(PxTileFrames::combineTileFrames(sets, refArg<PxPoint>(a, 1), refArg<PxPoint>(a, 2)));
    });
    b.rawStaticMethod("findFrame", [](rt::Args a) {
        return rt::Value(PxTileFrames::findFrame(refArg<PxGraphic>(a, 0).get(), refArg<PxPoint>(a, 1),
                                                 refArg<PxRect>(a, 2), refArg<PxFrame>(a, 3), refArg<PxPoint>(a, 4),
                                                 refArg<PxPoint>(a, 5)));
    });
    b.rawMethod("equals", [](PxTileFrames& t, rt::Args a) {
        return rt::Value(t.equals(refArg<PxPoint>(a, 0), refArg<PxRect>(a, 1), refArg<PxFrame>(a, 2),
                                  refArg<PxPoint>(a, 3), refArg<PxPoint>(a, 4)));
    });
    b.method("getByTilePosition", &PxTileFrames::getByTilePosition);
}

}  // namespace px
