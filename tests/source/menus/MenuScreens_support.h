// The menu screens driven headless: a folder of game data as the working folder (the repository
// root for the game's own art, or a fixture tree of weeks and charts) with its scanned asset
// library, the default save bound in a temporary folder, and the shared headless game with
// scripted keys, player 1's controls and a manual clock that also drives the silent sounds (so
// the music's time, and with it the beats, advance one 1/60 s step at a time). Every static the
// screens touch is put back on tear-down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Event.h"
#include "px/PxState.h"
#include "tests/source/data/ControlsGame.h"
#include "tests/source/SaveFolder_support.h"

namespace game::testing {

class MenuScreensTest : public SaveFolderTest {
protected:
    // The repository root, or the fixture tree of that name under tests/fixtures.
    static std::filesystem::path repositoryRoot();
    static std::filesystem::path fixture(const std::string& name);

    // Enters `root` as the working folder and starts the headless game on an empty state.
    void enter(const std::filesystem::path& root);
    void TearDown() override;

    // One game step of 1/60 s (the clock, keys, timers, tweens, the state's update); a frame of
    // that time while the game runs on frame time (the play state).
    void step(int n = 1);
    // A key going down; the next step sees it. press() is down, one step, up.
    void keyDown(int32_t code);
    void keyUp(int32_t code);
    void press(int32_t code);
    // An event on the stage (mouse events, as the platform delivers them).
    void dispatch(app::Event& event);
    // Switches to `state` and steps until it is the current state (at most `limit` steps).
    void open(const rt::Ref<px::PxState>& state, int limit = 10);
    // Steps until the current state is of class T; false after `limit` steps.
    template <class T>
    bool stepUntilState(int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (dynamic_cast<T*>(px::PxG::get_state())) return true;
            step();
        }
        return false;
    }
    template <class T>
    T* state() const {
        return dynamic_cast<T*>(px::PxG::get_state());
    }
    // Living sounds of that key (sounds/<key>.ogg), counted right after the step that played
    // them; clearSounds stops every sound so that the next count starts from none.
    int32_t soundsPlaying(const std::string& key);
    void clearSounds();
    // Milliseconds of the manual clock.
    double now = 0;

    static constexpr int32_t ENTER = 13, ESCAPE = 27, SPACE = 32, SHIFT = 16, CONTROL = 17, LEFT = 37, UP = 38,
                             RIGHT = 39, DOWN = 40;

private:
    std::unique_ptr<controlstest::ControlsGame> game_;
    std::filesystem::path previous_;
    bool entered_ = false;
};

}  // namespace game::testing
