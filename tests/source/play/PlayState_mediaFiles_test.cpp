// Sound and image files from a mod on every route the game reads them by. Sounds: the song's
// instrumental and voices, sounds and music played by scripts, a sound object loading a file, the
// menu music; junk in them is refused (or cut off) after reads bounded by the sound's own size.
// Images: a character's sheet, a script's sprite, an image asked for by name; a size past the
// bitmap limits is refused from the file's header, 16-bit images load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <png.h>

#include "platform/gfx/BitmapData.h"
#include "platform/media/VorbisDecoder.h"
#include "platform/media/VorbisEncoder.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/graphics/PxGraphic.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/text/PxText.h"
#include "runtime/ModMemory.h"
#include "source/characters/Character.h"
#include "source/data/Paths.h"
#include "source/menus/MenuAudio.h"
#include "source/play/PlayState.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"

using game::PlayState;
using game::TavrinLua;
using media::Bytes;

namespace {

class PlayStateMediaFilesTest : public game::testing::PlayStateTest {
protected:
    // Leaves the song as the game does (its scripts close), so the next kind opens a game of its own.
    void leaveTheSong() {
        px::PxTransitionableState::skipNextTransOut = true;
        px::PxG::switchState(rt::make<px::PxState>().get());
        ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 10), 0);
        harness->frame(16);
        harness.reset();
        state = nullptr;
    }
};

// One second of a tone at 8000 Hz as an Ogg file's bytes.
Bytes oneSecond() {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.resize(8000);
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = int16_t((i % 40) * 400);
    return media::encodeVorbis(pcm, 0.1f);
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// Length in ms of what a route loaded, or -1 when it loaded nothing.
double lengthOf(const px::PxSound* sound) {
    return sound && sound->get_length() > 0 ? sound->get_length() : -1;
}

TEST_F(PlayStateMediaFilesTest, JunkSoundFilesOnEveryRouteCostBoundedReads) {
    inOwnFolder();
    const Bytes good = oneSecond();
    Bytes padded = good;
    padded.resize(good.size() + (8 << 20), 0);
    const struct Kind {
        const char* name;
        Bytes bytes;
        double lengthMs;  // what the route plays; -1: nothing
    } kinds[] = {
        {"a sound padded with zeros", padded, 1000},
        {"zeros", Bytes(8 << 20, 0), -1},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}, -1},
    };
    writeFile("mods/scripts/sounds.lua",
              "function sound(name) playSound(name, 1, 'probe') end\n"
              "function music(name) playMusic(name, 1, false) end\n");

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        writeBytes("assets/songs/test/Inst.ogg", kind.bytes);
        writeBytes("assets/songs/test/Voices.ogg", kind.bytes);
        writeBytes("mods/sounds/junk.ogg", kind.bytes);
        writeBytes("mods/music/junk.ogg", kind.bytes);
        setChart({});
        chart->set("needsVoices", rt::Value(true));
        game::Paths::clearStoredMemory();
        uint64_t opening = media::VorbisDecoder::bytesRead();
        PlayState& s = open();
        // Opening reads the voices and the instrumental (kept for the song's start).
        EXPECT_EQ(lengthOf(s.vocals.get()), kind.lengthMs);
        EXPECT_LE(media::VorbisDecoder::bytesRead() - opening, 8 * good.size() + (512 << 10));
        ASSERT_FALSE(s.luaArray().empty());
        auto* script = dynamic_cast<TavrinLua*>(s.luaArray().front().get());
        ASSERT_NE(script, nullptr);
        auto call = [&](const char* hook) { script->call(hook, rt::newArray({rt::Value("junk")})); };
        px::SoundFrontEnd* front = px::SoundFrontEnd::get();

        const struct Route {
            const char* name;
            std::function<double()> load;
        } routes[] = {
            {"the song's instrumental at its start",
             [&] {
                 runTo(0);
                 return lengthOf(front->music.get());
             }},
            {"playSound from a script",
             [&] {
                 call("sound");
                 return lengthOf(script->session().modchartSounds->get(rt::Value("probe")).as<px::PxSound>());
             }},
            {"playMusic from a script",
             [&] {
                 call("music");
                 return lengthOf(front->music.get());
             }},
            {"a sound object streaming the file",
             [&] {
                 auto sound = rt::make<px::PxSound>();
                 sound->loadStream("mods/sounds/junk.ogg");
                 return lengthOf(sound.get());
             }},
            {"the menu music",
             [&] {
                 game::MenuAudio::playMusic("junk", 1);
                 return lengthOf(game::MenuAudio::music());
             }},
        };
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            uint64_t before = media::VorbisDecoder::bytesRead();
            EXPECT_EQ(route.load(), kind.lengthMs);
            EXPECT_LE(media::VorbisDecoder::bytesRead() - before, 4 * good.size() + (256 << 10));
        }
        leaveTheSong();
    }
}

// A tone at 8000 Hz over several Ogg pages, as a hostile file would carry it: `rate` written into
// its header and its granule positions (its length) multiplied by `lengthScale`, checksums right.
Bytes lyingSong(int rate, double lengthScale) {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.resize(16 * 8000);
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = int16_t((i % 40) * 400);
    Bytes ogg = media::encodeVorbis(pcm, 0.1f);
    for (size_t at = 0, page = 0; at + 27 <= ogg.size(); ++page) {
        uint8_t* head = ogg.data() + at;
        size_t segments = head[26], body = 0;
        for (size_t k = 0; k < segments; ++k) body += head[27 + k];
        uint8_t* data = head + 27 + segments;
        if (page == 0)
            for (int i = 0; i < 4; ++i) data[12 + i] = uint8_t(uint32_t(rate) >> (8 * i));
        int64_t granule = 0;
        std::memcpy(&granule, head + 6, 8);
        if (granule > 0) granule = int64_t(double(granule) * lengthScale);
        std::memcpy(head + 6, &granule, 8);
        std::memset(head + 22, 0, 4);
        ogg_page p{head, long(27 + segments), data, long(body)};
        ogg_page_checksum_set(&p);
        at += 27 + segments + body;
    }
    return ogg;
}

// Headers that lie, on every route a mod's sound takes: a rate no device plays is refused with a
// red line naming the file; a length short of the data holds only that length (the issue's file:
// 384 kHz and small granule positions decoded to gigabytes).
TEST_F(PlayStateMediaFilesTest, LyingSoundHeadersAreRefusedOrHoldOnlyTheirLength) {
    inOwnFolder();
    const struct Kind {
        const char* name;
        Bytes bytes;
        bool refused;
    } kinds[] = {
        {"a rate of 1 Hz", lyingSong(1, 1), true},
        {"384 kHz and a length a hundredth of the data", lyingSong(384000, 0.01), false},
    };
    writeFile("mods/scripts/sounds.lua",
              "function sound(name) playSound(name, 1, 'probe') end\n"
              "function music(name) playMusic(name, 1, false) end\n");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        writeBytes("assets/songs/test/Inst.ogg", kind.bytes);
        writeBytes("assets/songs/test/Voices.ogg", kind.bytes);
        writeBytes("mods/sounds/junk.ogg", kind.bytes);
        writeBytes("mods/music/junk.ogg", kind.bytes);
        // The length a route plays: the header's, in whole ms (nothing when refused).
        double expected = -1;
        if (!kind.refused) {
            media::VorbisDecoder header(std::make_shared<const Bytes>(kind.bytes));
            expected = std::floor(double(header.totalFrames()) * 1000 / header.sampleRate());
            ASSERT_GT(expected, 0);
        }
        setChart({});
        chart->set("needsVoices", rt::Value(true));
        game::Paths::clearStoredMemory();
        const int64_t opening = rt::ModMemory::used();
        PlayState& s = open();
        EXPECT_EQ(lengthOf(s.vocals.get()), expected);
        // The data's 16 s would hold 256,000 bytes a copy: what is held is the header's length.
        EXPECT_LT(rt::ModMemory::used() - opening, 256000 / 10);
        ASSERT_FALSE(s.luaArray().empty());
        auto* script = dynamic_cast<TavrinLua*>(s.luaArray().front().get());
        ASSERT_NE(script, nullptr);
        auto call = [&](const char* hook) { script->call(hook, rt::newArray({rt::Value("junk")})); };
        px::SoundFrontEnd* front = px::SoundFrontEnd::get();
        auto shown = [&](const std::string& file) {
            for (const rt::Value& line : s.luaDebugGroup->members->items) {
                auto* t = line.as<px::PxText>();
                if (t && t->get_text().find(file) != std::string::npos &&
                    t->get_text().find("sample rate of 1 Hz") != std::string::npos)
                    return true;
            }
            return false;
        };
        if (kind.refused) {
            EXPECT_TRUE(shown("songs/test/Inst.ogg"));
            EXPECT_TRUE(shown("songs/test/Voices.ogg"));
        }
        const struct Route {
            const char* name;
            std::function<double()> load;
            const char* file;
        } routes[] = {
            {"the song's instrumental at its start",
             [&] {
                 runTo(0);
                 return lengthOf(front->music.get());
             },
             "songs/test/Inst.ogg"},
            {"playSound from a script",
             [&] {
                 call("sound");
                 return lengthOf(script->session().modchartSounds->get(rt::Value("probe")).as<px::PxSound>());
             },
             "mods/sounds/junk.ogg"},
            {"playMusic from a script",
             [&] {
                 call("music");
                 return lengthOf(front->music.get());
             },
             "mods/music/junk.ogg"},
            {"a sound object streaming the file",
             [&] {
                 auto sound = rt::make<px::PxSound>();
                 sound->loadStream("mods/sounds/junk.ogg");
                 return lengthOf(sound.get());
             },
             nullptr},
            {"the menu music",
             [&] {
                 game::MenuAudio::playMusic("junk", 1);
                 return lengthOf(game::MenuAudio::music());
             },
             "mods/music/junk.ogg"},
        };
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            EXPECT_EQ(route.load(), expected);
            if (kind.refused && route.file) {
                EXPECT_TRUE(shown(route.file));
            }
        }
        leaveTheSong();
    }
}

// A 16-bit RGBA PNG of w x h whose every pixel is `rgba` (high bytes; low bytes 0x5A).
Bytes png16(int w, int h, const uint8_t (&rgba)[4]) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 8);
    for (size_t i = 0; i < row.size(); ++i) row[i] = i % 2 ? 0x5A : rgba[(i / 2) % 4];
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST_F(PlayStateMediaFilesTest, ImageFilesOnEveryRouteLoadOrAreRefusedByTheirHeader) {
    inOwnFolder();
    // The header of a sheet 20000 pixels wide, then a megabyte that is never decoded.
    Bytes huge = png16(4, 4, {1, 2, 3, 4});
    huge[16] = 0, huge[17] = 0, huge[18] = 0x4E, huge[19] = 0x20;
    huge.resize(huge.size() + (1 << 20), 0);
    const struct Kind {
        const char* name;
        Bytes bytes;
        int width;  // of what loads; 0: nothing
    } kinds[] = {
        {"a 16-bit image", png16(24, 16, {0x10, 0x80, 0xF0, 0xFF}), 24},
        {"a header past the bitmap limits", huge, 0},
    };
    writeFile("mods/characters/big.json",
              R"({"image": "characters/big", "animations": [{"anim": "idle", "name": "idle", "fps": 24,
                  "indices": [], "offsets": [0, 0]}]})");
    writeFile(
        "mods/images/characters/big.xml",
        R"(<TextureAtlas imagePath="big.png"><SubTexture name="idle0000" x="0" y="0" width="4" height="4"/></TextureAtlas>)");
    writeFile("mods/scripts/images.lua",
              "function sprite() makeLuaSprite('probe', 'pic', 0, 0) addLuaSprite('probe') end\n"
              "function width() return getProperty('probe.width') end\n");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        writeBytes("mods/images/characters/big.png", kind.bytes);
        writeBytes("mods/images/pic.png", kind.bytes);
        setChart({});
        game::Paths::clearStoredMemory();
        PlayState& s = open();
        auto* script = dynamic_cast<TavrinLua*>(s.luaArray().front().get());
        ASSERT_NE(script, nullptr);
        const struct Route {
            const char* name;
            std::function<int()> load;
        } routes[] = {
            {"a character's sheet",
             [&] {
                 auto character = rt::make<game::Character>(0, 0, "big");
                 px::PxGraphic* g = character->graphic.get();
                 return g && g->bitmap ? g->bitmap->get_width() : 0;
             }},
            {"a script's sprite",
             [&] {
                 script->call("sprite", rt::make<rt::Array>());
                 rt::Value w = script->call("width", rt::make<rt::Array>());
                 return w.isNumber() && w.asFloat() > 0 ? rt::toInt(w.asFloat()) : 0;
             }},
            {"an image by name",
             [&] {
                 px::PxGraphic::Ref g = game::Paths::image("pic");
                 if (!g || !g->bitmap) return 0;
                 // 16-bit channels come in as their high bytes.
                 EXPECT_EQ(g->bitmap->getPixel32(3, 2), 0xFF1080F0u);
                 return g->bitmap->get_width();
             }},
        };
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            game::Paths::clearStoredMemory();
            EXPECT_EQ(route.load(), kind.width);
        }
        leaveTheSong();
    }
}

}  // namespace
