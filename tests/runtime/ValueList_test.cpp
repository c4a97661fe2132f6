// The change count of an array's values: every way to change the values counts (so an owner's
// index of the list learns that it may be out of date), reads through a const list do not.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Path.h"

namespace {

// Deliberately unsorted and without a symmetric order, so both sort (1, 2, 3) and reverse (2, 1,
// 3) really move values.
rt::Ref<rt::Array> threeValues() {
    return rt::newArray({rt::Value(3), rt::Value(1), rt::Value(2)});
}

TEST(ValueList, EveryWayToChangeTheValuesCounts) {
    using Call = std::function<void(rt::Array&)>;
    // Builds a case that goes through the runtime's call by name instead of the C++ method. The
    // arguments are captured by value because the vector passed in is gone by the time the case
    // runs; the method pointer may be kept as it is, since the callers pass string literals.
    auto byName = [](const char* method, std::vector<rt::Value> args) {
        return [method, args](rt::Array& a) { rt::callMethod(rt::Value(rt::Ref<rt::Array>(&a)), method, args); };
    };
    struct Case {
        const char* what;
        Call call;
    } cases[] = {
        {"element write", [](rt::Array& a) { a.items[0] = rt::Value(9); }},
        {"set", [](rt::Array& a) { a.set(5, rt::Value(1)); }},
        {"push", [](rt::Array& a) { a.push(rt::Value(4)); }},
        {"pop", [](rt::Array& a) { a.pop(); }},
        {"shift", [](rt::Array& a) { a.shift(); }},
        {"unshift", [](rt::Array& a) { a.unshift(rt::Value(0)); }},
        {"insert", [](rt::Array& a) { a.insert(1, rt::Value(0)); }},
        {"remove", [](rt::Array& a) { a.remove(rt::Value(1)); }},
        {"erase", [](rt::Array& a) { a.items.erase(a.items.begin()); }},
        {"clear", [](rt::Array& a) { a.items.clear(); }},
        {"assign a vector", [](rt::Array& a) { a.items = std::vector<rt::Value>{rt::Value(7)}; }},
        {"mutable iteration",
         [](rt::Array& a) {
             for (rt::Value& v : a.items) v = rt::Value(0);
         }},
        {"the vector itself",
         [](rt::Array& a) {
             std::vector<rt::Value>& v = a.items;
             v.push_back(rt::Value(1));
         }},
        {"index write by path",
         [](rt::Array& a) { rt::setIndex(rt::Value(rt::Ref<rt::Array>(&a)), rt::Value(1), {}); }},
        {"reverse by name", byName("reverse", {})},
        {"sort by name", byName("sort", {rt::Value()})},
        {"splice by name", byName("splice", {rt::Value(0), rt::Value(1)})},
        {"push by name", byName("push", {rt::Value(5)})},
    };
    for (const Case& c : cases) {
        // A fresh array per case keeps one case's change from hiding or altering the next one's.
        auto a = threeValues();
        uint64_t before = a->items.changes();
        c.call(*a);
        // Only a rise is required, not a rise by one: a single operation may touch the values
        // several times.
        EXPECT_GT(a->items.changes(), before) << c.what;
    }
}

TEST(ValueList, ReadsThroughAConstListCountNothing) {
    auto a = threeValues();
    // The const reference selects the reading access. The same loop over a mutable list counts as
    // a change, as the "mutable iteration" case above shows.
    const rt::Array& list = *a;
    uint64_t before = a->items.changes();
    int64_t sum = 0;
    for (const rt::Value& v : list.items) sum += v.asInt();
    sum += list.items[1].asInt() + list.get(2).asInt() + list.indexOf(rt::Value(2)) + list.length();
    EXPECT_TRUE(list.contains(rt::Value(3)));
    EXPECT_EQ(list.copy()->length(), 3);
    // Here the array is handed over in an ordinary Value, and the read by path must still leave
    // the count alone.
    EXPECT_EQ(rt::getIndex(rt::Value(a), rt::Value(0)).asInt(), 3);
    const std::vector<rt::Value>& values = list.items;
    EXPECT_EQ(values.size(), 3u);
    // The loop adds 3 + 1 + 2 = 6; then come items[1] = 1, get(2) = 2, the index of value 2, which
    // is 2, and the length 3: 14 in all.
    EXPECT_EQ(sum, 6 + 1 + 2 + 2 + 3);
    EXPECT_EQ(a->items.changes(), before);
}

}  // namespace
