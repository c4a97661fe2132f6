// Chart loading: a chart of 20,000 notes (1,250 sections of 16) loaded through Song.loadFromJson
// from a temporary mods tree, against parsing the same text with the JSON reader alone. Each
// iteration does both, so they see the same machine load; the counters are medians. Figures to
// read: "load_ms", "parse_ms" and "load_over_parse" (goal: within 2).
//
// Notes of a chart as the play state builds them (a head, then its hold pieces, each linked to the
// one before): one hold of 20,000 pieces on the tests' play-field skin, and 20,000 taps on a skin
// of 100,000 frames (2,000 taps too). Figures: "ms", "MB" (heap the notes hold), "kB_per_note" and
// "lookups_per_note" (pictures looked up by path), medians of the iterations; compare two builds
// for before/after.
//
// Scripts' writes into the song: every note's lane (BM_ScriptWritesEveryNote), and the root's
// speed and tempo against a read (BM_ScriptWritesSongScalars).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/Note.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/ManifestResources.h"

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

// Bytes the allocator has handed out and not had back.
double heapBytes() {
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// A copy of the play-field fixture under a temporary folder, the game's resources read from it.
struct SkinTree {
    fs::path previous = fs::current_path();
    fs::path root = fs::temp_directory_path() / ("chart_bench_skin_" + std::to_string(::getpid()));

    explicit SkinTree(int extraFrames) {
        const fs::path fixture = fs::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "playfield";
        fs::remove_all(root);
        fs::copy(fixture, root, fs::copy_options::recursive);
        fs::current_path(root);
        if (extraFrames > 0) {
            // The skin's own frames, then frames no animation names, up to the count asked.
            std::string xml = rt::Files::readText("assets/images/NOTE_assets.xml");
            const size_t end = xml.rfind("</TextureAtlas>");
            std::string more;
            for (int i = 0; i < extraFrames; ++i)
                more += "\t<SubTexture name=\"unused frame" + std::to_string(i) +
                        "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>\n";
            xml.insert(end, more);
            rt::Files::writeText("assets/images/NOTE_assets.xml", xml);
        }
        auto config = rt::make<rt::Record>();
        config->set("rootPath", rt::Value("."));
        game::ManifestResources::init(rt::Value(config));
        for (const auto& name : game::ManifestResources::preloadLibraryNames)
            game::ManifestResources::loadLibrary(name);
        auto chart = rt::make<rt::Record>();
        chart->set("song", rt::Value("Bench"));
        chart->set("bpm", rt::Value(120));
        game::PlayStateAccess::SONG = rt::Value(chart);
        game::Conductor::changeBPM(120);
    }
    ~SkinTree() {
        game::Paths::reset();
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Builds `heads` notes, each followed by `piecesEach` hold pieces, as the play state's loader does.
std::vector<rt::Ref<game::Note>> buildNotes(int heads, int piecesEach) {
    std::vector<rt::Ref<game::Note>> notes;
    notes.reserve(size_t(heads) * size_t(piecesEach + 1));
    const double step = game::Conductor::stepCrochet;
    for (int h = 0; h < heads; ++h) {
        const double t = 1000 + h * step;
        auto head = rt::make<game::Note>(t, h % 4, notes.empty() ? nullptr : notes.back());
        head->set_noteType(std::string());
        notes.push_back(head);
        for (int p = 0; p < piecesEach; ++p) {
            auto piece = rt::make<game::Note>(t + step * (p + 1), h % 4, notes.back(), true);
            piece->set_noteType(head->noteType);
            piece->parent = head;
            head->tail.push_back(piece.get());
            notes.push_back(piece);
        }
    }
    return notes;
}

void measureNotes(benchmark::State& state, int extraFrames, int heads, int piecesEach) {
    SkinTree tree(extraFrames);
    std::vector<double> times, bytes, lookups;
    for (auto _ : state) {
        game::Paths::localTrackedAssets.clear();
        const double before = heapBytes();
        std::vector<rt::Ref<game::Note>> notes;
        times.push_back(timeMs([&] { notes = buildNotes(heads, piecesEach); }));
        bytes.push_back(heapBytes() - before);
        lookups.push_back(double(game::Paths::localTrackedAssets.size()));
        for (const auto& n : notes) n->destroy();
    }
    const double count = double(heads) * (piecesEach + 1);
    state.counters["ms"] = median(times);
    state.counters["MB"] = median(bytes) / (1 << 20);
    state.counters["kB_per_note"] = median(bytes) / 1024 / count;
    // Pictures looked up by path (each look-up that finds one is tracked once more), per note.
    state.counters["lookups_per_note"] = median(lookups) / count;
}

void BM_LoadLongHold(benchmark::State& state) {
    measureNotes(state, 0, 1, 20000);
}
BENCHMARK(BM_LoadLongHold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadNotesOfALargeSkin(benchmark::State& state) {
    measureNotes(state, 100000, int(state.range(0)), 0);
}
BENCHMARK(BM_LoadNotesOfALargeSkin)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A script's mirror mode on the song it reaches: every note's lane written by name (each write
// checked by the song as it lands), over charts of 2,000 and 20,000 notes; the second argument 1
// gives the song 174 events sharing one list of entries (a list held in many places, as expression
// code shares it). Figures: "ms" and "us_per_write"; a cost that grows with the chart's size is a
// check that walks the whole song.
void BM_ScriptWritesEveryNote(benchmark::State& state) {
    const int sections = int(state.range(0)) / 16;
    const rt::Value song = rt::Json::parse(chartText(sections, 16)).record()->get("song");
    if (state.range(1)) {
        auto entries = rt::newArray({rt::Value(rt::newArray({rt::Value("Hey!"), rt::Value(""), rt::Value("")}))});
        auto events = rt::make<rt::Array>();
        for (int e = 0; e < 174; ++e) events->push(rt::Value(rt::newArray({rt::Value(500 + e), rt::Value(entries)})));
        song.record()->set("events", rt::Value(events));
    }
    game::PlayStateAccess::SONG = song;
    game::Song::guardTree(song);
    std::vector<rt::Value> entries;
    for (const rt::Value& section : rt::getField(song, "notes").array()->items)
        for (const rt::Value& note : rt::getField(section, "sectionNotes").array()->items) entries.push_back(note);
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(timeMs([&] {
            for (const rt::Value& note : entries)
                rt::setIndex(note, rt::Value(1), rt::Value(7 - rt::getIndex(note, rt::Value(1)).asInt()));
        }));
    }
    game::PlayStateAccess::SONG = rt::Value();
    state.counters["ms"] = median(times);
    state.counters["us_per_write"] = median(times) * 1000 / double(entries.size());
}
BENCHMARK(BM_ScriptWritesEveryNote)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A modchart's speed and tempo changes: a script's write of "speed" and of "bpm" at the root of the
// song a play state holds (20,000 notes), through the path scripts write by, against a read of
// the same field by the same path, interleaved in rounds of 1,000 so all three see the same
// machine load. Figures: "speed_write_us", "bpm_write_us", "read_us" (medians per operation),
// "speed_over_read" and "bpm_over_read" (goal: a few times, not a walk of the song), and
// "slowest_write_us", the slowest single write of all rounds.
void BM_ScriptWritesSongScalars(benchmark::State& state) {
    const rt::Value song = rt::Json::parse(chartText(1250, 16)).record()->get("song");
    game::PlayStateAccess::SONG = song;
    game::Song::guardTree(song);
    const rt::Value playState = rt::resolveClass("PlayState");
    constexpr int kRound = 1000;
    std::vector<double> speeds, bpms, reads;
    double slowest = 0;
    auto perOp = [&](auto&& op) {
        const double ms = timeMs([&] {
            for (int i = 0; i < kRound; ++i) op(i);
        });
        return ms * 1000 / kRound;
    };
    auto slowestOf = [&](auto&& op) {
        for (int i = 0; i < 10; ++i) slowest = std::max(slowest, timeMs([&] { op(i); }) * 1000);
    };
    auto writeSpeed = [&](int i) { rt::setPath(playState, "SONG.speed", rt::Value(i % 2 ? 2.5 : 2.4)); };
    auto writeBpm = [&](int i) { rt::setPath(playState, "SONG.bpm", rt::Value(i % 2 ? 151 : 150)); };
    auto read = [&](int) { benchmark::DoNotOptimize(rt::getPath(playState, "SONG.speed")); };
    for (auto _ : state) {
        speeds.push_back(perOp(writeSpeed));
        reads.push_back(perOp(read));
        bpms.push_back(perOp(writeBpm));
        slowestOf(writeSpeed);
        slowestOf(writeBpm);
    }
    game::PlayStateAccess::SONG = rt::Value();
    const double speed = median(speeds), bpm = median(bpms), get = median(reads);
    state.counters["speed_write_us"] = speed;
    state.counters["bpm_write_us"] = bpm;
    state.counters["read_us"] = get;
    state.counters["speed_over_read"] = get > 0 ? speed / get : 0;
    state.counters["bpm_over_read"] = get > 0 ? bpm / get : 0;
    state.counters["slowest_write_us"] = slowest;
}
BENCHMARK(BM_ScriptWritesSongScalars)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace benchchart
