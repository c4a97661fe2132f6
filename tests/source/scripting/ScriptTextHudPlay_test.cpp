// The heaviest ordinary text mod, played headless as the game plays it: a HUD of 200 outlined
// script texts whose every line the script sets each frame plays the song to its end without a
// red line (no strike, no refusal).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "px/util/PxSharedObject.h"
#include "runtime/Files.h"
#include "runtime/Trace.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "tests/source/PlayState_support.h"
#include "tools/play/HeadlessPlay.h"

namespace game::testing {

class ScriptTextHudPlayTest : public PlayStateTest {};

TEST_F(ScriptTextHudPlayTest, AHudOf200OutlinedTextsSetEveryFramePlaysThrough) {
    withSongFiles(1, 1);
    writeFile("assets/data/test/test.json",
              R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "player1": "bf", "player2": "dad",
                  "needsVoices": false, "events": [],
                  "notes": [{"mustHitSection": true, "sectionNotes": [[500, 0, 0]]}]}})");
    writeFile("assets/data/test/hud.lua", R"(function onCreate()
    for i = 1, 200 do
        makeLuaText('line' .. i, 'Score: 0', 300, (i % 4) * 320, math.floor(i / 4) * 14)
        setTextBorder('line' .. i, 1, '000000')
        addLuaText('line' .. i)
    end
end
local frame = 0
function onUpdate()
    frame = frame + 1
    for i = 1, 200 do
        setTextString('line' .. i, 'Score: ' .. (1000 * i + frame) .. ' | Misses: ' .. (i % 7))
    end
    saveFile('frames.txt', tostring(frame))
end
)");
    std::filesystem::create_directories("mods");
    std::filesystem::remove_all(play::HeadlessPlay::kSaveFolder);
    px::PxSharedObject::forgetAll();
    game::PlayerSettings::reset();
    rt::TraceCapture lines;
    play::HeadlessPlay run(100, true);
    const play::PlayResult r = run.play(game::Song::loadFromJson("test", "test"));
    EXPECT_TRUE(r.ended);
    std::string all;
    for (const std::string& line : lines.lines()) all += line + "\n";
    EXPECT_EQ(all.find("stopped:"), std::string::npos) << all;
    EXPECT_EQ(all.find("refused"), std::string::npos) << all;
    // The script ran in every frame of the song to its end.
    EXPECT_GE(std::stoi(rt::Files::readText("mods/frames.txt")), int(r.frames) - 2);
    px::PxSharedObject::forgetAll();
}

}  // namespace game::testing
