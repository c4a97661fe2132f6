// Scripts that run out in every frame of a song, played headless as the game plays it: each is
// stopped after three strikes with a red line, so the song ends with only a few of its frames
// spent on them, and the other scripts go on to the end. A heavy ordinary script plays through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "px/util/PxSharedObject.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/scripting/LuaSandbox.h"
#include "tests/source/PlayState_support.h"
#include "tools/play/HeadlessPlay.h"
#include "xscript/Interp.h"

namespace game::testing {

class ScriptStrikesPlayTest : public PlayStateTest {};

TEST_F(ScriptStrikesPlayTest, AScriptThatRunsOutEachFrameIsStoppedAndTheSongPlaysToItsEnd) {
    struct Case {
        const char* what;
        const char* script;   // assets/data/test/spin.lua
        const char* stopped;  // the red line's start (null: none)
    };
    const Case cases[] = {
        {"an expression script that runs out each frame",
         "function onUpdate() runScriptCode(\"var s = StringTools.lpad('', 'a', 1048576); "
         "while (true) s.indexOf('b');\") end",
         "assets/data/test/spin.lua stopped: an expression script it ran ran too long (3 times)"},
        {"a script that adds a script that runs out each frame",
         "function onUpdate() addLuaScript('assets/other/child', true) end",
         "assets/data/test/spin.lua stopped: a script it added ran too long (assets/other/child.lua) (3 times)"},
        {"a script that adds a script whose main chunk runs out, each frame",
         "function onUpdate() addLuaScript('assets/other/chunk', true) end",
         "assets/data/test/spin.lua stopped: a script it added ran too long (assets/other/chunk.lua) (3 times)"},
        {"a heavy ordinary script", R"(
             function onCreate()
                 big = {}
                 for i = 1, 200000 do big[i] = {i, tostring(i)} end
             end
             function onUpdate()
                 local s = 0
                 for i = 1, 20000 do s = s + big[i][1] end
                 setProperty('boyfriend.x', s % 100)
             end)",
         nullptr},
    };
    withSongFiles(10, 10);
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [],
                  "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]}]}})");
    // Kept out of the song's folder: only spin.lua starts it.
    writeFile("assets/other/child.lua", "function onCreate() while true do end end");
    writeFile("assets/other/chunk.lua", "while true do end");
    // A quicker bound than the game's, for the child's loop.
    const int64_t previousLimit = LuaSandbox::setInstructionLimit(20'000'000);
    writeFile("assets/data/test/beats.lua", "function onBeatHit() saveFile('beats.txt', tostring(curBeat)) end");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("assets/data/test/spin.lua", c.script);
        std::filesystem::create_directories("mods");
        std::filesystem::remove("mods/beats.txt");
        std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
        px::PxSharedObject::forgetAll();
        game::PlayerSettings::reset();
        rt::TraceCapture lines;
        int64_t stepsBefore = xscript::Interp::stepsTaken();
        const rt::Value chart = game::Song::loadFromJson("test", "test");
        play::HeadlessPlay run(16, true);
        const play::PlayResult r = run.play(chart);
        EXPECT_TRUE(r.ended);
        std::string all;
        for (const std::string& line : lines.lines()) all += line + "\n";
        if (c.stopped)
            EXPECT_NE(all.find(c.stopped), std::string::npos) << all;
        else
            EXPECT_EQ(all.find("stopped:"), std::string::npos) << all;
        // Three run-outs at most: the song lost a few frames to them, not its length.
        EXPECT_LE(xscript::Interp::stepsTaken() - stepsBefore, 3 * xscript::Interp::kMaxSteps + 100'000);
        // The song's other script heard the song to its last beats.
        EXPECT_GE(std::stoi(rt::Files::readText("mods/beats.txt")), 18);
    }
    LuaSandbox::setInstructionLimit(previousLimit);
    px::PxSharedObject::forgetAll();
}

}  // namespace game::testing
