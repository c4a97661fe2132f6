// Pixel-perfect overlap tests, camera walls, and line entry and exit of a rectangle.
#include "px/util/PxCollision.h"

#include <cmath>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/tile/PxTileblock.h"
#include "px/util/PxBitmapDataPool.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Accepts null for either argument. The start point is missing here because calcRectEntry has
// already put it back itself.
void putBackAll(const PxRect::Ref& rect, const PxPoint::Ref& end) {
    if (end) end->putWeak();
    if (rect) rect->putWeak();
}
// The pixel test's working rectangles, made once.
struct PixelScratch {
    PxRect::Ref boundsA = rt::make<PxRect>();
    PxRect::Ref boundsB = rt::make<PxRect>();
    PxRect::Ref intersect = rt::make<PxRect>();
};
// A function-local static is built on the first call, so the rectangles do not depend on the order
// in which static objects of other files are initialised.
PixelScratch& scratch() {
    static PixelScratch s;
    return s;
}

// The comparison is exact: an angle of 360 counts as turned and takes the slower path through
// bitmap copies.
bool isTransformed(const PxSprite& s) {
    return s.angle != 0 || s.scale->x != 1 || s.scale->y != 1;
}

// The sprite's frame pixels turned, scaled and centred into a pooled bitmap of its screen bounds.
rt::Ref<gfx::BitmapData> transformedCopy(PxSprite& sprite, gfx::BitmapData& pixels, const PxRect& bounds) {
    // The steps apply in the order written. Moving the origin to (0, 0) first makes the turn act
    // about it; without that the frame would swing about its top left corner. The last step puts
    // the origin in the middle of the copy.
    gfx::Matrix m;
    m.translate(-sprite.origin->x, -sprite.origin->y);
    m.rotate(sprite.angle * M_PI / 180);
    m.scale(sprite.scale->x, sprite.scale->y);
    m.translate(bounds.width * 0.5, bounds.height * 0.5);
    // Sizes are floored, so bounds 20.7 wide give 20 columns. The bitmap is on loan, and the
    // caller has to put it back.
    auto copy = PxBitmapDataPool::get(rt::floorToInt(bounds.width), rt::floorToInt(bounds.height), true, 0, false);
    copy->draw(pixels, &m, nullptr, gfx::BlendMode::NORMAL, nullptr, false);
    return copy;
}

uint32_t alphaAt(const gfx::BitmapData& bitmap, int32_t x, int32_t y) {
    return bitmap.getPixel32(x, y) >> 24;
}

}  // namespace

bool PxCollision::pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance, PxCameraBase* camera) {
    if (!contact || !target) rt::throwError(rt::kNullObjectReference);
    PixelScratch& s = scratch();
    const bool transformed = isTransformed(*contact) || isTransformed(*target);
    contact->getScreenBounds(s.boundsA, camera);
    target->getScreenBounds(s.boundsB, camera);
    s.intersect->set(0, 0, 0, 0);
    s.boundsA->intersection(s.boundsB, s.intersect);
    // An overlap under one pixel holds nothing to compare. Written as a negated >=, the test also
    // rejects NaN sizes, which a plain < 1 would let through.
    if (!(s.intersect->width >= 1) || !(s.intersect->height >= 1)) return false;

    // Where the overlap starts inside each sprite's bounds.
    const int32_t ax = rt::toInt(s.intersect->x - s.boundsA->x), ay = rt::toInt(s.intersect->y - s.boundsA->y);
    const int32_t bx = rt::toInt(s.intersect->x - s.boundsB->x), by = rt::toInt(s.intersect->y - s.boundsB->y);

    contact->drawFrame(true);
    target->drawFrame(true);
    rt::Ref<gfx::BitmapData> pixelsA = contact->framePixels, pixelsB = target->framePixels;
    if (!pixelsA || !pixelsB) return false;
    const int32_t w = rt::toInt(s.intersect->width), h = rt::toInt(s.intersect->height);
    // Both sprites are copied even if just one is transformed, so the offsets above index two
    // bitmaps laid out like their screen bounds.
    if (transformed) {
        pixelsA = transformedCopy(*contact, *pixelsA, *s.boundsA);
        pixelsB = transformedCopy(*target, *pixelsB, *s.boundsB);
    }

    // Every second pixel first, then the ones between; reads outside a bitmap give 0.
    const int64_t n = int64_t(w) * h;
    // alphaAt is unsigned. Compared in 64 bits, a negative tolerance stays negative and accepts
    // any pixel instead of turning into a huge number.
    const auto tolerance = int64_t(alphaTolerance);
    bool hit = false;
    for (int64_t start = 0; start < 2 && !hit; ++start) {
        // i numbers the overlap row by row. For a 3 by 2 overlap the first pass visits 0, 2 and 4,
        // that is (0,0), (2,0) and (1,1); the second visits 1, 3 and 5.
        for (int64_t i = start; i < n; i += 2) {
            const auto px = int32_t(i % w), py = int32_t(i / w);
            if (alphaAt(*pixelsA, ax + px, ay + py) >= tolerance && alphaAt(*pixelsB, bx + px, by + py) >= tolerance) {
                hit = true;
                break;
            }
        }
    }
    // The search ends with break, not return, so the borrowed copies go back on a hit too. Without
    // a transform these are the sprites' own frame bitmaps, which must not enter the pool.
    if (transformed) {
        PxBitmapDataPool::put(pixelsA);
        PxBitmapDataPool::put(pixelsB);
    }
    return hit;
}

bool PxCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t alphaTolerance) {
    if (!target) rt::throwError(rt::kNullObjectReference);
    if (PxG::renderTile) target->drawFrame(true);
    return target->pixelsOverlapPoint(PxPoint::weak(pointX, pointY), alphaTolerance, nullptr);
}

rt::Ref<PxGroup> PxCollision::createCameraWall(PxCamera* camera, bool placeOutside, int32_t thickness,
                                               bool adjustWorldBounds) {
    if (!camera) rt::throwError(rt::kNullObjectReference);
    const double X = camera->x, Y = camera->y;
    const int32_t W = camera->width, H = camera->height, T = thickness;
    auto block = [](double x, double y, int32_t w, int32_t h) {
        return rt::make<PxTileblock>(rt::floorToInt(x), rt::floorToInt(y), w, h);
    };
    rt::Ref<PxTileblock> left, right, top, bottom;
    if (placeOutside) {
        // Top and bottom cover the corners, so the sides keep the camera's height. For a 320 by
        // 240 camera at (0, 0) and thickness 10, left is 10 by 240 at (-10, 0) and top is 340 by
        // 10 at (-10, -10).
        left = block(X - T, Y, T, H);
        right = block(X + W, Y, T, H);
        top = block(X - T, Y - T, W + 2 * T, T);
        bottom = block(X - T, Y + H, W + 2 * T, T);
        if (adjustWorldBounds) PxG::worldBounds->set(X - T, Y - T, W + 2 * T, H + 2 * T);
    } else {
        // Here the sides are shortened instead: with the same numbers, left is 10 by 220 at (0,
        // 10).
        left = block(X, Y + T, T, H - 2 * T);
        right = block(X + W - T, Y + T, T, H - 2 * T);
        top = block(X, Y, W, T);
        bottom = block(X, Y + H - T, W, T);
        if (adjustWorldBounds) PxG::worldBounds->set(X, Y, W, H);
    }
    auto wall = rt::make<PxTypedGroup<PxTileblock>>();
    for (auto* b : {&left, &right, &top, &bottom}) wall->add(b->get());
    return wall;
}

PxPoint::Ref PxCollision::calcRectEntry(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                        const PxPoint::Ref& result) {
    if (!rect || !start || !end) return nullptr;
    const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
    const double left = rect->x, top = rect->y, right = rect->x + rect->width, bottom = rect->y + rect->height;
    // The coordinates were copied into locals first, because a point put back may be handed out
    // again.
    start->putWeak();

    double ax = 0, ay = 0;
    bool found = true;
    if (left <= sx && sx <= right && top <= sy && sy <= bottom) {
        ax = sx, ay = sy;
    } else if ((sy < top && ey < top) || (sy > bottom && ey > bottom) || (sx > right && ex > right) ||
               (sx < left && ex < left)) {
        found = false;
    } else if (sx == ex) {
        // A vertical line has no slope. The tests above leave only a start above or below the
        // rectangle, which picks the edge.
        ax = sx;
        ay = sy < top ? top : bottom;
    } else {
        // Rectangle (0, 0) sized 10 by 10, from (-2, -8) to (8, 12): m is 2, c is -4, leftY is -4
        // and rightY is 16. The line passes above the left edge, so it enters through the top at x
        // = (0 + 4) / 2 = 2.
        const double m = (sy - ey) / (sx - ex);
        const double c = sy - m * sx;
        const double leftY = m * left + c, rightY = m * right + c;
        if ((leftY < top && rightY < top) || (leftY > bottom && rightY > bottom)) {
            found = false;
        } else if (ex > sx) {
            if (leftY < top) {
                // m cannot be 0 here: leftY and rightY would then be equal, and the miss test
                // would have caught them.
                ax = (top - c) / m, ay = top;
            } else if (leftY > bottom) {
                ax = (bottom - c) / m, ay = bottom;
            } else {
                ax = left, ay = leftY;
            }
        } else if (rightY < top) {
            ax = (top - c) / m, ay = top;
        } else if (rightY > bottom) {
            ax = (bottom - c) / m, ay = bottom;
        } else {
            ax = right, ay = rightY;
        }
    }
    putBackAll(rect, end);
    if (!found) return nullptr;
    if (result) {
        result->set(ax, ay);
        return result;
    }
    return PxPoint::get(ax, ay);
}

PxPoint::Ref PxCollision::calcRectExit(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                       const PxPoint::Ref& result) {
    // An end inside the rectangle therefore comes back as the exit point itself.
    return calcRectEntry(rect, end, start, result);
}

RT_REGISTER_CLASS(PxCollision, "px.util.PxCollision", rt::Object) {
    // Function pointers carry no default arguments, so the trailing defaults are listed again and
    // must match the header.
    b.staticMethod("pixelPerfectCheck", &PxCollision::pixelPerfectCheck, {rt::Value(1), rt::Value()});
    b.staticMethod("pixelPerfectPointCheck", &PxCollision::pixelPerfectPointCheck, {rt::Value(1)});
    b.staticMethod("createCameraWall", &PxCollision::createCameraWall,
                   {rt::Value(true), rt::Value(0), rt::Value(false)});
    b.staticMethod("calcRectEntry", &PxCollision::calcRectEntry, {rt::Value()});
    b.staticMethod("calcRectExit", &PxCollision::calcRectExit, {rt::Value()});
}

}  // namespace px
