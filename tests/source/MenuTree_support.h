// The menu and dialogue fixture tree (tests/fixtures/menus, written by its make_fixture.py) as the
// working folder: a letter atlas with known frame sizes, the check box, the speech bubble, dialogue
// portraits and files, and the pixel boxes. A headless 1280 x 720 game runs beside the test (its
// steps age the keys, run the global timers and tweens, and count the steps that player 1's controls
// answer by); its sound front end plays silently by a clock that stands still, so every sound
// started stays playing and countable. Every static touched is put back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Clock.h"
#include "px/PxBasic.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Value.h"

namespace transitiontest {
class TransitionGame;
}

namespace game::testing {

class MenuTreeTest : public ::testing::Test {
protected:
    MenuTreeTest();
    ~MenuTreeTest() override;
    void SetUp() override;
    void TearDown() override;

    // Sounds of that key (sounds/<key>.ogg) started since the last clearSounds.
    int32_t soundsPlayed(const std::string& key);
    void clearSounds();
    // A key going down or up, as the stage delivers it; the next game step sees it.
    void key(bool down, int32_t keyCode);
    // One game step of 1/60 s (keys, sounds, timers, tweens).
    void tick();
    // `n` frames: a game step, then the object's update by `dt`.
    void frames(px::PxBasic& object, int n, double dt = 1.0 / 60);
    // One frame in which player 1's accept key (Enter) went down, then the key goes up.
    void accept(px::PxBasic& object);

    rt::Ref<px::SoundFrontEnd> sound;
    app::ManualClock clock;

private:
    std::unique_ptr<transitiontest::TransitionGame> game_;
    std::filesystem::path previous_;
    app::Clock* previousClock_ = nullptr;
    int32_t seed_ = 1;
    rt::Value previousSong_;
};

}  // namespace game::testing
