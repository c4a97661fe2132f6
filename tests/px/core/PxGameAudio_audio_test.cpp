// A run that wants sound opens the audio device when the game is made, and the demo's looping
// sound plays on a source of the device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StageGame.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/SoundChannel.h"

namespace {

TEST(PxGameAudio, TheGameOpensTheDeviceAndTheMusicPlaysOnASource) {
    media::AudioSystem::close();
    pxtest::StageGameOptions options;
    options.audio = true;
    pxtest::StageGame run(options);
    if (media::AudioSystem::backend() == media::AudioBackend::None) GTEST_SKIP() << "no OpenAL device";
    EXPECT_EQ(media::AudioSystem::backend(), media::AudioBackend::Device);
    run.frames(3);
    auto* sound = px::SoundFrontEnd::get();
    ASSERT_TRUE(sound && sound->music);
    ASSERT_TRUE(sound->music->get_playing());
    EXPECT_GE(media::AudioSystem::activeChannels(), 1u);
    // The loop is short (the beep): the device plays each pass in real time and the loop restarts
    // at a frame, so the source is looked at over a few frames of real time.
    bool sourcePlaying = false;
    for (int i = 0; i < 200 && !sourcePlaying; ++i) {
        sourcePlaying = sound->music->_channel && sound->music->_channel->isSourcePlaying();
        if (sourcePlaying) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.frame();
    }
    EXPECT_TRUE(sourcePlaying);
    EXPECT_TRUE(sound->music->get_playing());
}

}  // namespace
