// The runtime's containers under shapes scripts can make: chains far deeper than the C++ stack,
// writes far past the end, values that hold themselves.
#include "runtime/Containers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "tests/runtime/ValueHolder_support.h"

using rt::Value;

namespace {

constexpr int kDeep = 200000;

TEST(Containers, ReleasingAChainDeeperThanTheStackDoesNotRecurse) {
    // Each kind of holder, nested kDeep times, then let go at once.
    struct Case {
        const char* name;
        std::function<Value(Value inner)> wrap;
    };
    const Case cases[] = {
        {"array", [](Value v) { return Value(rt::newArray({std::move(v)})); }},
        {"record",
         [](Value v) {
             return Value(rt::newRecord({{"v", std::move(v)}}));
         }},
        {"map value",
         [](Value v) {
             auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
             m->set(Value(0), std::move(v));
             return Value(m);
         }},
        {"map key",
         [](Value v) {
             auto m = rt::make<rt::Map>(rt::Map::KeyKind::Object);
             if (!v.isNull()) m->set(v, Value(1));
             return Value(m);
         }},
        {"instance",
         [](Value v) {
             auto l = rt::make<runtimetest::ValueHolder>();
             l->held = std::move(v);
             return Value(l);
         }},
        {"closure", [](Value v) { return Value(rt::makeFunction([v](rt::Args) { return v; })); }},
        {"mixed",
         [](Value v) {
             static int turn = 0;
             return ++turn % 2 ? Value(rt::newArray({std::move(v)})) : Value(rt::newRecord({{"v", std::move(v)}}));
         }},
    };
    for (const Case& c : cases) {
        Value chain;
        for (int i = 0; i < kDeep; ++i) chain = c.wrap(std::move(chain));
        rt::WeakRef<rt::Object> outer(chain.object());
        chain = Value();
        EXPECT_FALSE(outer.get()) << c.name;
    }
}

TEST(Containers, AnIndexWriteFarPastTheEndIsRefused) {
    struct Case {
        int64_t index;
        bool allowed;
    };
    const Case cases[] = {
        {0, true},
        {1000, true},
        {rt::Array::kMaxIndexedLength - 1, true},
        {rt::Array::kMaxIndexedLength, false},
        {50000000, false},
        {2147483647, false},
    };
    for (const Case& c : cases) {
        for (const char* how : {"set", "path"}) {
            auto a = rt::newArray({Value(1)});
            auto write = [&] {
                if (std::string(how) == "set")
                    a->set(c.index, Value(7));
                else
                    rt::setPath(Value(rt::newRecord({{"list", Value(a)}})), "list[" + std::to_string(c.index) + "]",
                                Value(7));
            };
            if (c.allowed) {
                write();
                EXPECT_EQ(a->length(), std::max<int64_t>(1, c.index + 1)) << c.index;
                EXPECT_EQ(a->get(c.index), Value(7));
            } else {
                try {
                    write();
                    ADD_FAILURE() << "no error for " << c.index << " by " << how;
                } catch (const rt::Exception& e) {
                    EXPECT_EQ(e.value().toString().rfind("Array index out of range: " + std::to_string(c.index), 0), 0u)
                        << e.value().toString();
                }
                EXPECT_EQ(a->length(), 1) << "the array is left as it was";
            }
        }
    }
    // A long list keeps taking writes inside it and at its end while under the bound.
    auto a = rt::make<rt::Array>();
    for (int i = 0; i < 1000; ++i) a->set(i, Value(i));
    EXPECT_EQ(a->length(), 1000);
}

TEST(Containers, TextOfValuesThatHoldThemselvesEnds) {
    auto self = rt::newArray({Value(1)});
    self->push(Value(self));
    auto rec = rt::newRecord({{"x", Value(1)}});
    rec->set("me", Value(rec));
    auto map = rt::make<rt::Map>();
    map->set(Value("me"), Value(map));
    // Twenty levels of a list holding the one below eight times: 8^16 paths to print above the
    // depth where text stops.
    auto shared = rt::newArray({Value(0)});
    for (int i = 0; i < 20; ++i) shared = rt::make<rt::Array>(std::vector<Value>(8, Value(shared)));
    struct Case {
        const char* name;
        Value v;
        std::string text;
    };
    const Case cases[] = {
        {"array", Value(self), "[1,...]"},
        {"record", Value(rec), "{ x : 1, me : ... }"},
        {"map", Value(map), "{me => ...}"},
        {"inside another", Value(rt::newArray({Value(self), Value(self)})), "[[1,...],[1,...]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.toString(), c.text) << c.name;
    // Text of a value holding itself goes through every path that makes text.
    EXPECT_EQ(rt::joinValues(self->items, ";"), "1;[1,...]");
    std::string text = Value(shared).toString();
    EXPECT_LT(text.size(), size_t(64) << 20);
    EXPECT_EQ(text.rfind("[[[[", 0), 0u);
    // Break the cycles so the test leaves nothing behind.
    self->items.clear();
    rec->remove("me");
    map->clear();
}

}  // namespace
