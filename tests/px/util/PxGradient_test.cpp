// Gradients: the fill record (alphas and stop positions), the pixel rows of rendered gradients
// in each direction, bands of equal rows with their remainder, and overlays clipped to their
// destination.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxGradient.h"

using px::PxGradient;

namespace {

constexpr int32_t kBlack = int32_t(0xFF000000);
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);

// Each channel within `tolerance` of the expected colour.
bool near(uint32_t got, uint32_t want, int tolerance = 8) {
    for (int shift : {0, 8, 16, 24}) {
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

TEST(PxGradientTest, FillRecordAlphasAndStops) {
    struct Case {
        size_t colors;
        std::vector<int32_t> ratio;
    };
    const Case cases[] = {{0, {0, 255}},      {1, {0, 255}},          {2, {0, 255}},
                          {3, {0, 127, 255}}, {4, {0, 85, 170, 255}}, {5, {0, 63, 126, 189, 255}}};
    for (const Case& c : cases) {
        PxGradient::Colors colors(c.colors, kBlack);
        EXPECT_EQ(PxGradient::createGradientMatrix(10, 10, colors)->ratio, c.ratio) << c.colors;
    }
    auto spec = PxGradient::createGradientMatrix(100, 10, {kBlack, 0x00FFFFFF});
    EXPECT_EQ(spec->alpha, (std::vector<double>{1.0, 0.0}));
    // Past 256 colours the spread is 0: every middle stop sits at the start.
    auto many = PxGradient::createGradientMatrix(10, 10, PxGradient::Colors(258, kBlack));
    EXPECT_EQ(many->ratio[1], 0);
    EXPECT_EQ(many->ratio.back(), 255);
    // The box: a = cos * w / 1638.4, d = cos * h / 1638.4, centred.
    auto box = PxGradient::createGradientMatrix(1638, 819, {kBlack, kWhite}, 1, 0)->matrix;
    EXPECT_NEAR(box->a, 1638 / 1638.4, 1e-12);
    EXPECT_NEAR(box->d, 819 / 1638.4, 1e-12);
    EXPECT_NEAR(box->tx, 819, 1e-12);
}

TEST(PxGradientTest, DirectionsPutTheFirstColourWhereTheAngleSays) {
    struct Case {
        int rotation;
        int firstX, firstY, lastX, lastY;
    };
    const Case cases[] = {{90, 5, 0, 5, 99}, {0, 0, 5, 99, 5}, {180, 99, 5, 0, 5}, {270, 5, 99, 5, 0}};
    for (const Case& c : cases) {
        auto bmp = PxGradient::createGradientBitmapData(100, 100, {kBlack, kWhite}, 1, c.rotation);
        EXPECT_TRUE(near(bmp->getPixel32(c.firstX, c.firstY), 0xFF000000u)) << c.rotation;
        EXPECT_TRUE(near(bmp->getPixel32(c.lastX, c.lastY), 0xFFFFFFFFu)) << c.rotation;
    }
    // The default is vertical: every row is uniform and rows brighten downwards.
    auto bmp = PxGradient::createGradientBitmapData(20, 50, {kBlack, kWhite});
    uint32_t previous = 0;
    for (int y = 0; y < 50; ++y) {
        uint32_t row = bmp->getPixel32(0, y);
        for (int x = 1; x < 20; ++x) ASSERT_EQ(bmp->getPixel32(x, y), row) << x << "," << y;
        EXPECT_GT(row & 0xFF, previous & 0xFF) << y;
        previous = row;
    }
    // Opaque to transparent fades the alpha.
    auto fade = PxGradient::createGradientBitmapData(1, 100, {kBlack, 0x00000000});
    EXPECT_TRUE(near(fade->getPixel32(0, 0), 0xFF000000u));
    EXPECT_LT(fade->getPixel32(0, 99) >> 24, 8u);
}

TEST(PxGradientTest, OneColourEmptyListAndZeroSizes) {
    auto one = PxGradient::createGradientBitmapData(4, 4, {int32_t(0x80FF0000)});
    for (int y = 0; y < 4; ++y) EXPECT_EQ(one->getPixel32(3, y), 0x80FF0000u);
    auto none = PxGradient::createGradientBitmapData(4, 4, {});
    EXPECT_EQ(none->getPixel32(2, 2), 0u);
    auto zero = PxGradient::createGradientBitmapData(0, 0, {kBlack, kWhite});
    EXPECT_EQ(zero->get_width(), 1);
    EXPECT_EQ(zero->get_height(), 1);
}

TEST(PxGradientTest, ChunksMakeBandsAndFillTheRemainder) {
    const PxGradient::Colors colors{int32_t(0xFFFF0000), int32_t(0xFF0000FF)};
    auto rows = PxGradient::createGradientArray(3, 10, colors, 4);
    ASSERT_EQ(rows.size(), 10u);
    for (int y : {1, 2, 3}) EXPECT_EQ(rows[size_t(y)], rows[0]);
    for (int y : {5, 6, 7}) EXPECT_EQ(rows[size_t(y)], rows[4]);
    EXPECT_NE(rows[0], rows[4]);
    EXPECT_EQ(uint32_t(rows[8]), 0xFF0000FFu);
    EXPECT_EQ(uint32_t(rows[9]), 0xFF0000FFu);
    // A chunk larger than the height draws no band.
    for (int32_t row : PxGradient::createGradientArray(3, 10, colors, 11)) EXPECT_EQ(uint32_t(row), 0xFF0000FFu);
    // A chunk of 0 is a chunk of 1.
    EXPECT_EQ(PxGradient::createGradientArray(3, 10, colors, 0), PxGradient::createGradientArray(3, 10, colors, 1));
    // A horizontal gradient keeps its picture; only the remainder rows take the last colour.
    auto flat = PxGradient::createGradientBitmapData(10, 10, colors, 4, 0);
    auto plain = PxGradient::createGradientBitmapData(10, 10, colors, 1, 0);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(flat->getPixel32(x, 7), plain->getPixel32(x, 7));
        EXPECT_EQ(flat->getPixel32(x, 9), 0xFF0000FFu);
    }
    auto first = PxGradient::createGradientArray(1, 100, {kBlack, kWhite});
    EXPECT_TRUE(near(uint32_t(first[0]), 0xFF000000u));
}

TEST(PxGradientTest, OverlaysAreClippedToTheirDestination) {
    auto dest = rt::make<gfx::BitmapData>(10, 10, true, 0xFF00FF00u);
    // Larger than the destination: drawn at its size from the offset, cut at the edges; its
    // transparent end leaves the destination's pixels alone.
    PxGradient::overlayGradientOnBitmapData(dest, 50, 50, {kBlack, 0x00000000}, 2, 0, 1, 0);
    EXPECT_EQ(dest->getPixel32(0, 5), 0xFF00FF00u);
    EXPECT_TRUE(near(dest->getPixel32(2, 5), 0xFF000000u, 30));
    EXPECT_EQ(dest->getPixel32(1, 5), 0xFF00FF00u);
    EXPECT_GT((dest->getPixel32(9, 5) >> 8) & 0xFF, 0x80u);

    auto saved = px::PxG::bitmap;
    px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
    px::PxG::renderTile = true;
    auto sprite = rt::make<px::PxSprite>();
    sprite->makeGraphic(20, 20, int32_t(0xFF00FF00), true);
    sprite->set_width(5);  // the hitbox, not the bitmap, limits the gradient
    PxGradient::overlayGradientOnPxSprite(sprite, 20, 20, {kBlack, kBlack});
    EXPECT_EQ(sprite->graphic->bitmap->getPixel32(4, 4), 0xFF000000u);
    EXPECT_EQ(sprite->graphic->bitmap->getPixel32(5, 4), 0xFF00FF00u);
    px::BitmapFrontEnd::instance().reset();
    px::PxG::bitmap = saved;
    px::PxG::renderTile = false;
}

}  // namespace
