// The loading callbacks as a song's script uses them: loadSong with the charts of the song's own
// folder (each difficulty told apart by its tempo), and loadGraphic and loadFrames on a script
// sprite with the fixture's pictures and sheets. Every case opens the song afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ModMemory.h"
#include "runtime/Path.h"
#include "source/data/CoolUtil.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/ModchartSprite.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace loadingcases {

using game::testing::LuaStep;

struct Case {
    const char* what;
    std::vector<LuaStep> steps;
};

class LoadingCallbacksTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        // The tempo tells which file was read: a plain name is the chart of difficulty 1 and
        // "-hard" that of difficulty 2, so 'other' gives 90 or 180. The song that start() opens is
        // at 120, which none of these charts use.
        writeChart("test", "test", 100);
        writeChart("test", "test-hard", 150);
        writeChart("other", "other", 90);
        writeChart("other", "other-hard", 180);
        game::testing::writeOgg("mods/music/tune.ogg", 4);
        // The chart of a difficulty is named after the difficulty list, which menus change.
        previousDifficulties_ = game::CoolUtil::difficulties;
        // Difficulties are indexes into this list: 0 is Easy, 1 Normal and 2 Hard. It is a static
        // that outlives the test, so the list found here is kept for TearDown to put back.
        game::CoolUtil::difficulties = rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
    }
    void TearDown() override {
        LuaPlayTest::TearDown();
        game::CoolUtil::difficulties = previousDifficulties_;
    }
    // The folder name is also written as the song's name, so a chart loaded from here reports
    // "test" in lower case, while the one the song opened with reports "Test".
    void writeChart(const std::string& folder, const std::string& file, int32_t bpm) {
        writeFile("assets/data/" + folder + "/" + file + ".json",
                  "{\"song\": {\"song\": \"" + folder + "\", \"bpm\": " + std::to_string(bpm) +
                      ", \"speed\": 1, \"notes\": [], \"player1\": \"bf\", \"player2\": \"dad\", "
                      "\"needsVoices\": false}}");
    }

    // The chart to play next and its difficulty, and the screen that runs.
    std::string song() const {
        const rt::Value& chart = game::PlayStateAccess::SONG;
        std::string out = chart.isNull() ? "no chart"
                                         : rt::getField(chart, "song", rt::NullMode::Lenient).toString() + " at " +
                                               rt::getField(chart, "bpm", rt::NullMode::Lenient).toString();
        out += ", difficulty " + std::to_string(game::PlayStateAccess::storyDifficulty);
        // The running song is itself a PlayState, so it has to be compared by identity before the
        // cast; the other way round it would be reported as a new song.
        px::PxState* now = harness->state();
        out += now == state.get()                    ? ", same song"
               : dynamic_cast<game::PlayState*>(now) ? ", new song"
                                                     : ", another screen";
        return out;
    }
    // The music's state right after the call.
    static std::string music() {
        // A sound object can remain after it has stopped existing, so both cases count as no
        // music.
        px::PxSound* m = px::SoundFrontEnd::get()->music.get();
        if (!m || !m->exists) return "no music";
        return std::string(m->get_playing() ? "music playing" : "music paused") + " at volume " +
               std::to_string(int(m->get_volume() * 100)) + "%";
    }
    // Describes the sprite by its current frame size, its number of frames and, where the first
    // frame has one, that frame's name. The name is what tells one sheet from another when the
    // sizes agree.
    std::string sprite(const char* tag) const {
        auto* s = state->scriptSession->modchartSprites->get(rt::Value(tag)).as<game::ModchartSprite>();
        if (!s) return "no sprite";
        std::string out = std::to_string(s->frameWidth) + "x" + std::to_string(s->frameHeight) + ", " +
                          std::to_string(s->get_numFrames()) + " frames";
        if (s->frames && !s->frames->frames.empty() && s->frames->frames.front()->name)
            out += ", first " + *s->frames->frames.front()->name;
        return out;
    }

    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // loadSong replaces this static, so it is set back to the fixture's chart before each
            // start.
            game::PlayStateAccess::SONG = rt::Value(chart);
            start();
            if (HasFatalFailure()) return;
            runSteps(c.steps);
            stop();
            // Keeps one case's outcome out of the next: the second loadSong case ends at
            // difficulty 2, and the third counts on -1 keeping difficulty 1.
            game::PlayState::resetStatics();
        }
    }

private:
    rt::Ref<rt::Array> previousDifficulties_;
};

// A step with 0 looks right after the call, one with 2000 after the change of song has had time to
// happen. That shows the order of work: the chart is already replaced and the music paused at
// volume 0 while the old song still runs, and only later is there a new song. In the failing case
// pcall returns false plus the error text, and the later step shows that the song and its music
// carried on.
TEST_F(LoadingCallbacksTest, LoadSongPlaysAChartOfTheSongOrAnother) {
    const auto songNow = [this] { return song(); };
    runCases({
        {"with no arguments the current song again at the current difficulty",
         {{"", "", 0, songNow, "Test at 120, difficulty 1, same song"},
          {"playMusic('tune') loadSong()", "", 0, [] { return music(); }, "music paused at volume 0%"},
          {"", "", 2000, songNow, "test at 100, difficulty 1, new song"}}},
        {"a name and a difficulty: that song's chart of that difficulty, which the story difficulty keeps",
         {{"loadSong('other', 2)", "", 2000, songNow, "other at 180, difficulty 2, new song"}}},
        {"a difficulty of -1 keeps the current one; a fraction is dropped",
         {{"loadSong('Other', -1)", "", 0, songNow, "other at 90, difficulty 1, same song"},
          {"loadSong('other', 2.7)", "", 2000, songNow, "other at 180, difficulty 2, new song"}}},
        {"a chart that cannot be read is a callback error, and nothing has changed",
         {{"playMusic('tune') local ok, err = pcall(loadSong, 'missing', 2) return ok, err:find('CALLBACK ERROR!') ~= "
           "nil",
           "false,true", 0, songNow, "Test at 120, difficulty 1, same song"},
          {"", "", 2000, [this] { return song() + ", " + music(); },
           "Test at 120, difficulty 1, same song, music playing at volume 100%"}}},
    });
}

// Frame counts follow from the 64x32 picture: 16x16 tiles give 4 across and 2 down, so 8, and a
// width of 32 without a height gives 2 frames of 32x32. For NOTE_assets the size before the first
// comma is cut off, so only the count and the first name are compared; the last step repeats that
// answer because its three calls change nothing.
TEST_F(LoadingCallbacksTest, LoadGraphicAndLoadFramesReplaceASpritesPicture) {
    const auto pic = [this] { return sprite("pic"); };
    runCases({
        {"loadGraphic: the whole picture as one frame, or cut into frames of the size given",
         {{"makeLuaSprite('pic', '', 0, 0) loadGraphic('pic', 'characters/boxer')", "", 0, pic, "64x32, 1 frames"},
          {"loadGraphic('pic', 'characters/boxer', 16, 16)", "", 0, pic, "16x16, 8 frames"},
          {"loadGraphic('pic', 'characters/boxer', 32)", "", 0, pic, "32x32, 2 frames"}}},
        {"loadGraphic: a picture that has no file, an empty name or a path that finds no sprite change nothing",
         {{"makeLuaSprite('pic', '', 0, 0) loadGraphic('pic', 'characters/boxer', 16, 16) "
           "loadGraphic('pic', 'nothing') loadGraphic('pic', '') loadGraphic('pic') loadGraphic('ghost', "
           "'characters/boxer') return luaSpriteExists('ghost')",
           "false", 0, pic, "16x16, 8 frames"}}},
        {"loadFrames: the kind, lower-cased and trimmed, picks the sheet; sparrow by default",
         {{"makeLuaSprite('pic', '', 0, 0) loadFrames('pic', 'characters/boxer', ' PACKER ')", "", 0, pic,
           "32x32, 2 frames, first Boxer idle_0"},
          {"loadFrames('pic', 'NOTE_assets')", "", 0,
           [this] { return sprite("pic").substr(sprite("pic").find(',') + 2); }, "40 frames, first purple0000"},
          {"loadFrames('pic', '') loadFrames('ghost', 'NOTE_assets') loadFrames()", "", 0,
           [this] { return sprite("pic").substr(sprite("pic").find(',') + 2); }, "40 frames, first purple0000"}}},
    });
}

// The tiles a script cuts from a picture are the script's, of the game's own pictures too: a grid
// past what mods' memory has left is refused whole with a red line, before any tile is cut, and
// the sprite keeps the picture it had; a grid of ordinary tiles of the same picture is cut.
TEST_F(LoadingCallbacksTest, TilesAScriptCutsFromTheGamesPictureAreItsToPayFor) {
    // This test does not go through runCases, so it sets the chart and calls start and stop
    // itself.
    game::PlayStateAccess::SONG = rt::Value(chart);
    start();
    lua("luaDebugMode = true makeLuaSprite('ts', '', 0, 0) loadGraphic('ts', 'characters/BOYFRIEND', 16, 16)");
    EXPECT_EQ(sprite("ts"), "16x16, 80 frames");
    // Taken after the first cut, so the 80 frames the sprite already has are not counted as
    // growth.
    const int64_t before = rt::ModMemory::used();
    {
        // Room for about 1,700 frames; the picture cut into its pixels makes 20,480.
        rt::ModMemory::LimitScope tight(rt::ModMemory::used() + (int64_t(1) << 20));
        // The picture has 80 x 16 x 16 = 20,480 pixels, so even the coarsest of these nine grids,
        // 3x3, makes over 2,000 frames, more than the room left. Each one has to be refused by
        // itself, which is why nine red lines are expected.
        lua("for w = 1, 3 do for h = 1, 3 do loadGraphic('ts', 'characters/BOYFRIEND', w, h) end end");
        EXPECT_EQ(sprite("ts"), "16x16, 80 frames");
        EXPECT_EQ(game::testing::redLinesOf(state.get(), "loadGraphic: Frames of"), 9);
        EXPECT_EQ(game::testing::redLinesOf(state.get(), "refused: mods' data would hold more than 1"), 9);
        // Shows that the refused grids left next to nothing behind. It has to come before the 8x8
        // cut, whose frames are really kept: at about 600 bytes each (1 MiB over 1,700), 320 of
        // them would pass 64 KiB.
        EXPECT_LT(rt::ModMemory::used() - before, int64_t(64) << 10);
        // 20,480 / 64 = 320 frames fit under the same limit, so it is the size of the grid that is
        // refused and not the picture.
        lua("loadGraphic('ts', 'characters/BOYFRIEND', 8, 8)");
        EXPECT_EQ(sprite("ts"), "8x8, 320 frames");
    }
    stop();
}

}  // namespace loadingcases
