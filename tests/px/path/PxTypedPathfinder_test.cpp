// Grid path finding: the diagonal finder's neighbours and costs, searches on small fixture maps
// (straight, diagonal, no path, start equal to end, solid ends, ties), the simplifiers and the
// tile map's entry points.
#include <gtest/gtest.h>

#include "../tile/TilemapFixture.h"
#include "px/path/PxDiagonalPathfinder.h"
#include "px/path/PxPathSimplifier.h"
#include "px/path/PxTypedPathfinder.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"

using px::PxDiagonalPathfinder;
using px::PxDiagonalPolicy;
using px::PxPathSimplifier;
using px::PxPoint;
using px::PxTilemap;
using px::PxTypedPathfinderData;
using tiletest::mapOf;

namespace {

// A map of 16-pixel cells from rows of 0 (open) and 1 (solid).
rt::Ref<PxTilemap> grid(const std::vector<std::vector<int32_t>>& rows) {
    // Cells are numbered row by row from the top left, so cell (x, y) has the index y * width + x.
    // In a map three cells wide the centre is 4, and 5 lies to its right.
    return mapOf(rows, std::nullopt, 4, 16);
}

rt::Ref<PxTilemap> open(int w, int h) {
    return grid(std::vector<std::vector<int32_t>>(size_t(h), std::vector<int32_t>(size_t(w), 0)));
}

rt::Ref<rt::Array> points(std::initializer_list<std::pair<double, double>> xy) {
    auto a = rt::make<rt::Array>();
    for (auto [x, y] : xy) a->push(rt::Value(PxPoint::get(x, y)));
    return a;
}

// Turns a path into plain pairs, so that a mismatch prints coordinates and whole routes compare
// with one EXPECT_EQ.
std::vector<std::pair<double, double>> coords(const rt::Ref<rt::Array>& list) {
    std::vector<std::pair<double, double>> out;
    for (const rt::Value& v : list->items) {
        auto* p = dynamic_cast<PxPoint*>(v.object());
        // NaN is unequal to everything, itself included, so an item that is not a point makes the
        // comparison fail instead of passing as some position.
        out.push_back(p ? std::pair{p->x, p->y} : std::pair{NAN * 1.0, NAN * 1.0});
    }
    return out;
}

// A map whose rays answer as told and are counted.
class RayMap : public PxTilemap {
public:
    // Set by the test before a simplifier runs; the tiles loaded into the map play no part in the
    // result.
    bool answer = true;
    std::vector<std::array<double, 4>> rays;
    // Records from and to in call order, which lets a test check the number of rays and their
    // direction. The third argument is left untouched, so callers get no hit position from this
    // map.
    bool ray(const PxPoint::Ref& a, const PxPoint::Ref& b, const PxPoint::Ref&) override {
        rays.push_back({a->x, a->y, b->x, b->y});
        return answer;
    }
};

// The diagonal finder, counting its neighbour calls.
class CountingFinder : public PxDiagonalPathfinder {
public:
    using PxDiagonalPathfinder::PxDiagonalPathfinder;
    int neighborCalls = 0;
    // Declaring this overload hides the two-argument getNeighbors, which returns a list, when
    // calling through a CountingFinder.
    void getNeighbors(PxTypedPathfinderData* data, int32_t index, std::vector<int32_t>& out) override {
        ++neighborCalls;
        PxDiagonalPathfinder::getNeighbors(data, index, out);
    }
};

}  // namespace

// The order of neighbours is part of the contract: up, down, left, right, then the diagonals
// up-left, up-right, down-left, down-right. Ties in a search depend on it, so the lists are
// compared in order and not as sets.
TEST(PxDiagonalPathfinder, NeighboursTable) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> rows;
        // A plain integer, so that a value such as 7, which is none of the named policies, can be
        // passed too.
        int32_t policy;
        int32_t index;
        // Excluding a cell acts on its diagonals as a solid tile does. With cell 1 out, centre
        // cell 4 also loses 0 and 2, even though 3 and 5 are still open: a diagonal needs both
        // cells beside it.
        std::vector<int32_t> excluded;
        // Edges do not wrap. In the map one cell wide, cell 1 has only 0 above and 2 below.
        std::vector<int32_t> expected;
    } cases[] = {
        {"orthogonal only", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, PxDiagonalPolicy::NONE, 4, {}, {1, 7, 3, 5}},
        {"with diagonals",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         PxDiagonalPolicy::SAME_COST,
         4,
         {},
         {1, 7, 3, 5, 0, 2, 6, 8}},
        {"no corner cutting", {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}, PxDiagonalPolicy::DOUBLE_COST, 4, {}, {7, 3, 5, 6, 8}},
        {"excluded cell", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, PxDiagonalPolicy::SAME_COST, 4, {1}, {7, 3, 5, 6, 8}},
        {"corner cell", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, PxDiagonalPolicy::DOUBLE_COST, 0, {}, {3, 1, 4}},
        {"one cell wide", {{0}, {0}, {0}}, PxDiagonalPolicy::SAME_COST, 1, {}, {0, 2}},
        {"policy outside the range offers diagonals", {{0, 0}, {0, 0}}, 7, 0, {}, {2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = grid(c.rows);
        auto finder = rt::make<PxDiagonalPathfinder>(c.policy);
        // A start outside the map excludes no cell.
        auto data = rt::make<PxTypedPathfinderData>(map.get(), -1, 0);
        // Exclusions live in the search data, not in the finder, and must be set before the
        // neighbours are asked for.
        for (int32_t e : c.excluded) data->exclude(e);
        EXPECT_EQ(finder->getNeighbors(data.get(), c.index), c.expected);
    }
    auto map = open(3, 3);
    auto data = rt::make<PxTypedPathfinderData>(map.get(), 0, 8);
    struct Cost {
        // In a 3 by 3 map, 0 to 1 is a straight move and 0 to 4 a diagonal one. Only DOUBLE_COST
        // charges 2 for the diagonal; NONE would answer 1, although it never offers that move.
        int32_t policy, from, to, cost;
    } costs[] = {{PxDiagonalPolicy::NONE, 0, 1, 1},        {PxDiagonalPolicy::SAME_COST, 0, 1, 1},
                 {PxDiagonalPolicy::DOUBLE_COST, 0, 1, 1}, {PxDiagonalPolicy::NONE, 0, 4, 1},
                 {PxDiagonalPolicy::SAME_COST, 0, 4, 1},   {PxDiagonalPolicy::DOUBLE_COST, 0, 4, 2}};
    for (auto c : costs) {
        EXPECT_EQ(rt::make<PxDiagonalPathfinder>(c.policy)->getDistance(data.get(), c.from, c.to), c.cost)
            << c.policy << " " << c.from << "-" << c.to;
    }
}

// Covers the route itself, then the search data behind it. In the tie case both 0, 1, 4 and 0, 3,
// 4 take two moves; down is offered before right, so 3 is expanded first and its claim on cell 4
// stands.
TEST(PxTypedPathfinder, SearchesOnFixtureMaps) {
    struct Case {
        const char* name;
        std::vector<std::vector<int32_t>> rows;
        int32_t policy, start, end;
        // No value means that no path is expected, which differs from an empty list.
        std::optional<std::vector<int32_t>> path;
    } cases[] = {
        {"straight corridor", {{0, 0, 0, 0, 0}}, PxDiagonalPolicy::NONE, 0, 4, std::vector<int32_t>{0, 1, 2, 3, 4}},
        {"neighbours", {{0, 0}}, PxDiagonalPolicy::NONE, 0, 1, std::vector<int32_t>{0, 1}},
        {"diagonal at the same cost",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         PxDiagonalPolicy::SAME_COST,
         0,
         8,
         std::vector<int32_t>{0, 4, 8}},
        {"a tie keeps the first move",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         PxDiagonalPolicy::NONE,
         0,
         4,
         std::vector<int32_t>{0, 3, 4}},
        {"around a wall",
         {{0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         PxDiagonalPolicy::DOUBLE_COST,
         0,
         2,
         std::vector<int32_t>{0, 3, 6, 7, 8, 5, 2}},
        {"around a wall, diagonals never cut its corners",
         {{0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         PxDiagonalPolicy::SAME_COST,
         0,
         2,
         std::vector<int32_t>{0, 3, 6, 7, 8, 5, 2}},
        {"diagonal past a gap",
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
         PxDiagonalPolicy::SAME_COST,
         0,
         8,
         std::vector<int32_t>{0, 4, 7, 8}},
        {"no path", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, PxDiagonalPolicy::SAME_COST, 0, 2, std::nullopt},
        {"start equal to end", {{0, 0}, {0, 0}}, PxDiagonalPolicy::NONE, 1, 1, std::nullopt},
        {"end solid", {{0, 1}}, PxDiagonalPolicy::NONE, 0, 1, std::nullopt},
        {"start outside", {{0, 0}}, PxDiagonalPolicy::NONE, -1, 1, std::nullopt},
        {"end outside", {{0, 0}}, PxDiagonalPolicy::NONE, 0, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = grid(c.rows);
        auto finder = rt::make<PxDiagonalPathfinder>(c.policy);
        // Both wall cases give the same route because 3 to 7 and 7 to 5 would pass the solid cell
        // 4, so the diagonals are refused. In the gap case 4 to 8 is refused since 5 is solid, and
        // the route goes through 7.
        EXPECT_EQ(finder->findPathIndices(map.get(), c.start, c.end), c.path);
    }

    // A solid end is refused before any search.
    auto walled = grid({{0, 1}});
    auto counting = rt::make<CountingFinder>();
    EXPECT_EQ(counting->computePathData(walled.get(), 0, 1), nullptr);
    EXPECT_EQ(counting->neighborCalls, 0);
    // The same cell: every reachable cell is searched, the end never gets a move.
    auto same = open(2, 2);
    auto data = rt::make<PxDiagonalPathfinder>()->computePathData(same.get(), 1, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->foundEnd);
    // Cell 2 is diagonal to the start and costs 2, so a finder made without a policy does not use
    // SAME_COST.
    EXPECT_EQ(data->distances, (std::vector<int32_t>{1, 0, 2, 1}));
    // Start and target are both listed even when they are one cell, hence the index appears twice.
    // The search above still reports no path for such a pair.
    EXPECT_EQ(data->getPathIndicesTo(1), (std::vector<int32_t>{1, 1}));
    // A start with no open neighbour: one layer, nothing added.
    auto boxed = grid({{0, 1, 0}, {1, 1, 0}});
    auto alone = rt::make<PxDiagonalPathfinder>(PxDiagonalPolicy::SAME_COST)->computePathData(boxed.get(), 0, 2);
    ASSERT_NE(alone, nullptr);
    // A distance of -1 marks a cell the search never reached. End cell 2 is open, so the request
    // is not refused up front; the search runs and stops at once because cells 1 and 3 are solid.
    EXPECT_EQ(alone->distances, (std::vector<int32_t>{0, -1, -1, -1, -1, -1}));
    alone->destroy();
    EXPECT_EQ(alone->map, nullptr);
    // Destroying the data drops the map but leaves the start index readable.
    EXPECT_EQ(alone->startIndex, 0);

    // A finder that names no neighbours raises at the first layer.
    auto bare = rt::make<px::PxTypedPathfinder>(
        [](px::PxBaseTilemap* m, int32_t s, int32_t e) { return rt::make<PxTypedPathfinderData>(m, s, e); });
    try {
        bare->findPathIndices(same.get(), 0, 3);
        ADD_FAILURE() << "no error";
    } catch (const rt::Exception& e) {
        // The text is matched letter for letter, so any change to the library's wording breaks
        // this check.
        EXPECT_EQ(e.value().toString(),
                  "PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
    }
}

TEST(PxTypedPathfinder, CostsOnAnOpenMap) {
    auto map = open(5, 5);
    for (int32_t policy : {PxDiagonalPolicy::NONE, PxDiagonalPolicy::SAME_COST, PxDiagonalPolicy::DOUBLE_COST}) {
        // The final false keeps the search going after the end is found, so that every one of the
        // 25 cells has a distance to check. Cell 12 is the centre, at column 2 and row 2.
        auto data = rt::make<PxDiagonalPathfinder>(policy)->computePathData(map.get(), 12, 0, false);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->foundEnd);
        for (int32_t i = 0; i < 25; ++i) {
            const int32_t dx = std::abs(i % 5 - 2), dy = std::abs(i / 5 - 2);
            // Cell 3 has dx 1 and dy 2. With SAME_COST one diagonal covers a step of each, giving
            // max(1, 2) = 2. Without diagonals, or with diagonals at cost 2, the sum 3 remains.
            const int32_t expected = policy == PxDiagonalPolicy::SAME_COST ? std::max(dx, dy) : dx + dy;
            EXPECT_EQ(data->distances[size_t(i)], expected) << "policy " << policy << " cell " << i;
        }
    }
}

TEST(PxTypedPathfinder, SimplifiersTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> in, out;
    } lines[] = {
        {"bend kept", {{0, 0}, {1, 0}, {2, 0}, {3, 1}}, {{0, 0}, {2, 0}, {3, 1}}},
        {"equal slopes", {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}}},
        {"outer points share x", {{0, 0}, {1, 1}, {0, 2}}, {{0, 0}, {0, 2}}},
        {"corner kept", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {"two points", {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
        {"long straight run", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}}, {{0, 0}, {0, 3}, {1, 4}}},
    };
    auto finder = rt::make<PxDiagonalPathfinder>();
    for (const auto& c : lines) {
        SCOPED_TRACE(c.name);
        auto list = rt::make<rt::Array>();
        for (auto [x, y] : c.in) list->push(rt::Value(PxPoint::get(x, y)));
        // The line simplifier works from the points alone, so it accepts null search data.
        auto result = finder->simplifyPath(nullptr, list, PxPathSimplifier::LINE());
        // The list is edited in place and handed back, so a caller that needs the full path must
        // copy it first.
        EXPECT_EQ(result.get(), list.get());
        EXPECT_EQ(coords(result), c.out);
    }

    auto map = rt::make<RayMap>();
    map->loadMapFromArray({0, 0, 0, 0}, 2, 2, tiletest::sheet(4, 16), 16, 16);
    auto data = rt::make<PxTypedPathfinderData>(map.get(), 0, 3);
    // Builds a new list on every call, since a simplifier may shorten the one it is given.
    auto five = [] { return points({{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 4}}); };
    map->answer = true;
    EXPECT_EQ(coords(finder->simplifyPath(data.get(), five(), PxPathSimplifier::RAY())),
              (std::vector<std::pair<double, double>>{{0, 0}, {4, 4}}));
    map->answer = false;
    EXPECT_EQ(coords(finder->simplifyPath(data.get(), five(), PxPathSimplifier::RAY())), coords(five()));
    // A 1 by 1 box tests the ray between the points themselves, four times.
    map->answer = true;
    map->rays.clear();
    EXPECT_EQ(coords(finder->simplifyPath(data.get(), five(), PxPathSimplifier::RAY_BOX(1, 1))),
              (std::vector<std::pair<double, double>>{{0, 0}, {4, 4}}));
    // Three inner points times four rays. Each test runs from the last kept point to the one after
    // the candidate: dropping (1, 0) needs a clear ray from (0, 0) to (2, 1).
    ASSERT_EQ(map->rays.size(), 12u);
    EXPECT_EQ(map->rays[0], (std::array<double, 4>{0, 0, 2, 1}));
    EXPECT_EQ(map->rays[3], (std::array<double, 4>{0, 0, 2, 1}));
    // A 3 by 5 box: the corners of a 2 by 4 box around each point, top-left first, then clockwise.
    map->rays.clear();
    map->answer = false;
    finder->simplifyPath(data.get(), points({{10, 10}, {20, 10}, {30, 30}}), PxPathSimplifier::RAY_BOX(3, 5));
    // Half the box is (3 - 1) / 2 = 1 wide and (5 - 1) / 2 = 2 high, so (10, 10) gives the corner
    // (9, 8). The first blocked ray settles the answer and the other three corners are not tried.
    EXPECT_EQ(map->rays, (std::vector<std::array<double, 4>>{{9, 8, 29, 28}}));

    auto list = five();
    EXPECT_EQ(finder->simplifyPath(data.get(), list, PxPathSimplifier::NONE()).get(), list.get());
    auto other = points({{7, 7}});
    // A custom simplifier receives the caller's own data and list, and whatever array it returns
    // becomes the result, related to the input or not.
    auto custom = PxPathSimplifier::CUSTOM([&](PxTypedPathfinderData* d, rt::Ref<rt::Array> in) {
        EXPECT_EQ(d, data.get());
        EXPECT_EQ(in.get(), list.get());
        return other;
    });
    EXPECT_EQ(finder->simplifyPath(data.get(), list, custom).get(), other.get());
}

TEST(PxTypedPathfinder, TilemapEntryPoints) {
    // An 8 by 6 room with a wall to walk around.
    auto map = grid({{0, 0, 0, 0, 0, 0, 0, 0},
                     {0, 0, 0, 1, 0, 0, 0, 0},
                     {0, 0, 0, 1, 0, 0, 0, 0},
                     {0, 0, 0, 1, 0, 0, 0, 0},
                     {0, 0, 0, 1, 0, 0, 0, 0},
                     {0, 0, 0, 1, 0, 0, 0, 0}});
    // Pixel positions: at 16 pixels a cell these fall in cells 40 and 46, both in the bottom row,
    // on either side of the wall in column 3.
    auto start = PxPoint::get(10, 90), end = PxPoint::get(100, 85);
    for (auto simplifier : {PxPathSimplifier::NONE(), PxPathSimplifier::LINE(), PxPathSimplifier::RAY()}) {
        auto path = map->findPath(start, end, simplifier);
        ASSERT_NE(path, nullptr);
        auto xy = coords(path);
        // The ends of the path are the exact positions passed in, not the centres of their cells.
        EXPECT_EQ(xy.front(), (std::pair<double, double>{10, 90}));
        EXPECT_EQ(xy.back(), (std::pair<double, double>{100, 85}));
        // Every leg sees its next point across open cells, and the route goes over the wall.
        bool over = false;
        for (size_t i = 0; i + 1 < xy.size(); ++i) {
            EXPECT_TRUE(
                map->ray(PxPoint::get(xy[i].first, xy[i].second), PxPoint::get(xy[i + 1].first, xy[i + 1].second)))
                << "leg " << i;
            // Only the top row, where y is below 16, is open in the wall's column, so some point
            // of the route has to lie there.
            over = over || xy[i].second < 16;
        }
        EXPECT_TRUE(over);
        if (simplifier == PxPathSimplifier::RAY()) {
            EXPECT_LE(xy.size(), 4u);
        }
    }
    // Pixel (52, 40) is column 3, row 2, a solid cell.
    EXPECT_EQ(map->findPath(PxPoint::get(10, 90), PxPoint::get(52, 40)), nullptr);   // the end is in the wall
    EXPECT_EQ(map->findPath(PxPoint::get(10, 90), PxPoint::get(500, 40)), nullptr);  // outside the map

    // Two open neighbours: exactly the given positions.
    auto two = map->findPath(PxPoint::get(3, 3), PxPoint::get(20, 5), PxPathSimplifier::NONE());
    EXPECT_EQ(coords(two), (std::vector<std::pair<double, double>>{{3, 3}, {20, 5}}));

    // The policy is written to a finder shared through PxBaseTilemap and stays set after the call.
    // A search with a finder of one's own, as below, leaves the shared policy alone.
    map->findPath(PxPoint::get(3, 3), PxPoint::get(40, 40), nullptr, PxDiagonalPolicy::SAME_COST);
    EXPECT_EQ(px::PxBaseTilemap::diagonalPathfinder().diagonalPolicy, PxDiagonalPolicy::SAME_COST);
    auto own = rt::make<PxDiagonalPathfinder>(PxDiagonalPolicy::NONE);
    EXPECT_NE(map->findPathCustom(own.get(), PxPoint::get(3, 3), PxPoint::get(40, 40)), nullptr);
    EXPECT_EQ(px::PxBaseTilemap::diagonalPathfinder().diagonalPolicy, PxDiagonalPolicy::SAME_COST);
    EXPECT_EQ(map->getDiagonalPathfinder(PxDiagonalPolicy::DOUBLE_COST)->diagonalPolicy, PxDiagonalPolicy::DOUBLE_COST);

    // Cell 11 is column 3 of row 1, the top of the wall.
    EXPECT_EQ(map->computePathDistance(11, 0), std::nullopt);  // a solid start
    // End cell 1 is right beside the start, so the false is what lets the search go on to the far
    // corner. Cell 47 is column 7, row 5: twelve straight moves, with no detour because the top
    // row is open.
    auto all = map->computePathDistance(0, 1, PxDiagonalPolicy::NONE, false);
    ASSERT_TRUE(all);
    EXPECT_EQ((*all)[1], 1);
    EXPECT_EQ((*all)[47], 7 + 5);  // the far corner, reached around the wall's top
    EXPECT_EQ((*all)[11], -1);     // the wall
    auto data = map->computePathData(0, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->foundEnd);
    // With the default early stop the same request leaves far cells at -1, so these distances are
    // not a full map of the room.
    EXPECT_EQ(data->distances[47], -1);  // stopped at the end's layer
}
