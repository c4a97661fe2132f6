// The game's call into a Lua script's hook, as each frame makes it for every script: a hook the
// script defines (an empty function) and one it does not (the common case: most scripts define a
// few of the hooks the game calls). Counters: "ns_defined" and "ns_undefined", medians per call of
// the thread's processor time.
//
// Processor time swings on a shared machine; the instructions do not. The two loops are functions
// of their own so that callgrind counts each one's instructions inclusively:
//   valgrind --tool=callgrind --callgrind-out-file=hook.out bench/hookcall_bench
//   callgrind_annotate --inclusive=yes hook.out | grep callHooks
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
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace {

constexpr int kCallsPerLoop = 5000;
constexpr int kIterations = 20;

using bench::cpuNow;
using bench::median;

// Out of line, each under its own name, for callgrind's inclusive counts.
__attribute__((noinline)) void callHooksDefined(game::TavrinLua& script, const rt::Ref<rt::Array>& none) {
    for (int i = 0; i < kCallsPerLoop; ++i) script.call("onStepHit", none);
}

__attribute__((noinline)) void callHooksUndefined(game::TavrinLua& script, const rt::Ref<rt::Array>& none) {
    for (int i = 0; i < kCallsPerLoop; ++i) script.call("onBeatHit", none);
}

void BM_LuaHookCall(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("hookcall_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "mods" / "scripts");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // A script as mods write them, in a mod's scripts folder, defining one hook.
    std::ofstream("mods/scripts/hooks.lua") << "steps = 0\nfunction onStepHit() end\n";
    {
        auto stage = rt::make<px::PxState>();
        auto session = rt::make<game::ScriptSession>(stage.get());
        auto script = session->addScript("mods/scripts/hooks.lua");
        auto none = rt::make<rt::Array>();
        std::vector<double> defined, undefined;
        callHooksDefined(*script, none);  // warm-up
        callHooksUndefined(*script, none);
        for (auto _ : state) {
            double start = cpuNow();
            callHooksDefined(*script, none);
            double mid = cpuNow();
            callHooksUndefined(*script, none);
            double end = cpuNow();
            defined.push_back((mid - start) / kCallsPerLoop);
            undefined.push_back((end - mid) / kCallsPerLoop);
        }
        state.counters["ns_defined"] = median(defined);
        state.counters["ns_undefined"] = median(undefined);
        if (!script->lua) state.SkipWithError("the script stopped");
        session->end();
        stage->destroy();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LuaHookCall)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

}  // namespace
