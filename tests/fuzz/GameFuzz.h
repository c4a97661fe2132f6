// Shared by the fuzz targets of the game's own readers: a working folder of the process's own
// holding a copy of the game's assets/ and the example mod, plus the mod folder "fuzz" (the current
// mod) where each input is written as the file a mod would ship. The game's statics start as the
// game starts them; trace output is dropped (PX_FUZZ_TRACE=1 keeps it). The folder goes with the
// process however it ends (a finding replays from its input alone), so the paths libFuzzer is given
// are made absolute when it starts and findings go to the folder it started in unless
// -artifact_prefix names another. Pictures are decoded once per process and each load gets its own
// copy of the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"
#include "tests/px/addons/transition/TransitionGame.h"

namespace fuzz {

// The mod folder the inputs are written to, and its path under the working folder.
inline constexpr const char* kMod = "fuzz";
inline constexpr const char* kModPath = "mods/fuzz/";

// Sets the folder up on the first call and returns its path; every later call only returns it.
const std::filesystem::path& gameFolder();

// Writes a file under the working folder (folders made as needed).
void writeFile(const std::string& path, std::string_view bytes);
// Writes an opaque PNG of the given size (at least 1 x 1) with a few colours in it.
void writePng(const std::string& path, int32_t width, int32_t height);

// The input cut at form feeds (a byte JSON, XML and CSV texts do not use) into `count` parts; the
// last part keeps the rest, missing parts are empty.
std::vector<std::string_view> parts(const uint8_t* data, size_t size, size_t count);

// What one input may have changed goes back to the start: the images and frame lists read from the
// fuzz mod folder (the next input writes new ones), the random seed, the chart, the play state's
// stand-in and the settings. Images of the game's own assets stay cached, as they do in the game.
void endInput();

// A headless game over a plain stage (no first state) for objects driven outside a screen, or with
// `first` for a screen. Its frames run the global timers, tweens, keys and sounds.
class Game {
public:
    explicit Game(px::PxGame::StateFactory first = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Adds the object to the running state, which updates and draws it with every frame.
    void add(px::PxBasic* object);
    // One frame of `ms`; with an object, then its update by the same time (for an object outside
    // the state).
    void frame(int32_t ms = 16);
    void frame(px::PxBasic& object, int32_t ms = 16);
    // A key going down (true) or up on the stage, as the platform delivers it between frames.
    void key(bool down, int32_t keyCode);
    // A frame in which the key went down, then the key goes up.
    void press(int32_t keyCode, px::PxBasic* object = nullptr);

    transitiontest::TransitionGame& harness() { return *harness_; }

private:
    std::unique_ptr<transitiontest::TransitionGame> harness_;
};

// The play state opened headless on the chart record (as the loading step opens it: the asset
// folder a stage file noted is taken first), run for `frames` frames of 16 ms, its scripts ended
// and its statics put back.
void playChart(const rt::Value& chart, int32_t frames);

// Key codes of player 1's default binds the targets press.
inline constexpr int32_t kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Adds a dialogue box and reads it through: every `pressEvery`-th step presses Enter, the others
// are frames of `ms`, until the box calls `finishThing` or `steps` steps have run.
template <class Box>
void readThrough(Game& game, Box& box, int steps, int pressEvery, int32_t ms) {
    bool finished = false;
    box.finishThing = [&finished] { finished = true; };
    game.add(&box);
    for (int i = 0; i < steps && !finished; ++i) {
        if (i % pressEvery == pressEvery - 1)
            game.press(kEnter);
        else
            game.frame(ms);
    }
    box.finishThing = nullptr;  // the flag it set ends here
}

}  // namespace fuzz
