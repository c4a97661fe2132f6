// Channels on a real OpenAL device: OpenAL Soft's null output (ALSOFT_DRIVERS=null), which mixes
// in real time, and a loopback device mixed sample by sample by the test.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "OggFixture.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "runtime/ModMemory.h"

using namespace media;

namespace {

// Exactly the stream's size, as a file read gives it: a sound sharing the buffer is charged all of it.
std::shared_ptr<const Bytes> ogg(double seconds, int rate, int channels) {
    Bytes bytes = media_test::makeOgg(seconds, rate, channels);
    bytes.shrink_to_fit();
    return std::make_shared<const Bytes>(std::move(bytes));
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

// The device's own word that a source changed state (OpenAL Soft's source events, looked up by
// name): a test waits on these instead of on the clock, the device mixing in real time.
class SourceEvents {
public:
    using Callback = void (*)(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*);
    using SetCallback = void (*)(Callback, void*);
    using Control = void (*)(ALsizei, const ALenum*, ALboolean);

    // False when the device does not tell.
    bool listen() {
        if (!alIsExtensionPresent("AL_SOFT_events") && !alIsExtensionPresent("AL_SOFTX_events")) return false;
        set_ = reinterpret_cast<SetCallback>(alGetProcAddress("alEventCallbackSOFT"));
        auto control = reinterpret_cast<Control>(alGetProcAddress("alEventControlSOFT"));
        const ALenum changed = alGetEnumValue("AL_EVENT_TYPE_SOURCE_STATE_CHANGED_SOFT");
        if (!set_ || !control || changed == 0) return false;
        set_(&SourceEvents::heard, this);
        control(1, &changed, AL_TRUE);
        return alGetError() == AL_NO_ERROR;
    }
    // Before the device closes.
    void stop() {
        if (set_) set_(nullptr, nullptr);
        set_ = nullptr;
    }
    ~SourceEvents() { stop(); }
    // Waits for an event after the `seen`-th (5 s at most); answers the events heard so far.
    int waitPast(int seen) {
        std::unique_lock lock(mu_);
        wake_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ > seen; });
        return count_;
    }

private:
    static void heard(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void* self) {
        auto* events = static_cast<SourceEvents*>(self);
        {
            std::lock_guard lock(events->mu_);
            ++events->count_;
        }
        events->wake_.notify_all();
    }
    SetCallback set_ = nullptr;
    std::mutex mu_;
    std::condition_variable wake_;
    int count_ = 0;
};

TEST(SoundChannelNullDevice, CompletesOnceAndNotAfterStop) {
    if (!AudioSystem::open()) GTEST_SKIP() << "no OpenAL device";
    SourceEvents events;
    if (!events.listen()) {
        AudioSystem::close();
        GTEST_SKIP() << "the device does not tell when a source stops";
    }
    int seen = 0;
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
        // Each source that stops says so; the audio system's step after it delivers the end. A
        // few events at most (b's stop, a's end).
        for (int tries = 0; tries < 8 && done == 0; ++tries) {
            seen = events.waitPast(seen);
            AudioSystem::update();
        }
        for (int i = 0; i < 5; ++i) AudioSystem::update();  // nothing more comes
        EXPECT_EQ(done, 1);
        EXPECT_EQ(stoppedDone, 0);
        EXPECT_EQ(a->get_position(), 300);
        EXPECT_EQ(AudioSystem::activeChannels(), 0u);
    }
    events.stop();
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

// An ordinary long song: five minutes stream through to their end, holding only the compressed
// bytes in the account of mods' memory; decoded whole on request (the chart editor's waveform) it
// holds its samples, well within the bound.
TEST_F(Loopback, AFiveMinuteSongPlaysThroughHoldingOnlyItsBytes) {
    const auto bytes = ogg(300, 8000, 1);
    const int64_t before = rt::ModMemory::used();
    auto s = Sound::fromBytes(bytes);
    ASSERT_TRUE(s->isStreamed());
    EXPECT_EQ(s->get_length(), 300000);
    EXPECT_EQ(rt::ModMemory::used() - before, int64_t(bytes->size()));
    auto ch = s->play();
    ASSERT_TRUE(ch);
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++done; });
    // 100 ms a step: the stream keeps 600 ms queued.
    const int64_t step = kRate / 10;
    mix.resize(size_t(step) * 2);
    for (int64_t i = 0; i < 300 * 10 + 2; ++i) {
        if (i == 150 * 10) {
            EXPECT_NEAR(ch->get_position(), 150000, 120);
        }
        AudioSystem::renderFrames(mix.data(), size_t(step));
        AudioSystem::update();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ch->get_position(), 300000);
    const PcmData* whole = s->decoded();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->frames(), 300 * 8000);
    EXPECT_EQ(rt::ModMemory::used() - before, int64_t(bytes->size()) + 300 * 8000 * 2);
    s = nullptr;
    ch = nullptr;
    EXPECT_EQ(rt::ModMemory::used(), before);
}

// The device's copy of a decoded sound counts as much again for a mod's sound: one made while there
// was room does not start once the account is full. The game's own sound (made under GameOwn) is
// charged nothing for its copy and plays however full the account is, and is heard.
TEST_F(Loopback, TheGameOwnSoundPlaysOnTheDeviceWithAFullAccount) {
    rt::Ref<Sound> own;
    {
        rt::ModMemory::GameOwn game;
        own = Sound::fromBytes(ogg(1, kRate, 1));
    }
    rt::Ref<Sound> mod = Sound::fromBytes(ogg(1, kRate, 1));
    ASSERT_FALSE(own->isStreamed());
    ASSERT_GT(mod->modCharge(), 0);
    rt::ModMemory::LimitScope full(rt::ModMemory::used());
    EXPECT_EQ(mod->alBuffer(), 0u);
    EXPECT_FALSE(mod->play());
    EXPECT_NE(own->alBuffer(), 0u);
    EXPECT_EQ(own->modCharge(), 0);
    auto ch = own->play();
    ASSERT_TRUE(ch);
    render(kRate / 10);
    int16_t loudest = 0;
    for (int16_t v : mix) loudest = std::max<int16_t>(loudest, int16_t(std::abs(v)));
    EXPECT_GT(loudest, 1000);
    ch->stop();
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
