// Lua pattern functions: the scripts' own matcher (charged by its steps) against the interpreter's
// library on everyday work: find, match, gmatch and gsub over short lines of a mod's data. Both
// states run the same loop, interleaved, so the machine's swings hit them alike; the counters are
// medians. Figures to read: "ns_library", "ns_ours" (per loop pass) and "ratio" (ours / library).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "source/scripting/LuaSandbox.h"

namespace {

constexpr int kPasses = 2000;

const char* kScript = R"lua(
local line = 'note 1234.5 left  hold=0.25 type="Hurt Note" -- a comment'
function work(n)
    local total = 0
    for i = 1, n do
        local a, b = line:find('hold=([%d%.]+)')
        local kind = line:match('type="(.-)"')
        for word in line:gmatch('%a+') do total = total + #word end
        local trimmed = line:gsub('%s*%-%-.*$', '')
        total = total + a + #kind + #trimmed + (line:find('left', 1, true))
    end
    return total
end
)lua";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double runPasses(lua_State* L) {
    auto start = std::chrono::steady_clock::now();
    lua_getglobal(L, "work");
    lua_pushinteger(L, kPasses);
    lua_pcall(L, 1, 1, 0);
    lua_pop(L, 1);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kPasses;
}

void BM_LuaPatterns(benchmark::State& state) {
    lua_State* library = luaL_newstate();
    luaL_openlibs(library);
    // The scripts run without the compiler; the library's side too, so only the matchers differ.
    luaJIT_setmode(library, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_State* ours = game::LuaSandbox::newState();
    for (lua_State* L : {library, ours}) luaL_dostring(L, kScript);
    std::vector<double> theirs, mine;
    for (auto _ : state) {
        theirs.push_back(runPasses(library));
        game::LuaSandbox::Capped capped(ours, true);
        mine.push_back(runPasses(ours));
    }
    double libraryNs = median(theirs), oursNs = median(mine);
    state.counters["ns_library"] = libraryNs;
    state.counters["ns_ours"] = oursNs;
    state.counters["ratio"] = libraryNs > 0 ? oursNs / libraryNs : 0;
    lua_close(library);
    game::LuaSandbox::close(ours);
}
BENCHMARK(BM_LuaPatterns)->Unit(benchmark::kMillisecond);

}  // namespace
