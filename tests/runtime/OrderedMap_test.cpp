// The ordered map against a plain list that erases by shifting: whatever mix of sets, erases and
// reads, it holds the same entries in the same order, and what find gives is the entry's value.
#include "runtime/OrderedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Containers.h"

namespace {

using Map = rt::OrderedMap<std::string, int, rt::StringHash, rt::StringEq>;
using List = std::vector<std::pair<std::string, int>>;

void setIn(List& list, const std::string& k, int v) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first == k; });
    if (it != list.end())
        it->second = v;
    else
        list.emplace_back(k, v);
}

bool eraseIn(List& list, const std::string& k) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first == k; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Every key of the list found with its value, every key of the pool that is not in it missing.
void expectSame(const Map& m, const List& list, int keys, const std::string& where) {
    ASSERT_EQ(m.size(), list.size()) << where;
    EXPECT_EQ(m.empty(), list.empty()) << where;
    for (int k = 0; k < keys; ++k) {
        std::string key = "k" + std::to_string(k);
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first == key; });
        const int* found = m.find(key);
        if (it == list.end()) {
            EXPECT_EQ(found, nullptr) << where << " " << key;
            EXPECT_FALSE(m.contains(key)) << where << " " << key;
        } else {
            ASSERT_NE(found, nullptr) << where << " " << key;
            EXPECT_EQ(*found, it->second) << where << " " << key;
        }
    }
    EXPECT_EQ(m.entries(), list) << where;
    List walked(m.begin(), m.end());
    EXPECT_EQ(walked, list) << where;
}

TEST(OrderedMap, KeepsTheEntriesAndOrderOfAListThatShiftsOnErase) {
    // Mixes of sets and erases, read in order every `readEvery` operations (0: only at the end),
    // so holes are closed by a read, by outnumbering the entries, or not at all before the end.
    struct Case {
        const char* name;
        int keys;
        int ops;
        int erasePercent;
        int readEvery;
    };
    const Case cases[] = {
        {"mostly sets, read often", 40, 400, 20, 3},
        {"half erases, read now and then", 40, 600, 50, 17},
        {"mostly erases, read only at the end", 60, 600, 80, 0},
        {"a few keys, erased and set again", 4, 300, 50, 5},
    };
    for (const Case& c : cases) {
        Map m;
        List list;
        std::mt19937 rng(1234);
        for (int i = 0; i < c.ops; ++i) {
            std::string key = "k" + std::to_string(int(rng() % unsigned(c.keys)));
            std::string where = std::string(c.name) + " op " + std::to_string(i);
            if (int(rng() % 100) < c.erasePercent) {
                EXPECT_EQ(m.erase(key), eraseIn(list, key)) << where;
            } else {
                int value = int(rng() % 1000);
                EXPECT_EQ(m.set(key, value), value) << where;
                setIn(list, key, value);
            }
            if (c.readEvery > 0 && i % c.readEvery == 0) {
                expectSame(m, list, c.keys, where);
                // A copy made with holes in it is the same map and goes its own way.
                Map copy = m;
                copy.set("extra", -1);
                EXPECT_EQ(copy.size(), list.size() + 1) << where;
            }
        }
        expectSame(m, list, c.keys, c.name);
        m.clear();
        expectSame(m, {}, c.keys, std::string(c.name) + " cleared");
        m.set("k0", 7);
        expectSame(m, {{"k0", 7}}, c.keys, std::string(c.name) + " after clear");
    }
}

// A value that counts every move of it into a counter the test owns: the work erases make is
// the entries they move, whatever the clock says.
struct Counted {
    long* moves = nullptr;
    int value = 0;
    Counted(long* m, int v) : moves(m), value(v) {}
    Counted(const Counted&) = default;
    Counted& operator=(const Counted&) = default;
    Counted(Counted&& o) noexcept : moves(o.moves), value(o.value) { ++*moves; }
    Counted& operator=(Counted&& o) noexcept {
        moves = o.moves;
        value = o.value;
        ++*moves;
        return *this;
    }
    ~Counted() = default;
};

TEST(OrderedMap, ErasingEveryKeyMovesEachEntryAFewTimesAtMost) {
    // Erasing n keys moves O(n) entries however they are ordered: an erase that shifted the later
    // entries, or closed the holes at every erase, would move about n * n / 2.
    constexpr int n = 4096;
    struct Case {
        const char* what;
        std::function<std::vector<int>()> order;
    };
    const Case cases[] = {
        {"first to last",
         [] {
             std::vector<int> keys(n);
             for (int i = 0; i < n; ++i) keys[size_t(i)] = i;
             return keys;
         }},
        {"in a shuffled order",
         [] {
             std::vector<int> keys(n);
             for (int i = 0; i < n; ++i) keys[size_t(i)] = i;
             std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
             return keys;
         }},
        {"every other key, then the rest",
         [] {
             std::vector<int> keys;
             for (int i = 0; i < n; i += 2) keys.push_back(i);
             for (int i = 1; i < n; i += 2) keys.push_back(i);
             return keys;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long moves = 0;
        rt::OrderedMap<std::string, Counted, rt::StringHash, rt::StringEq> m;
        m.reserve(n);
        for (int i = 0; i < n; ++i) m.set("k" + std::to_string(i), Counted(&moves, i));
        moves = 0;
        int erased = 0;
        for (int k : c.order()) {
            ASSERT_TRUE(m.erase("k" + std::to_string(k)));
            // The entries left are still found with their values as the erases go.
            if (++erased % 512 == 0 && erased < n) {
                const Counted* last = m.find("k" + std::to_string(c.order().back()));
                ASSERT_NE(last, nullptr);
                EXPECT_EQ(last->value, c.order().back());
            }
        }
        EXPECT_TRUE(m.empty());
        EXPECT_LE(moves, 4L * n) << "moves for " << n << " erases";
    }
}

TEST(OrderedMap, AnErasedEntryLetsGoOfItsValueAtOnce) {
    // A value that is still held by a hole would keep what it holds alive until the next read.
    rt::OrderedMap<std::string, std::shared_ptr<int>, rt::StringHash, rt::StringEq> m;
    auto first = std::make_shared<int>(1);
    auto middle = std::make_shared<int>(2);
    m.set("first", first);
    m.set("middle", middle);
    m.set("last", std::make_shared<int>(3));
    m.erase("middle");
    m.erase("first");
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(middle.use_count(), 1);
    ASSERT_EQ(m.entries().size(), 1u);
    EXPECT_EQ(*m.entries()[0].second, 3);
}

TEST(OrderedMap, AMapWithHolesMovesWhole) {
    // The count of holes moves with the entries: the map moved from is empty, and usable.
    rt::OrderedMap<std::string, int, rt::StringHash, rt::StringEq> m;
    for (int i = 0; i < 6; ++i) m.set("k" + std::to_string(i), i);
    m.erase("k1");
    m.erase("k3");
    rt::OrderedMap<std::string, int, rt::StringHash, rt::StringEq> moved(std::move(m));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_EQ(m.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from map is empty
    EXPECT_TRUE(m.empty());
    m.set("again", 7);
    EXPECT_EQ(m.size(), 1u);
    rt::OrderedMap<std::string, int, rt::StringHash, rt::StringEq> assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), 4u);
    EXPECT_EQ(moved.size(), 0u);  // NOLINT(bugprone-use-after-move)
    std::vector<std::string> keys;
    for (const auto& [k, v] : assigned) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"k0", "k2", "k4", "k5"}));
}

TEST(OrderedMap, ScriptMapsErasedWhileWalkedByPlaceSeeThePackedList) {
    // A walk by place that erases as it goes (as a script's loop over a map does) reads the
    // entry that moved into the erased one's place next, as the shifting list did.
    auto map = rt::make<rt::Map>();
    for (int i = 0; i < 6; ++i) map->set(rt::Value("t" + std::to_string(i)), rt::Value(i));
    std::vector<int> seen;
    for (size_t i = 0; i < map->entries().size(); ++i) {
        int v = map->entries()[i].second.asInt();
        seen.push_back(v);
        if (v % 2 == 0) map->remove(rt::Value("t" + std::to_string(v + 1)));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(map->size(), 3u);
}

}  // namespace
