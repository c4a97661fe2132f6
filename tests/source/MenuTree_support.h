// The menu and dialogue fixture tree (tests/fixtures/menus, written by its make_fixture.py) as the
// working folder: a letter atlas with known frame sizes, the check box, the speech bubble, dialogue
// portraits and files, and the pixel boxes. The game is 1280 x 720, a sound front end plays silently
// by the test's clock, and every static touched is put back on tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/app/Clock.h"
#include "px/PxBasic.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTweenManager.h"
#include "px/util/PxTimer.h"

namespace game::testing {

class MenuTreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sounds of that key (sounds/<key>.ogg) started since the last clearSounds.
    int32_t soundsPlayed(const std::string& key);
    void clearSounds();
    // Presses or releases a key of the engine keyboard as one update step would see it.
    void pressKey(int32_t keyCode);
    void releaseKeys();
    // `n` frames of `dt` seconds: the object's update, then the global timers and tweens.
    void frames(px::PxBasic& object, int n, double dt = 1.0 / 60);
    // One frame in which the accept key (Enter) went down.
    void accept(px::PxBasic& object);
    // Advances the global timers and tweens by one step of `seconds`. The clock stands still, so
    // every sound started stays playing and countable.
    void tick(double seconds);

    rt::Ref<px::PxTimerManager> timers;
    rt::Ref<px::PxTweenManager> tweens;
    rt::Ref<px::SoundFrontEnd> sound;
    app::ManualClock clock;

private:
    std::filesystem::path previous_;
    app::Clock* previousClock_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool antialiasing_ = true;
    int32_t seed_ = 1;
    rt::Ref<px::PxTimerManager> previousTimers_;
    rt::Ref<px::PxTweenManager> previousTweens_;
    rt::Value previousSong_;
};

}  // namespace game::testing
