// The sound callbacks as a song's script uses them: every case opens the song afresh and runs its
// steps, each a snippet of Lua, its answer, then some milliseconds on the manual clock and what
// the sounds really do then (the tagged sounds, the sounds that play untagged and the music, as
// state, volume and position in milliseconds) on the silent audio of the headless game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/data/Paths.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace soundcases {

// Shorter than LuaStep because the look is the same for every step: runCases adds observe() and
// compares its text with sounds.
struct Step {
    const char* code;
    const char* answer;
    int32_t ms;
    // Each tagged sound as "tag state volume time", then each untagged sound of the test's files
    // that plays as "(file ...)", then "music ..." (with " loop" when it loops), joined by "; ".
    const char* sounds;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

// Each step is checked against everything that can be heard, not only the sound it names, so a
// call that reaches the wrong sound fails the case as well.
class SoundCallbacksTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        // The lengths in seconds matter to the steps: beep is over within a step of 400 ms, long
        // survives the pauses and fades, and tune outlasts every music case.
        game::testing::writeOgg("mods/sounds/beep.ogg", 0.3);
        game::testing::writeOgg("mods/sounds/long.ogg", 2);
        game::testing::writeOgg("mods/music/tune.ogg", 4);
    }

    // Playing is asked first, then paused; a sound that is neither, such as one whose file is
    // missing, reads "stopped". Three significant digits keep a volume in the middle of a fade
    // readable, as in 0.744.
    static std::string describe(const px::PxSound& s) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.3g %.0f",
                      s.get_playing() ? "play"
                      : s._paused     ? "paused"
                                      : "stopped",
                      s.get_volume(), s.get_time());
        return text;
    }

    std::string observe() {
        std::string out;
        auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
        rt::Map& tagged = *state->scriptSession->modchartSounds;
        // Entries are listed whatever their state, so a paused or silent sound that still holds
        // its tag is seen. Values that are not sounds are passed over.
        for (const auto& [tag, sound] : tagged.entries())
            if (auto* s = sound.as<px::PxSound>()) add(tag.toString() + " " + describe(*s));
        px::SoundFrontEnd* front = px::SoundFrontEnd::get();
        if (!front) return out + " (no sound front end)";
        // The files and the names below go by the same index, and the loop runs over exactly these
        // two; a further test sound needs an entry in both and a higher bound.
        const rt::Ref<media::Sound> files[] = {game::Paths::sound("beep"), game::Paths::sound("long")};
        const char* const names[] = {"beep", "long"};
        // Tagged sounds can be in this list too, so they are skipped here or they would be
        // reported twice. Sounds that do not play, or that play some other file of the game, are
        // left out.
        front->list->forEachTyped([&](px::PxSound* s) {
            bool isTagged = false;
            for (const auto& [tag, sound] : tagged.entries()) isTagged |= sound.as<px::PxSound>() == s;
            for (int i = 0; i < 2; ++i)
                if (!isTagged && s->get_playing() && s->_sound == files[i])
                    add(std::string("(") + names[i] + " " + describe(*s) + ")");
        });
        // Music is shown while it exists, playing or not, so music that was stopped but kept would
        // read "stopped" instead of vanishing from the text.
        if (px::PxSound* m = front->music.get(); m && m->exists)
            add("music " + describe(*m) + (m->looped ? " loop" : ""));
        return out;
    }

    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            start();
            if (HasFatalFailure()) return;
            std::vector<game::testing::LuaStep> steps;
            // The look captures the fixture, so observe() runs when the step is checked and sees
            // the sounds as they are after its milliseconds.
            for (const Step& step : c.steps)
                steps.push_back({step.code, step.answer, step.ms, [this] { return observe(); }, step.sounds});
            runSteps(steps);
            stop();
        }
    }
};

TEST_F(SoundCallbacksTest, TaggedSoundsPlayStopPauseAndSeek) {
    // Positions add up over the steps of a case: held plays to 192, stays there through 304 ms of
    // pause and reaches 288 with the next 96. Tags lose their dots only when the sound is stored,
    // so looking up 'my.sound' finds nothing. In the 'cut' case a fade of 1 second has left 1 -
    // 0.256 = 0.744 when it is cancelled; the sound then has no tag and is listed in brackets, yet
    // its end is still told as cut.
    runCases({
        {"an untagged sound plays once and is kept under no tag",
         {{"playSound('beep', 0.5)", "", 0, "(beep play 0.5 0)"},
          {"return luaSoundExists('beep'), heard()", "false,", 400, ""},
          {"return heard()", "", 0, ""}}},
        {"a tag loses its dots; the dotted tag then stops nothing, the plain one stops it without the hook",
         {{"playSound('long', 1, 'my.sound') return luaSoundExists('mysound'), luaSoundExists('my.sound')",
           "true,false", 96, "mysound play 1 96"},
          {"stopSound('my.sound')", "", 96, "mysound play 1 192"},
          {"stopSound('mysound') return luaSoundExists('mysound')", "false", 2000, ""},
          {"return heard()", "", 0, ""}}},
        {"a one-character tag is kept, but stop, pause and resume pass it by; volume, time and fades reach it",
         {{"playSound('long', 1, 'a') stopSound('a') pauseSound('a')", "", 96, "a play 1 96"},
          {"setSoundVolume('a', 0.25) return getSoundVolume('a'), getSoundTime('a')", "0.25,96", 0, "a play 0.25 96"},
          {"soundFadeOut('a', 0.5)", "", 512, "a play 0 608"}}},
        {"a second sound under a tag stops the first at once; only the second tells of its end",
         {{"playSound('beep', 1, 'twice')", "", 96, "twice play 1 96"},
          {"playSound('beep', 0.5, 'twice')", "", 0, "twice play 0.5 0"},
          {"return heard()", "", 400, ""},
          {"return heard()", "onSoundFinished:twice:false", 0, ""}}},
        {"a tagged sound that ends tells every script, once, with the dot-free tag, its entry gone",
         {{"playSound('beep', 1, 'b.ee.p')", "", 400, ""}, {"return heard()", "onSoundFinished:beep:false", 0, ""}}},
        {"pause keeps the position and the tag; resume goes on from there",
         {{"playSound('long', 1, 'held')", "", 192, "held play 1 192"},
          {"pauseSound('held')", "", 304, "held paused 1 192"},
          {"return getSoundTime('held'), luaSoundExists('held')", "192,true", 0, "held paused 1 192"},
          {"resumeSound('held')", "", 96, "held play 1 288"},
          {"resumeSound('held')", "", 96, "held play 1 384"}}},
        {"setSoundTime moves a paused sound and leaves it paused; a playing one plays on from there",
         {{"playSound('long', 1, 'seek')", "", 96, "seek play 1 96"},
          {"pauseSound('seek') setSoundTime('seek', 1500) return getSoundTime('seek')", "1500", 96,
           "seek paused 1 1500"},
          {"resumeSound('seek')", "", 96, "seek play 1 1596"},
          {"setSoundTime('seek', 200)", "", 96, "seek play 1 296"}}},
        {"soundFadeIn on a paused tagged sound starts it again while fading",
         {{"playSound('long', 1, 'fade') pauseSound('fade')", "", 0, "fade paused 1 0"},
          {"soundFadeIn('fade', 0.5, 0.2, 0.8)", "", 512, "fade play 0.8 512"}}},
        {"soundFadeCancel during a fade untags the sound, which plays on at the volume the fade left and still "
         "tells of its end",
         {{"playSound('long', 1, 'cut') soundFadeOut('cut', 1)", "", 256, "cut play 0.744 256"},
          {"soundFadeCancel('cut') return getSoundVolume('cut'), luaSoundExists('cut')", "0,false", 256,
           "(long play 0.744 512)"},
          {"return heard()", "", 1600, ""},
          {"return heard()", "onSoundFinished:cut:false", 0, ""}}},
        {"soundFadeCancel on a tagged sound without a fade leaves it and its tag alone",
         {{"playSound('long', 1, 'calm') soundFadeCancel('calm') return luaSoundExists('calm')", "true", 96,
           "calm play 1 96"}}},
    });
}

TEST_F(SoundCallbacksTest, WithoutATagTheFadesAndVolumeReachTheMusic) {
    // A new tune starts from 0, so the second playMusic reads 96 and not 192, and its nil volume
    // means 1. The fade in takes 1 second from silence: 256 ms give 0.256, and the cancel holds it
    // there while the position runs on from 864 to 1120. A volume of 2 is held to 1. The time
    // calls without a tag leave 1120 as it is.
    runCases({
        {"the music plays once unless asked to loop; a new one replaces it",
         {{"playMusic('tune', 0.5)", "", 96, "music play 0.5 96"},
          {"playMusic('tune', nil, true)", "", 96, "music play 1 96 loop"}}},
        {"volume and fades with no tag are the music's; its time is not reachable",
         {{"playMusic('tune', 0.5)", "", 96, "music play 0.5 96"},
          {"return getSoundVolume(), getSoundVolume(''), getSoundTime(), getSoundTime('')", "0.5,0.5,0,0", 0,
           "music play 0.5 96"},
          {"soundFadeOut('', 0.5)", "", 512, "music play 0 608"},
          {"soundFadeIn(nil, 1)", "", 256, "music play 0.256 864"},
          {"soundFadeCancel()", "", 256, "music play 0.256 1120"},
          {"setSoundVolume(nil, 2)", "", 0, "music play 1 1120"},
          {"setSoundTime(nil, 50) setSoundTime('', 50)", "", 0, "music play 1 1120"}}},
    });
}

TEST_F(SoundCallbacksTest, UnknownTagsMissingSoundsAndOddArgumentsChangeNothing) {
    // The sounds that must not change keep playing during the calls, so any effect on them would
    // show: real and the music both go from 96 to 288 in 192 ms. The ghost of a missing file keeps
    // its entry because it never ends, while the untagged one is not listed since it does not
    // play. With missing music the position reads 96 instead of 192, which shows that the loaded
    // tune began again, now at volume 1.
    runCases({
        {"a tag that names no sound: the setters do nothing, the getters give 0, the music is left alone",
         {{"playMusic('tune', 0.5) playSound('long', 1, 'real')", "", 96, "real play 1 96; music play 0.5 96"},
          {"stopSound('ghost') pauseSound('ghost') resumeSound('ghost') soundFadeIn('ghost', 0.1) "
           "soundFadeOut('ghost', 0.1) soundFadeCancel('ghost') setSoundVolume('ghost', 0.3) "
           "setSoundTime('ghost', 10) return getSoundVolume('ghost'), getSoundTime('ghost')",
           "0,0", 192, "real play 1 288; music play 0.5 288"}}},
        {"nil tags: stop, pause, resume and the time setter do nothing, the time is 0",
         {{"playSound('long', 1, 'real') stopSound() pauseSound() resumeSound() setSoundTime() "
           "return getSoundTime()",
           "0", 96, "real play 1 96"}}},
        {"a sound that has no file plays nothing; its tag holds the silent sound, which never ends",
         {{"playSound('nothing', 1, 'ghost') playSound('nothing') return luaSoundExists('ghost'), "
           "getSoundVolume('ghost')",
           "true,1", 512, "ghost stopped 1 0"},
          {"return heard()", "", 0, "ghost stopped 1 0"}}},
        {"music that has no file leaves the music that was loaded, started again from its beginning",
         {{"playMusic('tune', 0.5)", "", 96, "music play 0.5 96"},
          {"playMusic('nothing')", "", 96, "music play 1 96"}}},
        {"a number argument that is no number counts as 0",
         {{"playSound('long', 1, 'typed') setSoundVolume('typed', 'loud') setSoundTime('typed', {}) "
           "return getSoundVolume('typed')",
           "0", 96, "typed play 0 96"}}},
    });
}

}  // namespace soundcases
