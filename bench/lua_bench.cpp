// Lua host: the cost of setProperty("boyfriend.x", v) and getProperty("boyfriend.x") called from a
// script, against a bare call from Lua into a C function that does nothing, in the same state.
// Each iteration runs the three loops one after another (interleaved), so the machine's swings hit
// them alike; the counters are medians of the thread's processor time. Figures to read: "ns_bare",
// "ns_set", "ns_get" (per call) and "set_ratio", "get_ratio" (goal: within 10). And the game's calls
// into a script's hook that does nothing ("ns_hook", each one timed for the call bound and the busy
// rule), and a global the game sets ("ns_global").
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "bench/BenchTime.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "runtime/Bind.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace {

// The game instance: a state with the player's character as a field.
class BenchState : public px::PxState {
    RT_CLASS(BenchState)
public:
    BenchState() : boyfriend(rt::make<px::PxSprite>(770, 100)) { add(boyfriend.get()); }
    rt::Ref<px::PxSprite> boyfriend;
};

RT_REGISTER_CLASS(BenchState, "BenchState", px::PxState) {
    b.field("boyfriend", &BenchState::boyfriend);
}

constexpr int kCalls = 20000;

const char* kScript = R"(
function bare(n) for i = 1, n do bareCall(i) end end
function set(n) for i = 1, n do setProperty('boyfriend.x', i) end end
function get(n) local s = 0 for i = 1, n do s = s + getProperty('boyfriend.x') end return s end
function empty() end
)";

int bareCall(lua_State*) {
    return 0;
}

using bench::cpuNow;
using bench::median;

void BM_LuaPropertyAccess(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("lua_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "mods");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("mods/bench.lua") << kScript;
    {
        auto stage = rt::make<BenchState>();
        auto session = rt::make<game::ScriptSession>(stage.get());
        auto script = session->addScript("mods/bench.lua");
        lua_register(script->lua, "bareCall", bareCall);
        auto n = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(double(kCalls))});
        const char* loops[] = {"bare", "set", "get"};
        std::vector<double> ns[3];
        std::vector<double> hook, global;
        auto none = rt::make<rt::Array>();
        for (const char* loop : loops) script->call(loop, n);  // warm-up
        for (auto _ : state) {
            for (int i = 0; i < 3; ++i) {
                double start = cpuNow();
                script->call(loops[i], n);
                ns[i].push_back((cpuNow() - start) / kCalls);
            }
            constexpr int kHooks = 2000;
            double start = cpuNow();
            for (int i = 0; i < kHooks; ++i) script->call("empty", none);
            double mid = cpuNow();
            for (int i = 0; i < kHooks; ++i) script->set("curStep", rt::Value(i));
            double end = cpuNow();
            hook.push_back((mid - start) / kHooks);
            global.push_back((end - mid) / kHooks);
        }
        double bare = median(ns[0]), set = median(ns[1]), get = median(ns[2]);
        state.counters["ns_bare"] = bare;
        state.counters["ns_set"] = set;
        state.counters["ns_get"] = get;
        state.counters["set_ratio"] = set / bare;
        state.counters["get_ratio"] = get / bare;
        state.counters["ns_hook"] = median(hook);
        state.counters["ns_global"] = median(global);
        if (stage->boyfriend->x != kCalls) state.SkipWithError("setProperty did not reach the sprite");
        session->end();
        stage->destroy();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LuaPropertyAccess)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
