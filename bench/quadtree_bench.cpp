// Overlap broad phase: one PxG::overlap pass (the quad tree) over 2,000 moving objects in a
// 1280 x 720 world, against the plain loop over all pairs with the same hull test, interleaved
// in one process. Reports the median time of each per pass and their ratio (all pairs / tree).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/group/PxGroup.h"

namespace {

constexpr int kObjects = 2000;

struct World {
    rt::Ref<px::PxGroup> group = rt::make<px::PxGroup>();
    std::vector<rt::Ref<px::PxObject>> objects;
    World() {
        for (int i = 0; i < kObjects; ++i) {
            auto o = rt::make<px::PxObject>((i * 37) % 1260, (i * 53) % 700, 12, 12);
            o->velocity->set(double((i % 11) - 5) * 20, double((i % 7) - 3) * 20);
            objects.push_back(o);
            group->add(o.get());
        }
    }
    // One step of motion, bouncing at the world's edges, so the tree is rebuilt over new places.
    void step() {
        for (auto& o : objects) {
            o->update(1.0 / 60);
            if (o->x < 0 || o->x > 1268) o->velocity->set(-o->velocity->x, o->velocity->y);
            if (o->y < 0 || o->y > 708) o->velocity->set(o->velocity->x, -o->velocity->y);
        }
    }
};

// The baseline: every pair, with the same hull test the tree runs.
int allPairs(const std::vector<rt::Ref<px::PxObject>>& objects) {
    int found = 0;
    auto hull = [](px::PxObject* o, double& x, double& y, double& w, double& h) {
        x = std::min(o->x, o->last->x);
        y = std::min(o->y, o->last->y);
        w = o->get_width() + std::abs(o->x - o->last->x);
        h = o->get_height() + std::abs(o->y - o->last->y);
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        double ax, ay, aw, ah;
        hull(objects[i].get(), ax, ay, aw, ah);
        for (size_t j = i + 1; j < objects.size(); ++j) {
            double bx, by, bw, bh;
            hull(objects[j].get(), bx, by, bw, bh);
            if (ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay) ++found;
        }
    }
    return found;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_OverlapTreeVersusAllPairs(benchmark::State& st) {
    World world;
    px::PxG::worldBounds->set(-10, -10, 1300, 740);
    px::PxG::worldDivisions = 6;
    std::vector<double> tree, plain;
    using Clock = std::chrono::steady_clock;
    int sink = 0;
    for (auto _ : st) {
        world.step();
        auto t0 = Clock::now();
        int pairs = 0;
        px::PxG::overlap(world.group.get(), nullptr, [&](px::PxBasic*, px::PxBasic*) { ++pairs; });
        auto t1 = Clock::now();
        sink += allPairs(world.objects);
        auto t2 = Clock::now();
        sink += pairs;
        tree.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(sink);
    st.counters["tree_us"] = median(tree);
    st.counters["all_pairs_us"] = median(plain);
    st.counters["ratio"] = median(plain) / median(tree);
    world.group->destroy();
}
BENCHMARK(BM_OverlapTreeVersusAllPairs)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
