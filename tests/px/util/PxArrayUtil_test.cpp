/*
 * Checks the array helpers and the sort comparisons, mostly from small tables of cases. The
 * helpers are called on plain vectors and runtime arrays, then once by name through the runtime,
 * where arguments arrive as dynamic values and a bad index raises an error. Helpers such as swap
 * and clearArray change the array they are given, so the checks read that same array afterwards.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "px/PxObject.h"
#include "px/util/PxArrayUtil.h"
#include "px/util/PxSort.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

namespace {

using px::PxArrayUtil;
using px::PxSort;
using S = std::vector<std::string>;

// The last item fills the gap instead of the rest shifting down, so order is not kept: taking B
// from A, B, C, D gives A, D, C. An item not in the list changes nothing.
TEST(PxArrayUtil, RemovalAndLength) {
    struct Case {
        S list;
        std::string remove;
        S expected;
    } splices[] = {{{"A", "B", "C", "D"}, "B", {"A", "D", "C"}},
                   {{"A", "B"}, "Z", {"A", "B"}},
                   {{"A"}, "A", {}},
                   {{"A", "B", "C"}, "C", {"A", "B"}}};
    for (auto& c : splices) EXPECT_EQ(PxArrayUtil::fastSplice(c.list, c.remove), c.expected) << c.remove;

    // Setting a length only ever cuts here: 5 and -1 both leave the three items alone, 1 keeps the
    // first and 0 empties the list.
    struct Len {
        int32_t length;
        std::vector<int> expected;
    } lens[] = {{5, {1, 2, 3}}, {1, {1}}, {-1, {1, 2, 3}}, {0, {}}};
    for (auto& c : lens) {
        std::vector<int> v{1, 2, 3};
        EXPECT_EQ(PxArrayUtil::setLength(v, c.length), c.expected) << c.length;
    }
}

TEST(PxArrayUtil, ClearArrayKeepsTheSameArrays) {
    for (bool recursive : {true, false}) {
        auto a = rt::newArray({rt::Value(1), rt::Value(2)});
        auto b = rt::newArray({rt::Value(3)});
        auto outer = rt::newArray({rt::Value(a), rt::Value(b)});
        EXPECT_EQ(PxArrayUtil::clearArray(outer.get(), recursive), outer.get());
        EXPECT_EQ(outer->length(), 0);
        EXPECT_EQ(a->length(), recursive ? 0 : 2);
        EXPECT_EQ(b->length(), recursive ? 0 : 1);
    }
    EXPECT_EQ(PxArrayUtil::clearArray(nullptr, true), nullptr);
    // An array that holds itself is emptied once, not forever.
    auto self = rt::newArray({rt::Value(1)});
    self->push(rt::Value(self));
    PxArrayUtil::clearArray(self.get(), true);
    EXPECT_EQ(self->length(), 0);
}

TEST(PxArrayUtil, SwapsComparisonsAndSafeForms) {
    std::vector<int> two{1, 2};
    // Index 2 is one past the end of this list, so nothing is swapped; likewise below, where 9 is
    // not among the items.
    PxArrayUtil::safeSwapByIndex(two, 0, 2);
    EXPECT_EQ(two, (std::vector<int>{1, 2}));
    PxArrayUtil::safeSwap(two, 1, 9);
    EXPECT_EQ(two, (std::vector<int>{1, 2}));
    PxArrayUtil::swap(two, 1, 2);
    EXPECT_EQ(two, (std::vector<int>{2, 1}));

    std::vector<int> a{1, 2}, b{1, 2}, c{2, 1}, empty;
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(PxArrayUtil::equals(none, none));
    EXPECT_FALSE(PxArrayUtil::equals(&empty, none));
    EXPECT_TRUE(PxArrayUtil::equals(&a, &b));
    EXPECT_FALSE(PxArrayUtil::equals(&a, &c));
    EXPECT_EQ(PxArrayUtil::last(empty), 0);
    EXPECT_EQ(PxArrayUtil::flatten2DArray({{1, 2}, {3}, {}}), (std::vector<int32_t>{1, 2, 3}));

    auto pushed = PxArrayUtil::safePush(nullptr, rt::Value(7));
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->length(), 1);
}

TEST(PxArrayUtil, ByNameUsesValueEqualityAndRefusesBadIndexes) {
    rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("px.util.PxArrayUtil"));
    auto arr = rt::newArray({rt::Value("a"), rt::Value(2), rt::Value("c")});
    // The 2.0 is an item, not an index, and matches the stored integer 2 by value. The last item
    // then fills the gap, giving [a,c]; removing index 2 would have left [a,2].
    rt::Value splice[] = {rt::Value(arr), rt::Value(2.0)};
    rt::callMethod(cls, "fastSplice", splice);
    EXPECT_EQ(rt::Value(arr).toString(), "[a,c]");
    rt::Value bad[] = {rt::Value(arr), rt::Value(0), rt::Value(5)};
    EXPECT_THROW(rt::callMethod(cls, "swapByIndex", bad), rt::Exception);
    rt::Value lastOfNull[] = {rt::Value()};
    EXPECT_TRUE(rt::callMethod(cls, "last", lastOfNull).isNull());
}

TEST(PxSort, ComparisonsAndStableSort) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither below nor above 1, so it gives 0, as equal values do.
    struct Case {
        int32_t order;
        double a, b;
        int32_t expected;
    } cases[] = {{PxSort::ASCENDING, 1, 2, -1},
                 {PxSort::DESCENDING, 1, 2, 1},
                 {PxSort::ASCENDING, 2, 1, 1},
                 {PxSort::ASCENDING, 3, 3, 0},
                 {PxSort::ASCENDING, NaN, 1, 0}};
    for (auto c : cases) EXPECT_EQ(PxSort::byValues(c.order, c.a, c.b), c.expected);

    std::vector<rt::Ref<px::PxObject>> objs;
    for (double y : {5.0, 1.0, 5.0, 0.0}) objs.push_back(rt::make<px::PxObject>(0, y));
    // Both objects with y 5 are held before the sort moves them, so their identity can be checked
    // afterwards.
    auto firstFive = objs[0], secondFive = objs[2];
    PxSort::sort(objs, [](const auto& a, const auto& b) { return PxSort::byY(PxSort::ASCENDING, *a, *b); });
    EXPECT_EQ(objs[0]->y, 0);
    EXPECT_EQ(objs[1]->y, 1);
    EXPECT_EQ(objs[2], firstFive);  // equal keys keep their order
    EXPECT_EQ(objs[3], secondFive);
}

}  // namespace
