// A global replace over a long text, as a script writes it (`new EReg('a', 'g').replace(s, 'bb')`
// over a text of N letters 'a', every letter a match): the time of one replace and the time per
// character, medians of the rounds. Linear work keeps `ns_per_char` level from one length to the
// next. The file builds against older trees unchanged, so the same program compares them (those
// whose replace grows with the square of the text want `--benchmark_filter` to leave out the
// longest texts).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchStage.h"
#include "runtime/Regex.h"

namespace {

void BM_RegexReplaceEveryLetter(benchmark::State& st) {
    using Clock = std::chrono::steady_clock;
    const std::string text(size_t(st.range(0)), 'a');
    rt::Regex re("a", "g");
    std::vector<double> ms;
    size_t length = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        length = re.replace(text, "bb").size();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (length != 2 * text.size()) st.SkipWithError("wrong result");
    st.counters["ms"] = bench::median(ms);
    st.counters["ns_per_char"] = bench::median(ms) * 1e6 / double(text.size());
}
BENCHMARK(BM_RegexReplaceEveryLetter)
    ->Arg(65'536)
    ->Arg(262'144)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
