// Play: a dense chart of 5,000 notes (both sides, every tenth a hold) played from the countdown
// to past its last note, headless: botplay, a fixed 16 ms frame, no sound device, every frame
// updated and drawn (null renderer: no window). The figure is how many times faster than real
// time the run goes: the song time covered over the wall time of the run, the median of the
// repetitions. Goal: at least 20x. The skins and characters come from the tests' play-field
// fixture.
//
// Events: the same run over a chart of one note and many events that all fire in its first two
// seconds, with 0, 25,000 and 100,000 events, interleaved. The figures are the cost of one event
// at each size (the run's time over the run without events, per event) and their ratio, the
// median of the repetitions. Goal: "per_event_ratio" near 1 (event handling grows with the count;
// a cost growing with the square of the count would read about 4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "source/startup/ManifestResources.h"
#include "tools/play/HeadlessPlay.h"

namespace {

constexpr int kNotes = 5000;
constexpr double kFirstNote = 1000, kSpacing = 25;  // 40 notes a second

rt::Value denseChart() {
    auto sections = rt::make<rt::Array>();
    rt::Ref<rt::Array> entries;
    for (int i = 0; i < kNotes; ++i) {
        // A section of 16 steps at 150 bpm is 1.6 s: 64 notes.
        if (i % 64 == 0) {
            entries = rt::make<rt::Array>();
            sections->push(rt::Value(rt::newRecord({{"sectionNotes", rt::Value(entries)},
                                                    {"mustHitSection", rt::Value((i / 64) % 2 == 0)},
                                                    {"sectionBeats", rt::Value(4)}})));
        }
        const double sustain = i % 10 == 0 ? 200 : 0;
        entries->push(
            rt::Value(rt::newArray({rt::Value(kFirstNote + kSpacing * i), rt::Value(i % 8), rt::Value(sustain)})));
    }
    return rt::Value(rt::newRecord({{"song", rt::Value("Dense")},
                                    {"bpm", rt::Value(150)},
                                    {"speed", rt::Value(2.5)},
                                    {"needsVoices", rt::Value(false)},
                                    {"player1", rt::Value("bf")},
                                    {"player2", rt::Value("dad")},
                                    {"notes", rt::Value(sections)},
                                    {"events", rt::Value(rt::make<rt::Array>())}}));
}

// A chart of one note and `count` events spread over its first two seconds.
rt::Value eventChart(int count) {
    auto events = rt::make<rt::Array>();
    for (int i = 0; i < count; ++i) {
        auto event = rt::newArray({rt::Value("Custom"), rt::Value(std::to_string(i)), rt::Value("")});
        events->push(
            rt::Value(rt::newArray({rt::Value(2000.0 * i / count), rt::Value(rt::newArray({rt::Value(event)}))})));
    }
    auto notes = rt::newArray({rt::Value(rt::newArray({rt::Value(kFirstNote), rt::Value(0), rt::Value(0)}))});
    auto section = rt::newRecord({{"sectionNotes", rt::Value(notes)}, {"mustHitSection", rt::Value(true)}});
    return rt::Value(rt::newRecord({{"song", rt::Value("Events")},
                                    {"bpm", rt::Value(150)},
                                    {"speed", rt::Value(2.5)},
                                    {"needsVoices", rt::Value(false)},
                                    {"player1", rt::Value("bf")},
                                    {"player2", rt::Value("dad")},
                                    {"notes", rt::Value(rt::newArray({rt::Value(section)}))},
                                    {"events", rt::Value(events)}}));
}

// The play-field fixture as the working folder, its libraries loaded; the previous folder.
std::filesystem::path enterFixture() {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_SOURCE_DIR) / "tests" / "fixtures" / "playfield");
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    game::ManifestResources::init(rt::Value(config));
    for (const auto& name : game::ManifestResources::preloadLibraryNames) game::ManifestResources::loadLibrary(name);
    return previous;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PlayManyEvents(benchmark::State& state) {
    const auto previous = enterFixture();
    constexpr int kSizes[] = {0, 25000, 100000};
    std::vector<double> small, large;
    for (auto _ : state) {
        double ms[3] = {};
        for (int k = 0; k < 3; ++k) {
            const rt::Value chart = eventChart(kSizes[k]);
            play::HeadlessPlay run(16, true);
            const auto start = std::chrono::steady_clock::now();
            run.play(chart, 3000);
            ms[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime((ms[0] + ms[1] + ms[2]) / 1000);
        small.push_back((ms[1] - ms[0]) * 1e6 / kSizes[1]);
        large.push_back((ms[2] - ms[0]) * 1e6 / kSizes[2]);
    }
    const double perSmall = median(small), perLarge = median(large);
    state.counters["ns_per_event_25k"] = perSmall;
    state.counters["ns_per_event_100k"] = perLarge;
    state.counters["per_event_ratio"] = perSmall > 0 ? perLarge / perSmall : 0;
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_PlayManyEvents)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlayDenseChart(benchmark::State& state) {
    const auto previous = enterFixture();

    const double lastNote = kFirstNote + kSpacing * (kNotes - 1);
    const double limit = lastNote + 1000;
    double songMs = 0, wallMs = 0;
    int64_t frames = 0;
    int32_t judged = 0;
    for (auto _ : state) {
        const rt::Value chart = denseChart();
        play::HeadlessPlay run(16, true);
        const auto start = std::chrono::steady_clock::now();
        const play::PlayResult r = run.play(chart, limit);
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(ms / 1000);
        // From the countdown's five beats before the start to where the run stopped.
        songMs = r.songMs + 5 * 400;
        wallMs = ms;
        frames = r.frames;
        judged = r.sicks + r.goods + r.bads + r.shits;
        if (r.misses != 0) state.SkipWithError("botplay missed notes");
    }
    state.counters["song_s"] = songMs / 1000;
    state.counters["frames"] = double(frames);
    state.counters["judged"] = judged;
    state.counters["x_realtime"] = songMs / wallMs;
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_PlayDenseChart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

}  // namespace
