// Group walks and their marks against cycles: one update and one draw of a tree of groups (a root
// holding groups of N plain members, 12,000 members in all; N = 2 puts a group's own cost
// foremost). Three trees take turns within each round, so all see the same machine load: the
// engine's groups, and groups whose walk is copied into this file with the marks and without.
// Reports the nanoseconds per member of a frame (update and draw) of the engine's groups and of
// the copy without marks, medians of the rounds; `ratio` is the engine's over the copy without
// (code placement in another library shows in it too), `mark_ratio` the copy with marks over the
// copy without (built side by side, they differ in the marks alone). Both near 1: the marks cost
// nothing measurable.
//
// BM_GroupForEach: `forEach` over a group of 64 plain members with a C++ visitor, without and with
// recursion (Arg 0 / 1); `ns_per_member` is the median of the rounds. The walks run in a function
// of their own so that callgrind counts their instructions inclusively:
//   valgrind --tool=callgrind --callgrind-out-file=walk.out bench/group_bench --benchmark_filter=BM_GroupForEach
//   callgrind_annotate --inclusive=yes walk.out | grep walkMembers
// and the count divided by kWalkMembers * kWalksPerRound * (rounds + 1) is the instructions a
// member. Both this file's benchmarks build against older trees unchanged.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "bench/BenchStage.h"
#include "px/group/PxGroup.h"

namespace {

constexpr int kMembers = 12000;

// The group's walk mark (PxGroup::WalkMark), copied so that the copies below stand alone.
class Mark {
public:
    Mark(uint16_t& marks, uint16_t kind) noexcept : marks_(marks), kind_(kind), entered_((marks & kind) == 0) {
        marks_ |= kind;
    }
    ~Mark() {
        if (entered_) marks_ &= uint16_t(~kind_);
    }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
    bool entered() const noexcept { return entered_; }

private:
    uint16_t& marks_;
    uint16_t kind_;
    bool entered_;
};

// The group's update and draw as written here, with the marks (`kMarked`) or without: built side
// by side in this file, the two differ in the marks alone.
template <bool kMarked>
class CopiedGroup : public px::PxGroup {
public:
    void update(double elapsed) override {
        std::optional<Mark> mark;
        if constexpr (kMarked) {
            mark.emplace(marks_, 1);
            if (!mark->entered()) return;
        }
        rt::Ref<rt::Array> list = members;
        if (!list) return;
        const rt::ValueList& slots = list->items;
        for (int32_t i = 0; i < length && i < list->length(); ++i) {
            rt::Object* o = slots[size_t(i)].object();
            if (!px::PxBasic::isBasic(o)) continue;
            auto* m = static_cast<px::PxBasic*>(o);
            if (m->exists && m->active) {
                rt::Ref<px::PxBasic> keep(m);
                m->update(elapsed);
            }
        }
    }
    void draw() override {
        std::optional<Mark> mark;
        if constexpr (kMarked) {
            mark.emplace(marks_, 2);
            if (!mark->entered()) return;
        }
        rt::Ref<px::PxCameraList> saved = px::defaultCameras();
        rt::Ref<px::PxCameraList> own = get_cameras();
        if (own) px::defaultCameras() = own;
        for (int32_t i = 0; members && i < members->length(); ++i) {
            rt::Object* o = slots()[size_t(i)].object();
            if (!px::PxBasic::isBasic(o)) continue;
            auto* m = static_cast<px::PxBasic*>(o);
            if (!m->exists || !m->visible) continue;
            rt::Ref<px::PxBasic> keep(m);
            m->draw();
        }
        px::defaultCameras() = saved;
    }

private:
    uint16_t marks_ = 0;
};

template <class Group>
rt::Ref<px::PxGroup> makeTree(int perGroup) {
    auto root = rt::make<Group>();
    for (int g = 0; g < kMembers / perGroup; ++g) {
        auto group = rt::make<Group>();
        for (int i = 0; i < perGroup; ++i) group->add(rt::make<px::PxBasic>().get());
        root->add(group.get());
    }
    return root;
}

void BM_GroupTreeFrame(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    const int perGroup = int(st.range(0));
    // The engine's groups, and the copies with and without the marks.
    rt::Ref<px::PxGroup> trees[] = {makeTree<px::PxGroup>(perGroup), makeTree<CopiedGroup<true>>(perGroup),
                                    makeTree<CopiedGroup<false>>(perGroup)};
    constexpr int kFrames = 50;
    auto frames = [](px::PxGroup& root) {
        const auto t0 = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            root.update(1.0 / 60);
            root.draw();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / (double(kFrames) * kMembers);
    };
    std::vector<double> ns[3];
    int first = 0;
    for (auto _ : st) {
        // Which tree goes first turns from round to round, so none always finds another's
        // leftovers in the caches.
        for (int k = 0; k < 3; ++k) {
            const int t = (first + k) % 3;
            ns[t].push_back(frames(*trees[t]));
        }
        first = (first + 1) % 3;
    }
    const double engine = bench::median(ns[0]), copyMarked = bench::median(ns[1]), copyPlain = bench::median(ns[2]);
    st.counters["ns_per_member"] = engine;
    st.counters["ref_ns_per_member"] = copyPlain;
    st.counters["ratio"] = engine / copyPlain;
    st.counters["mark_ratio"] = copyMarked / copyPlain;
    for (auto& tree : trees) tree->destroy();
}
BENCHMARK(BM_GroupTreeFrame)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(40);

constexpr int kWalkMembers = 64;
constexpr int kWalksPerRound = 20000;

// Out of line under its own name, for callgrind's inclusive count.
__attribute__((noinline)) void walkMembers(px::PxGroup& group, const px::PxGroup::Visitor& visit, bool recurse) {
    for (int i = 0; i < kWalksPerRound; ++i) group.forEach(visit, recurse);
}

void BM_GroupForEach(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    const bool recurse = st.range(0) != 0;
    auto group = rt::make<px::PxGroup>();
    for (int i = 0; i < kWalkMembers; ++i) group->add(rt::make<px::PxBasic>().get());
    int64_t seen = 0;
    const px::PxGroup::Visitor visit = [&seen](px::PxBasic*) { ++seen; };
    walkMembers(*group, visit, recurse);  // warm-up
    std::vector<double> ns;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        walkMembers(*group, visit, recurse);
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                     (double(kWalksPerRound) * kWalkMembers));
    }
    if (seen != int64_t(kWalkMembers) * kWalksPerRound * int64_t(ns.size() + 1)) st.SkipWithError("members missed");
    st.counters["ns_per_member"] = bench::median(ns);
    group->destroy();
}
BENCHMARK(BM_GroupForEach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
