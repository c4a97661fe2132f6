/*
 * Works on bitmaps pixel by pixel or strip by strip: blending, comparing, recolouring, and
 * building sheets of spaced frames or of turned copies of a brush. merge, replaceColor and
 * copyBorderPixels change a bitmap they are given, while the sheet builders return a new one.
 * addSpacesAndBorders lays the frames out and then has copyBorderPixels fill the borders, so both
 * must use the same cell arithmetic. generateRotations draws through one shared matrix and
 * overwrites whatever it held.
 */
#include "px/util/PxBitmapDataUtil.h"

#include <algorithm>
#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Deref.h"
#include "runtime/Number.h"

namespace px {

namespace {

constexpr double kPi = 3.141592653589793;


// v truncated and held to lo..hi; NaN gives lo.
int32_t clampTrunc(double v, int32_t lo, int32_t hi) {
    // The negated test is what catches NaN, for which v <= lo would be false. Both bounds are
    // tested before toInt, so only values between them are converted.
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return rt::toInt(v);
}

}  // namespace

// The matrix keeps what its last user left in it, so call identity() before building a transform.
PxMatrix& PxBitmapDataUtil::matrix() {
    // Counted like any object, since scripts may hold it; the class keeps one reference for good.
    static PxMatrix& m = *rt::make<PxMatrix>().detach();
    return m;
}

// The weight runs from 0 (all dest) to 256 (all source). Source 200 and dest 100 at weight 128
// give (25600 + 12800) / 256 = 150. Weights outside that range can give results outside 0..255,
// which merge clamps.
int32_t PxBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t weight) {
    int32_t sum = rt::wrapAdd(rt::wrapMul(source, weight), rt::wrapMul(dest, rt::wrapSub(256, weight)));
    return rt::toInt(double(sum) / 256.0);
}

// Clipping writes to rect and point themselves, so a caller that needs them again must pass
// copies.
void PxBitmapDataUtil::merge(gfx::BitmapData* source, gfx::Rectangle* rect, gfx::BitmapData* dest, gfx::Point* point,
                             int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    gfx::BitmapData& src = rt::deref(source);
    gfx::BitmapData& dst = rt::deref(dest);
    gfx::Rectangle& r = rt::deref(rect);
    gfx::Point& p = rt::deref(point);
    double sw = src.get_width(), sh = src.get_height(), dw = dst.get_width(), dh = dst.get_height();
    if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;
    // Each cut on the near side moves the other rectangle's origin by the same amount, so pixels
    // stay paired. With r.x = -10, width 50 and p.x = -20, the first cut gives r.x = 0, width 40,
    // p.x = -30; the second gives r.x = 30, width 10, p.x = 0. The right edge in the source stays
    // at 40 throughout.
    while (r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0) {
        if (r.x + r.width > sw) r.width = sw - r.x;
        if (r.y + r.height > sh) r.height = sh - r.y;
        if (r.x < 0) {
            p.x -= r.x;
            r.width += r.x;
            r.x = 0;
        }
        if (r.y < 0) {
            p.y -= r.y;
            r.height += r.y;
            r.y = 0;
        }
        // Cutting the source can push the target past the far edge: p.x = 90 with r.x = -20
        // becomes 110, outside a dest 100 wide.
        if (p.x >= dw || p.y >= dh) return;
        if (p.x < 0) {
            r.x -= p.x;
            r.width += p.x;
            p.x = 0;
        }
        if (p.y < 0) {
            r.y -= p.y;
            r.height += p.y;
            p.y = 0;
        }
    }
    // The cuts above can leave a width or height of zero or less, which means there is no overlap.
    if (r.width <= 0 || r.height <= 0) return;
    int32_t rx = rt::roundToInt(r.x), ry = rt::roundToInt(r.y);
    int32_t rw = rt::roundToInt(r.width), rh = rt::roundToInt(r.height);
    int32_t px = rt::roundToInt(p.x), py = rt::roundToInt(p.y);
    auto channel = [](uint32_t s, uint32_t d, int shift, int32_t weight) {
        int32_t v = mergeColorComponent(int32_t((s >> shift) & 0xFF), int32_t((d >> shift) & 0xFF), weight);
        // Clamped before the shift, since a value outside 0..255 would spill into the neighbouring
        // channels.
        return uint32_t(std::clamp(v, 0, 255)) << shift;
    };
    dst.lock();
    for (int32_t i = 0; i < rw; ++i) {
        for (int32_t j = 0; j < rh; ++j) {
            uint32_t s = src.getPixel32(rx + i, ry + j);
            uint32_t d = dst.getPixel32(px + i, py + j);
            dst.setPixel32(
                px + i, py + j,
                channel(s, d, 24, alpha) | channel(s, d, 16, red) | channel(s, d, 8, green) | channel(s, d, 0, blue));
        }
    }
    dst.unlock();
}

// For components in 0..255 the result stays in 0..255, so compare can pack it into one byte: 10
// against 250 is -240, which becomes 16.
int32_t PxBitmapDataUtil::getDiff(int32_t a, int32_t b) {
    int32_t d = rt::wrapSub(a, b);
    return d >= 0 ? d : rt::wrapAdd(256, d);
}

// Gives 0 for equal bitmaps, -3 for different widths, -4 for different heights, else a bitmap of
// the differences. Width is tested first, so 10 x 10 against 20 x 20 gives -3.
rt::Value PxBitmapDataUtil::compare(gfx::BitmapData* bitmap1, gfx::BitmapData* bitmap2) {
    gfx::BitmapData& a = rt::deref(bitmap1);
    gfx::BitmapData& b = rt::deref(bitmap2);
    if (&a == &b) return rt::Value(0);
    if (a.get_width() != b.get_width()) return rt::Value(-3);
    if (a.get_height() != b.get_height()) return rt::Value(-4);
    // Starts fully transparent, so pixels that match can simply be skipped.
    auto result = rt::make<gfx::BitmapData>(a.get_width(), a.get_height(), true, 0u);
    bool differs = false;
    for (int32_t x = 0; x < a.get_width(); ++x) {
        for (int32_t y = 0; y < a.get_height(); ++y) {
            uint32_t p1 = a.getPixel32(x, y), p2 = b.getPixel32(x, y);
            if (p1 == p2) continue;
            differs = true;
            auto diff = [&](int shift) {
                return uint32_t(getDiff(int32_t((p1 >> shift) & 0xFF), int32_t((p2 >> shift) & 0xFF)));
            };
            // A colour difference is shown opaque and hides any alpha difference: 0xFF102030
            // against 0xFF102010 gives 0xFF000020. If alpha alone differs, it becomes the alpha of
            // white: 0x80102030 against 0x40102030 gives 0x40FFFFFF.
            if ((p1 & 0xFFFFFF) != (p2 & 0xFFFFFF)) {
                result->setPixel32(x, y, 0xFF000000u | diff(16) << 16 | diff(8) << 8 | diff(0));
            } else {
                result->setPixel32(x, y, diff(24) << 24 | 0xFFFFFFu);
            }
        }
    }
    return differs ? rt::Value(result) : rt::Value(0);
}

double PxBitmapDataUtil::getMemorySize(gfx::BitmapData* bitmap) {
    gfx::BitmapData& b = rt::deref(bitmap);
    // Four bytes a pixel: 100 x 50 gives 20000.
    return double(rt::wrapMul(rt::wrapMul(b.get_width(), b.get_height()), 4));
}

std::optional<std::vector<rt::Ref<PxPoint>>> PxBitmapDataUtil::replaceColor(gfx::BitmapData* bitmap, int32_t color,
                                                                            int32_t newColor, bool fetchPositions,
                                                                            const rt::Ref<PxRect>& area) {
    gfx::BitmapData& b = rt::deref(bitmap);
    std::optional<std::vector<rt::Ref<PxPoint>>> positions;
    if (fetchPositions) positions.emplace();
    int32_t x0 = 0, y0 = 0, x1 = b.get_width(), y1 = b.get_height();
    if (area) {
        // Only the area's overlap with the bitmap is searched.
        double ax = rt::truncDouble(area->x), ay = rt::truncDouble(area->y);
        x0 = clampTrunc(ax, 0, b.get_width());
        y0 = clampTrunc(ay, 0, b.get_height());
        // The far edge is measured from the area's own start, not the clamped one: x = -10 and
        // width 30 end at 20. With x0 as the lower bound, a negative width makes an empty range.
        x1 = clampTrunc(ax + rt::truncDouble(area->width), x0, b.get_width());
        y1 = clampTrunc(ay + rt::truncDouble(area->height), y0, b.get_height());
        // The area is given up here, so nothing below may read it.
        area->putWeak();
    }
    bool changed = false;
    b.lock();
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            // Alpha is part of the match, so a colour given without its alpha byte does not find
            // opaque pixels.
            if (b.getPixel32(x, y) != uint32_t(color)) continue;
            b.setPixel32(x, y, uint32_t(newColor));
            changed = true;
            if (positions) positions->push_back(PxPoint::get(x, y));
        }
    }
    b.unlock();
    // Without fetchPositions the result still tells whether anything changed: an empty list if so,
    // nothing if not. With it, a list always comes back, empty when no pixel matched.
    if (changed && !positions) positions.emplace();
    return positions;
}

rt::Ref<gfx::BitmapData> PxBitmapDataUtil::addSpacesAndBorders(gfx::BitmapData* bitmap,
                                                               const rt::Ref<PxPoint>& frameSize,
                                                               const rt::Ref<PxPoint>& spacing,
                                                               const rt::Ref<PxPoint>& border,
                                                               const rt::Ref<PxRect>& region) {
    gfx::BitmapData& b = rt::deref(bitmap);
    // Without a region the whole bitmap is used, through a pooled rectangle that is put back
    // below; a caller's own region is left to the caller.
    rt::Ref<PxRect> area = region ? region : PxRect::get(0, 0, b.get_width(), b.get_height());
    // Without a frame size the area is one single frame.
    int32_t frameW = rt::toInt(area->width), frameH = rt::toInt(area->height);
    if (frameSize) {
        frameW = rt::toInt(frameSize->x);
        frameH = rt::toInt(frameSize->y);
    }
    // A frame of no size makes no columns or rows (instead of dividing by zero).
    int32_t columns = frameW > 0 ? rt::toInt(area->width / frameW) : 0;
    int32_t rows = frameH > 0 ? rt::toInt(area->height / frameH) : 0;
    int32_t spaceX = spacing ? rt::toInt(spacing->x) : 0, spaceY = spacing ? rt::toInt(spacing->y) : 0;
    int32_t borderX = border ? rt::toInt(border->x) : 0, borderY = border ? rt::toInt(border->y) : 0;
    // Gaps lie only between frames, borders on both sides of each. An area 96 wide with 32-wide
    // frames, spacing 2 and border 1 has 3 columns: 96 + 2 * 2 + 2 * 3 * 1 = 106.
    int32_t width = rt::toInt(area->width + double(columns - 1) * spaceX + 2.0 * columns * borderX);
    int32_t height = rt::toInt(area->height + double(rows - 1) * spaceY + 2.0 * rows * borderY);
    auto result = rt::make<gfx::BitmapData>(width, height, true, 0u);
    result->lock();
    gfx::Rectangle copy(0, 0, frameW, frameH);
    for (int32_t i = 0; i < columns; ++i) {
        for (int32_t j = 0; j < rows; ++j) {
            copy.x = area->x + i * frameW;
            copy.y = area->y + j * frameH;
            // In that example the frames start at x = 1, 37 and 73; the last ends at 105, leaving
            // one pixel for its right border.
            gfx::Point at(i * (frameW + spaceX + 2 * borderX) + borderX, j * (frameH + spaceY + 2 * borderY) + borderY);
            result->copyPixels(b, copy, at);
        }
    }
    result->unlock();
    if (!region) area->put();
    // Has to come after the frames are copied, as the borders repeat their edge pixels.
    copyBorderPixels(result.get(), frameW, frameH, spaceX, spaceY, borderX, borderY, columns, rows);
    return result;
}

// Repeats each frame's outermost pixels outwards into its border. Columns go first over the full
// height, then rows over the full width, so the row pass also carries the filled side borders into
// the corners.
gfx::BitmapData* PxBitmapDataUtil::copyBorderPixels(gfx::BitmapData* bitmap, int32_t frameW, int32_t frameH,
                                                    int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                                    int32_t columns, int32_t rows) {
    gfx::BitmapData& b = rt::deref(bitmap);
    b.lock();
    gfx::Rectangle column(0, 0, 1, b.get_height());
    gfx::Point at(0, 0);
    for (int32_t i = 0; i < columns; ++i) {
        // The first pixel column inside frame i. It must agree with the positions in
        // addSpacesAndBorders, or the strips would be taken from the wrong place.
        int32_t left = borderX + i * (frameW + 2 * borderX + spaceX);
        for (int32_t k = 1; k <= borderX; ++k) {
            column.x = left;
            at.x = left - k;
            b.copyPixels(b, column, at);
            column.x = left + frameW - 1;
            at.x = left + frameW - 1 + k;
            b.copyPixels(b, column, at);
        }
    }
    gfx::Rectangle row(0, 0, b.get_width(), 1);
    at.x = 0;
    for (int32_t j = 0; j < rows; ++j) {
        int32_t top = borderY + j * (frameH + 2 * borderY + spaceY);
        for (int32_t k = 1; k <= borderY; ++k) {
            row.y = top;
            at.y = top - k;
            b.copyPixels(b, row, at);
            row.y = top + frameH - 1;
            at.y = top + frameH - 1 + k;
            b.copyPixels(b, row, at);
        }
    }
    b.unlock();
    return bitmap;
}

rt::Ref<gfx::BitmapData> PxBitmapDataUtil::generateRotations(gfx::BitmapData* brush, int32_t rotations,
                                                             bool antiAliasing, bool autoBuffer) {
    gfx::BitmapData& src = rt::deref(brush);
    // At least one rotation, since the count is used as a divisor below.
    if (rotations < 1) rotations = 1;
    int32_t cell = std::max(src.get_width(), src.get_height());
    // A turned square needs its diagonal, about 1.414 times its side. For a 20 x 20 brush that is
    // 28.3, which fits the buffered cell of 30 but not the plain one of 20.
    if (autoBuffer) cell = rt::toInt(cell * 1.5);
    int32_t rows = rt::toInt(std::sqrt(double(rotations)));
    // Rounded up so that every rotation has a cell. 16 rotations make 4 x 4; 10 make 3 rows of 4,
    // and the two spare cells at 360 and 396 degrees repeat the first two.
    int32_t columns = rt::ceilToInt(double(rotations) / rows);
    auto result = rt::make<gfx::BitmapData>(cell * columns, cell * rows, true, 0u);
    double step = 360.0 / rotations;
    int32_t halfW = rt::toInt(src.get_width() * 0.5), halfH = rt::toInt(src.get_height() * 0.5);
    int32_t centre = rt::toInt(cell * 0.5);
    double angle = 0;
    PxMatrix& m = matrix();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            m.identity();
            // The order matters: the brush's centre goes to the origin, is turned there, and then
            // moves to the middle of its cell. Turned after that move, it would swing around the
            // sheet's corner.
            m.translate(-halfW, -halfH);
            m.rotate(angle * kPi / 180);
            m.translate(c * cell + centre, r * cell + centre);
            result->draw(src, &m, nullptr, gfx::BlendMode::NORMAL, nullptr, antiAliasing);
            angle += step;
        }
    }
    return result;
}

RT_REGISTER_CLASS(PxBitmapDataUtil, "px.util.PxBitmapDataUtil", rt::Object) {
    // Scripts get the shared matrix itself, so a later generateRotations changes what they hold.
    b.staticProperty("matrix", [] { return rt::Value(static_cast<rt::Object*>(&PxBitmapDataUtil::matrix())); });
    b.staticMethod("merge", &PxBitmapDataUtil::merge);
    b.staticMethod("mergeColorComponent", &PxBitmapDataUtil::mergeColorComponent);
    b.staticMethod("compare", &PxBitmapDataUtil::compare);
    b.staticMethod("getDiff", &PxBitmapDataUtil::getDiff);
    b.staticMethod("getMemorySize", &PxBitmapDataUtil::getMemorySize);
    b.staticMethod("replaceColor", &PxBitmapDataUtil::replaceColor, {false, rt::Value()});
    b.staticMethod("addSpacesAndBorders", &PxBitmapDataUtil::addSpacesAndBorders,
                   {rt::Value(), rt::Value(), rt::Value(), rt::Value()});
    b.staticMethod("copyBorderPixels", &PxBitmapDataUtil::copyBorderPixels);
    b.staticMethod("generateRotations", &PxBitmapDataUtil::generateRotations, {16, false, false});
}

}  // namespace px
