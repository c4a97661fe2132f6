// Engine core: one fixed step over 100,000 objects held in groups (a state holding 100 groups of
// 1,000 moving objects), as the game loop runs it. Reports nanoseconds per object per step.
// Building a scene: sprites made and added to a group one by one, at three sizes; reports
// nanoseconds per sprite at each size and the largest over the smallest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchStage.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/group/PxGroup.h"

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 1000;

rt::Ref<px::PxState> makeWorld() {
    auto state = rt::make<px::PxState>();
    for (int g = 0; g < kGroups; ++g) {
        auto group = rt::make<px::PxGroup>();
        for (int i = 0; i < kPerGroup; ++i) {
            auto o = rt::make<px::PxObject>(i, g, 8, 8);
            o->velocity->set(30 + i % 7, -20);
            o->acceleration->set(0, 98);
            o->drag->set(5, 0);
            if (i % 10 == 0) o->kill();  // some dead members, as a recycled pool has
            group->add(o.get());
        }
        state->add(group.get());
    }
    return state;
}

void BM_StepObjectsInGroups(benchmark::State& st) {
    auto state = makeWorld();
    for (auto _ : st) state->tryUpdate(1.0 / 60);
    st.SetItemsProcessed(st.iterations() * kGroups * kPerGroup);
    st.counters["ns_per_object"] = benchmark::Counter(
        double(kGroups) * kPerGroup, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state->destroy();
}
BENCHMARK(BM_StepObjectsInGroups)->Unit(benchmark::kMillisecond);

// The walk alone: plain PxBasic members whose update does nothing.
void BM_GroupWalkOnly(benchmark::State& st) {
    auto group = rt::make<px::PxGroup>();
    for (int i = 0; i < kGroups * kPerGroup; ++i) group->add(rt::make<px::PxBasic>().get());
    for (auto _ : st) group->update(1.0 / 60);
    st.SetItemsProcessed(st.iterations() * kGroups * kPerGroup);
    st.counters["ns_per_object"] = benchmark::Counter(
        double(kGroups) * kPerGroup, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    group->destroy();
}
BENCHMARK(BM_GroupWalkOnly)->Unit(benchmark::kMillisecond);

// N new sprites made, then added to an empty group one by one, for N = 1,000, 10,000 and 100,000
// in turn within each round; each size is built twice and the second build timed, so no size pays
// for the caches and the allocator the one before it left behind. Reports per size the
// nanoseconds per sprite of the adds alone and of the whole build (making and adding), medians
// over the rounds, and for both the largest of the three over the smallest: near 1 when an add
// costs the same however many members the group has.
void BM_BuildSpriteGroup(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    constexpr int kSizes[] = {1000, 10000, 100000};
    constexpr const char* kNames[] = {"1k", "10k", "100k"};
    std::vector<double> addNs[3], buildNs[3];
    std::vector<rt::Ref<px::PxSprite>> sprites;
    for (auto _ : st) {
        for (int k = 0; k < 6; ++k) {
            const int n = kSizes[k / 2];
            auto t0 = Clock::now();
            sprites.clear();
            for (int i = 0; i < n; ++i) sprites.push_back(rt::make<px::PxSprite>(i % 1280, i % 720));
            auto group = rt::make<px::PxGroup>();
            auto t1 = Clock::now();
            for (const auto& s : sprites) group->add(s.get());
            auto t2 = Clock::now();
            if (k % 2 == 1) {
                addNs[k / 2].push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / n);
                buildNs[k / 2].push_back(std::chrono::duration<double, std::nano>(t2 - t0).count() / n);
            }
            st.PauseTiming();
            group->destroy();
            group = nullptr;
            sprites.clear();
            // The allocator tidies up after a large release over its next requests: done here,
            // so the next build does not pay for this one's teardown.
            for (int i = 0; i < 4096; ++i) rt::make<px::PxSprite>();
            st.ResumeTiming();
        }
    }
    auto spread = [](const std::vector<double>* perSize) {
        double lo = bench::median(perSize[0]), hi = lo;
        for (int k = 1; k < 3; ++k) {
            lo = std::min(lo, bench::median(perSize[k]));
            hi = std::max(hi, bench::median(perSize[k]));
        }
        return hi / lo;
    };
    for (int k = 0; k < 3; ++k) {
        st.counters[std::string("add_ns_") + kNames[k]] = bench::median(addNs[k]);
        st.counters[std::string("build_ns_") + kNames[k]] = bench::median(buildNs[k]);
    }
    st.counters["add_spread"] = spread(addNs);
    st.counters["build_spread"] = spread(buildNs);
}
BENCHMARK(BM_BuildSpriteGroup)->Unit(benchmark::kMillisecond)->Iterations(7);

// What the play state does on every hit: finds a member's place (a search of the list) and
// inserts a new member there, in a group of N members (N the argument). Reports nanoseconds per
// insert, the search included.
void BM_InsertBeforeAMember(benchmark::State& st) {
    const int n = int(st.range(0));
    constexpr int kInserts = 200;
    std::vector<rt::Ref<px::PxBasic>> fresh;
    for (auto _ : st) {
        st.PauseTiming();
        auto group = rt::make<px::PxGroup>();
        rt::Ref<px::PxBasic> marker;
        for (int i = 0; i < n; ++i) {
            auto m = rt::make<px::PxBasic>();
            if (i == n / 2) marker = m;
            group->add(m.get());
        }
        fresh.clear();
        for (int i = 0; i < kInserts; ++i) fresh.push_back(rt::make<px::PxBasic>());
        st.ResumeTiming();
        for (const auto& m : fresh) {
            const int32_t at = std::max(0, group->members->indexOf(rt::Value(rt::Ref<rt::Object>(marker))));
            group->insert(at, m.get());
        }
        st.PauseTiming();
        group->destroy();
        st.ResumeTiming();
    }
    st.counters["ns_per_insert"] = benchmark::Counter(
        double(kInserts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InsertBeforeAMember)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
