// Tile grids: grid arithmetic, equal grids found again instead of cut twice, borders, padded
// sheets with spacing and edge-copied borders, and packed tile sets.
#include "px/graphics/frames/PxTileFrames.h"

#include <gtest/gtest.h>

#include "GraphicsTestFixture.h"

namespace px::test {
namespace {

// Cuts bitmaps into tile grids and checks both the rectangles and whether a grid is made anew or
// found again. The requested size, region, spacing, border and source frame are compared with the
// grids already filed with the graphic, and only when none matches is a new one cut. Frames are
// numbered row by row, so frame 7 in a grid six tiles wide is the second tile of the second row.
// The later tests build new bitmaps from tiles, with spacing between them and borders copied from
// their edges, and trace single pixels through them.
class PxTileFramesTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = PxGraphic::createGraphic(coordBitmap(100, 50), std::string("sheet"));
    }
    void TearDown() override {
        // These graphics are not in the cache, so clearing the cache would not reach them and they
        // have to be destroyed by hand.
        for (auto& g : graphicsKept) g->destroy();
        GraphicsTest::TearDown();
    }
    PxGraphic::Ref sheet;
    std::vector<PxGraphic::Ref> graphicsKept;
};

TEST_F(PxTileFramesTest, GridArithmetic) {
    struct Case {
        // Tile size and spacing, then the expected columns and rows. With 16 and spacing 2, five
        // tiles and four gaps take 88 of the 100 units, and a sixth would need 106. Two rows take
        // 34, and a third would need 52 of the 50 available.
        double tw, th, sx, sy;
        int32_t cols, rows;
    } cases[] = {
        {16, 16, 0, 0, 6, 3},   {16, 16, 2, 2, 5, 2}, {16, 0, 0, 0, 6, 1},  // no height: one row of tiles without area
        {-4, 16, 0, 0, 0, 3},                                               // negative sizes cut nothing
        {16, 16, -16, 0, 0, 3},                                             // spacing cancelling the size cuts nothing
    };
    for (auto& c : cases) {
        // Each case gets its own graphic without a key and outside the cache, so no grid from an
        // earlier case can be found.
        auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(100, 50), std::nullopt, false, false);
        auto t = PxTileFrames::fromGraphic(g.get(), PxPoint::get(c.tw, c.th), nullptr, PxPoint::get(c.sx, c.sy));
        EXPECT_EQ(t->numCols, c.cols) << c.tw << "x" << c.th;
        EXPECT_EQ(t->numRows, c.rows) << c.tw << "x" << c.th;
        EXPECT_EQ(t->get_numFrames(), c.cols * c.rows);
        g->destroy();
    }
    auto t = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16));
    EXPECT_TRUE(t->frames[7]->frame->equals(PxRect::weak(16, 16, 16, 16)));
    EXPECT_EQ(t->getByTilePosition(1, 1), t->frames[7]);
    // Columns run from 0 to 5 and rows from 0 to 2. A position outside gives null instead of
    // running on into the next row.
    EXPECT_EQ(t->getByTilePosition(6, 2), nullptr);
    EXPECT_EQ(t->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(t->type, PxFrameCollectionType::TILES());
}

TEST_F(PxTileFramesTest, EqualGridsAreFoundAgainInsteadOfCutTwice) {
    auto first = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16));
    // The points are new objects, so the match is made on their values.
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16)), first);
    // The whole bitmap is the default region.
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16), PxRect::get(0, 0, 100, 50)), first);
    // The source may also arrive as a runtime value; a graphic passed this way leads to the same
    // grid.
    EXPECT_EQ(PxTileFrames::fromRectangle(rt::Value(sheet), PxPoint::get(16, 16)), first);
    EXPECT_TRUE(first->equals(PxPoint::get(16, 16), PxRect::get(0, 0, 100, 50)));

    // The lookup runs before defaults and flooring: these never find the grid.
    auto zeroWidth = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16), PxRect::get(0, 0, 0, 50));
    EXPECT_NE(zeroWidth, first);
    // A width of 0 is replaced by the full width, but only after the search, so a second grid over
    // the same area is filed.
    EXPECT_EQ(zeroWidth->region->width, 100);
    auto fraction = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16.5, 16));
    EXPECT_NE(fraction, first);
    // The size is rounded down from 16.5 to 16 when the grid is cut, whereas the search compared
    // 16.5 with 16.
    EXPECT_EQ(fraction->tileSize->x, 16);

    // Other spacing, other grid; a destroyed grid is never returned.
    EXPECT_NE(PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16), nullptr, PxPoint::get(1, 1)), first);
    first->destroy();
    auto fresh = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16));
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->get_numFrames(), 18);
}

TEST_F(PxTileFramesTest, GridsCutFromAFrameAreFoundByThatFrame) {
    auto whole = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(50, 50));
    // This frame covers the right half, from x 50 on, so a 10x25 tile gives 5 columns and 2 rows.
    PxFrame::Ref right = whole->frames[1];
    auto cut = PxTileFrames::fromFrame(right, PxPoint::get(10, 25));
    EXPECT_EQ(cut->numCols, 5);
    EXPECT_EQ(cut->numRows, 2);
    // Frame 6 is the second tile of the second row. Its position counts from the frame's corner:
    // 50 + 10 across and 0 + 25 down.
    EXPECT_TRUE(cut->frames[6]->frame->equals(PxRect::weak(60, 25, 10, 25)));
    EXPECT_EQ(PxTileFrames::fromFrame(right, PxPoint::get(10, 25)), cut);
    // A request without the frame never gets it, although it covers the same region.
    EXPECT_NE(PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(10, 25), PxRect::get(50, 0, 50, 50)), cut);
}

TEST_F(PxTileFramesTest, BordersCutEveryTileAndAreFoundAgain) {
    auto grid = PxTileFrames::fromGraphic(sheet.get(), PxPoint::get(16, 16));
    // The method is declared on the base collection, so the result has to be cast before the
    // grid's own fields can be read.
    auto bordered = PxTileFrames::Ref(dynamic_cast<PxTileFrames*>(grid->addBorder(PxPoint::get(1, 1)).get()));
    ASSERT_TRUE(bordered);
    // A border of 1 on both sides takes 2 off each tile, 16 - 2 = 14. The tiles still stand 16
    // apart, so the columns and rows do not change and tile 7 starts at 16 + 1 = 17.
    EXPECT_EQ(bordered->tileSize->x, 14);
    EXPECT_EQ(bordered->border->x, 1);
    EXPECT_EQ(bordered->numCols, 6);
    EXPECT_EQ(bordered->numRows, 3);
    EXPECT_TRUE(bordered->frames[7]->frame->equals(PxRect::weak(17, 17, 14, 14)));
    EXPECT_EQ(grid->addBorder(PxPoint::get(1, 1)).get(), bordered.get());
    EXPECT_NE(grid->region, bordered->region);  // copies, never shared

    auto fromFrame = PxTileFrames::fromFrame(grid->frames[0], PxPoint::get(8, 8));
    auto b1 = fromFrame->addBorder(PxPoint::get(1, 1));
    auto b2 = fromFrame->addBorder(PxPoint::get(1, 1));
    // A bordered grid cut from a frame is made anew on each request, unlike the one cut from the
    // whole sheet above.
    EXPECT_NE(b1, b2);
    EXPECT_EQ(dynamic_cast<PxTileFrames*>(b1.get())->atlasFrame, grid->frames[0]);
}

TEST_F(PxTileFramesTest, AtlasFramesByPrefixAreOrderedByNumber) {
    auto atlas = rt::make<PxFramesCollection>(sheet.get(), PxFrameCollectionType::ATLAS());
    for (auto [name, x] : {std::pair{"run10.png", 0}, {"run9.png", 10}, {"idle.png", 20}, {"run1.png", 30}}) {
        atlas->addAtlasFrame(PxRect::get(x, 0, 10, 10), PxPoint::get(10, 10), PxPoint::get(0, 0), std::string(name));
    }
    auto run = PxTileFrames::fromAtlasByPrefix(atlas.get(), "run");
    ASSERT_TRUE(run);
    std::vector<std::string> names;
    for (auto& f : run->frames) names.push_back(*f->name);
    // The names are ordered by the number after the prefix. Ordered as text, run10 would come
    // before run9.
    EXPECT_EQ(names, (std::vector<std::string>{"run1.png", "run9.png", "run10.png"}));
    EXPECT_EQ(run->numCols, 3);
    // When no frame has the prefix there is nothing to build, and the result is null instead of an
    // empty grid.
    EXPECT_EQ(PxTileFrames::fromAtlasByPrefix(atlas.get(), "jump"), nullptr);
    // Grids of shared frames equal nothing.
    EXPECT_FALSE(run->equals(PxPoint::get(10, 10)));

    auto other = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(10, 10), std::string("other"));
    auto stranger = rt::make<PxFramesCollection>(other.get(), PxFrameCollectionType::ATLAS());
    auto s = stranger->addAtlasFrame(PxRect::get(0, 0, 10, 10), PxPoint::get(10, 10), PxPoint::get(0, 0));
    // A grid belongs to one graphic, so frames from two different ones cannot be joined.
    EXPECT_EQ(PxTileFrames::fromFrames({run->frames[0], s}), nullptr);
}

TEST_F(PxTileFramesTest, PaddedSheetsShowTheSameTilesWithEdgeCopiedBorders) {
    auto source = PxGraphic::createGraphic(coordBitmap(32, 16), std::string("src"));
    auto tiles = PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(source), PxPoint::get(16, 16),
                                                             PxPoint::get(2, 2), PxPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    // The key spells out the tile size, spacing and border, so another request with the same
    // numbers finds this bitmap, and different numbers get a different one.
    auto padded = cache().get("src_FrameSize:16_16_Spaces:2_2_Border:1_1");
    ASSERT_TRUE(padded);
    EXPECT_EQ(tiles->get_parent(), padded.get());
    // Each tile takes 16 + 2 units with its borders. Two of them and one gap of 2 make 38 across,
    // and a single row makes 18 down, as no spacing follows the last tile.
    EXPECT_EQ(padded->width, 38);
    EXPECT_EQ(padded->height, 18);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    for (int t = 0; t < 2; ++t) {
        // Painting a frame must give the 16x16 tile alone, without its border.
        auto painted = tiles->frames[size_t(t)]->paint();
        ASSERT_EQ(painted->get_width(), 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(painted->getPixel32(x, y), coord(16 * t + x, y)) << t;
    }
    const gfx::BitmapData& p = *padded->bitmap;
    EXPECT_EQ(p.getPixel32(0, 0), coord(0, 0));      // corner
    // The border shifts the tile by 1, so row 9 here is row 8 of the tile, and column 0 repeats
    // the tile's own first column.
    EXPECT_EQ(p.getPixel32(0, 9), coord(0, 8));      // left edge
    // Tile 0 fills 1 to 16 in both directions, which puts its borders at 0 and 17. Columns 18 and
    // 19 are spacing, and the border of tile 1 begins at 20.
    EXPECT_EQ(p.getPixel32(17, 17), coord(15, 15));  // bottom-right corner of tile 0
    EXPECT_EQ(p.getPixel32(18, 5), 0u);              // spacing stays clear
    EXPECT_EQ(p.getPixel32(20, 0), coord(16, 0));    // tile 1's border

    // Asked again: the padded bitmap and the grids are found, not made again.
    auto again = PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(source), PxPoint::get(16, 16),
                                                             PxPoint::get(2, 2), PxPoint::get(1, 1));
    EXPECT_EQ(again, tiles);
    EXPECT_EQ(padded->getFramesCollections(PxFrameCollectionType::TILES()).size(), 2u);
}

TEST_F(PxTileFramesTest, CombinedTileSetsPackEveryTile) {
    auto setOf = [&](int color) {
        // Each set is a single opaque colour, so a pixel in the packed bitmap tells which set it
        // came from. A 32x32 bitmap gives four tiles.
        auto g = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(32, 32, true, 0xFF000000u | uint32_t(color)),
                                          std::nullopt, false, false);
        // Only the tile set is returned, so the graphic is kept here until TearDown destroys it.
        graphicsKept.push_back(g);
        return PxTileFrames::fromGraphic(g.get(), PxPoint::get(16, 16));
    };
    auto a = setOf(0x11), b = setOf(0x22);
    auto plain = PxTileFrames::combineTileFrames({a, b});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_parent()->width, 32);
    EXPECT_EQ(plain->get_parent()->height, 64);
    // Eight tiles of 16x16 are packed two across and four down, which gives the 32x64 bitmap.
    EXPECT_EQ(plain->numCols, 2);
    EXPECT_EQ(plain->numRows, 4);
    EXPECT_EQ(plain->get_numFrames(), 8);

    auto padded = PxTileFrames::combineTileFrames({a, b}, PxPoint::get(2, 2), PxPoint::get(1, 1));
    const PxGraphic* g = padded->get_parent();
    EXPECT_EQ(g->width, 38);
    // Four rows of 16 + 2 and three gaps of 2 make 78; two columns and one gap make 38.
    EXPECT_EQ(g->height, 78);
    EXPECT_TRUE(padded->frames[0]->frame->equals(PxRect::weak(1, 1, 16, 16)));
    // Neighbouring tiles start 20 apart: 16 for the tile, 2 for its borders and 2 for the gap, so
    // 1 + 20 = 21.
    EXPECT_TRUE(padded->frames[1]->frame->equals(PxRect::weak(21, 1, 16, 16)));
    EXPECT_TRUE(padded->frames[2]->frame->equals(PxRect::weak(1, 21, 16, 16)));
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), 0xFF000011u);    // border copied from the tile
    EXPECT_EQ(g->bitmap->getPixel32(18, 5), 0u);            // spacing stays clear
    // Column 1 fills x 21 to 36 and row 3 fills y 61 to 76, so this point lies in tile 7, the last
    // one of the second set.
    EXPECT_EQ(g->bitmap->getPixel32(25, 65), 0xFF000022u);  // a tile of the second set

    // One tile wider than tall: the estimate would give no column; one column holds it.
    auto wide = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(32, 16), std::nullopt, false, false);
    auto one = PxTileFrames::fromGraphic(wide.get(), PxPoint::get(32, 16));
    auto packed = PxTileFrames::combineTileFrames({one});
    EXPECT_EQ(packed->numCols, 1);
    EXPECT_EQ(packed->get_numFrames(), 1);
    // An empty list of tile sets has nothing to pack and gives null.
    EXPECT_EQ(PxTileFrames::combineTileFrames({}), nullptr);
    wide->destroy();
}

}  // namespace
}  // namespace px::test
