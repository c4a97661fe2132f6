// Notes: one game frame (update with the hit window, placement from the lane's receptor as the
// play state's note loop does it, draw into the camera's batches, display list, renderer) over
// 2,000 notes on screen (heads and sustain pieces over eight lanes, each drawn with its lane's
// colour-swap shader), against 2,000 plain sprites showing the same frames. The two are timed in
// interleaved rounds in one run, so the machine's swings hit them alike; the figures are medians
// of the rounds: ms per frame of each and the ratio of notes to sprites. Null renderer, and GL
// under Xvfb. The skins come from the tests' play-field fixture.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchStage.h"
#include "platform/assets/Assets.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/group/PxGroup.h"
#include "source/data/Paths.h"
#include "source/play/Conductor.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/StrumNote.h"
#include "source/scripting/ScriptSession.h"
#include "source/startup/ManifestResources.h"

namespace {

constexpr int kNotes = 2000;
// At this speed a note moves 0.45 pixels per millisecond, so the 1.3 seconds of notes below all
// lie inside the 720-pixel view.
constexpr double kSpeed = 1.0;

struct World {
    std::filesystem::path previous;
    bench::BenchStage stage;
    std::vector<rt::Ref<game::StrumNote>> strums;
    rt::Ref<px::PxGroup> notes, sprites;
    std::vector<game::Note*> noteList;
    double songPosition = 0;

    World() {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" /
                                      "fixtures" / "playfield");
        auto config = rt::make<rt::Record>();
        config->set("rootPath", rt::Value("."));
        game::ManifestResources::init(rt::Value(config));
        for (const auto& name : game::ManifestResources::preloadLibraryNames)
            game::ManifestResources::loadLibrary(name);
        auto chart = rt::make<rt::Record>();
        chart->set("song", rt::Value("Bench"));
        chart->set("bpm", rt::Value(150));
        game::PlayStateAccess::SONG = rt::Value(chart);
        game::Conductor::changeBPM(150);

        for (int player = 0; player < 2; ++player) {
            for (int lane = 0; lane < 4; ++lane) {
                auto strum = rt::make<game::StrumNote>(game::PlayStateAccess::STRUM_X, 50, lane, player);
                strum->postAddedToGroup();
                strums.push_back(strum);
            }
        }
        // Heads every half millisecond over 0.8 seconds; every fourth note starts a hold of three
        // pieces, so every note is on screen.
        notes = rt::make<px::PxGroup>();
        rt::Ref<game::Note> previousNote;
        const double step = game::Conductor::stepCrochet;
        for (int i = 0; (int)noteList.size() < kNotes; ++i) {
            const int lane = i % 8;
            const double time = 200 + i * 0.5;
            auto head = rt::make<game::Note>(time, lane % 4, previousNote);
            head->mustPress = lane >= 4;
            add(head);
            previousNote = head;
            if (i % 4 == 0) {
                for (int p = 0; p < 3 && (int)noteList.size() < kNotes; ++p) {
                    auto piece = rt::make<game::Note>(time + step * (p + 1), lane % 4, previousNote, true);
                    piece->mustPress = head->mustPress;
                    add(piece);
                    previousNote = piece;
                }
            }
        }
        // Plain sprites with the same frames, each playing one of the note animations.
        sprites = rt::make<px::PxGroup>();
        for (game::Note* n : noteList) {
            auto s = rt::make<px::PxSprite>(n->x, 100 + (n->strumTime - 200) * 0.45 * kSpeed);
            s->set_frames(n->frames);
            s->animation->copyFrom(n->animation.get());
            s->animation->play(n->animation->get_name());
            s->scale->set(n->scale->x, n->scale->y);
            s->updateHitbox();
            sprites->add(s.get());
        }
    }
    void add(const rt::Ref<game::Note>& n) {
        n->set_noteType(std::nullopt);
        notes->add(n.get());
        noteList.push_back(n.get());
    }
    ~World() {
        notes->destroy();
        sprites->destroy();
        strums.clear();
        game::PlayStateAccess::SONG = rt::Value();
        game::Paths::reset();
        assets::Assets::reset();
        std::filesystem::current_path(previous);
    }

    void frame(bool withNotes, bench::BenchRenderer& out) {
        // The clock sways over the first tenth of a second so placements change every frame.
        songPosition = songPosition > 100 ? 0 : songPosition + 1000.0 / 60;
        game::Conductor::songPosition = songPosition;
        if (withNotes) {
            notes->update(1.0 / 60);
            for (game::Note* n : noteList) {
                const auto& strum = *strums[size_t(n->noteData + (n->mustPress ? 4 : 0))];
                n->followStrum(strum, songPosition, kSpeed, 150);
            }
        } else {
            sprites->update(1.0 / 60);
        }
        stage.draw(*(withNotes ? notes : sprites), out);
    }
};

void runRounds(benchmark::State& state, World& world, bench::BenchRenderer& out, int framesPerRound) {
    std::vector<double> ms[2];
    double drawCalls[2] = {0, 0};
    for (int c = 0; c < 2; ++c) world.frame(c == 0, out);  // warm-up: pools, buffers, programs
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < framesPerRound; ++f) {
                world.frame(c == 0, out);
                out.present();
            }
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            ms[c].push_back(took.count() / framesPerRound);
            drawCalls[c] = out.r().stats().drawCalls;
        }
    }
    double notes = bench::median(ms[0]), sprites = bench::median(ms[1]);
    state.counters["ms_notes"] = notes;
    state.counters["ms_sprites"] = sprites;
    state.counters["ratio"] = notes / sprites;
    state.counters["draws_notes"] = drawCalls[0];
    state.counters["draws_sprites"] = drawCalls[1];
}

void BM_NotesNull(benchmark::State& state) {
    World world;
    runRounds(state, world, *bench::BenchRenderer::null(), 10);
}
BENCHMARK(BM_NotesNull)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_NotesGL(benchmark::State& state) {
    auto out = bench::BenchRenderer::gl();
    if (!out) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    World world;
    runRounds(state, world, *out, 3);
}
BENCHMARK(BM_NotesGL)->Unit(benchmark::kMillisecond)->Iterations(10);

// A script walking the notes to come by index, as a mirror mode does: getPropertyFromGroup and
// setPropertyFromGroup on `unspawnNotes` of 2,000 and 20,000 notes, 2,000 notes read and written
// spread over the list. Figure: "us_per_call" (the thread's processor time); a cost that grows with
// the count of notes is the list built for each call.
const char* kWalkScript = R"(
function walk(n, calls)
  local step = math.floor(n / calls)
  for c = 0, calls - 1 do
    local i = c * step
    setPropertyFromGroup('unspawnNotes', i, 'mustPress', not getPropertyFromGroup('unspawnNotes', i, 'mustPress'))
  end
end
)";

double cpuNowUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_UnspawnNoteByIndex(benchmark::State& state) {
    const int count = int(state.range(0));
    constexpr int kCalls = 2000;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" /
                                  "playfield");
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("."));
    game::ManifestResources::init(rt::Value(config));
    for (const auto& name : game::ManifestResources::preloadLibraryNames) game::ManifestResources::loadLibrary(name);
    auto chart = rt::make<rt::Record>();
    chart->set("song", rt::Value("Bench"));
    chart->set("bpm", rt::Value(150));
    game::PlayStateAccess::SONG = rt::Value(chart);
    game::Conductor::changeBPM(150);
    auto play = rt::make<game::PlayState>();
    rt::Ref<game::Note> last;
    for (int i = 0; i < count; ++i) {
        auto note = rt::make<game::Note>(1000 + i * 10.0, i % 4, last);
        note->set_noteType(std::nullopt);
        play->unspawnNotes.push_back(note);
        last = note;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("notes_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "mods");
    std::filesystem::current_path(folder);
    std::ofstream("mods/walk.lua") << kWalkScript;
    {
        auto session = rt::make<game::ScriptSession>(play.get());
        auto script = session->addScript("mods/walk.lua");
        auto args = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(count), rt::Value(kCalls)});
        script->call("walk", args);  // warm-up
        std::vector<double> us;
        for (auto _ : state) {
            const double start = cpuNowUs();
            script->call("walk", args);
            us.push_back((cpuNowUs() - start) / (2 * kCalls));
        }
        state.counters["us_per_call"] = bench::median(us);
        session->end();
    }
    for (const auto& note : play->unspawnNotes) note->destroy();
    play->unspawnNotes.clear();
    game::PlayStateAccess::SONG = rt::Value();
    game::Paths::reset();
    assets::Assets::reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UnspawnNoteByIndex)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
