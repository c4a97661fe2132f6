// Decoding (no audio device needed) and clock-driven channels of a system without a device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "OggFixture.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "runtime/Exception.h"

using namespace media;

namespace {

std::shared_ptr<const Bytes> ogg(double seconds, int rate = 22050, int channels = 1) {
    return std::make_shared<const Bytes>(media_test::makeOgg(seconds, rate, channels));
}

// A manual clock for channels without a device, restored after each test.
struct ManualClock {
    double now = 0;
    ManualClock() {
        AudioSystem::close();
        AudioSystem::setClock([this] { return now; });
    }
    ~ManualClock() {
        AudioSystem::close();
        AudioSystem::setClock({});
    }
};

}  // namespace

TEST(Sound, DecodesToItsLengthInWholeMilliseconds) {
    struct Case {
        double seconds;
        int rate;
        int channels;
        int64_t frames;
        double lengthMs;
    } cases[] = {
        {1.5, 44100, 2, 66150, 1500},
        {0.25, 22050, 1, 5513, 250},  // 5512.5 frames round to 5513: 250.02 ms reads 250
        {1.0005, 48000, 1, 48024, 1000},
        {0.01, 8000, 2, 80, 10},
    };
    for (const auto& c : cases) {
        auto s = Sound::fromBytes(ogg(c.seconds, c.rate, c.channels));
        SCOPED_TRACE(c.seconds);
        EXPECT_FALSE(s->isStreamed());
        EXPECT_EQ(s->frames(), c.frames);
        EXPECT_EQ(s->pcm()->frames(), c.frames);
        EXPECT_EQ(s->channels(), c.channels);
        EXPECT_EQ(s->get_length(), c.lengthMs);
    }
}

TEST(Sound, StreamsLongSoundsAndKeepsTheSameLength) {
    auto bytes = ogg(25, 8000, 1);
    auto streamed = Sound::fromBytes(bytes);
    auto decoded = Sound::fromBytes(bytes, SoundLoad::Decode);
    EXPECT_TRUE(streamed->isStreamed());
    EXPECT_EQ(streamed->pcm(), nullptr);
    EXPECT_FALSE(decoded->isStreamed());
    EXPECT_EQ(streamed->frames(), decoded->frames());
    EXPECT_EQ(streamed->get_length(), 25000);
    EXPECT_TRUE(Sound::fromBytes(ogg(1, 8000, 1), SoundLoad::Stream)->isStreamed());
}

TEST(Sound, BadDataRaisesAClearError) {
    auto good = media_test::makeOgg(0.5, 8000, 1);
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"header only", Bytes(good.begin(), good.begin() + 40)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Sound::fromBytes(std::make_shared<const Bytes>(c.bytes)), rt::Exception);
    }
    try {
        Sound::fromFile("/nonexistent/dir/song.ogg");
        FAIL();
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/song.ogg"), std::string::npos);
    }
}

TEST(Sound, TruncatedFileDecodesWhatIsThere) {
    auto good = media_test::makeOgg(10, 22050, 1);
    Bytes cut(good.begin(), good.begin() + long(good.size() * 3 / 4));
    auto s = Sound::fromBytes(std::make_shared<const Bytes>(cut));
    EXPECT_FALSE(s->isStreamed());  // no total to stream against: decoded whole
    EXPECT_GT(s->frames(), 22050 * 2);
    EXPECT_LT(s->frames(), 22050 * 10);
}

TEST(Sound, FromFileReadsTheSameSound) {
    auto bytes = media_test::makeOgg(0.5, 8000, 1);
    std::string path = testing::TempDir() + "media_fromfile.ogg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    auto s = Sound::fromFile(path);
    EXPECT_EQ(s->get_length(), 500);
    std::remove(path.c_str());
}

TEST(SoundChannelWithoutDevice, PositionFollowsTheClockInSourceTime) {
    ManualClock clock;
    auto s = Sound::fromBytes(ogg(2, 8000, 1));
    auto ch = s->play(500);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->get_position(), 500);
    clock.now += 250;
    EXPECT_EQ(ch->get_position(), 750);
    ch->set_pitch(2);  // twice as fast from here; the position stays continuous
    EXPECT_EQ(ch->get_position(), 750);
    clock.now += 100;
    EXPECT_EQ(ch->get_position(), 950);
    clock.now += 10000;
    EXPECT_EQ(ch->get_position(), 2000);
}

TEST(SoundChannelWithoutDevice, CompletesOnceAndNeverAfterStop) {
    ManualClock clock;
    auto s = Sound::fromBytes(ogg(1, 8000, 1));
    int finished = 0, stopped = 0, looped = 0;
    auto a = s->play();
    auto b = s->play();
    auto c = s->play(0, 2);  // three passes
    a->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++finished; });
    b->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++stopped; });
    c->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++looped; });
    clock.now += 400;
    AudioSystem::update();
    b->stop();
    double stoppedAt = b->get_position();
    EXPECT_EQ(stoppedAt, 400);
    for (int i = 0; i < 40; ++i) {
        clock.now += 100;
        AudioSystem::update();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(looped, 1);
    EXPECT_EQ(a->get_position(), 1000);
    EXPECT_EQ(b->get_position(), stoppedAt);
    EXPECT_EQ(AudioSystem::activeChannels(), 0u);
    a->stop();  // stopping a finished channel changes nothing
    EXPECT_EQ(a->get_position(), 1000);
}

TEST(SoundChannelWithoutDevice, StartPastTheEndCompletesAtTheNextUpdate) {
    ManualClock clock;
    auto s = Sound::fromBytes(ogg(0.5, 8000, 1));
    auto ch = s->play(9000);
    ASSERT_TRUE(ch);
    int n = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](app::Event&) { ++n; });
    AudioSystem::update();
    AudioSystem::update();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ch->get_position(), 500);
}

TEST(SoundChannelWithoutDevice, ClosedSoundGivesNoChannel) {
    ManualClock clock;
    auto s = Sound::fromBytes(ogg(0.5, 8000, 1));
    s->close();
    EXPECT_FALSE(s->play());
}
