// The drawing tile map: graphics, tile objects, grid lookups, rays, the collision walk, drawing.
//
// Sections: construction and graphics; grid lookups; rays; collision walk; drawing; access by name.
#include "px/tile/PxTilemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "px/PxCamera.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/math/PxMatrix.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

// ---- construction and graphics ----------------------------------------------------------------

PxTilemap::PxTilemap() : scale(rt::make<PxPoint>(1, 1)) {}

// Destroys the tile objects before dropping them, so a tile still held elsewhere no longer points
// at this map.
void PxTilemap::destroy() {
    for (auto& tile : _tileObjects) {
        if (tile) tile->destroy();
    }
    _tileObjects.clear();
    frames = nullptr;
    // Gives back the one use taken in cacheGraphics().
    if (graphic) graphic->decrementUseCount();
    graphic = nullptr;
    shader = nullptr;
    PxBaseTilemap::destroy();
}

// Every check throws before a member is assigned, so a refused graphic leaves the map with its
// former graphic, frames and tile size.
void PxTilemap::cacheGraphics(int32_t width, int32_t height, const rt::Value& tileGraphic) {
    if (tileGraphic.isNull()) rt::throwError("Tile map graphic is missing");
    if (width < 0 || height < 0) {
        rt::throwError("Tile size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
    }
    PxGraphic::Ref g = BitmapFrontEnd::instance().add(tileGraphic, false);
    if (!g) rt::throwError("Tile map graphic could not be loaded: " + tileGraphic.toString());
    // Square tiles as high as the graphic unless told otherwise.
    if (width == 0) width = g->height;
    // With both sizes 0, a 128 x 16 graphic gives 16 x 16 tiles. After this line the height can be
    // 0 only if the width is, so the next test looks for zero in the width alone.
    if (height == 0) height = width;
    if (width == 0 || width > g->width || height > g->height) {
        rt::throwError("Tile size " + std::to_string(width) + " x " + std::to_string(height) +
                       " does not fit the tile graphic (" + std::to_string(g->width) + " x " +
                       std::to_string(g->height) + ")");
    }
    rt::Ref<PxTileFrames> cut = PxTileFrames::fromGraphic(g.get(), PxPoint::get(width, height));
    // Values below _startingIndex count as valid though they have no frame: 8 frames with a
    // starting index of 1 allow values 0 to 8, and 9 is refused.
    const int64_t tiles = int64_t(cut ? cut->get_numFrames() : 0) + _startingIndex;
    // Every value must name a tile: a value past the graphic is refused before anything changes.
    for (size_t i = 0; i < _data.size(); ++i) {
        if (_data[i] < tiles) continue;
        // At least 1, so that building the message cannot divide by zero. In a map 10 wide, entry
        // 23 is reported as row 2, column 3.
        const int32_t w = std::max(widthInTiles, 1);
        rt::throwError("Tile " + std::to_string(_data[i]) + " at row " + std::to_string(int64_t(i) / w) + ", column " +
                       std::to_string(int64_t(i) % w) + " is past the tile graphic's " + std::to_string(tiles) +
                       " tiles");
    }
    // Loading the same graphic again leaves the count alone, so the map holds exactly one use
    // however often it is reloaded.
    if (graphic != g) {
        g->incrementUseCount();
        if (graphic) graphic->decrementUseCount();
        graphic = g;
    }
    frames = cut;
    tileWidth = width;
    tileHeight = height;
}

// The position in _tileObjects is the tile value, which tileFor() relies on. Frames must already
// be cut, and _startingIndex, _drawIndex and _collideIndex set, because they are baked into the
// tiles here.
void PxTilemap::initTileObjects() {
    for (auto& tile : _tileObjects) {
        if (tile) tile->destroy();
    }
    _tileObjects.clear();
    const int32_t count = (frames ? frames->get_numFrames() : 0) + _startingIndex;
    _tileObjects.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto tile = rt::make<PxTile>(this, i, scaledTileWidth(), scaledTileHeight(), i >= _drawIndex,
                                     i >= _collideIndex ? allowCollisions : PxSide::NONE);
        // With a starting index of 1, value 3 gets frame 2, while value 0 gets no frame and is
        // never drawn.
        const int32_t f = i - _startingIndex;
        if (f >= 0) tile->frame = frames->frames[size_t(f)];
        _tileObjects.push_back(tile);
    }
}

// The getters compute the size from grid, tile size and scale, so those must be set before this
// hands the result to the setters.
void PxTilemap::computeDimensions() {
    set_width(get_width());
    set_height(get_height());
}

void PxTilemap::updateMap() {
    dirty = true;
}

// Empty because draw() looks up each cell's value and tile object anew, so a changed cell needs no
// work here.
void PxTilemap::updateTile(int32_t) {}

void PxTilemap::setDirty(bool value) {
    dirty = value;
}

// ---- grid lookups -----------------------------------------------------------------------------

int32_t PxTilemap::tileIndexAt(double worldX, double worldY) const {
    const double tw = scaledTileWidth(), th = scaledTileHeight();
    // Written as a negated test so that NaN is turned away along with zero.
    if (!(tw > 0) || !(th > 0)) return -1;
    const double column = std::floor((worldX - x) / tw), row = std::floor((worldY - y) / th);
    // The range is checked on doubles before the casts, so a far-off or NaN position cannot
    // overflow an integer. With 16-pixel tiles in a map 10 wide at the origin, point 40, 20 is
    // column 2, row 1, index 12.
    if (!(column >= 0 && column < widthInTiles && row >= 0 && row < heightInTiles)) return -1;
    const int64_t index = int64_t(row) * widthInTiles + int64_t(column);
    return index < int64_t(_data.size()) ? int32_t(index) : -1;
}

int32_t PxTilemap::getTileIndexByCoords(const PxPoint::Ref& coord) {
    if (!coord) return -1;
    const int32_t index = tileIndexAt(coord->x, coord->y);
    coord->putWeak();
    return index;
}

// Null for an index outside the grid. In a map 10 wide at the origin with 16-pixel tiles, index 12
// gives 40, 24 as its midpoint, or 32, 16 as its corner.
PxPoint::Ref PxTilemap::getTileCoordsByIndex(int32_t index, bool midpoint) {
    if (index < 0 || size_t(index) >= _data.size() || widthInTiles <= 0) return nullptr;
    const double tw = scaledTileWidth(), th = scaledTileHeight();
    const double px = x + (index % widthInTiles) * tw + (midpoint ? tw * 0.5 : 0);
    const double py = y + (index / widthInTiles) * th + (midpoint ? th * 0.5 : 0);
    return PxPoint::get(px, py);
}

// Cells outside the grid count as open, which lets ray() ask about neighbours beyond the border.
bool PxTilemap::collidesAt(int32_t column, int32_t row) const {
    if (column < 0 || column >= widthInTiles || row < 0 || row >= heightInTiles) return false;
    return getTileCollisions(getTileByIndex(row * widthInTiles + column)) > 0;
}

// ---- rays -------------------------------------------------------------------------------------

bool PxTilemap::ray(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result) {
    // True means nothing blocks. That is also the answer for missing points, a map without size or
    // coordinates that are not finite, and `result` is then left untouched.
    if (!start || !end) return true;
    // Copied out before putWeak() gives the points up; nothing below reads them again.
    const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
    start->putWeak();
    end->putWeak();
    const double tw = scaledTileWidth(), th = scaledTileHeight();
    if (!(tw > 0) || !(th > 0) || widthInTiles <= 0 || heightInTiles <= 0) return true;

    // In tile units from the map's corner; t runs from 0 at the start to 1 at the end.
    const double ax = (sx - x) / tw, ay = (sy - y) / th;
    const double dx = (ex - x) / tw - ax, dy = (ey - y) / th - ay;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(dx) || !std::isfinite(dy)) return true;

    // Clip the segment to the map's area, so the walk never leaves the grid.
    double t0 = 0, t1 = 1;
    // Handles one edge of the map: p is the speed out through that edge, q how far inside it the
    // start lies. A negative p means the segment is coming in and raises t0; a positive p means it
    // is going out and lowers t1; p of 0 runs parallel and passes only if inside. A start 2 tiles
    // left of the map with dx = 8 gives p = -8, q = -2, so t0 becomes 0.25.
    auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!clip(-dx, ax) || !clip(dx, widthInTiles - ax) || !clip(-dy, ay) || !clip(dy, heightInTiles - ay)) {
        return true;
    }

    auto blockedAt = [&](double t) {
        if (result) result->set(x + (ax + t * dx) * tw, y + (ay + t * dy) * th);
        return false;
    };
    // The clamp matters on the far border: a ray entering a 10-wide map at its right edge has
    // floor(10) = 10 and must start in column 9.
    int32_t column = std::clamp(int32_t(std::floor(ax + t0 * dx)), 0, widthInTiles - 1);
    int32_t row = std::clamp(int32_t(std::floor(ay + t0 * dy)), 0, heightInTiles - 1);
    const int32_t stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int32_t stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // deltaX is the share of t that one column takes, nextX the t of the next column border. With
    // ax = 0.5 and dx = 4 they are 0.25 and 0.125. Going left, the next border is the column's own
    // left edge, hence no + 1 there. An axis that does not move gets infinity and is never chosen.
    const double deltaX = stepX ? std::fabs(1 / dx) : inf, deltaY = stepY ? std::fabs(1 / dy) : inf;
    double nextX = stepX > 0 ? (column + 1 - ax) / dx : stepX < 0 ? (column - ax) / dx : inf;
    double nextY = stepY > 0 ? (row + 1 - ay) / dy : stepY < 0 ? (row - ay) / dy : inf;
    double t = t0;
    // Each turn moves at least one cell in a fixed direction, so the walk ends well within this
    // count.
    for (int64_t guard = int64_t(widthInTiles) + heightInTiles + 2; guard > 0; --guard) {
        // If the first cell already collides, `result` is the start itself, or the point where the
        // segment enters the map.
        if (collidesAt(column, row)) return blockedAt(t);
        // A segment that ends exactly on a border stops here, without testing the cell beyond it.
        if (std::min(nextX, nextY) >= t1) break;
        if (nextX < nextY) {
            t = nextX, nextX += deltaX, column += stepX;
        } else if (nextY < nextX) {
            t = nextY, nextY += deltaY, row += stepY;
        } else {
            // Exactly through a corner: a colliding cell on either side blocks.
            t = nextX;
            if (collidesAt(column + stepX, row) || collidesAt(column, row + stepY)) return blockedAt(t);
            nextX += deltaX, nextY += deltaY, column += stepX, row += stepY;
        }
        if (column < 0 || column >= widthInTiles || row < 0 || row >= heightInTiles) break;
    }
    return true;
}

bool PxTilemap::rayStep(const PxPoint::Ref& start, const PxPoint::Ref& end, const PxPoint::Ref& result,
                        double resolution) {
    if (!start || !end) return true;
    const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
    start->putWeak();
    end->putWeak();
    // Zero, negative, NaN and infinite resolutions fall back to one test per smaller tile side.
    // With 16 x 8 tiles, a resolution of 2 tests every 4 pixels.
    if (!(resolution > 0) || !std::isfinite(resolution)) resolution = 1;
    const double step = std::min(scaledTileWidth(), scaledTileHeight()) / resolution;
    if (!(step > 0)) return true;
    const double length = std::hypot(ex - sx, ey - sy);
    if (!std::isfinite(length)) return true;
    // Bounded, so a huge resolution or a far end cannot stall the caller.
    const double steps = std::clamp(std::ceil(length / step), 1.0, double(1 << 20));
    // At least 1, so a segment of no length still tests its point and t never becomes 0 / 0. A
    // length of 100 with a step of 16 gives 7 steps and 8 tested points, both ends included.
    const int32_t count = rt::toInt(steps);
    for (int32_t k = 0; k <= count; ++k) {
        const double t = double(k) / count;
        const double px = sx + (ex - sx) * t, py = sy + (ey - sy) * t;
        const int32_t index = tileIndexAt(px, py);
        // The point reported is the sample that hit, which may lie well inside the cell, and a
        // corner clipped between two samples goes unnoticed; ray() gives the exact entry.
        if (index >= 0 && getTileCollisions(_data[size_t(index)]) > 0) {
            if (result) result->set(px, py);
            return false;
        }
    }
    return true;
}

// ---- collision walk ---------------------------------------------------------------------------

bool PxTilemap::overlapsWithCallback(PxObject* object, const std::function<bool(PxObject*, PxObject*)>& callback,
                                     bool flipCallbackParams, PxPoint* position) {
    if (!object || _data.empty()) return false;
    const double tw = scaledTileWidth(), th = scaledTileHeight();
    if (!(tw > 0) || !(th > 0)) return false;
    // Both are held for the whole walk, since a callback may drop the last other reference to the
    // map or the object.
    rt::Ref<PxTilemap> self(this);
    rt::Ref<PxObject> other(object);
    // A given position replaces the map's own for this test only; the map itself is not moved.
    const double mapX = position ? position->x : x, mapY = position ? position->y : y;
    // How far the map moved this step, so its tiles move with it for the separation.
    const double mapDX = last ? x - last->x : 0, mapDY = last ? y - last->y : 0;
    // Read once, so the cells visited and the plain overlap test keep to the box the object had on
    // entry, even after a callback has moved it.
    const double ox = object->x, oy = object->y, ow = object->get_width(), oh = object->get_height();
    double left = ox, top = oy, right = ox + ow, bottom = oy + oh;
    // Widens the range to the path of the last step, so a fast object cannot skip a wall. A
    // 10-wide object that went from x = 0 to 40 covers 0 to 50, which is columns 0 to 3 of
    // 16-pixel tiles.
    if (callback && object->last) {
        left = std::min(left, object->last->x);
        top = std::min(top, object->last->y);
        right = std::max(right, object->last->x + ow);
        bottom = std::max(bottom, object->last->y + oh);
    }
    // Bounds are clamped to the grid as doubles before they are cast. A right edge at 32 with
    // 16-pixel tiles still takes in column 2, although the object only touches it.
    const double c0 = std::max(std::floor((left - mapX) / tw), 0.0);
    const double c1 = std::min(std::floor((right - mapX) / tw), double(widthInTiles - 1));
    const double r0 = std::max(std::floor((top - mapY) / th), 0.0);
    const double r1 = std::min(std::floor((bottom - mapY) / th), double(heightInTiles - 1));
    if (!(c0 <= c1) || !(r0 <= r1)) return false;

    bool results = false;
    for (int32_t row = int32_t(r0); row <= int32_t(r1); ++row) {
        for (int32_t column = int32_t(c0); column <= int32_t(c1); ++column) {
            const int32_t index = row * widthInTiles + column;
            // Cells with the same value share this object, so its position and mapIndex hold only
            // until the next such cell. The reference keeps it alive if a callback replaces the
            // map's tiles.
            rt::Ref<PxTile> tile(tileFor(getTileByIndex(index)));
            // A tile that collides on no side is still visited when it has a callback of its own.
            if (!tile || (tile->allowCollisions == PxSide::NONE && !tile->callbackFunction)) continue;
            tile->x = mapX + column * tw;
            tile->y = mapY + row * th;
            tile->set_width(tw);
            tile->set_height(th);
            // If the map moved 3 to the right and the tile now stands at 64, its last x becomes
            // 61, so the separation sees the tile's movement as the map's.
            if (tile->last) tile->last->set(tile->x - mapDX, tile->y - mapDY);
            tile->mapIndex = index;
            // Strict comparisons: an object that merely touches a tile's edge does not overlap it.
            bool overlapFound = ox + ow > tile->x && ox < tile->x + tw && oy + oh > tile->y && oy < tile->y + th;
            // For a colliding tile the callback's answer replaces the box test; a tile without
            // collisions keeps the box test.
            if (tile->allowCollisions != PxSide::NONE && callback) {
                overlapFound = flipCallbackParams ? callback(object, tile.get()) : callback(tile.get(), object);
            }
            if (!overlapFound) continue;
            // Runs after the separating callback, so it sees the object where that left it. The
            // filter decides only whether this callback runs, not whether the tile counts as hit.
            if (tile->callbackFunction && (!tile->filter || rt::ClassInfo::isInstance(object, *tile->filter))) {
                tile->callbackFunction(tile.get(), object);
            }
            // A tile that only has its own callback can fire it without making the walk report a
            // collision.
            if (tile->allowCollisions != PxSide::NONE) results = true;
        }
    }
    return results;
}

// ---- drawing ----------------------------------------------------------------------------------

void PxTilemap::draw() {
    if (_data.empty() || !frames || alpha == 0 || !scale) return;
    const gfx::ColorTransform* transform = nullptr;
    // Untinted, opaque maps pass no transform at all. A color of 0xFF8000 gives multipliers of 1,
    // about 0.502 and 0.
    if (alpha != 1 || (color & 0xFFFFFF) != 0xFFFFFF) {
        drawTransform_.redMultiplier = ((color >> 16) & 0xFF) / 255.0;
        drawTransform_.greenMultiplier = ((color >> 8) & 0xFF) / 255.0;
        drawTransform_.blueMultiplier = (color & 0xFF) / 255.0;
        drawTransform_.alphaMultiplier = alpha;
        transform = &drawTransform_;
    }
    rt::Ref<PxTilemap> self(this);
    rt::Ref<PxCameraList> list = get_cameras();
    for (int32_t i = 0; list && i < list->length(); ++i) {
        rt::Ref<PxCameraBase> camera(PxCameraBase::fromObject(list->items[size_t(i)].object()));
        if (!camera || !camera->visible || !camera->exists) continue;
        drawOn(camera.get(), transform);
        // Checked again after each camera, so the loop ends if the grid or the frames went away
        // while drawing.
        if (_data.empty() || !frames) return;
    }
}

void PxTilemap::drawOn(PxCameraBase* camera, const gfx::ColorTransform* transform) {
    const double tw = scaledTileWidth(), th = scaledTileHeight();
    if (!(tw > 0) || !(th > 0) || !_point) return;
    const PxPoint::Ref at = getScreenPosition(_point, camera);
    const double originX = at->x, originY = at->y;
    // Only the cells inside the camera's view; a camera of another kind gets every cell.
    int32_t c0 = 0, c1 = widthInTiles - 1, r0 = 0, r1 = heightInTiles - 1;
    if (auto* view = dynamic_cast<PxCamera*>(camera)) {
        // Limits the value to one cell beyond either end before the cast, so it cannot overflow,
        // yet a map wholly out of view still yields an empty range.
        auto clampTo = [](double v, int32_t last) { return int32_t(std::clamp(v, -1.0, double(last + 1))); };
        // With a view from 0 to 320, a map origin of -40 and 16-pixel tiles, the first column is
        // floor(2.5) = 2 and the last is ceil(22.5) - 1 = 22. The - 1 leaves out a column that
        // starts exactly on the right margin.
        c0 = std::max(c0, clampTo(std::floor((view->get_viewMarginLeft() - originX) / tw), c1));
        c1 = std::min(c1, clampTo(std::ceil((view->get_viewMarginRight() - originX) / tw) - 1, c1));
        r0 = std::max(r0, clampTo(std::floor((view->get_viewMarginTop() - originY) / th), r1));
        r1 = std::min(r1, clampTo(std::ceil((view->get_viewMarginBottom() - originY) / th) - 1, r1));
    }
    const bool round = isPixelPerfectRender(camera);
    // Taken from absolute sizes, so a negative scale draws tiles at its size but does not mirror
    // them.
    const double sx = tileWidth > 0 ? tw / tileWidth : 1, sy = tileHeight > 0 ? th / tileHeight : 1;
    PxMatrix m;
    for (int32_t row = r0; row <= r1; ++row) {
        for (int32_t column = c0; column <= c1; ++column) {
            const int32_t value = getTileByIndex(row * widthInTiles + column);
            if (value < _drawIndex) continue;
            PxTile* tile = tileFor(value);
            if (!tile || !tile->visible || !tile->frame) continue;
            tile->frame->prepareMatrix(m);
            // Scaling must come before the move, because the cell's offset is already in scaled
            // pixels.
            m.scale(sx, sy);
            m.translate(originX + column * tw, originY + row * th);
            // Rounds the final position, not the origin, so fractional tile sizes also land on
            // whole pixels. Floor keeps one direction on both sides of zero: -0.5 becomes -1.
            if (round) {
                m.tx = std::floor(m.tx);
                m.ty = std::floor(m.ty);
            }
            camera->drawPixels(tile->frame.get(), nullptr, m, transform, blend, antialiasing, shader.get());
        }
    }
}

// ---- access by name ---------------------------------------------------------------------------

RT_REGISTER_CLASS(PxTilemap, "px.tile.PxTilemap", PxBaseTilemap) {
    using T = PxTilemap;
    b.constructor<>();
    // Graphic, frames and tile size are read-only by name because cacheGraphics() changes them
    // together with the use count; setting one alone would put them out of step.
    b.readOnly("graphic", &T::graphic);
    b.readOnly("frames", &T::frames);
    b.readOnly("tileWidth", &T::tileWidth);
    b.readOnly("tileHeight", &T::tileHeight);
    b.field("scale", &T::scale);
    b.field("alpha", &T::alpha);
    b.field("color", &T::color);
    b.field("antialiasing", &T::antialiasing);
    b.field("shader", &T::shader);
    b.field("dirty", &T::dirty);
}

}  // namespace px
