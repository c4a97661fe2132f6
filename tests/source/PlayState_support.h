// The play state driven headless: the shared game harness with its manual clock and scripted key
// events, on the play-field fixture tree (characters, note skins, icons; no songs, so no music).
// `inOwnFolder` moves the test to a folder of its own over the same art, for songs, scripts and
// stage files written by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "source/play/PlayScript.h"
#include "source/play/PlayState.h"
#include "tests/px/addons/transition/TransitionGame.h"
#include "tests/source/playfield/Playfield_support.h"

namespace game::testing {

// Lane keys of the default binds (A, S, W, D).
inline constexpr int32_t kLaneKey[4] = {65, 83, 87, 68};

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
    rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override;
    void set(const std::string& name, const rt::Value& value) override { globals->set(name, value); }

    std::vector<std::string> calls;
    // The arguments of each call, in step with `calls`.
    std::vector<rt::Ref<rt::Array>> args;
    // The calls of one hook: the argument lists in order.
    std::vector<rt::Ref<rt::Array>> argsOf(const std::string& hook) const;
    rt::Ref<rt::Record> globals = rt::make<rt::Record>();

private:
    std::string hook_;
    rt::Value answer_;
};

// `seconds` of silence as an Ogg file.
void writeOgg(const std::filesystem::path& file, double seconds);

// How many red lines on a running song's debug text hold `text`.
int redLinesOf(const PlayState* state, const std::string& text);

class PlayStateTest : public PlayfieldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A one-section chart at 120 beats per minute (a beat 500 ms, a step 125 ms), the player's side.
    void setChart(const std::vector<ChartNote>& list, double speed = 1, bool mustHit = true);
    // Opens the play state and runs its first frame (creation, the countdown starts). With a seed
    // the shared generator is seeded just before the state is made: the game's start draws a
    // fresh seed, so one set before open() is lost.
    PlayState& open(std::optional<int32_t> seed = std::nullopt);
    // Frames of at most 16 ms until the song position is exactly `time`.
    void runTo(double time);

    void press(int32_t lane) { harness->key(true, kLaneKey[lane]); }
    void release(int32_t lane) { harness->key(false, kLaneKey[lane]); }
    // A tap: pressed between two frames, released after the next one.
    void tap(int32_t lane);

    // Runs from a folder of its own holding the fixture's characters and images (no manifests:
    // files on disk); removed on tear-down.
    void inOwnFolder();
    // Runs on the game's own asset tree (the repository's assets/, its charts, characters and
    // stages) in place of the fixture tree, until tear-down.
    void onGameAssets();
    // Writes a text file under the test's own folder (folders made as needed).
    void writeFile(const std::string& path, const std::string& text);
    // inOwnFolder with the song "Test": an instrumental and voices of the given lengths.
    void withSongFiles(double instSeconds, double voicesSeconds);

    std::unique_ptr<transitiontest::TransitionGame> harness;
    rt::Ref<PlayState> state;
    std::filesystem::path fixture, songRoot;
};

}  // namespace game::testing
