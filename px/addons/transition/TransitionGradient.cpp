// TransitionGradient: one pass over the bitmap, each row or column from a precomputed ramp.
#include "px/addons/transition/TransitionGradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace px {

namespace {

uint32_t mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double ca = double((a >> shift) & 0xFF);
        double cb = double((b >> shift) & 0xFF);
        auto c = uint32_t(std::lround(ca + (cb - ca) * t));
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

}  // namespace

rt::Ref<gfx::BitmapData> TransitionGradient::linear(int32_t width, int32_t height, PxColor from, PxColor to,
                                                    int32_t rotation) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto bitmap = rt::make<gfx::BitmapData>(width, height, true, 0);
    int32_t turn = ((rotation % 360) + 360) % 360;
    bool vertical = turn == 90 || turn == 270;
    bool reversed = turn == 180 || turn == 270;
    int32_t length = vertical ? height : width;
    std::vector<uint32_t> ramp(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        double t = length > 1 ? double(i) / double(length - 1) : 0.0;
        ramp[size_t(i)] = mix(uint32_t(int32_t(from)), uint32_t(int32_t(to)), reversed ? 1.0 - t : t);
    }
    uint32_t* px = bitmap->data();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) px[size_t(y) * size_t(width) + size_t(x)] = ramp[size_t(vertical ? y : x)];
    }
    bitmap->markChanged();
    return bitmap;
}

}  // namespace px
