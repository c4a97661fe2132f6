// Decoding (no audio device needed) and clock-driven channels of a system without a device.
#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "OggFixture.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"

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

// The bytes up to the end of the first `pages` Ogg pages.
Bytes firstPages(const Bytes& ogg, int pages) {
    size_t at = 0;
    for (int i = 0; i < pages; ++i) {
        size_t segments = ogg[at + 26], body = 0;
        for (size_t k = 0; k < segments; ++k) body += ogg[at + 27 + k];
        at += 27 + segments + body;
    }
    return Bytes(ogg.begin(), ogg.begin() + long(at));
}

// A well-formed Ogg stream of `size` bytes whose first packet announces another codec.
Bytes otherCodec(size_t size) {
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    Bytes out;
    auto drain = [&](bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    unsigned char head[19] = "OpusHead";
    ogg_packet packet{head, sizeof head, 1, 0, 0, 0};
    ogg_stream_packetin(&os, &packet);
    drain(true);
    std::vector<unsigned char> data(4000, 0x55);
    for (long n = 1; out.size() < size; ++n) {
        ogg_packet p{data.data(), long(data.size()), 0, 0, n * 960, n};
        ogg_stream_packetin(&os, &p);
        drain(false);
    }
    ogg_stream_clear(&os);
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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

// Files of junk, read from disk as a song or a sound is: each loads or is refused, and what
// libvorbisfile reads stays within a few times the sound's own pages (it searched a tail of
// padding over and over: minutes for half a gigabyte).
TEST(Sound, JunkFilesLoadOrAreRefusedWithinBoundedReads) {
    const Bytes good = media_test::makeOgg(1, 8000, 1);
    const Bytes zeros(8 << 20, 0);
    Bytes noise(1 << 20);
    uint32_t seed = 12345;
    for (auto& b : noise) b = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
    struct Case {
        const char* name;
        Bytes bytes;
        double lengthMs;     // what loads; -1: refused
        const char* reason;  // part of the refusal
    } cases[] = {
        {"a sound padded with zeros", good + zeros, 1000, ""},
        {"a sound padded with noise", good + noise, 1000, ""},
        {"zeros", zeros, -1, "not Ogg data"},
        {"noise", noise, -1, "not Ogg data"},
        {"zeros before the sound", Bytes(VorbisDecoder::kMaxLeadingBytes, 0) + good, -1, "not Ogg data"},
        {"the headers alone, then zeros", firstPages(good, 2) + zeros, 0, ""},  // a sound of no samples
        {"the first page cut short", Bytes(good.begin(), good.begin() + 30), -1, "not Ogg data"},
        {"Ogg of another codec", otherCodec(4 << 20), -1, "not Ogg Vorbis data"},
        {"an empty file", Bytes(), -1, "bad file size"},
    };
    const std::string path = testing::TempDir() + "media_junk.ogg";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), long(c.bytes.size()));
        uint64_t before = VorbisDecoder::bytesRead();
        try {
            auto s = Sound::fromFile(path);
            EXPECT_EQ(s->get_length(), c.lengthMs);
        } catch (const rt::Exception& e) {
            EXPECT_EQ(c.lengthMs, -1) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_LE(VorbisDecoder::bytesRead() - before, 4 * good.size() + (256 << 10));
    }
    std::remove(path.c_str());

    // A FIFO is refused at once (opening one to read would wait for a writer).
    const std::string fifo = testing::TempDir() + "media_fifo.ogg";
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(Sound::fromFile(fifo), rt::Exception);
    std::remove(fifo.c_str());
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

// A streamed sound is charged for all it holds: the buffer its bytes sit in, read from a file
// (exactly the file's size) or handed over with room to spare (the room given back when the sound
// is the only holder, charged when it shares the buffer).
TEST(Sound, AStreamedSoundIsChargedForAllItHolds) {
    const Bytes song = media_test::makeOgg(30, 8000, 1);
    const std::string path = testing::TempDir() + "media_streamcharge_" + std::to_string(::getpid()) + ".ogg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(song.data()), long(song.size()));
    auto spare = [&] {
        Bytes b;
        b.reserve(song.size() * 2);
        b.assign(song.begin(), song.end());
        return b;
    };
    const std::shared_ptr<const Bytes> shared = std::make_shared<const Bytes>(spare());
    const struct Case {
        const char* name;
        std::function<rt::Ref<Sound>()> load;
        size_t held;
    } cases[] = {
        {"a file", [&] { return Sound::fromFile(path, SoundLoad::Stream); }, song.size()},
        {"bytes with room after them",
         [&] { return Sound::fromBytes(std::make_shared<const Bytes>(spare()), SoundLoad::Stream); }, song.size()},
        {"bytes the caller keeps too", [&] { return Sound::fromBytes(shared, SoundLoad::Stream); }, shared->capacity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = rt::ModMemory::used();
        rt::Ref<Sound> s = c.load();
        ASSERT_TRUE(s->isStreamed());
        EXPECT_EQ(s->bytes()->capacity(), c.held);
        EXPECT_EQ(s->modCharge(), int64_t(s->bytes()->capacity()));
        EXPECT_EQ(rt::ModMemory::used() - before, s->modCharge());
        s = nullptr;
        EXPECT_EQ(rt::ModMemory::used(), before);
    }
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
