/*
 * Paints linear gradients in software, pixel by pixel. The size, colours and rotation first become
 * a spec holding a matrix and stop positions from 0 to 255; the rasterizer then inverts that
 * matrix to find where each pixel lies between the stops. With chunks above 1 it draws one row per
 * band and repeats it. The array, sprite and overlay forms all start from the finished bitmap, and
 * those that need it only as a step release it before returning.
 */
#include "px/util/PxGradient.h"

#include <algorithm>
#include <cmath>

#include "px/PxSprite.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// The gradient box spans this many units of its own axis, centred on 0.
constexpr double kGradientSpan = 1638.4;
constexpr double kPi = 3.141592653589793;

// Chunk size 0 counts as 1, since the result is used as a divisor. A negative size turns into a
// huge unsigned one, so no whole band fits and the bitmap takes the last colour throughout.
uint32_t chunkOf(int32_t chunkSize) {
    return chunkSize == 0 ? 1u : uint32_t(chunkSize);
}

// Blends one byte and puts it back in its place: from 0 to 255 with f 0.2 gives 51. f has to lie
// in 0..1, which keeps the result within its byte so that colorAt can join the four channels with
// OR.
uint32_t lerpChannel(uint32_t from, uint32_t to, int shift, double f) {
    double a = double((from >> shift) & 0xFF), b = double((to >> shift) & 0xFF);
    return uint32_t(rt::roundToInt(a + (b - a) * f)) << shift;
}

// The colour at `pos` (0..255 along the gradient) from the stops of `spec`.
uint32_t colorAt(const PxGradient::Colors& colors, const std::vector<int32_t>& ratio, double pos) {
    // A single colour still comes with two ratios, so the shorter list sets the count and one stop
    // means a flat colour. The caller rules out an empty colour list.
    size_t stops = std::min(colors.size(), ratio.size());
    if (stops == 1 || pos <= ratio[0]) return uint32_t(colors[0]);
    if (pos >= ratio[stops - 1]) return uint32_t(colors[stops - 1]);
    // Finds the segment that holds pos; the bound k + 2 < stops keeps k + 1 a valid index. With
    // ratios 0, 127, 255 and pos 200, k ends at 1 and f is 73 / 128, about 0.57.
    size_t k = 0;
    while (k + 2 < stops && pos >= ratio[k + 1]) ++k;
    double span = double(ratio[k + 1] - ratio[k]);
    // Two stops at the same position have no span; f is then 1, which picks the later colour and
    // avoids a division by zero.
    double f = span > 0 ? (pos - ratio[k]) / span : 1.0;
    uint32_t c0 = uint32_t(colors[k]), c1 = uint32_t(colors[k + 1]);
    return lerpChannel(c0, c1, 24, f) | lerpChannel(c0, c1, 16, f) | lerpChannel(c0, c1, 8, f) |
           lerpChannel(c0, c1, 0, f);
}

// Fills `rows` rows of `target` from the gradient box of `spec`: each pixel takes the colour at
// its centre's position along the box's axis.
void rasterize(gfx::BitmapData& target, int32_t rows, const PxGradient::Colors& colors, const GradientFillSpec& spec) {
    if (colors.empty() || rows <= 0) return;
    const gfx::Matrix& m = *spec.matrix;
    double det = m.a * m.d - m.b * m.c;
    // A matrix without an inverse leaves the target as it was, since the mapping below divides by
    // det.
    if (det == 0) return;
    int32_t width = target.get_width();
    uint32_t* out = target.data();
    for (int32_t y = 0; y < rows && y < target.get_height(); ++y) {
        // Adding 0.5 samples the pixel's centre; subtracting the translation makes the box's
        // middle the origin.
        double py = y + 0.5 - m.ty;
        for (int32_t x = 0; x < width; ++x) {
            double px = x + 0.5 - m.tx;
            // Only the x part of the inverse mapping is needed, because the colour varies along
            // that one axis.
            double g = (m.d * px - m.c * py) / det;
            // Maps g from -819.2..819.2 to 0..255, so the middle of the box gives 127.5. Positions
            // outside the range get the end colours in colorAt.
            double pos = (g / kGradientSpan + 0.5) * 255.0;
            out[size_t(y) * size_t(width) + size_t(x)] = colorAt(colors, spec.ratio, pos);
        }
    }
    target.markChanged();
}

}  // namespace

// Scales the box to the wanted size, turns it and centres it. Rotation 0 runs left to right and 90
// top to bottom: at 100 by 50 with chunk 1 and rotation 90, row 0 lies at position 2.55 and row 49
// at 252.45.
rt::Ref<GradientFillSpec> PxGradient::createGradientMatrix(int32_t width, int32_t height, const Colors& colors,
                                                           int32_t chunkSize, int32_t rotation) {
    auto spec = rt::make<GradientFillSpec>();
    double w = double(uint32_t(width));
    // Height counted in bands, so the box fits the small one-row-per-band bitmap: 50 rows with
    // chunk 10 give 5.
    double h = double(uint32_t(height)) / double(chunkOf(chunkSize));
    double angle = (kPi / 180.0) * rotation;
    double cs = std::cos(angle), sn = std::sin(angle);
    spec->matrix = rt::make<gfx::Matrix>(cs * w / kGradientSpan, sn * h / kGradientSpan, -sn * w / kGradientSpan,
                                         cs * h / kGradientSpan, w / 2, h / 2);
    // Alpha as a fraction, 0x80 giving about 0.502. The rasterizer takes alpha from the colours'
    // top byte, not from this list.
    for (int32_t c : colors) spec->alpha.push_back(double((uint32_t(c) >> 24) & 0xFF) / 255.0);
    size_t n = colors.size();
    if (n == 2 || n < 2) {
        spec->ratio = {0, 255};
    } else {
        // Spaces the inner stops evenly: four colours give 0, 85, 170, 255. The last stop is set
        // to 255 directly, so whatever the rounding of spread loses falls in the final segment.
        int32_t spread = rt::toInt(255.0 / double(n - 1));
        spec->ratio.push_back(0);
        for (size_t i = 1; i + 1 < n; ++i) spec->ratio.push_back(int32_t(i) * spread);
        spec->ratio.push_back(255);
    }
    return spec;
}

rt::Ref<gfx::BitmapData> PxGradient::createGradientBitmapData(int32_t width, int32_t height, const Colors& colors,
                                                              int32_t chunkSize, int32_t rotation, bool interpolate) {
    // Both interpolation methods blend plainly in RGB here.
    (void)interpolate;
    // A zero size becomes 1, so there is at least one pixel to draw.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    uint32_t chunk = chunkOf(chunkSize);
    auto spec = createGradientMatrix(width, height, colors, int32_t(chunk), rotation);
    auto result = rt::make<gfx::BitmapData>(width, height, true, 0u);
    if (chunk == 1) {
        rasterize(*result, height, colors, *spec);
        return result;
    }
    // One row per band, then each row stretched to `chunk` rows.
    int32_t bands = int32_t(uint32_t(height) / chunk);
    // Counts the rows covered by whole bands. Height 25 with chunk 10 gives 2 bands and 20 rows,
    // leaving 5 for the fill below.
    int32_t banded = 0;
    if (bands > 0) {
        gfx::BitmapData small(width, bands, true, 0u);
        rasterize(small, bands, colors, *spec);
        uint32_t* out = result->data();
        const uint32_t* in = small.data();
        for (int32_t y = 0; y < bands * int32_t(chunk); ++y) {
            std::copy_n(in + size_t(y / int32_t(chunk)) * size_t(width), size_t(width),
                        out + size_t(y) * size_t(width));
        }
        result->markChanged();
        banded = bands * int32_t(chunk);
    }
    uint32_t last = colors.empty() ? 0u : uint32_t(colors.back());
    // Rows beyond the last whole band take the last colour, or transparent when there are no
    // colours. A chunk larger than the height makes this the entire bitmap.
    if (banded < height) result->fillRect(gfx::Rectangle(0, banded, width, height - banded), last);
    return result;
}

// Reads column 0 only, top to bottom, one entry per row; a height of 0 still gives one entry.
std::vector<int32_t> PxGradient::createGradientArray(int32_t width, int32_t height, const Colors& colors,
                                                     int32_t chunkSize, int32_t rotation, bool interpolate) {
    auto bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    std::vector<int32_t> rows;
    rows.reserve(size_t(bitmap->get_height()));
    for (int32_t y = 0; y < bitmap->get_height(); ++y) rows.push_back(int32_t(bitmap->getPixel32(0, y)));
    bitmap->dispose();
    return rows;
}

rt::Ref<PxSprite> PxGradient::createGradientPxSprite(int32_t width, int32_t height, const Colors& colors,
                                                     int32_t chunkSize, int32_t rotation, bool interpolate) {
    auto bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    auto sprite = rt::make<PxSprite>();
    // The bitmap is not disposed here, because the sprite goes on using it.
    sprite->set_pixels(bitmap);
    return sprite;
}

rt::Ref<gfx::BitmapData> PxGradient::overlayGradientOnBitmapData(const rt::Ref<gfx::BitmapData>& dest, int32_t width,
                                                                 int32_t height, const Colors& colors, int32_t x,
                                                                 int32_t y, int32_t chunkSize, int32_t rotation,
                                                                 bool interpolate) {
    if (!dest) rt::throwError("Null Object Reference");
    // The limit goes into the gradient's own size, so a 200-row request on a 100-row bitmap
    // squeezes the full colour range into 100 rows instead of cropping it. The offsets x and y
    // play no part in it.
    width = std::min(width, dest->get_width());
    height = std::min(height, dest->get_height());
    auto source = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    // The final true merges alpha, so translucent gradient pixels blend over what dest already
    // shows.
    dest->copyPixels(*source, source->get_rect(), gfx::Point(x, y), nullptr, nullptr, true);
    source->dispose();
    return dest;
}

rt::Ref<PxSprite> PxGradient::overlayGradientOnPxSprite(const rt::Ref<PxSprite>& dest, int32_t width, int32_t height,
                                                        const Colors& colors, int32_t x, int32_t y, int32_t chunkSize,
                                                        int32_t rotation, bool interpolate) {
    if (!dest) rt::throwError("Null Object Reference");
    // Same limit as in the bitmap form, but a sprite's size has to be converted to whole pixels
    // first.
    if (dest->get_width() < width) width = rt::toInt(dest->get_width());
    if (dest->get_height() < height) height = rt::toInt(dest->get_height());
    auto source = createGradientPxSprite(width, height, colors, chunkSize, rotation, interpolate);
    dest->stamp(source.get(), x, y);
    // The temporary sprite is needed only until stamp has drawn it into dest.
    source->destroy();
    return dest;
}

RT_REGISTER_CLASS(GradientFillSpec, "px.util.GradientFillSpec", rt::Object) {
    b.constructor<>();
    b.field("matrix", &GradientFillSpec::matrix);
    b.field("alpha", &GradientFillSpec::alpha);
    b.field("ratio", &GradientFillSpec::ratio);
}

// The braces give defaults for the trailing arguments: chunk size 1, rotation 90 and interpolation
// on, with x and y at 0 ahead of them in the overlay forms.
RT_REGISTER_CLASS(PxGradient, "px.util.PxGradient", rt::Object) {
    b.staticMethod("createGradientMatrix", &PxGradient::createGradientMatrix, {1, 90});
    b.staticMethod("createGradientBitmapData", &PxGradient::createGradientBitmapData, {1, 90, true});
    b.staticMethod("createGradientArray", &PxGradient::createGradientArray, {1, 90, true});
    b.staticMethod("createGradientPxSprite", &PxGradient::createGradientPxSprite, {1, 90, true});
    b.staticMethod("overlayGradientOnBitmapData", &PxGradient::overlayGradientOnBitmapData, {0, 0, 1, 90, true});
    b.staticMethod("overlayGradientOnPxSprite", &PxGradient::overlayGradientOnPxSprite, {0, 0, 1, 90, true});
}

}  // namespace px
