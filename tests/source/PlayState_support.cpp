// The headless play-state fixture: chart, frames, keys and a folder of its own.
#include "tests/source/PlayState_support.h"

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/media/VorbisEncoder.h"
#include "px/animation/PxAnimationController.h"
#include "px/text/PxText.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/MusicBeatState.h"
#include "source/play/Conductor.h"
#include "source/startup/ManifestResources.h"
#include "tests/source/content/GameAssets_support.h"

namespace game::testing {

int redLinesOf(const PlayState* state, const std::string& text) {
    int found = 0;
    if (!state || !state->luaDebugGroup) return 0;
    for (const rt::Value& line : state->luaDebugGroup->members->items) {
        auto* shown = line.as<px::PxText>();
        if (shown && (shown->color & 0xFFFFFF) == 0xFF0000 && shown->text.find(text) != std::string::npos) ++found;
    }
    return found;
}

rt::Value RecordingScript::call(const std::string& hook, const rt::Ref<rt::Array>& list) {
    calls.push_back(hook);
    args.push_back(list);
    return hook == hook_ ? answer_ : rt::Value(Function_Continue);
}

std::vector<rt::Ref<rt::Array>> RecordingScript::argsOf(const std::string& hook) const {
    std::vector<rt::Ref<rt::Array>> out;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == hook) out.push_back(args[i]);
    return out;
}

void writeOgg(const std::filesystem::path& file, double seconds) {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.assign(size_t(seconds * 8000), 0);
    const media::Bytes bytes = media::encodeVorbis(pcm, 0.0f);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PlayStateTest::SetUp() {
    PlayfieldTest::SetUp();
    ClientPrefs::resetToDefaults();
    PlayState::resetStatics();
    PlayStateAccess::isStoryMode = false;
    // A menu an earlier test left may have changed the difficulty and its list (free play without
    // songs has none): every test starts at the default one.
    PlayStateAccess::storyDifficulty = 1;
    CoolUtil::reset();
    Achievements::reset();
    PlayerSettings::init();
}

void PlayStateTest::TearDown() {
    // The scripts end as when the play state is destroyed: the shared expression-script host holds
    // the state, and the scripts' own states would stay open.
    if (state && state->scriptSession) state->scriptSession->end();
    // Let go of by the game as a switch of states lets go of it: dropped alone, its objects keep one
    // another, and the images they draw, alive in cycles through engine objects.
    if (harness) harness->game->letGoOfState();
    harness.reset();
    state = nullptr;
    if (!songRoot.empty()) {
        std::filesystem::current_path(fixture);
        std::filesystem::remove_all(songRoot);
    }
    ClientPrefs::resetToDefaults();
    PlayState::resetStatics();
    // A story opening sets story mode; the next test starts in free play.
    PlayStateAccess::isStoryMode = false;
    Highscore::reset();
    Achievements::reset();
    PlayerSettings::reset();
    px::PxAnimationController::globalSpeed = 1;
    CustomFadeTransition::nextCamera = nullptr;
    MusicBeatState::camBeat = nullptr;
    Conductor::reset();
    PlayfieldTest::TearDown();
}

void PlayStateTest::setChart(const std::vector<ChartNote>& list, double speed, bool mustHit) {
    auto entries = rt::make<rt::Array>();
    for (const ChartNote& n : list)
        entries->push(rt::Value(rt::newArray({rt::Value(n.time), rt::Value(n.lane), rt::Value(n.sustain)})));
    auto section = rt::newRecord(
        {{"sectionNotes", rt::Value(entries)}, {"mustHitSection", rt::Value(mustHit)}, {"sectionBeats", rt::Value(4)}});
    chart->set("speed", rt::Value(speed));
    chart->set("player1", rt::Value("bf"));
    chart->set("player2", rt::Value("dad"));
    chart->set("needsVoices", rt::Value(false));
    chart->set("notes", rt::Value(rt::newArray({rt::Value(section)})));
    chart->set("events", rt::Value(rt::make<rt::Array>()));
}

PlayState& PlayStateTest::open(std::optional<int32_t> seed) {
    harness = std::make_unique<transitiontest::TransitionGame>([this, seed] {
        if (seed) px::PxG::random->set_initialSeed(*seed);
        state = rt::make<PlayState>();
        return rt::Ref<px::PxState>(state);
    });
    harness->frame(16);
    return *state;
}

void PlayStateTest::runTo(double time) {
    while (Conductor::songPosition < time) {
        const double left = time - Conductor::songPosition;
        harness->frame(left > 16 ? 16 : std::max(1, int32_t(std::ceil(left))));
    }
}

void PlayStateTest::tap(int32_t lane) {
    press(lane);
    harness->frame(16);
    release(lane);
}

void PlayStateTest::inOwnFolder() {
    if (!songRoot.empty()) return;
    fixture = std::filesystem::current_path();
    songRoot =
        std::filesystem::temp_directory_path() / ("playstate_test_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(songRoot);
    std::filesystem::create_directories(songRoot / "assets");
    // Copies, not links: the game reads no file through a link that leads out of its folders.
    for (const char* folder : {"characters", "images"})
        std::filesystem::copy(fixture / "assets" / folder, songRoot / "assets" / folder,
                              std::filesystem::copy_options::recursive);
    std::filesystem::current_path(songRoot);
    auto config = rt::make<rt::Record>();
    config->set("rootPath", rt::Value("./"));
    ManifestResources::init(rt::Value(config));
}

void PlayStateTest::onGameAssets() {
    useGameAssets();
    // The reset above also dropped the chart and the settings: the test's chart and the play
    // state's own start values again.
    PlayStateAccess::SONG = rt::Value(chart);
    Conductor::changeBPM(120);
    ClientPrefs::resetToDefaults();
    PlayState::resetStatics();
}

void PlayStateTest::writeFile(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void PlayStateTest::withSongFiles(double instSeconds, double voicesSeconds) {
    inOwnFolder();
    writeOgg("assets/songs/test/Inst.ogg", instSeconds);
    writeOgg("assets/songs/test/Voices.ogg", voicesSeconds);
}

}  // namespace game::testing
