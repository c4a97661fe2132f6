// Chart loading: a chart of 20,000 notes (1,250 sections of 16) loaded through Song.loadFromJson
// from a temporary mods tree, against parsing the same text with the JSON reader alone. Each
// iteration does both, so they see the same machine load; the counters are medians. Figures to
// read: "load_ms", "parse_ms" and "load_over_parse" (goal: within 2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"

namespace benchchart {

namespace fs = std::filesystem;

std::string chartText(int sections, int notesPerSection) {
    std::string text =
        "{\"song\": {\"song\": \"Bench Song\", \"bpm\": 150, \"speed\": 2.4, \"needsVoices\": true, "
        "\"player1\": \"bf\", \"player2\": \"dad\", \"gfVersion\": \"gf\", \"stage\": \"stage\", "
        "\"events\": [], \"notes\": [\n";
    double time = 0;
    for (int s = 0; s < sections; ++s) {
        text += s ? ",\n" : "";
        text += "{\"sectionNotes\": [";
        for (int n = 0; n < notesPerSection; ++n) {
            text += n ? ", " : "";
            text += '[';
            text += rt::formatNumber(time);
            text += ", ";
            text += std::to_string(n % 8);
            text += ", ";
            text += n % 5 ? "0" : "150.5";
            text += ']';
            time += 100.25;
        }
        text += "], \"sectionBeats\": 4, \"mustHitSection\": ";
        text += s % 2 ? "true" : "false";
        text += '}';
    }
    return text + "]}}\n";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double timeMs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadChart(benchmark::State& state) {
    fs::path previous = fs::current_path();
    fs::path root = fs::temp_directory_path() / ("chart_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/data/bench-song");
    fs::create_directories(root / "mods");
    fs::current_path(root);
    const std::string text = chartText(1250, 16);
    rt::Files::writeText("assets/data/bench-song/bench-song.json", text);

    std::vector<double> loads, parses;
    for (auto _ : state) {
        loads.push_back(timeMs([] { benchmark::DoNotOptimize(game::Song::loadFromJson("bench-song", "bench-song")); }));
        parses.push_back(timeMs([&] { benchmark::DoNotOptimize(rt::Json::parse(text)); }));
    }
    double load = median(loads), parse = median(parses);
    state.counters["load_ms"] = load;
    state.counters["parse_ms"] = parse;
    state.counters["load_over_parse"] = parse > 0 ? load / parse : 0;

    game::Paths::reset();
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(root, ec);
}

BENCHMARK(BM_LoadChart)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace benchchart
