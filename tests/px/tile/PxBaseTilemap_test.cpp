// Tile map data: loading from text, arrays and images, the refusals that leave the map as it was,
// auto-tiling, remapping and random variation, reading and changing tiles, tile properties.
#include <gtest/gtest.h>

#include "TilemapFixture.h"
#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/tile/PxBaseTilemap.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"

using px::PxBaseTilemap;
using px::PxTilemap;
using px::PxTilemapAutoTiling;
using tiletest::mapOf;
using tiletest::sheet;

namespace {

using testsupport::errorOf;

// Makes the engine's error log raise, so a test can read what was logged.
struct LogRaises {
    // The flag sits on the shared ERROR style, so it affects every error logged while an instance
    // is alive. The destructor sets it to false and does not put back an earlier value, so of two
    // overlapping instances the first to end switches raising off for both.
    LogRaises() { px::LogStyle::ERROR->throwException = true; }
    ~LogRaises() { px::LogStyle::ERROR->throwException = false; }
};

// A drawing map that records what the base asks of it when a tile changes.
class RecordingMap : public PxTilemap {
public:
    // Holds both kinds of call in one list, so a test can check their order as well as their
    // number.
    std::vector<std::string> calls;
    // Only records and does not pass the call on, while setDirty below also runs the PxTilemap
    // version. The argument is the tile value now in the cell, not the cell's position: setting
    // cell 4 to 3 is recorded as "updateTile 3".
    void updateTile(int32_t index) override { calls.push_back("updateTile " + std::to_string(index)); }
    void setDirty(bool dirty) override {
        calls.push_back("setDirty");
        PxTilemap::setDirty(dirty);
    }
};

}  // namespace

// The first row fixes the width. A longer later row loses its extra values, so "1,2\n3,4,5" loads
// as 2 x 2 without the 5. A shorter one is refused, with "null" standing for the cell that is not
// there.
TEST(PxBaseTilemap, CsvTable) {
    // The width, height and data of a refused case are fillers that the loop does not read.
    // Negative numbers load as 0, which is why "0x10,-1" gives 16 and 0, and text after leading
    // digits is dropped, so "12abc" gives 12.
    struct Case {
        const char* text;
        int32_t width, height;
        std::vector<int32_t> data;
        const char* error;  // empty: loads
    } cases[] = {
        {"1,2,3\n4,5,6", 3, 2, {1, 2, 3, 4, 5, 6}, ""},
        {"1,2,3,\r\n  4,5,6  \n\n", 3, 2, {1, 2, 3, 4, 5, 6}, ""},
        {"1,2\n3,4,5", 2, 2, {1, 2, 3, 4}, ""},
        {"1, 2", 2, 1, {1, 2}, ""},
        {"0x10,-1", 2, 1, {16, 0}, ""},
        {"12abc,\t7", 2, 1, {12, 7}, ""},
        {"1\r2\r\n3", 1, 3, {1, 2, 3}, ""},
        {"", 0, 0, {}, ""},
        {"1,2\n3", 0, 0, {}, "String in row 1, column 1 is not a valid integer: \"null\""},
        {"1,2,3\n4,5", 0, 0, {}, "String in row 1, column 2 is not a valid integer: \"null\""},
        {"1,x", 0, 0, {}, "String in row 0, column 1 is not a valid integer: \"x\""},
        {"1,,3", 0, 0, {}, "String in row 0, column 1 is not a valid integer: \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto map = rt::make<PxTilemap>();
        // A good 2 x 2 map goes in first, so that a refused text has something to spoil and an
        // accepted one has something to replace.
        map->loadMapFromCSV("9,8\n7,6", sheet(32), 8, 8);
        std::string error = errorOf([&] { map->loadMapFromCSV(c.text, sheet(32), 8, 8); });
        EXPECT_EQ(error, c.error);
        // The empty text comes through here too: it is an accepted load of a 0 x 0 map, so the
        // four tiles loaded before it must be gone.
        if (error.empty()) {
            EXPECT_EQ(map->widthInTiles, c.width);
            EXPECT_EQ(map->heightInTiles, c.height);
            EXPECT_EQ(map->totalTiles, int32_t(c.data.size()));
            EXPECT_EQ(map->getData(), c.data);
        } else {
            // A refused load leaves the previous map whole.
            EXPECT_EQ(map->getData(), (std::vector<int32_t>{9, 8, 7, 6}));
            EXPECT_EQ(map->widthInTiles, 2);
            EXPECT_EQ(map->heightInTiles, 2);
            EXPECT_EQ(map->totalTiles, 4);
        }
    }
}

// Each load runs on a map that already holds a 3 x 1 grid. An accepted load must replace it, and a
// refused one must leave the grid, the size, the tile objects and the pixel width as they were.
TEST(PxBaseTilemap, ArrayLoadsAndRefusedSizes) {
    struct Case {
        const char* name;
        // The load is stored as a function so that it runs inside errorOf in the loop, after the
        // earlier map has been built.
        std::function<void(PxTilemap&)> load;
        int32_t width, height;
        std::vector<int32_t> data;
        const char* error;
    } cases[] = {
        {"longer list kept whole",
         [](PxTilemap& m) {
             // Five tiles for a 2 x 2 map are all kept, and totalTiles is then 5 and not 2 x 2 =
             // 4. Code that walks the grid cannot take width times height as its length.
             m.loadMapFromArray({1, 2, 3, 4, 5}, 2, 2, sheet(8));
         },
         2,
         2,
         {1, 2, 3, 4, 5},
         ""},
        {"negatives become 0",
         [](PxTilemap& m) {
             // The -4 is turned into 0 on the way in, so the stored grid holds no negative value
             // that could later be used as an index of a tile object.
             m.loadMapFromArray({-4, 2}, 2, 1, sheet(8));
         },
         2,
         1,
         {0, 2},
         ""},
        {"2D rows of different lengths",
         [](PxTilemap& m) {
             // The width is the length of the first row, 2, and the height is the number of rows,
             // 3. The rows are joined end to end, so values move when lengths differ: the 5 stands
             // third in its source row but lands at index 4, which is row 2, column 0.
             m.loadMapFrom2DArray({{1, 2}, {3, 4, 5}, {6}}, sheet(8));
         },
         2,
         3,
         {1, 2, 3, 4, 5, 6},
         ""},
        {"negative width",
         [](PxTilemap& m) { m.loadMapFromArray({1}, -1, 1, sheet(8)); },
         0,
         0,
         {},
         "Tile map size -1 x 1 is negative"},
        {"negative height",
         [](PxTilemap& m) { m.loadMapFromArray({1}, 1, -3, sheet(8)); },
         0,
         0,
         {},
         "Tile map size 1 x -3 is negative"},
        {"absurd size",
         [](PxTilemap& m) { m.loadMapFromArray({1}, 100000, 100000, sheet(8)); },
         0,
         0,
         {},
         "Tile map size 100000 x 100000 is too large (at most 16777216 tiles)"},
        {"width 0 with tiles",
         [](PxTilemap& m) {
             m.loadMapFromArray({1, 2}, 0, 2, sheet(8));
         },
         0,
         0,
         {},
         "Tile map width is 0 for 2 tiles"},
        {"tile past the graphic",
         [](PxTilemap& m) {
             // A sheet of 4 tiles allows the values 0 to 3. The message turns the place in the
             // list into a cell: index 1 at width 2 is row 0, column 1.
             m.loadMapFromArray({1, 5, 0, 0}, 2, 2, sheet(4));
         },
         0,
         0,
         {},
         "Tile 5 at row 0, column 1 is past the tile graphic's 4 tiles"},
        {"negative tile size",
         [](PxTilemap& m) { m.loadMapFromArray({1}, 1, 1, sheet(4), -8, 8); },
         0,
         0,
         {},
         "Tile size -8 x 8 is negative"},
        {"tile larger than the graphic",
         [](PxTilemap& m) { m.loadMapFromArray({1}, 1, 1, sheet(4), 8, 64); },
         0,
         0,
         {},
         "Tile size 8 x 64 does not fit the tile graphic (32 x 8)"},
        {"no graphic",
         [](PxTilemap& m) { m.loadMapFromArray({1}, 1, 1, rt::Value()); },
         0,
         0,
         {},
         "Tile map graphic is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = mapOf({{3, 3, 3}}, std::nullopt, 8);
        // Taken before the load, because a refusal that came after the tile objects were rebuilt
        // would leave the grid and size right and show up only in this comparison.
        const auto tilesBefore = map->_tileObjects;
        std::string error = errorOf([&] { c.load(*map); });
        EXPECT_EQ(error, c.error);
        if (error.empty()) {
            EXPECT_EQ(map->widthInTiles, c.width);
            EXPECT_EQ(map->heightInTiles, c.height);
            EXPECT_EQ(map->getData(), c.data);
            EXPECT_EQ(map->totalTiles, int32_t(c.data.size()));
        } else {
            EXPECT_EQ(map->getData(), (std::vector<int32_t>{3, 3, 3}));
            EXPECT_EQ(map->widthInTiles, 3);
            EXPECT_EQ(map->heightInTiles, 1);
            EXPECT_EQ(map->_tileObjects, tilesBefore);
            // 3 cells of 8 pixels. This catches a tile size stored before it was checked: the
            // refused -8 x 8 would turn the width into -24 while the grid still looked right.
            EXPECT_EQ(map->get_width(), 24);
        }
    }
}

TEST(PxBaseTilemap, StartingDrawAndCollideIndices) {
    auto map = rt::make<PxTilemap>();
    // With auto-tiling on, the last three arguments (5, 3 and 7) are ignored and all three indices
    // become 1. Auto-tiled values start at 1 for a solid cell, and 0 stays the empty one.
    map->loadMapFromArray({1, 0}, 2, 1, sheet(16), 8, 8, PxTilemapAutoTiling::AUTO, 5, 3, 7);
    EXPECT_EQ(map->_startingIndex, 1);
    EXPECT_EQ(map->_drawIndex, 1);
    EXPECT_EQ(map->_collideIndex, 1);
    // With auto-tiling off, the draw and collide indices are taken as given, and only the negative
    // starting index is raised to 0.
    map->loadMapFromArray({1, 0}, 2, 1, sheet(8), 8, 8, PxTilemapAutoTiling::OFF, -2, 3, 7);
    EXPECT_EQ(map->_startingIndex, 0);
    EXPECT_EQ(map->_drawIndex, 3);
    EXPECT_EQ(map->_collideIndex, 7);
    // One tile object per frame, the starting index adding empty kinds in front.
    map->loadMapFromArray({1, 0}, 2, 1, sheet(8), 8, 8, PxTilemapAutoTiling::OFF, 2, 1, 1);
    // 8 frames plus a starting index of 2 make 10 tile objects. Kinds 0 and 1 have no frame, and
    // kind 2 shows the first tile of the sheet.
    ASSERT_EQ(map->_tileObjects.size(), 10u);
    EXPECT_EQ(map->_tileObjects[1]->frame, nullptr);
    EXPECT_NE(map->_tileObjects[2]->frame, nullptr);
}

TEST(PxBaseTilemap, ImageLoads) {
    // Pixels: black, white, red / red with another alpha, black, blue.
    auto image = rt::make<gfx::BitmapData>(3, 2, true, 0);
    const uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0x80FF0000u, 0xFF000000u, 0xFF0000FFu};
    // Fills row by row: i = 4 goes to x = 1, y = 1, the same order in which the loaded grid is
    // compared.
    for (int i = 0; i < 6; ++i) image->setPixel32(i % 3, i / 3, pixels[i]);
    // In the colour map case a colour's position in the list is the tile value: white 0, red 1,
    // black 2. Blue is not listed and becomes 0. In the scaled case each pixel becomes a block of
    // 2 x 2 cells, so 3 x 2 pixels give 6 x 4 cells.
    struct Case {
        const char* name;
        bool invert;
        int32_t scale;
        std::optional<std::vector<px::PxColor>> colors;
        int32_t width, height;
        std::vector<int32_t> data;
    } cases[] = {
        {"black is 1", false, 1, std::nullopt, 3, 2, {1, 0, 0, 0, 1, 0}},
        {"inverted", true, 1, std::nullopt, 3, 2, {0, 1, 1, 1, 0, 1}},
        {"colour map, alpha ignored, missing colour 0",
         false,
         1,
         std::vector<px::PxColor>{px::PxColor(int32_t(0xFFFFFFFFu)), px::PxColor(int32_t(0x10FF0000u)),
                                  px::PxColor(int32_t(0xFF000000u))},
         3,
         2,
         {2, 0, 1, 1, 2, 0}},
        {"scaled", false, 2, std::nullopt, 6, 4, {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0,
                                                  0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = rt::make<PxTilemap>();
        map->loadMapFromGraphic(rt::Value(image), c.invert, c.scale, c.colors, sheet(4));
        EXPECT_EQ(map->widthInTiles, c.width);
        EXPECT_EQ(map->heightInTiles, c.height);
        EXPECT_EQ(map->getData(), c.data);
    }
}

// In AUTO mode a solid cell's value is 1 plus a sum over its solid neighbours: up 1, right 2, down
// 4, left 8, with cells outside the map counted as solid. In "AUTO every cell", cell 0 has walls
// above and to the left and a solid cell below, so it is 1 + 1 + 4 + 8 = 14.
TEST(PxBaseTilemap, AutoTilingTable) {
    using M = PxTilemapAutoTiling;
    // Only the listed cells are checked. ALT starts from the same sum and replaces the fully
    // enclosed value 16 when a diagonal neighbour is open: 2 for down-left, 9 for down-right. FULL
    // also tells corners apart: with up and right solid, cell 12 is 4 while the corner between
    // them is open and 5 once it is filled.
    struct Case {
        const char* name;
        M mode;
        std::vector<std::vector<int32_t>> rows;
        std::vector<std::pair<int32_t, int32_t>> expected;  // cell, value
    } cases[] = {
        {"AUTO all solid: edges are walls", M::AUTO, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 16}, {4, 16}, {8, 16}}},
        {"AUTO lone cell", M::AUTO, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{4, 1}, {0, 0}, {5, 0}}},
        {"AUTO every cell", M::AUTO, {{1, 0, 1}, {1, 1, 1}}, {{0, 14}, {1, 0}, {2, 8}, {3, 16}, {4, 15}, {5, 16}}},
        {"ALT open down-left corner", M::ALT, {{1, 1, 1}, {1, 1, 1}, {0, 1, 1}}, {{4, 2}}},
        {"ALT two open corners, right-down wins", M::ALT, {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}}, {{4, 9}}},
        {"ALT corners outside the map are not tested", M::ALT, {{1, 1}, {1, 1}}, {{0, 16}, {3, 16}}},
        {"FULL single cell", M::FULL, {{1}}, {{0, 47}}},
        {"FULL lone cell", M::FULL, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{4, 1}}},
        {"FULL up and right, corner open",
         M::FULL,
         {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
         {{12, 4}}},
        {"FULL up, right and corner",
         M::FULL,
         {{0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
         {{12, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = mapOf(c.rows, c.mode);
        // Cells are numbered row by row, so in the 5-wide grids cell 12 is row 2, column 2.
        for (auto [cell, value] : c.expected) EXPECT_EQ(map->getTileByIndex(cell), value) << "cell " << cell;
    }
    const auto& offsets = PxBaseTilemap::offsetAutoTile();
    const std::pair<int, int> entries[] = {{0, 0},   {1, 0},     {3, 0},     {4, 2},
                                           {31, 19}, {193, 159}, {253, 208}, {255, 209}};
    for (auto [mask, entry] : entries) EXPECT_EQ(offsets[size_t(mask)], entry) << "mask " << mask;
    int possible = 0;
    // An entry of 0 marks a neighbour mask that does not count as possible, except at masks 0 and
    // 1, whose entries really are 0. Those two are let in by the first test, and the other 45 come
    // from non-zero entries.
    for (int m = 0; m < 256; ++m) possible += (m <= 1 || offsets[size_t(m)] != 0);
    EXPECT_EQ(possible, 47);
}

TEST(PxBaseTilemap, RemapAndRandomVariation) {
    auto ints = [](std::initializer_list<int32_t> v) {
        auto a = rt::make<rt::Array>();
        for (int32_t i : v) a->push(rt::Value(i));
        return a;
    };
    // Mappings are set before each load in this test because loading is what applies them to the
    // grid.
    auto map = rt::make<PxTilemap>();
    // The list is indexed by the old value: 0 becomes 5, 1 becomes 6 and 2 becomes 7. The values 3
    // and 4 lie past its end and stay as they are.
    map->setCustomTileMappings(ints({5, 6, 7}));
    map->loadMapFromArray({0, 1, 2, 3, 4}, 5, 1, sheet(10));
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{5, 6, 7, 3, 4}));

    auto choices = rt::make<rt::Array>();
    choices->push(rt::Value(ints({7, 8})));
    // The draw times the number of choices, cut to a whole number, picks the entry: 0.5 x 2 = 1
    // gives 8, and 0.99 x 2 = 1.98 also gives 8. Draws outside 0 to just under 1 point outside the
    // list (1.0 gives 2, -0.5 gives -1), and the tile becomes 0.
    struct Case {
        double draw;
        int32_t chosen;
    } draws[] = {{0.5, 8}, {0.0, 7}, {0.99, 8}, {1.0, 0}, {-0.5, 0}};
    for (auto d : draws) {
        // The null first argument drops the remapping set above. Otherwise the middle tile 1 would
        // become 6. It is not in the list of values to vary either, so it must come through
        // unchanged.
        map->setCustomTileMappings(nullptr, ints({5}), choices, [d] { return d.draw; });
        map->loadMapFromArray({5, 1, 5}, 3, 1, sheet(10));
        EXPECT_EQ(map->getData(), (std::vector<int32_t>{d.chosen, 1, d.chosen})) << d.draw;
    }

    // The engine's seeded generator gives the same map every time.
    auto six = rt::make<rt::Array>();
    six->push(rt::Value(ints({1, 2, 3, 4, 5, 6})));
    map->setCustomTileMappings(nullptr, ints({1}), six);
    // The generator is shared by the whole program, so its seed is kept here and put back after
    // the runs.
    const int32_t seed = px::PxG::random->get_currentSeed();
    std::vector<int32_t> runs[2];
    for (auto& run : runs) {
        // Seeding again before each load is what makes the runs comparable, since the first load
        // moves the generator on.
        px::PxG::random->set_currentSeed(4242);
        map->loadMapFromArray(std::vector<int32_t>(40, 1), 8, 5, sheet(10));
        run = map->getData();
    }
    px::PxG::random->set_currentSeed(seed);
    EXPECT_EQ(runs[0], runs[1]);
    // Equal runs alone would also come from a generator that returns one number for ever, so the
    // 40 cells must not all hold the same choice.
    EXPECT_NE(runs[0], std::vector<int32_t>(40, runs[0][0]));

    // Values to vary need a list of choices for each, so one value with an empty list of choices
    // is refused.
    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(nullptr, ints({1}), rt::make<rt::Array>()); }),
              "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
              "documentation of 'setCustomTileMappings' function.");
    // Giving no values to vary needs no choices and is accepted. It also clears the variation set
    // earlier in this test, as the null _randomIndices shows.
    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(nullptr, nullptr, nullptr); }), "");
    EXPECT_EQ(map->_randomIndices, nullptr);
}

TEST(PxBaseTilemap, ReadingAndChangingTiles) {
    auto map = mapOf({{1, 2, 3}, {4, 5, 6}}, std::nullopt, 8);
    // Reading only works out y * width + x, here 0 * 3 + 3 = 3, and checks that result against the
    // grid. The next line gives 6, one past the end, and reads as 0.
    EXPECT_EQ(map->getTile(3, 0), 4);  // a column past the row's end reads the next row
    EXPECT_EQ(map->getTile(0, 2), 0);
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    // Writing is stricter than reading and checks each coordinate. Both (-1, 1) and (3, 0) would
    // work out to valid indices, 2 and 3, and would change a cell in another row.
    for (auto [x, y] : {std::pair{-1, 1}, {3, 0}, {0, 2}}) EXPECT_FALSE(map->setTile(x, y, 5));
    EXPECT_FALSE(map->setTileByIndex(-1, 5));
    EXPECT_FALSE(map->setTileByIndex(6, 5));
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // Column 2 of row 1 is index 5, so the 6 there becomes 1 and the next line finds the value at
    // 0 and 5.
    EXPECT_TRUE(map->setTile(2, 1, 1));
    EXPECT_EQ(map->getTileInstances(1), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(map->getTileInstances(7), std::nullopt);
    map->getData()[0] = 7;  // the live grid
    EXPECT_EQ(map->getTileByIndex(0), 7);
    // Clears collisions for 3 kinds from 0, that is 0, 1 and 2. The grid is now 7, 2, 3, 4, 5, 1,
    // so only the cells holding 2 and 1 read as 0 in the simple data, which follows collisions and
    // not whether a tile is drawn.
    map->setTileProperties(0, px::PxSide::NONE, nullptr, nullptr, 3);
    EXPECT_EQ(map->getSimpleData(), (std::vector<int32_t>{1, 0, 1, 1, 1, 0}));

    auto recording = rt::make<RecordingMap>();
    recording->loadMapFromArray({0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 3, sheet(20), 8, 8);
    // The false turns off the redraw: the cell is still written, but neither setDirty nor
    // updateTile is called.
    EXPECT_TRUE(recording->setTileByIndex(4, 9, false));
    EXPECT_TRUE(recording->calls.empty());
    EXPECT_TRUE(recording->setTileByIndex(4, 3));
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"setDirty", "updateTile 3"}));
}

TEST(PxBaseTilemap, ChangingATileReTilesItsBlock) {
    auto map = rt::make<RecordingMap>();
    map->loadMapFromArray(std::vector<int32_t>(9, 0), 3, 3, sheet(20), 8, 8, PxTilemapAutoTiling::AUTO);
    // Drops whatever the load recorded, so the list below holds only the calls made by the change.
    map->calls.clear();
    EXPECT_TRUE(map->setTileByIndex(0, 1));
    // The corner's block inside the map: cells 0, 1, 3, 4 in row order; the new cell is
    // auto-tiled (walls up and left), its empty neighbours stay 0.
    EXPECT_EQ(map->calls,
              (std::vector<std::string>{"setDirty", "updateTile 10", "updateTile 0", "updateTile 0", "updateTile 0"}));
    EXPECT_TRUE(map->setTileByIndex(1, 1));
    // Once cell 1 is solid, cell 0 gains the 2 for its right neighbour and goes from 10 to 12,
    // although only cell 1 was set.
    EXPECT_EQ(map->getTileByIndex(0), 1 + 1 + 2 + 8);
    EXPECT_EQ(map->getTileByIndex(1), 1 + 1 + 8);
}

TEST(PxBaseTilemap, TilePropertiesAndTheirErrors) {
    // Wrong ranges are reported through the error log, not thrown directly, so without this guard
    // errorOf would have no exception to read.
    LogRaises raises;
    auto map = mapOf({{0, 1, 2, 3}}, std::nullopt, 4);
    int called = 0;
    px::PxTile::Callback callback = [&](px::PxObject*, px::PxObject*) { ++called; };
    // The last argument is the number of kinds to change. A count of 0 still changes the given
    // kind, and only that one, since kind 3 keeps ANY below.
    map->setTileProperties(2, px::PxSide::UP, callback, &px::PxObject::staticClassInfo(), 0);
    EXPECT_EQ(map->getTileCollisions(2), px::PxSide::UP);
    EXPECT_TRUE(map->_tileObjects[2]->callbackFunction);
    EXPECT_EQ(map->getTileCollisions(3), px::PxSide::ANY);
    EXPECT_EQ(map->getTileCollisions(0), px::PxSide::NONE);  // below the collide index

    // Kinds 2 to 4 are asked for and the last is 3. The whole call is refused, so even kind 2,
    // which is in range, keeps UP.
    EXPECT_EQ(errorOf([&] { map->setTileProperties(2, px::PxSide::NONE, nullptr, nullptr, 3); }),
              "[ERROR] Cannot setTileProperties of tiles 2-4 when there are only 4 tiles.");
    EXPECT_EQ(map->getTileCollisions(2), px::PxSide::UP);
    EXPECT_EQ(map->getTileCollisions(3), px::PxSide::ANY);
    auto empty = rt::make<PxTilemap>();
    EXPECT_EQ(errorOf([&] { empty->setTileProperties(0); }),
              "[ERROR] Cannot setTileProperties of tile 0 when tilemap does not contain any tiles. This may be due to "
              "an invalid graphic.");
}

TEST(PxBaseTilemap, TheBaseAloneRaisesAndKeepsItsGrid) {
    auto base = rt::make<PxBaseTilemap>();
    EXPECT_EQ(base->pxType, px::PxType::TILEMAP);
    EXPECT_TRUE(base->immovable);
    EXPECT_FALSE(base->moves);
    // The load raises at the graphics step, which the base leaves to its subclasses, and the
    // parsed text must not stay behind in the grid.
    EXPECT_EQ(errorOf([&] { base->loadMapFromCSV("1,2", rt::Value()); }), "cacheGraphics must be implemented");
    EXPECT_TRUE(base->getData().empty());
    EXPECT_EQ(base->widthInTiles, 0);
    // Wrapped in functions so that each call runs inside errorOf. The messages are compared in
    // full, including the question mark in the second.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"getTileIndexByCoords must be implemented", [&] { base->getTileIndexByCoords(px::PxPoint::get()); }},
        {"rayStep must be implemented?", [&] { base->rayStep(px::PxPoint::get(), px::PxPoint::get()); }},
        {"setDirty must be implemented", [&] { base->setDirty(); }},
    };
    for (const auto& [message, call] : calls) EXPECT_EQ(errorOf(call), message);
    // Auto-tiling a grid of width 0.
    base->_data = {1, 1};
    // The fields are written directly because a load refuses tiles with width 0, so this state
    // cannot be reached that way. Auto-tiling needs the width to find a cell's column.
    base->totalTiles = 2;
    base->auto_ = PxTilemapAutoTiling::AUTO;
    EXPECT_EQ(errorOf([&] { base->applyAutoTile(); }), "Mod by 0 Error.");
}

TEST(PxBaseTilemap, ByName) {
    // The class is looked up by its dotted name, and the calls below go through names and
    // rt::Value arguments, so a method or field that is not registered fails here even if the
    // direct C++ calls work.
    auto* cls = rt::ClassInfo::find("px.tile.PxTilemap");
    ASSERT_NE(cls, nullptr);
    auto map = mapOf({{1, 0}, {0, 1}}, std::nullopt, 4);
    rt::Value m(map);
    rt::Value cell[] = {rt::Value(1), rt::Value(1)};
    EXPECT_EQ(rt::callMethod(m, "getTile", cell).asInt(), 1);
    EXPECT_EQ(rt::getField(m, "widthInTiles").asInt(), 2);
    // A true argument asks getData for the simple form, 1 for a colliding cell and 0 for an open
    // one.
    rt::Value simple[] = {rt::Value(true)};
    EXPECT_EQ(rt::callMethod(m, "getData", simple).toString(), "[1,0,0,1]");
    EXPECT_NE(rt::EnumInfo::find("px.tile.PxTilemapAutoTiling"), nullptr);
    // The two open cells touch only at a corner between solid ones: no way across.
    rt::Value cells[] = {rt::Value(1), rt::Value(2)};
    EXPECT_EQ(rt::callMethod(m, "computePathDistance", cells).toString(), "[-1,0,-1,-1]");
    // Starting in the solid cell 0 gives null and not a list of distances, so a caller must check
    // for it.
    rt::Value solidStart[] = {rt::Value(0), rt::Value(1)};
    EXPECT_TRUE(rt::callMethod(m, "computePathDistance", solidStart).isNull());
}
