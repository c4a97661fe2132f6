// Hostile Ogg headers through the real decoder: rates no device plays, and lengths the data does
// not hold. Each file is read from disk as a mod's song is; each is refused naming the file, or
// loads holding only what its data gives, as the account of mods' memory shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "OggFixture.h"
#include "platform/media/Sound.h"
#include "platform/media/VorbisDecoder.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"

using namespace media;
using rt::ModMemory;

namespace {

std::string writeHostileOgg(const std::string& name, const Bytes& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

}  // namespace

TEST(VorbisDecoder, HostileHeadersAreRefusedOrHoldOnlyWhatTheDataGives) {
    // Sixteen seconds at 8 kHz, mono, over three audio pages: 128,000 frames, 256,000 bytes decoded.
    const Bytes base = media_test::makeOgg(16, 8000, 1);
    constexpr int64_t kData = 128000;
    constexpr int64_t kClaimed = -1;  // as many frames as the header's granule positions say
    struct Case {
        const char* name;
        Bytes bytes;
        SoundLoad mode;
        const char* refusal;  // part of the refusal; null when it loads
        int64_t frames;       // what loads: a count, or kClaimed
        int rate;
        bool streamed;
    } cases[] = {
        {"a rate of 1 Hz", media_test::lyingOgg(base, 1), SoundLoad::Auto, "sample rate of 1 Hz", 0, 0, false},
        {"a rate of 2 Hz, streamed", media_test::lyingOgg(base, 2), SoundLoad::Stream, "sample rate of 2 Hz", 0, 0,
         false},
        {"a rate just below the least", media_test::lyingOgg(base, VorbisDecoder::kMinRate - 1), SoundLoad::Auto,
         "sample rate of 7999 Hz", 0, 0, false},
        {"a rate just above the most", media_test::lyingOgg(base, VorbisDecoder::kMaxRate + 1), SoundLoad::Auto,
         "sample rate of 384001 Hz", 0, 0, false},
        {"a rate of 2^31 - 1", media_test::lyingOgg(base, 0x7FFFFFFF), SoundLoad::Auto, "sample rate", 0, 0, false},
        {"the least rate", base, SoundLoad::Auto, nullptr, kData, 8000, false},
        {"the most rate, claimed", media_test::lyingOgg(base, VorbisDecoder::kMaxRate), SoundLoad::Auto, nullptr, kData,
         384000, false},
        // The file: 384 kHz and granule positions far short of the data. What the header
        // says is short stays short: the decode stops at its length.
        {"384 kHz and a length a hundredth of the data", media_test::lyingOgg(base, 384000, 0.01), SoundLoad::Auto,
         nullptr, kClaimed, 384000, false},
        {"384 kHz, a length a hundredth of the data and no end mark", media_test::lyingOgg(base, 384000, 0.01, false),
         SoundLoad::Auto, nullptr, kClaimed, 384000, false},
        {"a length a hundredth of the data, decoded whole", media_test::lyingOgg(base, std::nullopt, 0.01),
         SoundLoad::Decode, nullptr, kClaimed, 8000, false},
        // No length at all: decoded whole, as much as the data gives (bounded on the output).
        {"384 kHz and granule positions of nothing", media_test::lyingOgg(base, 384000, 1e-9), SoundLoad::Auto, nullptr,
         kData, 384000, false},
        // A length far past the data's: nothing is asked for that the data does not give.
        {"a length fifty times the data, decoded whole", media_test::lyingOgg(base, std::nullopt, 50),
         SoundLoad::Decode, nullptr, kData, 8000, false},
        {"a length fifty times the data, streamed", media_test::lyingOgg(base, std::nullopt, 50), SoundLoad::Auto,
         nullptr, kClaimed, 8000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeHostileOgg("media_hostile.ogg", c.bytes);
        const int64_t before = ModMemory::used();
        try {
            auto s = Sound::fromFile(path, c.mode);
            ASSERT_EQ(c.refusal, nullptr) << "loaded";
            const int64_t claimed = VorbisDecoder(std::make_shared<const Bytes>(c.bytes)).totalFrames();
            const int64_t frames = c.frames == kClaimed ? claimed : c.frames;
            if (c.frames == kClaimed) {
                EXPECT_NE(claimed, kData);  // the header does lie
            }
            // Without granule positions the last block is not trimmed: within a block of the data.
            EXPECT_NEAR(double(s->frames()), double(frames), frames == kData ? 1024 : 0);
            EXPECT_EQ(s->sampleRate(), c.rate);
            ASSERT_EQ(s->isStreamed(), c.streamed);
            // Decoded: its samples are held; streamed: its compressed bytes.
            const int64_t held = c.streamed ? int64_t(c.bytes.size()) : s->frames() * 2;
            if (!c.streamed) {
                EXPECT_EQ(s->pcm()->frames(), s->frames());
            }
            EXPECT_EQ(ModMemory::used() - before, held);
        } catch (const rt::Exception& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(ModMemory::used(), before);  // all given back with the sound
        std::remove(path.c_str());
    }
}

// Whole decoding stops at a bound measured on the samples that come out, whatever the header
// claims, and at the room left in the account; a refusal holds nothing after.
TEST(VorbisDecoder, WholeDecodingStopsAtTheOutputBoundAndTheAccount) {
    const Bytes base = media_test::makeOgg(16, 8000, 1);  // 256,000 bytes decoded
    struct Case {
        const char* name;
        Bytes bytes;
        int64_t maxBytes;
        const char* refusal;
    } cases[] = {
        {"within the bound", base, 256000, nullptr},
        {"past the bound", base, 255998, "too long to decode whole"},
        // No length in the header: the output alone passes the bound.
        {"no length, within the bound", media_test::lyingOgg(base, std::nullopt, 0), 256000, nullptr},
        {"no length, past the bound", media_test::lyingOgg(base, std::nullopt, 0), 200000, "too long to decode whole"},
        {"no length at 384 kHz, past the bound", media_test::lyingOgg(base, 384000, 0), 100000,
         "too long to decode whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = ModMemory::used();
        ModMemory::Hold charge;
        try {
            PcmData pcm =
                VorbisDecoder::decodeAll(std::make_shared<const Bytes>(c.bytes), charge, "song.ogg", c.maxBytes);
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(charge.bytes(), int64_t(pcm.samples.size()) * 2);
            EXPECT_LE(charge.bytes(), c.maxBytes);
        } catch (const rt::Exception& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_EQ(charge.bytes(), 0);
        }
        charge.clear();
        EXPECT_EQ(ModMemory::used(), before);
    }

    // No length and longer than a sound decoded whole by choice: as a song or the menu music it is
    // refused, naming the file, after 20 s of samples; asked to decode whole, it does.
    {
        const std::string noLength = writeHostileOgg(
            "media_no_length.ogg", media_test::lyingOgg(media_test::makeOgg(25, 8000, 1), std::nullopt, 0));
        const int64_t before = ModMemory::used();
        for (SoundLoad mode : {SoundLoad::Auto, SoundLoad::Stream}) {
            try {
                Sound::fromFile(noLength, mode);
                ADD_FAILURE() << "loaded";
            } catch (const rt::Exception& e) {
                EXPECT_NE(std::string(e.what()).find("too long to decode whole"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(noLength), std::string::npos) << e.what();
            }
            EXPECT_EQ(ModMemory::used(), before);
        }
        EXPECT_NEAR(double(Sound::fromFile(noLength, SoundLoad::Decode)->frames()), 25 * 8000, 1024);
        std::remove(noLength.c_str());
    }

    // A full account refuses the sound, naming its file, for every way a sound is decoded.
    const std::string path = writeHostileOgg("media_account.ogg", base);
    for (SoundLoad mode : {SoundLoad::Auto, SoundLoad::Decode}) {
        const int64_t before = ModMemory::used();
        ModMemory::LimitScope room(before + 200000);
        try {
            Sound::fromFile(path, mode);
            ADD_FAILURE() << "loaded past the account";
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ModMemory::used(), before);
    }
    // The waveform's route: a streamed song decoded whole on request, refused by the account.
    const Bytes song = media_test::makeOgg(25, 8000, 1);  // streamed: longer than 20 s
    const std::string songPath = writeHostileOgg("media_account_song.ogg", song);
    {
        const int64_t before = ModMemory::used();
        auto s = Sound::fromFile(songPath);
        ASSERT_TRUE(s->isStreamed());
        ModMemory::LimitScope room(ModMemory::used() + 100000);  // 25 s decoded is 400,000 bytes
        EXPECT_EQ(s->decoded(), nullptr);
        EXPECT_NE(s->decodeError().find(songPath), std::string::npos) << s->decodeError();
        EXPECT_EQ(ModMemory::used() - before, int64_t(song.size()));
    }
    std::remove(path.c_str());
    std::remove(songPath.c_str());
}
