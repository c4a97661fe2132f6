// The headless run of tools/play (what play_chart plays a chart with): nobody presses a key there,
// so a run held by something that waits for one stops after a bounded number of frames.
#include "tools/play/HeadlessPlay.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Trace.h"
#include "source/data/Song.h"
#include "tests/source/PlayState_support.h"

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
