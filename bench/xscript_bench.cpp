// Parsing speed of the expression-script parser: a generated 5,000-line script of the kinds of
// statements mod scripts hold, parsed whole each iteration. Reports lines per millisecond, and
// the tokenizer alone over the same text as a reference run in the same process.
#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace
