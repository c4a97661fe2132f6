// Engine core: one fixed step over 100,000 objects held in groups (a state holding 100 groups of
// 1,000 moving objects), as the game loop runs it. Reports nanoseconds per object per step.
#include <benchmark/benchmark.h>

#include "px/PxObject.h"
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

}  // namespace
