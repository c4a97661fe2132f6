// The headless run of tools/play (what play_chart plays a chart with): nobody presses a key there,
// so a run held by something that waits for one stops after a bounded number of frames.
#include "tools/play/HeadlessPlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "px/util/PxSharedObject.h"
#include "runtime/Files.h"
#include "runtime/ModMemory.h"
#include "runtime/Trace.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "tests/source/PlayState_support.h"
#include "tests/support/SolidPng.h"

namespace {

class HeadlessPlayTest : public game::testing::PlayStateTest {};

TEST_F(HeadlessPlayTest, ARunHeldByADialogueStops) {
    // A song script opens the song's dialogue before the countdown; its one line waits for accept.
    struct Case {
        const char* what;
        const char* speed;
        std::string text;
    } cases[] = {{"speed 1e308", "1e308", "hi"},
                 {"speed -1e308", "-1e308", "hi"},
                 {"an ordinary speed", "0.05", "hi"},
                 {"a line of 100,000 letters", "0.05", std::string(100000, 'a')}};
    inOwnFolder();
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [],
                  "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]}]}})");
    writeFile("assets/data/test/opening.lua", R"(local shown = false
function onStartCountdown()
    if shown then return Function_Continue end
    shown = true
    startDialogue('dialogue')
    return Function_Stop
end
)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("assets/data/test/dialogue.json",
                  R"({"dialogue": [{"portrait": "bf", "text": ")" + c.text + R"(", "speed": )" + c.speed + "}]}");
        rt::TraceCapture quiet;
        const rt::Value chart = game::Song::loadFromJson("test", "test");
        play::HeadlessPlay run(100, true);
        const play::PlayResult r = run.play(chart);
        // The song never started: the run stopped after a minute of frames of 100 ms.
        EXPECT_FALSE(r.ended);
        EXPECT_LT(r.songMs, 0);
        EXPECT_EQ(r.frames, 60000 / 100);
    }
}

}  // namespace

namespace {

// Every way a song ends, from a song script, walked as the game walks it: the run starts without
// the players the title screen makes (as play_chart does) and follows the game to what comes next.
TEST_F(HeadlessPlayTest, EveryEndOfASongGoesWhereTheGameGoes) {
    using AtGameOver = play::HeadlessPlay::AtGameOver;
    // Once per run: a flag in the script's own save slot, flushed, so that it outlives the play state.
    const std::string once =
        "initSaveData('once')\nlocal first = not getDataFromSave('once', 'done')\n"
        "setDataFromSave('once', 'done', true) flushSaveData('once')\nif first then ";
    struct Case {
        const char* what;
        std::string script;
        AtGameOver atGameOver;
        bool story;
        bool ended, died;
        int32_t plays;
        const char* next;  // the screen the game went to, or "" when the run stopped in a song
    } cases[] = {
        {"the song's end", "", AtGameOver::Stop, false, true, false, 1, "FreeplayState"},
        {"endSong", "function onSongStart() endSong() end", AtGameOver::Stop, false, true, false, 1, "FreeplayState"},
        {"exitSong", "function onSongStart() exitSong() end", AtGameOver::Stop, false, false, false, 1,
         "FreeplayState"},
        {"exitSong(true)", "function onCreatePost() exitSong(true) end", AtGameOver::Stop, false, false, false, 1,
         "FreeplayState"},
        {"restartSong once", "function onSongStart() " + once + "restartSong(true) end end", AtGameOver::Stop, false,
         true, false, 2, "FreeplayState"},
        {"restartSong every time", "function onSongStart() restartSong(true) end", AtGameOver::Stop, false, false,
         false, play::HeadlessPlay::kMaxPlays, ""},
        {"game over, stopped", "function onSongStart() setProperty('health', -1) end", AtGameOver::Stop, false, false,
         true, 1, ""},
        {"game over, retried", "function onSongStart() " + once + "setProperty('health', -1) end end",
         AtGameOver::Retry, false, true, true, 2, "FreeplayState"},
        {"game over, left", "function onSongStart() setProperty('health', -1) end", AtGameOver::Leave, false, false,
         true, 1, "FreeplayState"},
        {"a story week's end", "", AtGameOver::Stop, true, true, false, 1, "PelwickStoryState"},
        {"exitSong(true) in a story week", "function onCreatePost() exitSong(true) end", AtGameOver::Stop, true, false,
         false, 1, "StoryMenuState"},
        {"game over, left, in a story week", "function onSongStart() setProperty('health', -1) end", AtGameOver::Leave,
         true, false, true, 1, "StoryMenuState"},
    };
    withSongFiles(2, 2);
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [],
                  "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]}]}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("assets/data/test/ends.lua");
        if (!c.script.empty()) writeFile("assets/data/test/ends.lua", c.script);
        std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
        px::PxSharedObject::forgetAll();
        game::PlayerSettings::reset();  // play_chart never shows the title screen
        rt::TraceCapture quiet;
        const rt::Value chart = game::Song::loadFromJson("test", "test");
        play::HeadlessPlay run(16, true, c.atGameOver);
        if (c.story) run.setStoryPlaylist({"test"});
        const play::PlayResult r = run.play(chart);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(r.died, c.died);
        EXPECT_EQ(r.plays, c.plays);
        EXPECT_EQ(r.nextScreen, c.next);
        // The run gives back the players it found.
        EXPECT_EQ(game::PlayerSettings::player1, nullptr);
    }
    px::PxSharedObject::forgetAll();
}

}  // namespace

namespace {

// The run binds the game's own slots before the song's scripts start, as the title screen does
// before any song: a script sees the game's slot bound, and the key binds a run left in the save
// folder are neither read nor erased by a script's slot of the same name.
TEST_F(HeadlessPlayTest, TheGamesSlotsAreBoundBeforeTheScriptsStart) {
    withSongFiles(2, 2);
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [],
                  "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]}]}})");
    writeFile("assets/data/test/saves.lua", R"(function onCreate()
    local seen = tostring((getPropertyFromClass('px.PxG', 'save.isBound'))) .. ' ' ..
                 tostring((getPropertyFromClass('px.PxG', 'save.name')))
    initSaveData('controls_v2', 'GloamPelwick')
    seen = seen .. ' ' .. tostring((getDataFromSave('controls_v2', 'customControls')))
    runScriptCode('var s = new px.util.PxSave(); s.bind("controls_v2", "GloamPelwick"); s.erase();')
    saveFile('seen.txt', seen)
end
)");
    std::filesystem::create_directories("mods");
    std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
    const std::string binds = std::string(play::HeadlessPlay::kSaveFolder) + "/GloamPelwick/controls_v2.sol";
    writeFile(binds, "oy14:customControlsy4:keysg");
    px::PxSharedObject::forgetAll();
    game::PlayerSettings::reset();
    {
        rt::TraceCapture quiet;
        play::HeadlessPlay run(16, true);
        run.play(game::Song::loadFromJson("test", "test"));
    }
    EXPECT_EQ(rt::Files::readText("mods/seen.txt"), "true gloamsus nil");
    EXPECT_EQ(rt::Files::readText(binds), "oy14:customControlsy4:keysg");
    px::PxSharedObject::forgetAll();
}

}  // namespace

namespace {

// A run stopped in the middle of a song lets go of the play state as the game does when it leaves
// it: what the song's scripts made is given back to the account, song after song.
TEST_F(HeadlessPlayTest, ASongStoppedMidwayGivesBackWhatItHeld) {
    // A mod's song on a mod's stage: its layers, its script's sprite and text are what mods' data
    // holds while it plays, and a song the run stops before its end holds them still.
    withSongFiles(2, 2);
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [], "stage": "heldstage",
                  "notes": [{"mustHitSection": true, "sectionNotes": [[500, 0, 0], [1800, 1, 0]]}]}})");
    writeFile("mods/stages/heldstage.json",
              R"({"directory": "", "defaultZoom": 1, "boyfriend": [770, 100], "girlfriend": [400, 130],)"
              R"( "opponent": [100, 100]})");
    const std::vector<uint8_t> layer = testsupport::solidPng(512, 512, 0xFF406080u);
    std::string script = "function onCreate()\n";
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        writeFile("mods/images/held/layer" + n + ".png", std::string(layer.begin(), layer.end()));
        script += "makeLuaSprite('layer" + n + "', 'held/layer" + n + "', 0, 0)\naddLuaSprite('layer" + n + "')\n";
    }
    writeFile("mods/stages/heldstage.lua", script + R"(
    makeLuaSprite('block', '', 0, 0)
    makeGraphic('block', 512, 512, 'FF0000')
    addLuaSprite('block')
    makeLuaText('label', 'held', 300, 0, 0)
    addLuaText('label')
end
)");
    rt::TraceCapture quiet;
    const int64_t start = rt::ModMemory::used();
    int64_t afterFirst = 0;
    for (int song = 0; song < 3; ++song) {
        SCOPED_TRACE(song);
        play::HeadlessPlay run(16, true);
        const play::PlayResult r = run.play(game::Song::loadFromJson("test", "test"), 1000);
        ASSERT_FALSE(r.ended);
        EXPECT_GE(r.songMs, 1000);
        // The first song may leave what caches keep (glyphs), well below the 1 MiB of one layer;
        // every song after it leaves the account where the first left it.
        if (song == 0) afterFirst = rt::ModMemory::used();
        EXPECT_LT(rt::ModMemory::used() - start, int64_t(1) << 20);
        EXPECT_EQ(rt::ModMemory::used(), afterFirst);
    }
    px::PxSharedObject::forgetAll();
}

}  // namespace
