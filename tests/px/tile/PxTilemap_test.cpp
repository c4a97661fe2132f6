// The drawing tile map: grid lookups, overlap tests, collision and separation against sprites,
// tile callbacks, rays, and drawing through the camera batches.
#include <gtest/gtest.h>

#include <cmath>

#include "../camera/CameraFixture.h"
#include "TilemapFixture.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/group/PxGroup.h"
#include "runtime/Exception.h"

using px::PxObject;
using px::PxPoint;
namespace PxSide = px::PxSide;
using px::PxTilemap;
using tiletest::mapOf;
using tiletest::sheet;

namespace {

// 10 x 6 cells of 16 pixels: a floor along the bottom row and a wall in column 7, rows 2 to 4.
rt::Ref<PxTilemap> room() {
    // Many numbers in the tests below come from this layout: the floor's top edge is at y = 80,
    // and the wall fills x from 112 to 128 and y from 32 to 80. Cells are numbered row by row, 10
    // to a row.
    std::vector<std::vector<int32_t>> rows(6, std::vector<int32_t>(10, 0));
    rows[5].assign(10, 1);
    for (int r = 2; r <= 4; ++r) rows[size_t(r)][7] = 1;
    return mapOf(rows, std::nullopt, 4, 16);
}

// An object that moved from (lastX, lastY) to (x, y) this step.
template <class T = PxObject>
rt::Ref<T> mover(double lastX, double lastY, double x, double y, double size = 10) {
    rt::Ref<T> o;
    // A sprite takes only a position here and gets its size from the graphic, while other objects
    // take their size in the constructor.
    if constexpr (std::is_same_v<T, px::PxSprite>) {
        o = rt::make<px::PxSprite>(x, y);
        o->makeGraphic(int32_t(size), int32_t(size), int32_t(0xFFFFFFFFu));
    } else {
        o = rt::make<T>(x, y, size, size);
    }
    // The last position gives the step's direction and length, which separation needs to know from
    // which side the object came.
    o->last->set(lastX, lastY);
    // Keeps the velocity in line with the move at 60 steps a second: falling from y = 70 to 75
    // gives 5 * 60 = 300. A collision test can then tell a velocity that was stopped from one that
    // was zero from the start.
    o->velocity->set((x - lastX) * 60, (y - lastY) * 60);
    return o;
}

struct WorldBounds {
    // The shared rectangle is copied in the initialiser, before the body changes it. A pointer
    // kept instead would see the new values, and the destructor would have nothing to restore.
    WorldBounds() : saved(*px::PxG::worldBounds) { px::PxG::worldBounds->set(-1000, -1000, 4000, 4000); }
    ~WorldBounds() { px::PxG::worldBounds->set(saved.x, saved.y, saved.width, saved.height); }
    px::PxRect saved;
};

class ScrolledCamera : public px::PxCameraBase {
public:
    // Only the scroll matters to the test using this camera. containsPoint accepts any point, so
    // the camera's own size and position cannot turn a point away.
    ScrolledCamera(double x, double y) { scroll = px::PxPoint::get(x, y); }
    bool containsPoint(double, double, double, double) const override { return true; }
};

}  // namespace

TEST(PxTilemap, GridLookups) {
    auto map = room();
    map->set_x(100);
    map->set_y(50);
    EXPECT_EQ(map->get_width(), 160);
    EXPECT_EQ(map->get_height(), 96);
    // The map starts at (100, 50), so (116, 66) is 16 pixels in on both axes: column 1, row 1,
    // index 11. The left and top edges belong to the map and the right and bottom ones do not, so
    // x = 260 gives -1 while 259.9 is still in column 9.
    struct Case {
        double x, y;
        int32_t index;
    } cases[] = {{100, 50, 0},   {116, 66, 11}, {115.9, 65.9, 0}, {259.9, 145.9, 59},
                 {99.9, 50, -1}, {260, 50, -1}, {100, 146, -1}};
    for (auto c : cases) EXPECT_EQ(map->getTileIndexByCoords(PxPoint::get(c.x, c.y)), c.index) << c.x << "," << c.y;
    // The centre of cell 11 is 100 + 16 + 8 = 124 across and 50 + 16 + 8 = 74 down. With false the
    // half cell is left out.
    auto centre = map->getTileCoordsByIndex(11, true);
    EXPECT_EQ(centre->x, 124);
    EXPECT_EQ(centre->y, 74);
    auto corner = map->getTileCoordsByIndex(11, false);
    EXPECT_EQ(corner->x, 116);
    EXPECT_EQ(map->getTileCoordsByIndex(60), nullptr);
    // Scaling makes each cell 32 pixels wide and leaves the map's origin in place, so x = 133 is
    // 33 pixels in, still column 1.
    map->scale->set(2, 2);
    EXPECT_EQ(map->get_width(), 320);
    EXPECT_EQ(map->getTileIndexByCoords(PxPoint::get(133, 83)), 11);
    auto bounds = map->getBounds();
    EXPECT_EQ(bounds->width, 320);
    EXPECT_EQ(bounds->height, 192);
}

TEST(PxTilemap, OverlapTests) {
    auto map = room();
    std::vector<PxObject*> seen;
    // Records the object handed to the callback for each solid tile it overlaps, which shows below
    // which group members were really tested.
    map->setTileProperties(1, PxSide::ANY, [&](PxObject*, PxObject* o) { seen.push_back(o); });
    auto inWall = rt::make<PxObject>(115, 40, 4, 4);
    auto inAir = rt::make<PxObject>(20, 20, 4, 4);
    auto onFloor = rt::make<PxObject>(20, 85, 4, 4);
    EXPECT_TRUE(map->overlaps(inWall.get()));
    EXPECT_FALSE(map->overlaps(inAir.get()));
    // With the map at (-95, -20), the object at (20, 20) is at (115, 40) in map terms, the same
    // spot as inWall. The given position counts for this call only, and the map's x must still be
    // 0 afterwards.
    EXPECT_TRUE(map->overlapsAt(-95, -20, inAir.get()));  // the map moved under the object
    EXPECT_EQ(map->x, 0);

    // A group stops at the first member that overlaps; empty slots are skipped.
    auto group = rt::make<px::PxGroup>();
    // Pushed straight into the member list to put an empty slot in front of the real members.
    group->members->push(rt::Value());
    group->add(inAir.get());
    group->add(inWall.get());
    group->add(onFloor.get());
    // The single-object tests above have already run the callback, so their entries are removed
    // before the group is tested.
    seen.clear();
    EXPECT_TRUE(map->overlaps(group.get()));
    // onFloor overlaps the floor as well, so its absence shows that the search ended at inWall.
    EXPECT_EQ(seen, (std::vector<PxObject*>{inWall.get()}));

    EXPECT_TRUE(map->overlapsPoint(PxPoint::get(120, 40)));
    EXPECT_FALSE(map->overlapsPoint(PxPoint::get(20, 40)));
    EXPECT_FALSE(map->overlapsPoint(PxPoint::get(-5, 90)));
    // In screen space the camera's scroll is taken off the caller's point.
    auto camera = rt::make<ScrolledCamera>(100, 50);
    // 220 - 100 = 120 and 90 - 50 = 40, a point inside the wall. The point passed in is itself
    // changed, so a caller that needs the screen position afterwards must keep its own copy.
    auto point = PxPoint::get(220, 90);
    EXPECT_TRUE(map->overlapsPoint(point, true, camera.get()));
    EXPECT_EQ(point->x, 120);
    EXPECT_EQ(point->y, 40);
}

TEST(PxTilemap, SeparationAgainstSprites) {
    WorldBounds bounds;
    // The end positions follow from the 10-pixel sprite: 80 - 10 = 70 on the floor, 112 - 10 = 102
    // at the wall's left side and 128 at its right. In the case with two floor tiles the sprite
    // spans x = 26 to 36 across the edge at 32, and it must be pushed up once, not once per tile.
    struct Case {
        const char* name;
        double lastX, lastY, x, y;
        bool mapFirst;
        double endX, endY;
        int32_t touching;
    } cases[] = {
        {"falls onto the floor", 20, 70, 20, 75, true, 20, 70, PxSide::DOWN},
        {"falls onto the floor, map second", 20, 70, 20, 75, false, 20, 70, PxSide::DOWN},
        {"falls across two floor tiles", 26, 66, 26, 74, true, 26, 70, PxSide::DOWN},
        {"runs into the wall", 95, 40, 105, 40, true, 102, 40, PxSide::RIGHT},
        {"runs into the wall, map second", 95, 40, 105, 40, false, 102, 40, PxSide::RIGHT},
        {"comes back from the right", 135, 40, 126, 40, false, 128, 40, PxSide::LEFT},
        {"in the air", 20, 20, 25, 30, true, 25, 30, PxSide::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = room();
        auto sprite = mover<px::PxSprite>(c.lastX, c.lastY, c.x, c.y);
        // Both orders are tried because the map may be either argument, and the sprite must end in
        // the same place each time.
        bool hit = c.mapFirst ? px::PxG::collide(map.get(), sprite.get()) : px::PxG::collide(sprite.get(), map.get());
        EXPECT_EQ(hit, c.touching != PxSide::NONE);
        EXPECT_DOUBLE_EQ(sprite->x, c.endX);
        EXPECT_DOUBLE_EQ(sprite->y, c.endY);
        EXPECT_EQ(sprite->touching, c.touching);
        if (c.touching == PxSide::DOWN) {
            EXPECT_EQ(sprite->velocity->y, 0);
        }
        if (c.touching == PxSide::RIGHT || c.touching == PxSide::LEFT) {
            EXPECT_EQ(sprite->velocity->x, 0);
        }
    }
}

TEST(PxTilemap, OneWayTilesAndCallbacksWithAFilter) {
    WorldBounds bounds;
    // Tile 2 is a platform solid only from above; tile 3 a pick-up that only sprites trigger.
    auto map = mapOf({{0, 0, 0, 0}, {0, 3, 0, 0}, {2, 2, 2, 2}}, std::nullopt, 4, 16);
    // The platform's top is at y = 32. Only UP is solid, so a body coming from below passes
    // through.
    map->setTileProperties(2, PxSide::UP);
    std::vector<int32_t> picked;
    // One tile object serves every cell of its kind, so the callback reads mapIndex to learn which
    // cell was touched. The class given last limits the callback to sprites.
    map->setTileProperties(
        3, PxSide::NONE, [&](PxObject* tile, PxObject*) { picked.push_back(static_cast<px::PxTile*>(tile)->mapIndex); },
        &px::PxSprite::staticClassInfo());

    auto jumper = mover(20, 40, 20, 25);  // rising through the platform from below
    px::PxG::collide(map.get(), jumper.get());
    EXPECT_EQ(jumper->y, 25);
    // Its bottom edge goes from 28 to 36 and so crosses y = 32 downwards. It is put back to 32 -
    // 10 = 22.
    auto faller = mover(40, 18, 40, 26);
    EXPECT_TRUE(px::PxG::collide(map.get(), faller.get()));
    EXPECT_EQ(faller->y, 22);

    auto plain = rt::make<PxObject>(20, 20, 4, 4);
    EXPECT_FALSE(map->overlaps(plain.get()));
    // The jumper also passed through the pick-up's cell, so this covers both plain objects:
    // neither is a sprite, and neither may trigger the callback.
    EXPECT_TRUE(picked.empty());
    auto sprite = mover<px::PxSprite>(20, 20, 20, 20, 4);
    EXPECT_FALSE(map->overlaps(sprite.get()));  // a pick-up does not collide
    // Row 1, column 1 of a map 4 cells wide is index 1 * 4 + 1 = 5.
    EXPECT_EQ(picked, (std::vector<int32_t>{5}));
}

TEST(PxTilemap, RaysTable) {
    auto map = room();
    // The hit point is read only for blocked rays. A ray stops at the edge of the solid cell on
    // the side it comes from: x = 112 from the left, 128 from the right. The diagonal falls 1.5
    // pixels for each one across, so it meets the floor at y = 80 where x = 80 / 1.5 = 160 / 3.
    struct Case {
        const char* name;
        double sx, sy, ex, ey;
        bool clear;
        double hitX, hitY;
    } cases[] = {
        {"along an open row", 0, 24, 159, 24, true, 0, 0},
        {"into the wall", 8, 56, 150, 56, false, 112, 56},
        {"back into the wall", 150, 40, 8, 40, false, 128, 40},
        {"ends on the wall's edge", 8, 56, 112, 56, true, 0, 0},
        {"starts inside the wall", 120, 40, 20, 20, false, 120, 40},
        {"outside, never enters", -50, -10, -10, -50, true, 0, 0},
        {"passes beside the map", -20, 200, 300, 150, true, 0, 0},
        {"from above down to the floor", 20, -40, 20, 300, false, 20, 80},
        {"from the left outside into the wall", -100, 40, 500, 40, false, 112, 40},
        {"diagonal down to the floor", 0, 0, 64, 96, false, 160.0 / 3, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PxPoint::get(-1, -1);
        EXPECT_EQ(map->ray(PxPoint::get(c.sx, c.sy), PxPoint::get(c.ex, c.ey), result), c.clear);
        if (!c.clear) {
            EXPECT_NEAR(result->x, c.hitX, 1e-9);
            EXPECT_NEAR(result->y, c.hitY, 1e-9);
        }
        auto step = PxPoint::get(-1, -1);
        // Samples include the end, which lies on the wall in one case.
        const bool stepClear = c.clear && c.ex != 112;
        EXPECT_EQ(map->rayStep(PxPoint::get(c.sx, c.sy), PxPoint::get(c.ex, c.ey), step, 4), stepClear);
        if (!c.clear) {
            // The sampled hit may lie past the true edge by up to one step, and 16 pixels at a
            // resolution of 4 make a step of 4.
            EXPECT_LE(std::hypot(step->x - c.hitX, step->y - c.hitY), 4.0 + 1e-9);
        }
    }
    // Exactly through the corner between two solid cells: blocked.
    auto corner = mapOf({{0, 0, 1}, {0, 1, 0}}, std::nullopt, 4, 16);
    auto hit = PxPoint::get();
    EXPECT_FALSE(corner->ray(PxPoint::get(8, 8), PxPoint::get(40, 40), hit));
    // This ray passes exactly through (32, 16), where the solid cells touch at a corner. The cells
    // before and after that point are both open, so a check of those two alone would let it
    // through.
    EXPECT_FALSE(corner->ray(PxPoint::get(24, 8), PxPoint::get(40, 24), hit));
    EXPECT_EQ(hit->x, 32);
    EXPECT_EQ(hit->y, 16);
    EXPECT_TRUE(corner->ray(PxPoint::get(8, 8), PxPoint::get(8, 24)));
    // A huge resolution is bounded; a broken one counts as 1.
    EXPECT_FALSE(map->rayStep(PxPoint::get(0, 0), PxPoint::get(150, 90), nullptr, 1e12));
    EXPECT_TRUE(map->rayStep(PxPoint::get(0, 24), PxPoint::get(150, 24), nullptr, std::nan("")));
}

TEST(PxTilemap, RayEntryAndExit) {
    auto map = room();
    // A start inside the map is its own entry point. A ray that misses the map gives null, so the
    // result must be checked before use.
    auto inside = map->calcRayEntry(PxPoint::get(50, 40), PxPoint::get(500, 40));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->x, 50);
    EXPECT_EQ(map->calcRayEntry(PxPoint::get(-50, -10), PxPoint::get(-10, -50)), nullptr);
    auto entry = map->calcRayEntry(PxPoint::get(-100, 40), PxPoint::get(500, 40));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x, 0);
    EXPECT_EQ(entry->y, 40);
    auto exit = map->calcRayExit(PxPoint::get(80, 40), PxPoint::get(300, 40));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->x, 159);  // the bounds are one pixel smaller than the map
    EXPECT_EQ(exit->y, 40);
}

class TilemapDraw : public cameratest::CameraFixture {};

TEST_F(TilemapDraw, DrawsTheVisibleCellsThroughTheCameraBatches) {
    std::vector<std::vector<int32_t>> rows(6, std::vector<int32_t>(10));
    // Neighbouring cells get different values from 1 to 3, so drawing a cell with its neighbour's
    // frame would show.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c) rows[size_t(r)][size_t(c)] = 1 + (r + c) % 3;
    rows[1][2] = 0;  // below the draw index
    auto map = mapOf(rows, std::nullopt, 4, 16);
    auto camera = rt::make<px::PxCamera>(0, 0, 64, 48);
    auto list = rt::make<rt::Array>();
    list->push(rt::Value(camera));
    // The map draws into the cameras on this list, here just the 64 x 48 one, which sees 4 x 3
    // cells when unscrolled.
    map->_cameras = list;
    // At scroll (20, 10) the view covers x from 20 to 84 and y from 10 to 58. 20 / 16 and 84 / 16
    // give columns 1 to 5, and rows 0 to 3 follow in the same way. At (120, 60) the view runs past
    // the map, so the ranges end at column 9 and row 5.
    struct Case {
        double scrollX, scrollY;
        int32_t firstColumn, lastColumn, firstRow, lastRow;
    } cases[] = {{0, 0, 0, 3, 0, 2}, {20, 10, 1, 5, 0, 3}, {120, 60, 7, 9, 3, 5}, {-100, 0, 0, 0, 0, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.scrollX) + "," + std::to_string(c.scrollY));
        // Quads from the previous scroll position would otherwise stay in the batch and be counted
        // again.
        camera->clearDrawStack();
        camera->scroll->set(c.scrollX, c.scrollY);
        map->draw();
        std::vector<std::pair<double, double>> expected;
        // At scroll -100 the view ends at x = -36, left of the map, so nothing is expected and the
        // case's column and row numbers are not used.
        if (c.scrollX > -100) {
            for (int r = c.firstRow; r <= c.lastRow; ++r)
                for (int col = c.firstColumn; col <= c.lastColumn; ++col)
                    if (rows[size_t(r)][size_t(col)] != 0)
                        expected.push_back({col * 16 - c.scrollX, r * 16 - c.scrollY});
        }
        std::vector<std::pair<double, double>> drawn;
        // When nothing was drawn there may be no batch at all. The list then stays empty, which is
        // what the off-map case expects.
        if (auto* item = camera->_headTiles.get()) {
            for (int32_t q = 0; q < item->numQuads(); ++q)
                drawn.push_back({item->transforms[size_t(q) * 6 + 4], item->transforms[size_t(q) * 6 + 5]});
        }
        // The order is compared too: cells are drawn row by row, from left to right.
        EXPECT_EQ(drawn, expected);
    }
    // Every drawn tile shows the frame of its value.
    camera->clearDrawStack();
    camera->scroll->set(0, 0);
    map->draw();
    const auto& item = *camera->_headTiles;
    ASSERT_GT(item.numQuads(), 0);
    // Each quad has four numbers in rects, so entries 0 and 4 are the sheet x of the first and
    // second quad.
    EXPECT_EQ(item.rects[0], 16.0);  // cell (0, 0) holds 1: the second tile of the sheet
    EXPECT_EQ(item.rects[4], 32.0);  // cell (1, 0) holds 2
}
