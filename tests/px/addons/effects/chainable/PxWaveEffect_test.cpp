// The wave effect on a bitmap: each row's shift follows the fast sine of its phase, the output is
// widened by twice the strength, START fades the wave out, and the buffer is reused.
#include <gtest/gtest.h>

#include <cmath>

#include "px/addons/effects/chainable/PxWaveEffect.h"
#include "px/math/PxMath.h"

using px::PxWaveDirection;
using px::PxWaveEffect;
using px::PxWaveMode;

namespace {

// A one-pixel-wide white column at x = 0 of a 4 by 8 image, so each output row shows its shift.
rt::Ref<gfx::BitmapData> column(int width = 4, int height = 8) {
    auto b = rt::make<gfx::BitmapData>(width, height, true, 0);
    b->fillRect(gfx::Rectangle(0, 0, 1, height), 0xFFFFFFFFu);
    return b;
}
// The x of the first opaque pixel in row y, -1 when none.
int firstOpaque(const gfx::BitmapData& b, int y) {
    for (int x = 0; x < b.get_width(); ++x)
        if (b.getPixel32(x, y) >> 24) return x;
    return -1;
}

}  // namespace

TEST(PxWaveEffect, RowsShiftByTheWave) {
    auto wave = rt::make<PxWaveEffect>(PxWaveMode::ALL, 3, 0.5, 3, 2);
    wave->update(0.1);  // phase 0.3
    auto out = wave->apply(column());
    ASSERT_EQ(out->get_width(), 4 + 2 * 3);
    ASSERT_EQ(out->get_height(), 8);
    EXPECT_EQ(wave->offset->x, -3);
    EXPECT_EQ(wave->offset->y, 0);
    for (int y = 0; y < 8; ++y) {
        SCOPED_TRACE(y);
        double shift = 3 * px::PxMath::fastSin(y / 2.0 + 0.3);
        int got = firstOpaque(*out, y);
        // The copy lands on a whole pixel near strength + shift.
        EXPECT_LE(std::abs(got - (3 + shift)), 1.0) << got;
    }
}

TEST(PxWaveEffect, ModesInterlaceAndBuffer) {
    // START with centre 0.5: full wave at row 0, nothing from row 4 on (one unshifted block).
    auto start = rt::make<PxWaveEffect>(PxWaveMode::START, 4, 0.5, 3, 1);
    start->_time = M_PI / 2;  // row 0 at its crest
    auto out = start->apply(column());
    EXPECT_NEAR(firstOpaque(*out, 0), 8, 1);
    for (int y = 5; y < 8; ++y) EXPECT_EQ(firstOpaque(*out, y), 4) << y;

    // Vertical: columns move, the output is taller.
    auto vertical = rt::make<PxWaveEffect>(PxWaveMode::ALL, 2, 0.5, 3, 5, PxWaveDirection::VERTICAL);
    auto tall = vertical->apply(column());
    EXPECT_EQ(tall->get_height(), 8 + 4);
    EXPECT_EQ(vertical->offset->y, -2);

    // Strength 0: an unshifted copy of the same size.
    auto none = rt::make<PxWaveEffect>(PxWaveMode::ALL, 0);
    auto same = none->apply(column());
    EXPECT_EQ(same->get_width(), 4);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(firstOpaque(*same, y), 0);

    // A smaller input reuses the larger buffer whole.
    auto small = none->apply(column(2, 2));
    EXPECT_EQ(small->get_width(), 4);
    EXPECT_EQ(small->get_height(), 8);

    auto w = rt::make<PxWaveEffect>();
    EXPECT_EQ(w->set_interlaceOffset(-1), 0);
    EXPECT_EQ(w->set_interlaceOffset(3), 1);
    w->set_interlaceOffset(0.5);
    EXPECT_NEAR(w->calculateOffset(1), px::PxMath::fastSin(1 / 5.0 + M_PI), 1e-12);
    EXPECT_NEAR(w->calculateOffset(2), px::PxMath::fastSin(2 / 5.0), 1e-12);
    w->destroy();
}
