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
//
// Story week: songs each on a mod's stage of its own, with the same player, a mod's character on a
// sheet of 4096 x 4096 and 4,000 frames, against the same week with every song on the first stage,
// interleaved. The arguments: a stage's size in MiB (four layers), the songs. The figures are the
// processor time of a switch into the week's next song (the leaving song destroyed to the next one
// made, `switch_cpu_ms` on stages of their own and `one_stage_switch_cpu_ms`; medians), the
// player's sheet decoded in the week on stages of their own (`sheet_decodes`: 1 when every next
// song keeps it; `pictures_decoded`, all the pictures decoded in that week), and `peak_mb`, the
// process's peak resident set (VmHWM), to be read in a run of one case alone
// (`--benchmark_filter=BM_StoryWeekStageASong/864/2`).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/play/PlayState.h"
#include "source/startup/ManifestResources.h"
#include "tests/support/SolidPng.h"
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

// ---- a story week on two stages

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The processor time of each switch of states that made a play state, as the game's own switch
// hooks see it: from the leaving state destroyed to the next state made.
struct SwitchClock {
    static inline void (*left)() = nullptr;
    static inline void (*made)() = nullptr;
    static inline double start = 0;
    static inline std::vector<double> playStates;
    SwitchClock() {
        left = px::PxGame::stateLeft;
        made = px::PxGame::stateMade;
        playStates.clear();
        px::PxGame::stateLeft = [] {
            start = cpuMs();
            if (left) left();
        };
        px::PxGame::stateMade = [] {
            if (made) made();
            if (dynamic_cast<game::PlayState*>(px::PxG::get_state())) playStates.push_back(cpuMs() - start);
        };
    }
    ~SwitchClock() {
        px::PxGame::stateLeft = left;
        px::PxGame::stateMade = made;
    }
};

constexpr int kSheetSide = 4096, kSheetFrames = 4000, kStageLayers = 4;

void writeFile(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    rt::Files::writeText(path, text);
}
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// The play-field fixture copied into a folder of its own, with the week's mods: `songs` stages of
// `stageMiB` each (four layers, shown by the stage's script), the player's sheet, the songs' music
// (a second each). Made once per case.
std::filesystem::path weekFolder(int stageMiB, int songs) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("play_bench_week_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(stageMiB) + "_" + std::to_string(songs));
    if (fs::exists(root / "mods" / "stages")) return root;
    const fs::path fixture = fs::path(PX_SOURCE_DIR) / "tests" / "fixtures" / "playfield";
    fs::create_directories(root);
    fs::copy(fixture, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string mods = (root / "mods").string() + "/";
    // A layer of stageMiB / 4: 6144 wide, as tall as that makes it.
    const int layerWidth = 6144;
    const int layerHeight = int((int64_t(stageMiB) << 20) / kStageLayers / 4 / layerWidth);
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.assign(8000, 0);
    const media::Bytes inst = media::encodeVorbis(pcm, 0.0f);
    for (int k = 1; k <= songs; ++k) {
        const std::string stage = "weekstage" + std::to_string(k), song = "weeksong" + std::to_string(k);
        std::string script = "function onCreate()\n";
        for (int i = 1; i <= kStageLayers; ++i) {
            const std::string n = std::to_string(i);
            writeBytes(mods + "images/" + stage + "/layer" + n + ".png",
                       testsupport::solidPng(layerWidth, layerHeight, 0xFF406080u + uint32_t(i)));
            script += "makeLuaSprite('layer" + n + "', '" + stage + "/layer" + n + "', 0, 0)\naddLuaSprite('layer" +
                      n + "')\n";
        }
        writeFile(mods + "stages/" + stage + ".json",
                  R"({"directory": "", "defaultZoom": 1, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
                  R"( "opponent": [100, 100]})");
        writeFile(mods + "stages/" + stage + ".lua", script + "end\n");
        writeBytes(mods + "songs/" + song + "/Inst.ogg", std::vector<uint8_t>(inst.begin(), inst.end()));
    }
    writeBytes(mods + "images/characters/sheetplayer.png", testsupport::solidPng(kSheetSide, kSheetSide));
    std::string list = "<TextureAtlas>";
    for (int i = 0; i < kSheetFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "idle%04d", i);
        list += std::string("<SubTexture name=\"") + name + "\" x=\"" + std::to_string(i % 64 * 64) + "\" y=\"" +
                std::to_string(i / 64 * 64) + "\" width=\"64\" height=\"64\"/>";
    }
    writeFile(mods + "images/characters/sheetplayer.xml", list + "</TextureAtlas>");
    writeFile(mods + "characters/sheetplayer.json",
              R"({"image": "characters/sheetplayer", "healthicon": "face", "animations": [{"anim": "idle",)"
              R"( "name": "idle", "fps": 24, "indices": [], "offsets": [0, 0]}]})");
    return root;
}

struct WeekRun {
    std::vector<double> switchMs;  // the processor time of each switch into the week's next song
    int sheetDecodes = 0;
    int decodes = 0;  // every picture decoded in the week
};
// The week of `songs` songs (one note each), each on a stage of its own or all on the first.
WeekRun playWeek(int songs, bool stageEach) {
    std::vector<std::string> playlist;
    rt::Value first;
    for (int k = 1; k <= songs; ++k) {
        const std::string song = "weeksong" + std::to_string(k);
        playlist.push_back(song);
        const std::string stage = "weekstage" + std::to_string(stageEach ? k : 1);
        const std::string chart =
            R"({"song": {"song": ")" + song + R"(", "stage": ")" + stage +
            R"(", "bpm": 120, "speed": 1, "player1": "sheetplayer", "player2": "dad", "needsVoices": false,)"
            R"( "events": [], "notes": [{"mustHitSection": true, "sectionNotes": [[500, 0, 0]]}]}})";
        writeFile("mods/data/" + song + "/" + song + ".json", chart);
        if (k == 1) first = rt::getField(rt::Json::parse(chart), "song");
    }
    WeekRun week;
    gfx::BitmapData::decoder = [&week](const uint8_t* data, size_t size, bool transparent) {
        rt::Ref<gfx::BitmapData> bitmap = gfx::BitmapData::decode(data, size, transparent);
        if (bitmap->get_width() == kSheetSide && bitmap->get_height() == kSheetSide) ++week.sheetDecodes;
        ++week.decodes;
        return bitmap;
    };
    SwitchClock clock;
    {
        rt::TraceCapture quiet;
        play::HeadlessPlay run(16, true);
        run.setStoryPlaylist(playlist);
        if (run.play(first).plays == songs && int(SwitchClock::playStates.size()) >= songs)
            week.switchMs.assign(SwitchClock::playStates.begin() + 1, SwitchClock::playStates.begin() + songs);
    }
    gfx::BitmapData::decoder = nullptr;
    return week;
}

int64_t peakResidentKiB() {
    const std::string status = rt::Files::readText("/proc/self/status");
    const size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::stoll(status.substr(at + 6));
}

void BM_StoryWeekStageASong(benchmark::State& state) {
    const int stageMiB = int(state.range(0)), songs = int(state.range(1));
    const auto previous = std::filesystem::current_path();
    const std::filesystem::path root = weekFolder(stageMiB, songs);
    std::filesystem::current_path(root);
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    game::ManifestResources::init(rt::Value(config));
    for (const auto& name : game::ManifestResources::preloadLibraryNames) game::ManifestResources::loadLibrary(name);
    std::vector<double> ownStages, oneStage;
    WeekRun last;
    for (auto _ : state) {
        last = playWeek(songs, true);
        if (last.switchMs.empty()) state.SkipWithError("the week did not play all its songs");
        ownStages.insert(ownStages.end(), last.switchMs.begin(), last.switchMs.end());
        const WeekRun reference = playWeek(songs, false);
        oneStage.insert(oneStage.end(), reference.switchMs.begin(), reference.switchMs.end());
        double ms = 0;
        for (double m : last.switchMs) ms += m;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["switch_cpu_ms"] = median(ownStages);
    state.counters["one_stage_switch_cpu_ms"] = median(oneStage);
    state.counters["sheet_decodes"] = last.sheetDecodes;
    state.counters["pictures_decoded"] = last.decodes;
    state.counters["peak_mb"] = double(peakResidentKiB()) / 1024;
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_StoryWeekStageASong)
    ->Args({64, 2})
    ->Args({864, 2})
    ->Args({320, 7})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
