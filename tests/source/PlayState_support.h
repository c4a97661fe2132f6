// The play state driven headless, shared by its tests and its overlays' tests: the shared game
// harness with its manual clock and scripted key events on the play-field fixture tree
// (characters, note skins, icons; no songs, so no music unless a test writes its own), a
// one-section chart, and a script that records every hook.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Containers.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/CustomFadeTransition.h"
#include "source/Highscore.h"
#include "source/ManifestResources.h"
#include "source/MusicBeatState.h"
#include "source/PlayState.h"
#include "source/PlayStateAccess.h"
#include "source/PlayerSettings.h"
#include "tests/px/addons/transition/TransitionGame.h"
#include "tests/source/playfield/Playfield_support.h"

namespace game::testing {

// Lane keys of the default binds (A, S, W, D).
constexpr int32_t kLaneKey[4] = {65, 83, 87, 68};

// A chart note: [time, raw lane, sustain, type].
struct ChartNote {
    double time;
    int32_t lane;
    double sustain = 0;
};

// A script that answers one hook with a fixed value and records every call and global.
class RecordingScript : public PlayScript {
public:
    RecordingScript(std::string name, std::string hook, rt::Value answer)
        : PlayScript(std::move(name)), hook_(std::move(hook)), answer_(std::move(answer)) {}
    rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override {
        calls.push_back(hook);
        (void)args;
        return hook == hook_ ? answer_ : rt::Value(Function_Continue);
    }
    void set(const std::string& name, const rt::Value& value) override { globals->set(name, value); }

    std::vector<std::string> calls;
    rt::Ref<rt::Record> globals = rt::make<rt::Record>();

private:
    std::string hook_;
    rt::Value answer_;
};

// `seconds` of silence as an Ogg file.
inline void writeOgg(const std::filesystem::path& file, double seconds) {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.assign(size_t(seconds * 8000), 0);
    const media::Bytes bytes = media::encodeVorbis(pcm, 0.0f);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class PlayStateTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        ClientPrefs::resetToDefaults();
        PlayState::resetStatics();
        game::PlayerSettings::init();
    }
    void TearDown() override {
        harness.reset();
        if (!songRoot.empty()) {
            std::filesystem::current_path(fixture);
            std::filesystem::remove_all(songRoot);
        }
        ClientPrefs::resetToDefaults();
        PlayState::resetStatics();
        game::Highscore::reset();
        game::PlayerSettings::reset();
        px::PxAnimationController::globalSpeed = 1;
        game::CustomFadeTransition::nextCamera = nullptr;
        game::MusicBeatState::camBeat = nullptr;
        Conductor::reset();
        PlayfieldTest::TearDown();
    }

    // A one-section chart at 120 beats per minute (a beat 500 ms, a step 125 ms), the player's side.
    void setChart(const std::vector<ChartNote>& list, double speed = 1, bool mustHit = true) {
        auto entries = rt::make<rt::Array>();
        for (const ChartNote& n : list)
            entries->push(rt::Value(rt::newArray({rt::Value(n.time), rt::Value(n.lane), rt::Value(n.sustain)})));
        auto section = rt::newRecord({{"sectionNotes", rt::Value(entries)},
                                      {"mustHitSection", rt::Value(mustHit)},
                                      {"sectionBeats", rt::Value(4)}});
        chart->set("speed", rt::Value(speed));
        chart->set("player1", rt::Value("bf"));
        chart->set("player2", rt::Value("dad"));
        chart->set("needsVoices", rt::Value(false));
        chart->set("notes", rt::Value(rt::newArray({rt::Value(section)})));
        chart->set("events", rt::Value(rt::make<rt::Array>()));
    }

    // Opens the play state and runs its first frame (creation, the countdown starts).
    PlayState& open() {
        harness = std::make_unique<transitiontest::TransitionGame>([this] {
            state = rt::make<PlayState>();
            return rt::Ref<px::PxState>(state);
        });
        harness->frame(16);
        return *state;
    }

    // Frames of at most 16 ms until the song position is exactly `time`.
    void runTo(double time) {
        while (Conductor::songPosition < time) {
            const double left = time - Conductor::songPosition;
            harness->frame(left > 16 ? 16 : std::max(1, int32_t(std::ceil(left))));
        }
    }

    void press(int32_t lane) { harness->key(true, kLaneKey[lane]); }
    void release(int32_t lane) { harness->key(false, kLaneKey[lane]); }
    // A tap: pressed between two frames, released after the next one.
    void tap(int32_t lane) {
        press(lane);
        harness->frame(16);
        release(lane);
    }

    // Runs the song from a folder of its own: the fixture's characters and skins, and the song
    // "Test" with an instrumental and voices of the given lengths (no manifests: files on disk).
    void withSongFiles(double instSeconds, double voicesSeconds) {
        fixture = std::filesystem::current_path();
        songRoot =
            std::filesystem::temp_directory_path() / ("playstate_test_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(songRoot);
        std::filesystem::create_directories(songRoot / "assets");
        for (const char* folder : {"characters", "images"})
            std::filesystem::create_directory_symlink(fixture / "assets" / folder, songRoot / "assets" / folder);
        writeOgg(songRoot / "assets/songs/test/Inst.ogg", instSeconds);
        writeOgg(songRoot / "assets/songs/test/Voices.ogg", voicesSeconds);
        std::filesystem::current_path(songRoot);
        auto config = rt::make<rt::Record>();
        config->set("rootPath", rt::Value("./"));
        game::ManifestResources::init(rt::Value(config));
    }

    std::unique_ptr<transitiontest::TransitionGame> harness;
    rt::Ref<PlayState> state;
    std::filesystem::path fixture, songRoot;
};

}  // namespace game::testing
