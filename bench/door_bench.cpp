// The door between the engine and scripts (rt::Function's call): a script's expression function
// called by the engine from outside every script's run (a timer firing, a listener the game
// dispatches), against the same call made inside the script's own run (a walk the script started),
// and the game's own number tween updating with a native function, which pays no script's bound.
// Counters: "ns_outside", "ns_inside" and "ns_tween", medians per call of the thread's processor
// time, and "outside_over_inside".
//
// Processor time swings on a shared machine; the instructions do not. Each loop is a function of
// its own so that callgrind counts its instructions inclusively:
//   valgrind --tool=callgrind --callgrind-out-file=door.out bench/door_bench
//   callgrind_annotate --inclusive=yes door.out | grep -E 'callOutside|callInside|updateTween'
// and each count divided by kCallsPerLoop * (iterations + 1) is the instructions of one call. The
// file builds against older trees unchanged, so the same program compares them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchTime.h"
#include "px/PxState.h"
#include "px/tweens/misc/NumTween.h"
#include "runtime/Function.h"
#include "runtime/WorkOwner.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace {

constexpr int kCallsPerLoop = 5000;
constexpr int kIterations = 20;

using bench::cpuNow;
using bench::median;

// Out of line, each under its own name, for callgrind's inclusive counts.
__attribute__((noinline)) void callOutside(rt::Function& fn, const rt::Value& arg) {
    for (int i = 0; i < kCallsPerLoop; ++i) fn.call(rt::Args(&arg, 1));
}

// As the engine calls it inside the script's run (the run's owner is current, as in a callback).
__attribute__((noinline)) void callInside(rt::Function& fn, const rt::Value& arg, rt::WorkOwner* owner) {
    rt::WorkOwner::Scope running(owner);
    for (int i = 0; i < kCallsPerLoop; ++i) fn.call(rt::Args(&arg, 1));
}

__attribute__((noinline)) void updateTween(px::NumTween& tween) {
    for (int i = 0; i < kCallsPerLoop; ++i) tween.update(1e-9);
}

void BM_DoorCall(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("door_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "mods" / "scripts");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // A script as mods write them, leaving an expression function with the game; its code ran
    // last, as a song's scripts' code does.
    std::ofstream("mods/scripts/door.lua")
        << "function onCreate() runScriptCode(\"setVar('f', function(x) { return x; });\") end\n";
    {
        auto stage = rt::make<px::PxState>();
        auto session = rt::make<game::ScriptSession>(stage.get());
        auto script = session->addScript("mods/scripts/door.lua");
        rt::Value fn = session->variables()->get(rt::Value("f"));
        double sink = 0;
        auto tween = rt::make<px::NumTween>();
        tween->tween(0, 1, 1e9, [&sink](double v) { sink += v; });
        const rt::Value arg(1);
        if (!fn.isFunction()) {
            state.SkipWithError("the script left no function");
        } else {
            std::vector<double> outside, inside, tweens;
            callOutside(*fn.function(), arg);  // warm-up
            callInside(*fn.function(), arg, script->workOwner.get());
            updateTween(*tween);
            for (auto _ : state) {
                double start = cpuNow();
                callOutside(*fn.function(), arg);
                double mid = cpuNow();
                callInside(*fn.function(), arg, script->workOwner.get());
                double late = cpuNow();
                updateTween(*tween);
                double end = cpuNow();
                outside.push_back((mid - start) / kCallsPerLoop);
                inside.push_back((late - mid) / kCallsPerLoop);
                tweens.push_back((end - late) / kCallsPerLoop);
            }
            state.counters["ns_outside"] = median(outside);
            state.counters["ns_inside"] = median(inside);
            state.counters["ns_tween"] = median(tweens);
            state.counters["outside_over_inside"] = median(outside) / std::max(median(inside), 1e-9);
            if (!script->lua) state.SkipWithError("the script stopped");
        }
        benchmark::DoNotOptimize(sink);
        tween->destroy();
        session->end();
        stage->destroy();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DoorCall)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

}  // namespace
