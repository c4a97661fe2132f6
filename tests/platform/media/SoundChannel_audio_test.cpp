// Channels on a real OpenAL device: OpenAL Soft's null output (ALSOFT_DRIVERS=null), which mixes
// in real time, and a loopback device mixed sample by sample by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "OggFixture.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"

using namespace media;

namespace {

std::shared_ptr<const Bytes> ogg(double seconds, int rate, int channels) {
    return std::make_shared<const Bytes>(media_test::makeOgg(seconds, rate, channels));
}

struct Loopback : testing::Test {
    static constexpr int kRate = 22050;
    std::vector<int16_t> mix;
    void SetUp() override {
        if (!AudioSystem::openLoopback(kRate)) GTEST_SKIP() << "no OpenAL loopback device";
    }
    void TearDown() override { AudioSystem::close(); }
    // Mixes `frames` frames in steps of 10 ms, stepping the audio system between them.
    void render(int64_t frames) {
        const int64_t step = kRate / 100;
        while (frames > 0) {
            int64_t n = std::min(step, frames);
            mix.resize(size_t(n) * 2);
            AudioSystem::renderFrames(mix.data(), size_t(n));
            AudioSystem::update();
            frames -= n;
        }
    }
};

TEST(SoundChannelNullDevice, CompletesOnceAndNotAfterStop) {
    if (!AudioSystem::open()) GTEST_SKIP() << "no OpenAL device";
    for (bool streamed : {false, true}) {
        SCOPED_TRACE(streamed);
        auto s = Sound::fromBytes(ogg(0.3, 22050, 2), streamed ? SoundLoad::Stream : SoundLoad::Decode);
        int done = 0, stoppedDone = 0;
        auto a = s->play();
        auto b = s->play();
        ASSERT_TRUE(a && b);
        a->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++done; });
        b->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++stoppedDone; });
        b->stop();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (done == 0 && std::chrono::steady_clock::now() < until) {
            AudioSystem::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (int i = 0; i < 20; ++i) {
            AudioSystem::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(stoppedDone, 0);
        EXPECT_EQ(a->get_position(), 300);
        EXPECT_EQ(AudioSystem::activeChannels(), 0u);
    }
    AudioSystem::close();
}

TEST_F(Loopback, StreamedPositionMatchesTheSamplesMixed) {
    auto s = Sound::fromBytes(ogg(60, kRate, 1), SoundLoad::Stream);
    ASSERT_TRUE(s->isStreamed());
    ASSERT_EQ(s->get_length(), 60000);
    auto ch = s->play();
    ASSERT_TRUE(ch);
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++done; });
    int64_t mixed = 0;
    double worst = 0;
    // Uneven steps cross the stream's buffer boundaries at every phase.
    for (int64_t step : {1000, 2205, 4410, 12345, 77777}) {
        for (int i = 0; i < 20 && mixed + step < s->frames(); ++i) {
            render(step);
            mixed += step;
            double expected = std::floor(double(mixed) * 1000.0 / kRate);
            worst = std::max(worst, std::abs(ch->get_position() - expected));
        }
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_EQ(done, 0);
    render(s->frames() - mixed + kRate / 10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ch->get_position(), 60000);
}

TEST_F(Loopback, PositionStaysInSourceTimeUnderPitch) {
    auto s = Sound::fromBytes(ogg(4, kRate, 2));
    for (double pitch : {0.5, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(pitch);
        auto ch = s->play(250);
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->get_position(), 250);
        ch->set_pitch(pitch);
        render(kRate);  // one second of output
        EXPECT_NEAR(ch->get_position(), 250 + 1000 * pitch, 2);
        ch->stop();
    }
}

TEST_F(Loopback, PeaksFollowVolumeAndPan) {
    auto s = Sound::fromBytes(ogg(2, kRate, 2));  // a sine at amplitude 0.5
    struct Case {
        double volume, pan, left, right;
    } cases[] = {
        {1, 0, 0.5, 0.5},
        {2, 0, 1.0, 1.0},  // louder than 1 is allowed
        {1, 1, 0.0, 0.5},
        {1, -0.5, 0.5, 0.25},
    };
    for (const auto& c : cases) {
        auto ch = s->play(0, 0, rt::make<SoundTransform>(c.volume, c.pan));
        render(kRate / 4);
        EXPECT_NEAR(ch->get_leftPeak(), c.left, 0.05) << c.volume << " " << c.pan;
        EXPECT_NEAR(ch->get_rightPeak(), c.right, 0.05) << c.volume << " " << c.pan;
        ch->stop();
        EXPECT_EQ(ch->get_leftPeak(), 0);
    }
}

TEST_F(Loopback, VolumeReachesTheMix) {
    auto s = Sound::fromBytes(ogg(1, kRate, 1));
    auto loudest = [&](double volume) {
        auto ch = s->play(0, 0, rt::make<SoundTransform>(volume, 0));
        render(kRate / 10);
        int peak = 0;
        for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
        ch->stop();
        return peak;
    };
    int quiet = loudest(0.25), normal = loudest(1), silent = loudest(0);
    EXPECT_LE(silent, 4);  // dither only
    EXPECT_GT(normal, quiet * 3);
}

TEST_F(Loopback, LoopsRestartAtTheStartTimeAndCompleteOnce) {
    auto s = Sound::fromBytes(ogg(0.5, kRate, 1));
    auto ch = s->play(200, 2);  // three passes of 300 ms
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++done; });
    render(kRate * 4 / 10);  // 400 ms: into the second pass
    EXPECT_EQ(done, 0);
    EXPECT_GE(ch->get_position(), 200);
    EXPECT_LT(ch->get_position(), 400);
    render(kRate);
    EXPECT_EQ(done, 1);
}

}  // namespace
