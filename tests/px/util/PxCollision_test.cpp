// Where a segment enters and leaves a rectangle; pixel-perfect overlap of plain, rotated and
// scaled sprites; camera walls.
#include <gtest/gtest.h>

#include <vector>

#include <optional>

#include "px/util/PxCollision.h"

#include <array>

#include "../sprite/SpriteFixture.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/tile/PxTileblock.h"
#include "px/util/PxBitmapDataPool.h"
#include "runtime/Path.h"

using px::PxCollision;
using px::PxPoint;
using px::PxRect;

// A segment that starts inside or on the edge enters at its own start; one that misses gives null.
// For the slanted case, (0, 0) to (40, 20) is at y 5 when x reaches 10, still above the rectangle,
// and meets the top edge y 10 at x 20.
TEST(PxCollision, RectEntryTable) {
    struct Case {
        const char* name;
        double sx, sy, ex, ey;
        std::optional<std::pair<double, double>> entry;
    } cases[] = {
        {"start inside", 15, 15, 100, 100, std::pair{15.0, 15.0}},
        {"start on the edge", 10, 12, -50, 12, std::pair{10.0, 12.0}},
        {"from the left", 0, 15, 50, 15, std::pair{10.0, 15.0}},
        {"from the right", 50, 15, 0, 15, std::pair{30.0, 15.0}},
        {"from above", 20, 0, 20, 50, std::pair{20.0, 10.0}},
        {"from below", 20, 50, 20, 0, std::pair{20.0, 30.0}},
        {"down through the top", 0, 0, 40, 20, std::pair{20.0, 10.0}},
        {"both ends left", 0, 0, 5, 50, std::nullopt},
        {"both ends below", 0, 40, 50, 45, std::nullopt},
        {"passes above the corner", 0, 5, 40, -5, std::nullopt},
    };
    // The rectangle (10, 10) to (30, 30).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with a value that no case expects, so a miss that wrote to the result would show.
        auto result = PxPoint::get(-1, -1);
        auto entry = PxCollision::calcRectEntry(rt::make<PxRect>(10, 10, 20, 20), PxPoint::get(c.sx, c.sy),
                                                PxPoint::get(c.ex, c.ey), result);
        if (!c.entry) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(result->x, -1);  // left unchanged
            continue;
        }
        // The answer is the caller's own result point, not a new one.
        ASSERT_EQ(entry.get(), result.get());
        EXPECT_DOUBLE_EQ(entry->x, c.entry->first);
        EXPECT_DOUBLE_EQ(entry->y, c.entry->second);
    }
    // Leaving: the entry of the reversed segment; weak arguments go back to their pools.
    auto start = PxPoint::weak(15, 15), end = PxPoint::weak(100, 15);
    auto rect = PxRect::weak(10, 10, 20, 20);
    // The segment starts inside and runs right, so it leaves through the right edge at (30, 15).
    // The local references keep the weak arguments alive, so their pool flags can still be read
    // after the call.
    auto exit = PxCollision::calcRectExit(rect, start, end, PxPoint::get());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->x, 30);
    EXPECT_EQ(exit->y, 15);
    EXPECT_TRUE(start->isInPool());
    EXPECT_TRUE(end->isInPool());
    EXPECT_TRUE(rect->isInPool());
}

// ---- pixel-perfect overlap and camera walls

namespace {

using CollisionSprites = spritetest::SpriteTest;

// An opaque white w x h sprite of its own bitmap.
rt::Ref<px::PxSprite> solidSprite(int w, int h) {
    auto s = rt::make<px::PxSprite>();
    // The last argument asks for a bitmap of its own, because halfClear goes on to cut holes in
    // it.
    s->makeGraphic(w, h, int32_t(0xFFFFFFFF), true);
    return s;
}

// A w x h sprite, opaque white except the columns [clearFrom, clearTo), which are transparent.
rt::Ref<px::PxSprite> halfClear(double x, double y, int w, int h, int clearFrom, int clearTo) {
    auto s = solidSprite(w, h);
    s->get_pixels()->fillRect(gfx::Rectangle(clearFrom, 0, clearTo - clearFrom, h), 0);
    s->setPosition(x, y);
    return s;
}

}  // namespace

TEST_F(CollisionSprites, PixelPerfectOverlapOfPlainSprites) {
    // b covers only a's transparent left half, then also one opaque column.
    auto a = halfClear(0, 0, 10, 10, 0, 5);
    auto b = solidSprite(10, 10);
    // With a at x 0, its columns 0 to 4 are clear and 5 to 9 opaque. At x -5, b covers just the
    // clear ones; at -4 it also reaches column 5. The tolerance is the lowest alpha that counts: 0
    // accepts even clear pixels, and 256 is more than an 8-bit alpha can hold. An overlap of half
    // a pixel fails even at tolerance 0.
    struct Case {
        const char* name;
        double bx, by;
        int32_t tolerance;
        bool expected;
    } cases[] = {
        {"only the clear part", -5, 0, 1, false},
        {"one opaque column", -4, 0, 1, true},
        {"tolerance 0 takes any overlap", -5, 0, 0, true},
        {"tolerance above 255 takes nothing", 0, 0, 256, false},
        {"overlap narrower than a pixel", 9.5, 0, 0, false},
        {"one pixel by one", 9, 9, 255, true},
        {"apart", 20, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->setPosition(c.bx, c.by);
        EXPECT_EQ(PxCollision::pixelPerfectCheck(a.get(), b.get(), c.tolerance), c.expected);
    }
}

TEST_F(CollisionSprites, GlobalEntryPointAsksForFullOpacityByDefault) {
    auto a = solidSprite(10, 10);
    auto half = rt::make<px::PxSprite>();
    half->makeGraphic(10, 10, int32_t(0x80FFFFFF), true);
    half->setPosition(5, 5);
    // An alpha of 0x80 passes the default of pixelPerfectCheck but not that of the global entry
    // point. Passing 0x80 there succeeds, since an alpha equal to the tolerance counts.
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), half.get()));
    EXPECT_FALSE(px::PxG::pixelPerfectOverlap(a.get(), half.get()));
    EXPECT_TRUE(px::PxG::pixelPerfectOverlap(a.get(), half.get(), 0x80));
    // By name, as scripts call it, the left-out tolerance is the same full opacity.
    const rt::Value pxg = rt::resolveClass("px.PxG");
    EXPECT_FALSE(
        rt::callMethod(pxg, "pixelPerfectOverlap", std::vector<rt::Value>{rt::Value(a), rt::Value(half)}).asBool());
    EXPECT_TRUE(rt::callMethod(pxg, "pixelPerfectOverlap",
                               std::vector<rt::Value>{rt::Value(a), rt::Value(half), rt::Value(0x80)})
                    .asBool());
    auto b = solidSprite(10, 10);
    b->setPosition(9, 9);
    EXPECT_TRUE(px::PxG::pixelPerfectOverlap(a.get(), b.get()));
}

TEST_F(CollisionSprites, PixelPerfectOverlapOfRotatedSprites) {
    // Two 40 x 4 bars turned about their centres: crossing bars touch, parallel ones whose
    // bounds overlap do not.
    auto a = solidSprite(40, 4);
    auto b = solidSprite(40, 4);
    // Position (0, 18) puts the centre of a 40 x 4 bar at (20, 20), so both bars turn about the
    // same point and cross there.
    a->setPosition(0, 18);
    a->set_angle(45);
    const int32_t pooled = px::PxBitmapDataPool::length;
    b->setPosition(0, 18);
    b->set_angle(-45);
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get()));
    b->set_angle(45);
    b->setPosition(14, 4);  // 20 pixels beside a, bounds still overlapping
    // The bounds must overlap, or the false result below could come from the bounds alone and say
    // nothing about the pixels.
    auto boundsA = a->getScreenBounds(), boundsB = b->getScreenBounds();
    ASSERT_TRUE(boundsA->overlaps(boundsB));
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get()));
    // Scaled: a bar twice as long now reaches across.
    b->scale->setXY(1, 12);
    // The centres are 14 apart on both axes, about 19.8 across the bars. At 4 thick each they
    // leave a gap; scaled to 48 thick, b reaches 24 from its centre and covers it.
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get()));
    // The transformed copies went back to the pool.
    EXPECT_GT(px::PxBitmapDataPool::length, pooled);
    // The pool is static and outlives the test, so the copies are dropped here.
    px::PxBitmapDataPool::clear();
}

TEST_F(CollisionSprites, PointCheck) {
    // Clear columns 0 to 4 lie at world x 100 to 104, so 102 misses, 107 hits an opaque column and
    // 130 is outside the sprite.
    auto a = halfClear(100, 100, 10, 10, 0, 5);
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(102, 105, a.get()));
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(107, 105, a.get()));
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(130, 105, a.get()));
}

// Blocks are listed left, right, top, bottom, as x, y, width, height. Outside walls keep the side
// blocks at camera height and widen the top and bottom by two thicknesses: 1280 + 20 = 1300.
// Inside walls keep the top and bottom at full width and shorten the sides: 720 - 20 = 700. The
// world bounds enclose the outside walls, but stay at the camera's area for inside ones.
TEST_F(CollisionSprites, CameraWalls) {
    struct Case {
        const char* name;
        int32_t x, y, w, h;
        bool outside;
        std::array<std::array<double, 4>, 4> blocks;
        std::array<double, 4> world;
    } cases[] = {
        {"outside",
         0,
         0,
         1280,
         720,
         true,
         {{{-10, 0, 10, 720}, {1280, 0, 10, 720}, {-10, -10, 1300, 10}, {-10, 720, 1300, 10}}},
         {-10, -10, 1300, 740}},
        {"inside",
         0,
         0,
         1280,
         720,
         false,
         {{{0, 10, 10, 700}, {1270, 10, 10, 700}, {0, 0, 1280, 10}, {0, 710, 1280, 10}}},
         {0, 0, 1280, 720}},
        {"moved camera",
         100,
         50,
         400,
         300,
         true,
         {{{90, 50, 10, 300}, {500, 50, 10, 300}, {90, 40, 420, 10}, {90, 350, 420, 10}}},
         {90, 40, 420, 320}},
    };
    auto savedBounds = px::PxG::worldBounds;
    // Creating a wall changes the global world bounds, so the test works on a rectangle of its
    // own.
    px::PxG::worldBounds = rt::make<px::PxRect>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = rt::make<px::PxCamera>(c.x, c.y, c.w, c.h, 1);
        auto wall = PxCollision::createCameraWall(camera.get(), c.outside, 10, true);
        ASSERT_EQ(wall->length, 4);
        for (int i = 0; i < 4; ++i) {
            auto* block = dynamic_cast<px::PxTileblock*>(wall->memberAt(i));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->x, c.blocks[i][0]);
            EXPECT_EQ(block->y, c.blocks[i][1]);
            EXPECT_EQ(block->get_width(), c.blocks[i][2]);
            EXPECT_EQ(block->get_height(), c.blocks[i][3]);
            // The walls take no part in movement or updates, and their bitmap is transparent, so
            // they block without being seen.
            EXPECT_TRUE(block->immovable);
            EXPECT_FALSE(block->moves);
            EXPECT_FALSE(block->active);
            EXPECT_EQ(block->get_pixels()->getPixel32(0, 0), 0u);
        }
        EXPECT_EQ(px::PxG::worldBounds->x, c.world[0]);
        EXPECT_EQ(px::PxG::worldBounds->y, c.world[1]);
        EXPECT_EQ(px::PxG::worldBounds->width, c.world[2]);
        EXPECT_EQ(px::PxG::worldBounds->height, c.world[3]);
    }
    px::PxG::worldBounds = savedBounds;
}
