// The cycle collector: what it frees (cycles no one outside holds), what it keeps (anything held
// from outside, and whatever that reaches), and that it copes with chains far deeper than the
// C++ stack.
#include "runtime/Cycles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "tests/runtime/ValueHolder_support.h"

using rt::Value;

namespace {

// One shape of values: `root` is the object the test holds; `members` every object of the shape.
struct Shape {
    const char* name;
    std::function<std::vector<rt::Ref<rt::Object>>()> build;  // the first is the root
};

std::vector<Shape> cyclicShapes() {
    using rt::Ref;
    using Objects = std::vector<Ref<rt::Object>>;
    return {
        {"array holding itself",
         [] {
             auto a = rt::newArray();
             a->push(Value(a));
             return Objects{a};
         }},
        {"array holding itself three times",
         [] {
             auto a = rt::newArray({Value(1)});
             a->push(Value(a));
             a->push(Value(a));
             a->push(Value(a));
             return Objects{a};
         }},
        {"record whose field holds it",
         [] {
             auto r = rt::newRecord({{"x", Value(1)}});
             r->set("me", Value(r));
             return Objects{r};
         }},
        {"map whose value holds it",
         [] {
             auto m = rt::make<rt::Map>(rt::Map::KeyKind::String);
             m->set(Value("me"), Value(m));
             return Objects{m};
         }},
        {"map keyed by itself",
         [] {
             auto m = rt::make<rt::Map>(rt::Map::KeyKind::Object);
             m->set(Value(m), Value(1));
             return Objects{m};
         }},
        {"two arrays holding each other",
         [] {
             auto a = rt::newArray(), b = rt::newArray();
             a->push(Value(b));
             b->push(Value(a));
             return Objects{a, b};
         }},
        {"array, record and map in a ring",
         [] {
             auto a = rt::newArray();
             auto r = rt::newRecord();
             auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
             a->push(Value(r));
             r->set("m", Value(m));
             m->set(Value(7), Value(a));
             return Objects{a, r, m};
         }},
        {"array holding its own bound method",
         [] {
             auto a = rt::newArray();
             Value push = rt::getField(Value(a), "push");
             a->push(push);
             return Objects{a, Ref<rt::Object>(push.object())};
         }},
    };
}

size_t alive(const std::vector<rt::WeakRef<rt::Object>>& weak) {
    size_t n = 0;
    for (auto& w : weak) n += w.get() != nullptr;
    return n;
}

TEST(CycleCollector, FreesCyclesNoOneHolds) {
    for (const Shape& shape : cyclicShapes()) {
        rt::CycleCollector::collect();  // what earlier tests left
        std::vector<rt::WeakRef<rt::Object>> weak;
        {
            auto members = shape.build();
            for (auto& m : members) weak.emplace_back(m);
        }
        // Counting alone never frees them...
        EXPECT_EQ(alive(weak), weak.size()) << shape.name;
        // ...the collector does, and counts them.
        EXPECT_EQ(rt::CycleCollector::collect(), weak.size()) << shape.name;
        EXPECT_EQ(alive(weak), 0u) << shape.name;
    }
}

TEST(CycleCollector, KeepsCyclesHeldFromOutsideWithTheirContents) {
    for (const Shape& shape : cyclicShapes()) {
        rt::CycleCollector::collect();
        auto members = shape.build();
        const size_t count = members.size();
        std::string before = Value(members[0]).toString();
        // Held by a C++ reference, or only through an instance the collector cannot see into.
        auto holder = rt::make<runtimetest::ValueHolder>();
        holder->held = Value(members[0]);
        rt::WeakRef<rt::Object> root(members[0]);
        for (bool throughInstance : {false, true}) {
            if (throughInstance) members.clear();
            EXPECT_EQ(rt::CycleCollector::collect(), 0u) << shape.name;
            ASSERT_TRUE(root.get()) << shape.name;
            EXPECT_EQ(Value(root.get()).toString(), before) << shape.name;
        }
        // Let go of the holder: now the cycle is garbage.
        holder = nullptr;
        EXPECT_EQ(rt::CycleCollector::collect(), count) << shape.name;
        EXPECT_FALSE(root.get()) << shape.name;
    }
}

TEST(CycleCollector, KeepsWhatAHeldValueReachesThroughACycle) {
    // kept -> a <-> b: a and b form a cycle, but a held value reaches them.
    rt::CycleCollector::collect();
    auto kept = rt::newArray();
    auto a = rt::newArray({Value("a")}), b = rt::newArray({Value("b")});
    a->push(Value(b));
    b->push(Value(a));
    kept->push(Value(a));
    rt::WeakRef<rt::Array> wa(a), wb(b);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(rt::CycleCollector::collect(), 0u);
    ASSERT_TRUE(wa.get() && wb.get());
    EXPECT_EQ(wa->length(), 2);
    EXPECT_EQ(wb->get(0), Value("b"));
    kept->items.clear();
    EXPECT_EQ(rt::CycleCollector::collect(), 2u);
    EXPECT_FALSE(wa.get());
}

TEST(CycleCollector, ACycleThroughAnUnseenInstanceIsKeptNotFreedInError) {
    auto holder = rt::make<runtimetest::ValueHolder>();
    auto a = rt::newArray({Value(holder)});
    holder->held = Value(a);
    rt::WeakRef<rt::Array> wa(a);
    a = nullptr;
    holder = nullptr;
    EXPECT_EQ(rt::CycleCollector::collect(), 0u);
    ASSERT_TRUE(wa.get());
    // Broken by hand, it goes with the counts.
    rt::Ref<rt::Array> last = wa.lock();
    last->items.clear();
    last = nullptr;
    EXPECT_FALSE(wa.get());
}

TEST(CycleCollector, ChainsDeeperThanTheStackAreWalkedAndFreed) {
    // 200,000 arrays, each holding the next, the last holding the first.
    rt::CycleCollector::collect();
    auto first = rt::newArray();
    rt::Ref<rt::Array> last = first;
    for (int i = 0; i < 200000; ++i) {
        auto next = rt::newArray();
        last->push(Value(next));
        last = next;
    }
    last->push(Value(first));
    rt::WeakRef<rt::Array> w(first);
    last = nullptr;
    EXPECT_EQ(rt::CycleCollector::collect(), 0u);  // still held by `first`
    first = nullptr;
    EXPECT_EQ(rt::CycleCollector::collect(), 200001u);
    EXPECT_FALSE(w.get());
}

TEST(CycleCollector, BecomesDueAfterABatchProportionalToWhatLives) {
    rt::CycleCollector::collect();
    EXPECT_FALSE(rt::CycleCollector::due());
    std::vector<rt::Ref<rt::Array>> made;
    for (size_t i = 0; i < rt::CycleCollector::kMinBatch; ++i) made.push_back(rt::newArray());
    EXPECT_TRUE(rt::CycleCollector::due());
    // Nothing is garbage: the next batch is as large as what lives.
    EXPECT_EQ(rt::CycleCollector::collect(), 0u);
    for (size_t i = 0; i + 1 < rt::CycleCollector::kMinBatch; ++i) rt::newArray();
    EXPECT_FALSE(rt::CycleCollector::due());
}

}  // namespace
