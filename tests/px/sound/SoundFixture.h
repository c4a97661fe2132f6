// Shared set-up of the sound tests: Ogg sounds made in memory, and a fixture that runs the audio
// system without a device on a manual clock (channel positions follow the clock exactly), with a
// sound front end and a tween manager installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/media/Sound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTweenManager.h"

namespace px_sound_test {

// `seconds` of a quiet sine, decoded whole.
rt::Ref<media::Sound> makeSound(double seconds, int rate = 8000, int channels = 1);
// The same as Ogg bytes (for asset files).
std::vector<uint8_t> makeOggBytes(double seconds, int rate = 8000, int channels = 1);

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One engine step of `ms`: the clock moves, then the front end and the tweens update.
    void step(double ms);
    px::SoundFrontEnd& fe() { return *front; }

    app::ManualClock clock{1000};
    rt::Ref<px::SoundFrontEnd> front;
    rt::Ref<px::PxTweenManager> tweens;

private:
    app::Clock* previousClock_ = nullptr;
};

}  // namespace px_sound_test
