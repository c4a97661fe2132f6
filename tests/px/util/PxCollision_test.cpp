// Where a segment enters and leaves a rectangle.
#include <gtest/gtest.h>

#include <optional>

#include "px/util/PxCollision.h"

using px::PxCollision;
using px::PxPoint;
using px::PxRect;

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
        auto result = PxPoint::get(-1, -1);
        auto entry = PxCollision::calcRectEntry(rt::make<PxRect>(10, 10, 20, 20), PxPoint::get(c.sx, c.sy),
                                                PxPoint::get(c.ex, c.ey), result);
        if (!c.entry) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(result->x, -1);  // left unchanged
            continue;
        }
        ASSERT_EQ(entry.get(), result.get());
        EXPECT_DOUBLE_EQ(entry->x, c.entry->first);
        EXPECT_DOUBLE_EQ(entry->y, c.entry->second);
    }
    // Leaving: the entry of the reversed segment; weak arguments go back to their pools.
    auto start = PxPoint::weak(15, 15), end = PxPoint::weak(100, 15);
    auto rect = PxRect::weak(10, 10, 20, 20);
    auto exit = PxCollision::calcRectExit(rect, start, end, PxPoint::get());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->x, 30);
    EXPECT_EQ(exit->y, 15);
    EXPECT_TRUE(start->isInPool());
    EXPECT_TRUE(end->isInPool());
    EXPECT_TRUE(rect->isInPool());
}
