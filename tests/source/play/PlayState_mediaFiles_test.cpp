// Sound files from a mod on every route the game reads them by: the song's instrumental and
// voices, sounds and music played by scripts, a sound object streaming a file, the menu music;
// junk in them is refused (or cut off) after reads bounded by the sound's own size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/VorbisDecoder.h"
#include "platform/media/VorbisEncoder.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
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

using PlayStateMediaFilesTest = game::testing::PlayStateTest;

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

}  // namespace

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
        // The next kind opens a game of its own.
        harness.reset();
        state = nullptr;
    }
}
