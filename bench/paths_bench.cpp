// Asset path look-ups with five enabled global mods: 10,000 look-ups per iteration through
// Paths.modFolders, in a temporary mods tree made at start. Most keys are found in no mod (every
// mod folder is asked, then the root path is returned untested), some in the current mod, some in
// the last global mod. Figures to read: "ns_per_lookup", and "ns_per_stat", one existence test of
// a file timed in the same iterations as the yardstick (a look-up that misses every mod makes six).
// The look at mods/ the game makes at start and in its menus (the mod folders, then the week list
// over them) with 20,000 and 100,000 empty folders: "us_per_folder" stays flat when the look is
// linear in the folders.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Files.h"
#include "source/data/Paths.h"
#include "source/data/WeekData.h"

namespace benchpaths {

namespace fs = std::filesystem;

constexpr int kLookups = 10000;
constexpr int kMods = 5;

// The working folder of the benchmark: mods/mod0..mod4 (all global), mods/current, modsList.txt.
class ModsTree {
public:
    ModsTree() {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("paths_bench_" + std::to_string(::getpid()));
        fs::create_directories(root_);
        fs::current_path(root_);
        std::string list;
        for (int m = 0; m < kMods; ++m) {
            std::string mod = "mod" + std::to_string(m);
            fs::create_directories("mods/" + mod + "/images");
            rt::Files::writeText("mods/" + mod + "/pack.json", R"({"runsGlobally": true})");
            list += mod + "|1\n";
        }
        rt::Files::writeText("modsList.txt", list);
        fs::create_directories("mods/current/images");
        for (int k = 0; k < 100; ++k) {
            std::string key = "images/key" + std::to_string(k) + ".png";
            keys_.push_back(key);
            if (k % 10 == 0) rt::Files::writeText("mods/current/" + key, "x");
            if (k % 10 == 1) rt::Files::writeText("mods/mod4/" + key, "x");
        }
        game::Paths::pushGlobalMods();
        game::Paths::currentModDirectory = "current";
    }
    ~ModsTree() {
        game::Paths::reset();
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::vector<std::string>& keys() const { return keys_; }

private:
    fs::path previous_;
    fs::path root_;
    std::vector<std::string> keys_;
};

double lookupRound(const std::vector<std::string>& keys) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(game::Paths::modFolders(keys[size_t(i) % keys.size()]));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kLookups;
}

double statRound() {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(rt::Files::exists("mods/mod4/pack.json"));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kLookups;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration runs 10,000 look-ups and then 10,000 reference tests, so both see the same load;
// the counters are the medians over the iterations.
void BM_ModFolders(benchmark::State& state) {
    ModsTree tree;
    std::vector<double> lookups, stats;
    for (auto _ : state) {
        lookups.push_back(lookupRound(tree.keys()));
        stats.push_back(statRound());
    }
    double lookup = median(lookups), stat = median(stats);
    state.counters["ns_per_lookup"] = lookup;
    state.counters["ns_per_stat"] = stat;
    state.counters["lookup_over_stat"] = stat > 0 ? lookup / stat : 0;
}

BENCHMARK(BM_ModFolders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A working folder whose mods/ holds `count` empty folders.
class ManyModFolders {
public:
    explicit ManyModFolders(int count) {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("paths_bench_many_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "mods");
        for (int i = 0; i < count; ++i) fs::create_directory(root_ / "mods" / ("mod" + std::to_string(i)));
        fs::current_path(root_);
    }
    ~ManyModFolders() {
        game::Paths::reset();
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

private:
    fs::path previous_;
    fs::path root_;
};

void BM_ModDirectoriesScan(benchmark::State& state) {
    const int count = int(state.range(0));
    ManyModFolders tree(count);
    std::vector<double> scans, weeks;
    size_t found = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        found = game::Paths::getModDirectories().size();
        auto t1 = std::chrono::steady_clock::now();
        game::WeekData::reloadWeekFiles(false);
        auto t2 = std::chrono::steady_clock::now();
        scans.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        weeks.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    if (found != size_t(count)) state.SkipWithError("the scan did not find every folder");
    const double scan = median(scans), week = median(weeks);
    state.counters["ms_mod_directories"] = scan;
    state.counters["ms_week_list"] = week;
    state.counters["us_per_folder"] = (scan + week) * 1000 / count;
}

BENCHMARK(BM_ModDirectoriesScan)->Arg(20000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace benchpaths
