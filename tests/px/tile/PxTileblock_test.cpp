// Tile blocks: growing to whole tiles, one random tile per cell repeated by a seed, empty cells,
// single tiles, and the plain invisible block the camera walls use.
#include "px/tile/PxTileblock.h"

#include <gtest/gtest.h>

#include "../sprite/SpriteFixture.h"
#include "TilemapFixture.h"
#include "px/math/PxRandom.h"

using px::PxTileblock;

namespace {

class TileblockTest : public spritetest::SpriteTest {
protected:
    void SetUp() override {
        spritetest::SpriteTest::SetUp();
        seed_ = px::PxG::random->get_currentSeed();
    }
    void TearDown() override {
        px::PxG::random->set_currentSeed(seed_);
        spritetest::SpriteTest::TearDown();
    }
    // Colours of the top-left pixel of every cell.
    static std::vector<uint32_t> cells(PxTileblock& b, int size) {
        std::vector<uint32_t> out;
        auto pixels = b.get_pixels();
        for (int y = 0; y < pixels->get_height(); y += size)
            for (int x = 0; x < pixels->get_width(); x += size) out.push_back(pixels->getPixel32(x, y));
        return out;
    }

private:
    int32_t seed_ = 0;
};

TEST_F(TileblockTest, GrowsToWholeTilesAndFillsEveryCell) {
    auto block = rt::make<PxTileblock>(5, 6, 100, 40);
    block->loadTiles(tiletest::sheet(4, 16), 16, 16);
    EXPECT_EQ(block->get_width(), 112);
    EXPECT_EQ(block->get_height(), 48);
    auto filled = cells(*block, 16);
    ASSERT_EQ(filled.size(), 21u);
    for (uint32_t c : filled) EXPECT_EQ(c >> 24, 0xFFu);

    // A block of whole tiles keeps its size and bitmap, cleared before the cells are drawn.
    auto exact = rt::make<PxTileblock>(0, 0, 96, 48);
    auto bitmap = exact->get_pixels();
    exact->loadTiles(tiletest::sheet(4, 16), 16, 16);
    EXPECT_EQ(exact->get_width(), 96);
    EXPECT_EQ(exact->get_pixels().get(), bitmap.get());

    // Square tiles from a strip when no size is given.
    auto strip = rt::make<PxTileblock>(0, 0, 32, 16);
    strip->loadTiles(tiletest::sheet(4, 16));
    EXPECT_EQ(strip->tileSprite->get_numFrames(), 4);
}

TEST_F(TileblockTest, OneSeedOneBlockAndEmptyCells) {
    auto make = [](int32_t empties) {
        px::PxG::random->set_currentSeed(99);
        auto b = rt::make<PxTileblock>(0, 0, 160, 160);
        b->loadTiles(tiletest::sheet(4, 16), 16, 16, empties);
        return cells(*b, 16);
    };
    auto first = make(0), second = make(0);
    EXPECT_EQ(first, second);
    EXPECT_NE(std::count(first.begin(), first.end(), first[0]), 100);  // not one tile everywhere

    auto sparse = make(4);  // as many empties as tiles: about half the cells stay clear
    const auto clear = std::count(sparse.begin(), sparse.end(), 0u);
    EXPECT_GT(clear, 30);
    EXPECT_LT(clear, 70);
}

TEST_F(TileblockTest, SetTileAndNothingToLoad) {
    auto block = rt::make<PxTileblock>(0, 0, 64, 32);
    block->setTile(1, 1, 0);  // nothing loaded yet: nothing happens
    EXPECT_EQ(block->get_pixels()->getPixel32(16, 16), 0u);
    EXPECT_EQ(block->loadTiles(rt::Value()), block.get());
    EXPECT_EQ(block->loadFrames(nullptr), block.get());

    auto sheet = tiletest::sheet(4, 16);
    block->loadTiles(sheet, 16, 16, 1000000);  // almost surely all empty
    block->setTile(2, 1, 3);
    EXPECT_EQ(block->get_pixels()->getPixel32(32, 16), sheet.as<gfx::BitmapData>()->getPixel32(48, 0));
    block->destroy();
    EXPECT_EQ(block->tileSprite, nullptr);
}

}  // namespace
