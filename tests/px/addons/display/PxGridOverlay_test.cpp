// Grids: the checkerboard's cell colours whatever the cells per row, stripes without alternate,
// cut-off edge cells, the size checks of create, and overlay's blend.
#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/addons/display/PxGridOverlay.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

using px::PxGridOverlay;

namespace {
constexpr uint32_t kA = 0xFFE7E6E6u, kB = 0xFFD9D5D5u;
}

TEST(PxGridOverlay, CheckerboardsAndStripes) {
    struct Case {
        int width;
        bool alternate;
        uint32_t r0c0, r0c1, r1c0, r1c1;
    };
    const Case cases[] = {
        {80, true, kA, kB, kB, kA},   // two whole cells a row, a third outside
        {120, true, kA, kB, kB, kA},  // three whole cells: the same board
        {100, true, kA, kB, kB, kA},  // the third column cut to 20 pixels
        {80, false, kA, kB, kA, kB},  // stripes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto g = PxGridOverlay::createGrid(40, 40, c.width, 80, c.alternate, int32_t(kA), int32_t(kB));
        EXPECT_EQ(g->get_width(), c.width);
        EXPECT_EQ(g->getPixel32(5, 5), c.r0c0);
        EXPECT_EQ(g->getPixel32(45, 5), c.r0c1);
        EXPECT_EQ(g->getPixel32(5, 45), c.r1c0);
        EXPECT_EQ(g->getPixel32(45, 45), c.r1c1);
    }
    auto cut = PxGridOverlay::createGrid(40, 40, 100, 40, true, int32_t(kA), int32_t(kB));
    EXPECT_EQ(cut->getPixel32(99, 5), kA);
}

TEST(PxGridOverlay, CreateAndOverlay) {
    auto savedBitmap = px::PxG::bitmap;
    px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
    EXPECT_EQ(PxGridOverlay::create(40, 40, 30, 80), nullptr);
    auto s = PxGridOverlay::create(40, 40, 80, 80);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_pixels()->getPixel32(45, 45), kA);

    auto target = rt::make<px::PxSprite>(0, 0);
    target->makeGraphic(80, 80, int32_t(0xFF000000u));
    EXPECT_EQ(PxGridOverlay::overlay(target, 40, 40, 80, 80).get(), target.get());
    uint32_t blended = target->get_pixels()->getPixel32(5, 5);
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 0xE7 * 136 / 255, 2);
    px::BitmapFrontEnd::instance().reset();
    px::PxG::bitmap = savedBitmap;
}
