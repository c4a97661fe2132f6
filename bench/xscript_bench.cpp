// Parsing speed of the expression-script parser: a generated 5,000-line script of the kinds of
// statements mod scripts hold, parsed whole each iteration. Reports lines per millisecond, and
// the tokenizer alone over the same text as a reference run in the same process.
//
// Evaluation speed of the interpreter: a recursive fib(25) and a 1,000,000-step loop, each run
// alternately with the same program in LuaJIT with its JIT off; reports the medians and their
// ratio (goal: the interpreter within 5x of LuaJIT's interpreter).
//
// Library calls from expression code: a loop calling a text method against the same loop without the
// call, run alternately; the time bound looks at the clock after every library call, so the
// call's cost ("ns_per_call") shows what that look costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

// LuaJIT's headers are C: luajit.h pulls lua.h in, so both need C linkage.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "xscript/Interp.h"
#include "xscript/Parser.h"
#include "xscript/Printer.h"

namespace {

constexpr int kLines = 5000;

// Ten line shapes, cycled: declarations, arithmetic, calls, conditions, loops, functions,
// objects and arrays, strings with escapes, comments.
std::string makeScript() {
    std::string s;
    for (int i = 0; i < kLines; ++i) {
        std::string n = std::to_string(i);
        switch (i % 10) {
            case 0:
                s += "var v" + n + " = " + n + " * 2 + (score % 7) - 1.5;\n";
                break;
            case 1:
                s += "setProperty('boyfriend.x', getProperty('boyfriend.x') + " + n + ");\n";
                break;
            case 2:
                s += "if (curBeat % 4 == 0 && !paused) { health += 0.023; } else { combo = 0; }\n";
                break;
            case 3:
                s += "for (i in 0...members.length) { members[i].alpha = i / members.length; }\n";
                break;
            case 4:
                s += "function f" + n + "(a, b) { return a > b ? a - b : b - a; }\n";
                break;
            case 5:
                s += "var o" + n + " = { name: 'note', time: " + n + ", lane: [0, 1, 2, 3] };\n";
                break;
            case 6:
                s += "trace(\"step \" + curStep + \"\\t\" + songName + '\\n'); // per step\n";
                break;
            case 7:
                s += "while (timer > 0) { timer -= elapsed; if (timer < 0.1) break; }\n";
                break;
            case 8:
                s += "var cb = (x) -> x * scale + offset.x; cb(" + n + ");\n";
                break;
            default:
                s += "switch (dir) { case 0: left(); case 1, 2: mid(); default: right(); }\n";
        }
    }
    return s;
}

void BM_ParseScript(benchmark::State& state) {
    const std::string script = makeScript();
    xscript::Parser parser;
    for (auto _ : state) {
        parser.line = 1;
        xscript::ExprRef tree = parser.parseString(script);
        benchmark::DoNotOptimize(tree.get());
    }
    // Lines per second reported by the rate counter, shown per millisecond.
    state.counters["lines_per_ms"] =
        benchmark::Counter(double(kLines) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

// Reference: the tokenizer alone over the same text, so the parser's own share shows.
void BM_TokenizeScript(benchmark::State& state) {
    const std::string script = makeScript();
    xscript::Parser parser;
    for (auto _ : state) {
        parser.initParser("bench");
        parser.input = script;
        int count = 0;
        while (parser.token().kind != xscript::TokenKind::TEof) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["lines_per_ms"] =
        benchmark::Counter(double(kLines) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizeScript)->Unit(benchmark::kMillisecond);

// Printing the parsed tree back, for scale.
void BM_PrintScript(benchmark::State& state) {
    xscript::Parser parser;
    xscript::ExprRef tree = parser.parseString(makeScript());
    xscript::Printer printer;
    for (auto _ : state) benchmark::DoNotOptimize(printer.exprToString(tree.get()).size());
    state.counters["lines_per_ms"] =
        benchmark::Counter(double(kLines) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintScript)->Unit(benchmark::kMillisecond);

// ---- evaluation against LuaJIT's interpreter -------------------------------------------------

// One Lua state with the JIT off and one compiled chunk, run on demand.
class LuaProgram {
public:
    explicit LuaProgram(const char* source) : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        if (luaL_loadstring(L_, source) != 0) throw std::runtime_error(lua_tostring(L_, -1));
    }
    ~LuaProgram() { lua_close(L_); }
    LuaProgram(const LuaProgram&) = delete;
    LuaProgram& operator=(const LuaProgram&) = delete;
    double run() {
        lua_pushvalue(L_, -1);
        if (lua_pcall(L_, 0, 1, 0) != 0) throw std::runtime_error(lua_tostring(L_, -1));
        double v = lua_tonumber(L_, -1);
        lua_pop(L_, 1);
        return v;
    }

private:
    lua_State* L_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the two programs alternately, once each per iteration, and reports both medians and the
// ratio of the interpreter's median to LuaJIT's.
void compareWithLua(benchmark::State& state, const char* script, const char* lua) {
    using Clock = std::chrono::steady_clock;
    xscript::Parser parser;
    xscript::ExprRef tree = parser.parseString(script);
    auto interp = rt::make<xscript::Interp>();
    LuaProgram program(lua);
    if (interp->execute(tree).asFloat() != program.run()) {
        state.SkipWithError("the two programs disagree");
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(interp->execute(tree));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(program.run());
        auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["xscript_ms"] = median(ours);
    state.counters["luajit_interp_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}

void BM_EvalFib25(benchmark::State& state) {
    compareWithLua(state, "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(25)",
                   "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(25)");
}
BENCHMARK(BM_EvalFib25)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_EvalLoop1M(benchmark::State& state) {
    compareWithLua(state, "var s = 0; for (i in 0...1000000) s += i; s",
                   "local s = 0 for i = 0, 999999 do s = s + i end return s");
}
BENCHMARK(BM_EvalLoop1M)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_EvalLibraryCalls(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kPasses = 200000;
    xscript::Parser parser;
    xscript::ExprRef withCalls =
        parser.parseString("var t = 'abc'; var s = 0; for (i in 0...200000) s += t.charCodeAt(1); s");
    xscript::ExprRef without = parser.parseString("var t = 'abc'; var s = 0; for (i in 0...200000) s += 98; s");
    auto interp = rt::make<xscript::Interp>();
    std::vector<double> calls, plain;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(interp->execute(withCalls));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(interp->execute(without));
        auto t2 = Clock::now();
        calls.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kPasses);
        plain.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kPasses);
    }
    state.counters["ns_per_pass_with_call"] = median(calls);
    state.counters["ns_per_pass"] = median(plain);
    state.counters["ns_per_call"] = median(calls) - median(plain);
}
BENCHMARK(BM_EvalLibraryCalls)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
