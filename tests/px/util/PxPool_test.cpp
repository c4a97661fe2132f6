#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "px/util/PxDestroyUtil.h"
#include "px/util/PxPool.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"
#include "runtime/ScriptMemory.h"

namespace {

// A pooled object that counts its destroy calls.
struct Item : rt::Object, px::IPxPooled {
    int destroyed = 0;
    int putCalls = 0;
    void destroy() override { ++destroyed; }
    void put() override { ++putCalls; }
};

struct PoolFixture : ::testing::Test {
    int made = 0;
    rt::Ref<px::PxPool<Item>> pool = rt::make<px::PxPool<Item>>([this] {
        ++made;
        return rt::make<Item>();
    });
};

TEST_F(PoolFixture, EmptyPoolMakesNewObjectsWithoutRecordingThem) {
    EXPECT_EQ(pool->get_length(), 0);
    auto a = pool->get();
    ASSERT_TRUE(a);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pool->get_length(), 0);
    EXPECT_TRUE(pool->storage().empty());
}

TEST_F(PoolFixture, LastInFirstOut) {
    auto a = rt::make<Item>(), b = rt::make<Item>();
    pool->put(a);
    pool->put(b);
    EXPECT_EQ(pool->get(), b);
    EXPECT_EQ(pool->get(), a);
    EXPECT_EQ(made, 0);
}

TEST_F(PoolFixture, PutIgnoresPooledObjectsButTakesBackStaleOnes) {
    auto a = rt::make<Item>();
    pool->put(a);
    pool->put(a);
    EXPECT_EQ(pool->get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);

    // Taken out again, `a` is only a stale entry at index 0 == _count, so it is accepted.
    EXPECT_EQ(pool->get(), a);
    pool->put(a);
    EXPECT_EQ(pool->get_length(), 1);
    EXPECT_EQ(a->destroyed, 2);

    pool->put(static_cast<Item*>(nullptr));
    EXPECT_EQ(pool->get_length(), 1);
}

// The pool refuses what would make it hand an object out twice, in every build: the caller's
// misuse (a script's, by name) is an error it can catch, and the pool stays as it was.
TEST_F(PoolFixture, PutUnsafeOfAPooledObjectIsRefusedInEveryBuild) {
    auto a = rt::make<Item>();
    pool->putUnsafe(a);
    EXPECT_THROW(pool->putUnsafe(a), rt::Exception);
    EXPECT_EQ(pool->get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(pool->get(), a);
    EXPECT_NE(pool->get(), a);  // the next one is new: `a` was pooled once
}

// By name, as a script reaches a pool: the refusal is an error the script's own try catches.
TEST_F(PoolFixture, AScriptsSecondPutUnsafeIsAnErrorItCanCatch) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.util.PxPool");
    ASSERT_NE(cls, nullptr);
    rt::Value factory(rt::makeFunction([](rt::Args) { return rt::Value(rt::make<Item>()); }));
    rt::Ref<rt::Object> scripted = cls->construct(rt::Args(&factory, 1));
    rt::Value o(rt::make<Item>());
    const rt::MethodInfo* putUnsafe = cls->findMethod("putUnsafe");
    putUnsafe->call(*scripted, rt::Args(&o, 1));
    try {
        putUnsafe->call(*scripted, rt::Args(&o, 1));
        ADD_FAILURE() << "the second put was taken";
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("the pool already holds this object"), std::string::npos) << e.what();
    }
    EXPECT_EQ(rt::getField(rt::Value(scripted), "length", rt::NullMode::Strict).asInt(), 1);
}

TEST_F(PoolFixture, TheCheckFollowsWhatIsPooledInABigPool) {
    // 100,000 puts: a check that walked the pool on every put would take minutes here, as
    // destroying a big frame collection did.
    constexpr int kCount = 100000;
    std::vector<rt::Ref<Item>> items;
    items.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        items.push_back(rt::make<Item>());
        pool->putUnsafe(items.back());
    }
    ASSERT_EQ(pool->get_length(), kCount);
    EXPECT_THROW(pool->putUnsafe(items.front()), rt::Exception);
    pool->put(items.front());  // put leaves a pooled object alone
    EXPECT_EQ(pool->get_length(), kCount);

    // Taken out, an object may come back; stale entries and cleared pools hold nothing.
    auto last = pool->get();
    EXPECT_EQ(last, items.back());
    pool->putUnsafe(last);
    EXPECT_THROW(pool->putUnsafe(last), rt::Exception);
    pool->clear();
    pool->putUnsafe(items.front());
    pool->preAllocate(2);
    auto fresh = pool->get();
    EXPECT_THROW(pool->putUnsafe(pool->storage()[1]), rt::Exception);
    pool->putUnsafe(fresh);
    EXPECT_EQ(pool->get_length(), 3);
}

// A factory that gives the same object again does not make the pool hold it twice.
TEST_F(PoolFixture, PreAllocateOfAFactoryGivingOneObjectPoolsItOnce) {
    auto only = rt::make<Item>();
    auto p = rt::make<px::PxPool<Item>>([&] { return only; });
    p->preAllocate(3);
    EXPECT_EQ(p->get_length(), 1);
    EXPECT_EQ(p->get(), only);
    EXPECT_EQ(p->get_length(), 0);
}

TEST_F(PoolFixture, PreAllocate) {
    struct Case {
        int count;
        int length;
    } cases[] = {{3, 3}, {0, 0}, {-2, 0}};
    for (auto c : cases) {
        auto p = rt::make<px::PxPool<Item>>([] { return rt::make<Item>(); });
        p->preAllocate(c.count);
        EXPECT_EQ(p->get_length(), c.length) << c.count;
        if (c.length == 3) {
            auto& s = p->storage();
            EXPECT_NE(s[0], s[1]);
            EXPECT_NE(s[1], s[2]);
            EXPECT_NE(s[0], s[2]);
            EXPECT_EQ(s[0]->destroyed, 0);
        }
    }
}

TEST_F(PoolFixture, ClearReturnsStaleEntriesToo) {
    auto a = rt::make<Item>(), b = rt::make<Item>();
    pool->put(a);
    pool->put(b);
    pool->get();
    rt::Ref<rt::Array> old = pool->clear();
    ASSERT_EQ(old->length(), 2);
    EXPECT_EQ(old->items[0].object(), a.get());
    EXPECT_EQ(old->items[1].object(), b.get());
    EXPECT_EQ(pool->get_length(), 0);
    pool->get();
    EXPECT_EQ(made, 1);
}

// A pool is bounded where it keeps its objects. By name, as a script reaches it: a pool of points
// made from a class takes a script's few thousand; asked for more than a pool may hold, it refuses
// before making anything (the script's red line); a pool made by a script is charged to its memory.
TEST(PxPoolBound, PreAllocatePastThePoolsBoundOrItsScriptsMemoryIsRefused) {
    constexpr int64_t kMax = px::PxPoolBase::kMaxPooled;
    const rt::Value fromClass = rt::getField(rt::resolveClass("px.util.PoolFactory"), "fromClass");
    const rt::Value pointClass = rt::resolveClass("px.math.PxPoint");
    const rt::Value factory = rt::callValue(fromClass, rt::Args(&pointClass, 1));
    struct Case {
        const char* what;
        std::vector<int64_t> asks;  // one preAllocate each, in turn; the last one's outcome is checked
        size_t budget;              // the running script's memory budget, 0 for none
        const char* refusal;        // null: taken
        int64_t length;             // the pool's length after the last ask
    } cases[] = {
        {"a script's few thousand", {5000}, 0, nullptr, 5000},
        {"two billion at once", {2000000000}, 0, "Refused: a pool holds at most 262144 objects", 0},
        {"one past the bound", {kMax + 1}, 0, "Refused: a pool holds at most 262144 objects", 0},
        {"the bound, then one more", {kMax, 1}, 0, "Refused: a pool holds at most 262144 objects", kMax},
        {"within its script's memory", {1000}, 1 << 20, nullptr, 1000},
        {"past its script's memory", {1000, 4000}, 1 << 20, "Out of memory", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto budget = rt::make<rt::MemoryBudget>(c.budget);
        std::optional<rt::MemoryBudget::Scope> script;
        if (c.budget) script.emplace(budget.get());
        rt::Value pool(rt::ClassInfo::find("px.util.PxPool")->construct(rt::Args(&factory, 1)));
        std::string error;
        for (int64_t n : c.asks) {
            const rt::Value count{double(n)};
            try {
                rt::callMethod(pool, "preAllocate", rt::Args(&count, 1));
            } catch (const rt::Exception& e) {
                error = e.what();
            }
        }
        if (c.refusal)
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
        EXPECT_EQ(rt::getField(pool, "length").asInt(), c.length);
        if (c.budget) {
            EXPECT_LE(budget->used, c.budget);
        }
    }
}

// A full pool keeps no more: a put past the bound destroys the object, as every put does, and the
// pool holds what it held; taken from, it keeps puts again.
TEST_F(PoolFixture, AFullPoolDestroysAPutObjectAndKeepsNoMore) {
    pool->preAllocate(px::PxPoolBase::kMaxPooled);
    auto extra = rt::make<Item>();
    pool->put(extra);
    pool->putUnsafe(rt::make<Item>());
    EXPECT_EQ(extra->destroyed, 1);
    EXPECT_EQ(pool->get_length(), px::PxPoolBase::kMaxPooled);
    EXPECT_NE(pool->get(), extra);
    pool->put(extra);
    EXPECT_EQ(pool->get(), extra);
}

TEST(PxDestroyUtil, ReleasesAndReturnsNull) {
    rt::Ref<Item> none;
    EXPECT_EQ(px::PxDestroyUtil::destroy(none), nullptr);
    auto a = rt::make<Item>();
    rt::Ref<Item> member = a;
    member = px::PxDestroyUtil::destroy(member);
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(a->destroyed, 1);

    member = a;
    member = px::PxDestroyUtil::put(member);
    EXPECT_EQ(member, nullptr);
    EXPECT_EQ(a->putCalls, 1);
}

TEST(PxDestroyUtil, DestroyArraySkipsNullsAndEmptiesTheSameArray) {
    auto a = rt::make<Item>(), b = rt::make<Item>();
    std::vector<rt::Ref<Item>> items{a, nullptr, b};
    px::PxDestroyUtil::destroyArray(items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);

    // The untyped form empties the script's own array.
    auto arr = rt::newArray({rt::Value(a), rt::Value(), rt::Value(b)});
    EXPECT_TRUE(px::PxDestroyUtil::putArrayValue(rt::Value(arr)).isNull());
    EXPECT_EQ(arr->length(), 0);
    EXPECT_EQ(a->putCalls, 1);
    EXPECT_EQ(b->putCalls, 1);
}

TEST(PxDestroyUtil, WalkRereadsTheLengthWhenAnElementGrowsTheArray) {
    // An element whose destroy appends another element: the walk reaches the new one too.
    struct Grower : rt::Object, px::IPxDestroyable {
        std::vector<rt::Ref<Grower>>* owner = nullptr;
        rt::Ref<Grower> extra;
        int destroyed = 0;
        void destroy() override {
            ++destroyed;
            if (extra) owner->push_back(std::exchange(extra, nullptr));
        }
    };
    std::vector<rt::Ref<Grower>> items;
    auto first = rt::make<Grower>(), second = rt::make<Grower>();
    first->owner = &items;
    first->extra = second;
    items.push_back(first);
    px::PxDestroyUtil::destroyArray(items);
    EXPECT_EQ(second->destroyed, 1);
    EXPECT_TRUE(items.empty());
}

TEST(PxDestroyUtil, BitmapsAndDisplayChildren) {
    auto bmp = rt::make<gfx::BitmapData>(64, 32);
    EXPECT_EQ(px::PxDestroyUtil::disposeIfNotEqual(bmp, 64, 32), bmp);
    EXPECT_FALSE(bmp->isDisposed());
    EXPECT_EQ(px::PxDestroyUtil::disposeIfNotEqual(bmp, 64, 33), nullptr);
    EXPECT_TRUE(bmp->isDisposed());
    EXPECT_EQ(px::PxDestroyUtil::dispose(nullptr), nullptr);

    auto parent = rt::make<display::Sprite>();
    auto inside = rt::make<display::Shape>(), outside = rt::make<display::Shape>();
    parent->addChild(inside);
    EXPECT_EQ(px::PxDestroyUtil::removeChild(parent.get(), outside), nullptr);
    EXPECT_TRUE(parent->contains(inside.get()));
    px::PxDestroyUtil::removeChild(parent.get(), inside);
    EXPECT_FALSE(parent->contains(inside.get()));
}

TEST(PxPoolByName, ScriptPoolWithFactoryFunction) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.util.PxPool");
    ASSERT_NE(cls, nullptr);
    int made = 0;
    auto factory = rt::makeFunction([&made](rt::Args) {
        ++made;
        return rt::Value(rt::make<Item>());
    });
    rt::Value fnValue{rt::Ref<rt::Function>(factory)};
    rt::Ref<rt::Object> pool = cls->construct(rt::Args(&fnValue, 1));
    auto* p = dynamic_cast<px::PxPoolBase*>(pool.get());
    ASSERT_NE(p, nullptr);
    rt::Value a = p->getValue();
    EXPECT_EQ(made, 1);
    p->putValue(a);
    EXPECT_EQ(p->get_length(), 1);
    EXPECT_EQ(a.as<Item>()->destroyed, 1);
    EXPECT_EQ(p->getValue().object(), a.object());
    EXPECT_THROW(p->putValue(rt::Value(3)), rt::Exception);
}

}  // namespace
