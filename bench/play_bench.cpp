// Play: a dense chart of 5,000 notes (both sides, every tenth a hold) played from the countdown
// to past its last note, headless: botplay, a fixed 16 ms frame, no sound device, every frame
// updated and drawn (null renderer: no window). The figure is how many times faster than real
// time the run goes: the song time covered over the wall time of the run, the median of the
// repetitions. Goal: at least 20x. The skins and characters come from the tests' play-field
// fixture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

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

void BM_PlayDenseChart(benchmark::State& state) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PX_SOURCE_DIR) / "tests" / "fixtures" / "playfield");
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    game::ManifestResources::init(rt::Value(config));
    for (const auto& name : game::ManifestResources::preloadLibraryNames) game::ManifestResources::loadLibrary(name);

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
