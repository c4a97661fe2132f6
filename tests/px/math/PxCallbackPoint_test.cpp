/*
 * Checks when a point with callbacks reports its writes. Each table row builds a point with some
 * of the three callbacks, runs one operation and compares the log of calls, including the
 * coordinates seen at each call. A second test covers pooling and destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/math/PxCallbackPoint.h"

namespace {

using px::PxCallbackPoint;
using px::PxPoint;

TEST(PxCallbackPoint, CallbackOrder) {
    std::vector<std::string> log;
    // The recorder notes the coordinates at the moment of the call, so "x(1,0)" proves that x was
    // reported before y was written. The log is captured by reference and must outlive the point.
    auto rec = [&log](const char* tag) -> PxCallbackPoint::Callback {
        return [&log, tag](PxPoint& p) {
            log.push_back(std::string(tag) + "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")");
        };
    };
    // An x callback given alone also serves for y and xy, so set(1, 2) logs it three times. It
    // does not work the other way: without an x callback, writing x reports nothing even when the
    // other two exist.
    struct Case {
        const char* name;
        bool x, y, xy;
        void (*act)(PxCallbackPoint&);
        std::vector<std::string> expected;
    } cases[] = {
        {"only x: set", true, false, false, [](PxCallbackPoint& p) { p.set(1, 2); }, {"x(1,0)", "x(1,2)", "x(1,2)"}},
        {"only x: write x", true, false, false, [](PxCallbackPoint& p) { p.set_x(4); }, {"x(4,0)"}},
        {"three: set", true, true, true, [](PxCallbackPoint& p) { p.set(1, 2); }, {"x(1,0)", "y(1,2)", "xy(1,2)"}},
        {"three: write y", true, true, true, [](PxCallbackPoint& p) { p.set_y(3); }, {"y(0,3)"}},
        {"no x: write x", false, true, true, [](PxCallbackPoint& p) { p.set_x(3); }, {}},
        {"no x: set", false, true, true, [](PxCallbackPoint& p) { p.set(1, 2); }, {"y(1,2)", "xy(1,2)"}},
        // Vector operations write x then y, never the xy callback; zero writes y first.
        {"three: add", true, true, true, [](PxCallbackPoint& p) { p.add(1, 1); }, {"x(1,0)", "y(1,1)"}},
        {"three: zero", true, true, true, [](PxCallbackPoint& p) { p.zero(); }, {"y(0,0)", "x(0,0)"}},
        // The plain set of a point used as a PxPoint skips the virtual set and its xy callback.
        {"three: setXY", true, true, true, [](PxCallbackPoint& p) { p.setXY(1, 2); }, {"x(1,0)", "y(1,2)"}},
    };
    for (auto& c : cases) {
        log.clear();
        auto p =
            rt::make<PxCallbackPoint>(c.x ? rec("x") : nullptr, c.y ? rec("y") : nullptr, c.xy ? rec("xy") : nullptr);
        EXPECT_TRUE(log.empty()) << c.name;  // construction reports nothing
        c.act(*p);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(PxCallbackPoint, PutKeepsItAndDestroyDropsCallbacks) {
    int calls = 0;
    auto p = rt::make<PxCallbackPoint>([&calls](PxPoint&) { ++calls; });
    int pooled = PxPoint::pool().get_length();
    // For this type put neither pools the point nor removes its callbacks, so the write below
    // still counts.
    p->put();
    EXPECT_FALSE(p->isInPool());
    EXPECT_EQ(PxPoint::pool().get_length(), pooled);
    p->set_x(1);
    EXPECT_EQ(calls, 1);
    p->destroy();
    // After destroy the coordinates can still be written, but the count stays at 1.
    p->set(5, 6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->y, 6);
}

}  // namespace
