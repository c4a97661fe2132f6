// The play state's script session: the script folders searched at creation, the order scripts see
// the state in, character scripts, debug lines and the close at teardown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"

using game::Paths;
using game::PlayScript;
using game::PlayState;
using game::TavrinLua;

namespace {

using PlayStateScriptsTest = game::testing::PlayStateTest;

std::vector<std::string> scriptNames(PlayState& s) {
    std::vector<std::string> names;
    for (const auto& script : s.luaArray()) names.push_back(script->scriptName);
    return names;
}

// A script that logs the hooks it gets, and whether the characters existed at its onCreate.
std::string probeScript(const std::string& name) {
    return "log = '" + name +
           ":create'\n"
           "function onCreate() hadBoyfriend = getProperty('boyfriend.x') ~= nil end\n"
           "function onCreatePost() log = log .. ',post' end\n"
           "function report() return log end\n"
           "function characters() return hadBoyfriend end\n";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PlayStateScriptsTest, ScriptsLoadFromTheirFoldersInOrderAndCloseWithTheState) {
    inOwnFolder();
    setChart({});
    // Global scripts: two global mods with the same file name (the later one wins), the root
    // mod folder over assets/ for a shared name, a file that is not a script.
    Paths::globalMods = rt::newArray({rt::Value("modA"), rt::Value("modB")});
    writeFile("mods/modA/scripts/same.lua", "function report() return 'modA' end");
    writeFile("mods/modB/scripts/same.lua", "function report() return 'modB' end");
    writeFile("mods/scripts/probe.lua",
              probeScript("global") +
                  "function onDestroy() local f = io.open('mods/closed.txt', 'w') f:write('bye') "
                  "f:close() return Function_Stop end\n");
    writeFile("assets/scripts/probe.lua", "error('hidden by the mod copy')");
    writeFile("assets/scripts/other.lua", "function onDestroy() return 1 end");
    writeFile("assets/scripts/notes.txt", "not a script");
    writeFile("assets/stages/stage.lua", probeScript("stage"));
    writeFile("mods/characters/bf.lua", probeScript("bf"));
    writeFile("assets/data/test/song.lua", probeScript("song"));

    PlayState& s = open();
    EXPECT_EQ(scriptNames(s), (std::vector<std::string>{"mods/modB/scripts/same.lua", "mods/scripts/probe.lua",
                                                        "assets/scripts/other.lua", "assets/stages/stage.lua",
                                                        "mods/characters/bf.lua", "assets/data/test/song.lua"}));
    auto answer = [&](size_t i, const char* hook) { return s.luaArray()[i]->call(hook, rt::make<rt::Array>()); };
    EXPECT_EQ(answer(0, "report"), rt::Value("modB"));
    // Every script got onCreatePost once; global and stage scripts ran before the characters
    // existed, character and song scripts after.
    const struct {
        size_t index;
        const char* log;
        bool characters;
    } probes[] = {{1, "global:create,post", false},
                  {3, "stage:create,post", false},
                  {4, "bf:create,post", true},
                  {5, "song:create,post", true}};
    for (const auto& p : probes) {
        SCOPED_TRACE(p.log);
        EXPECT_EQ(answer(p.index, "report"), rt::Value(p.log));
        EXPECT_EQ(answer(p.index, "characters"), rt::Value(p.characters));
    }

    // A character met again (a character change preloading it) does not load its script twice.
    s.startCharacterLua("bf");
    EXPECT_EQ(s.luaArray().size(), 6u);

    // Leaving the state: every script gets onDestroy (a stop answer holds no one back) and closes.
    std::vector<rt::Ref<TavrinLua>> scripts;
    for (const auto& script : s.luaArray())
        scripts.push_back(rt::Ref<TavrinLua>(dynamic_cast<TavrinLua*>(script.get())));
    px::PxTransitionableState::skipNextTransOut = true;
    px::PxG::switchState(rt::make<px::PxState>().get());
    ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 10), 0);
    EXPECT_EQ(readFile("mods/closed.txt"), "bye");
    for (const auto& script : scripts) EXPECT_EQ(script->lua, nullptr) << script->scriptName;
    EXPECT_TRUE(state->luaArray().empty());
    Paths::globalMods = rt::make<rt::Array>();
}

TEST_F(PlayStateScriptsTest, ScriptPathsOutsideTheGameFoldersAreRefused) {
    inOwnFolder();
    setChart({});
    writeFile("outside.lua", "function report() return 'escaped' end");
    PlayState& s = open();
    const size_t before = s.luaArray().size();
    s.startCharacterLua("../../outside");
    EXPECT_FALSE(s.startLuaFile("../outside.lua"));
    s.startLuasInFolder("../");
    EXPECT_EQ(s.luaArray().size(), before);
}

TEST_F(PlayStateScriptsTest, DebugLinesStayWithinTheirLimit) {
    setChart({});
    PlayState& s = open();
    for (int32_t i = 0; i < 50; ++i) s.addTextToDebug("line " + std::to_string(i), int32_t(0xFFFFFFFF));
    // The oldest lines are dropped and the list closes up: it never grows past its 35 lines.
    EXPECT_EQ(s.luaDebugGroup->members->length(), 35);
    auto* newest = s.luaDebugGroup->members->get(0).as<px::PxText>();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->text, "line 49");
    auto* older = s.luaDebugGroup->members->get(1).as<px::PxText>();
    EXPECT_EQ(older->y - newest->y, 20);
}

}  // namespace

namespace {

TEST_F(PlayStateScriptsTest, HooksOfOneHitAndOneMissComeInOrder) {
    inOwnFolder();
    setChart({{1000, 0}, {2000, 1}});
    writeFile("mods/scripts/order.lua", R"(
log = {}
local function note(name) log[#log + 1] = name end
function onKeyPress(key) note('onKeyPress ' .. key) end
function onKeyRelease(key) note('onKeyRelease ' .. key) end
function goodNoteHit(id, data, kind, sustain) note('goodNoteHit ' .. data) end
function noteMiss(id, data, kind, sustain) note('noteMiss ' .. data) end
function onRecalculateRating() note('onRecalculateRating') end
function onUpdateScore(miss) note('onUpdateScore ' .. tostring(miss)) end
function onGhostTap(key) note('onGhostTap') end
function report() local text = table.concat(log, ', ') log = {} return text end
)");
    PlayState& s = open();
    ASSERT_EQ(s.luaArray().size(), 1u);
    auto report = [&] { return s.luaArray()[0]->call("report", rt::make<rt::Array>()).toString(); };
    runTo(1000);
    report();
    // The press judges the note first; its own hook comes last.
    press(0);
    EXPECT_EQ(report(), "onRecalculateRating, onUpdateScore false, goodNoteHit 0, onKeyPress 0");
    harness->frame(16);
    release(0);
    EXPECT_EQ(report(), "onKeyRelease 0");
    runTo(2000 + 351);
    EXPECT_EQ(report(), "onRecalculateRating, onUpdateScore true, noteMiss 1");
}

}  // namespace
