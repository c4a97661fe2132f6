// The play state's script session: the script folders searched at creation, the order scripts see
// the state in, character scripts, debug lines and the close at teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/text/PxText.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/Achievements.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/ScriptFiles.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "tests/source/PlayState_support.h"
#include "xscript/Interp.h"

using game::Paths;
using game::PlayScript;
using game::PlayState;
using game::TavrinLua;

namespace {

using PlayStateScriptsTest = game::testing::PlayStateTest;

// Gives the script paths in the order the session holds them, so comparing the whole list checks
// the load order and also that nothing extra was loaded.
std::vector<std::string> scriptNames(PlayState& s) {
    std::vector<std::string> names;
    for (const auto& script : s.luaArray()) names.push_back(script->scriptName);
    return names;
}

// A script that logs the hooks it gets, and whether the characters existed at its onCreate.
std::string probeScript(const std::string& name) {
    // The log starts while the file itself runs and onCreatePost adds ",post" to it, so a hook
    // delivered twice would read "global:create,post,post". Both values are Lua globals, which
    // lets report() and characters() be asked long after the hooks ran.
    return "log = '" + name +
           ":create'\n"
           "function onCreate() hadBoyfriend = getProperty('boyfriend.x') ~= nil end\n"
           "function onCreatePost() log = log .. ',post' end\n"
           "function report() return log end\n"
           "function characters() return hadBoyfriend end\n";
}

// A file that cannot be opened gives an empty text and no error. loadsIn() relies on this to count
// a script that never ran as zero loads.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the state over a folder of competing scripts, checks which were loaded and when, then
// leaves the state and checks that they were closed. The files and the global mod list must be in
// place before open(), because the scripts are searched for during creation.
TEST_F(PlayStateScriptsTest, ScriptsLoadFromTheirFoldersInOrderAndCloseWithTheState) {
    inOwnFolder();
    setChart({});
    // Global scripts: two global mods with the same file name (the later one wins), the root
    // mod folder over assets/ for a shared name, a file that is not a script.
    Paths::globalMods = rt::newArray({rt::Value("modA"), rt::Value("modB")});
    // The answer tells the two copies apart: "modB" at index 0 below means the later mod's file
    // ran, and the exact name list shows that this one did not run as well.
    writeFile("mods/modA/scripts/same.lua", "function report() return 'modA' end");
    writeFile("mods/modB/scripts/same.lua", "function report() return 'modB' end");
    // Once the state is left, the script can no longer be asked anything, so its onDestroy leaves
    // its trace in a file. It also answers with a stop, to show that the scripts after it are
    // closed all the same.
    writeFile("mods/scripts/probe.lua",
              probeScript("global") +
                  "function onDestroy() local f = io.open('mods/closed.txt', 'w') f:write('bye') "
                  "f:close() return Function_Stop end\n");
    // Shares its file name with the mod copy above, so it must be missing from the list of loaded
    // scripts.
    writeFile("assets/scripts/probe.lua", "error('hidden by the mod copy')");
    writeFile("assets/scripts/other.lua", "function onDestroy() return 1 end");
    writeFile("assets/scripts/notes.txt", "not a script");
    writeFile("assets/stages/stage.lua", probeScript("stage"));
    writeFile("mods/characters/bf.lua", probeScript("bf"));
    writeFile("assets/data/test/song.lua", probeScript("song"));

    PlayState& s = open();
    // The positions matter beyond this check: the calls below pick scripts by their index in this
    // list, so adding a file above shifts the indices in the table of probes.
    EXPECT_EQ(scriptNames(s), (std::vector<std::string>{"mods/modB/scripts/same.lua", "mods/scripts/probe.lua",
                                                        "assets/scripts/other.lua", "assets/stages/stage.lua",
                                                        "mods/characters/bf.lua", "assets/data/test/song.lua"}));
    // Calls a function of the i-th script with no arguments and gives its answer.
    auto answer = [&](size_t i, const char* hook) { return s.luaArray()[i]->call(hook, rt::make<rt::Array>()); };
    EXPECT_EQ(answer(0, "report"), rt::Value("modB"));
    // Every script got onCreatePost once; global and stage scripts ran before the characters
    // existed, character and song scripts after.
    const struct {
        size_t index;
        const char* log;
        // What characters() must answer: false for a script whose onCreate ran before the
        // boyfriend was made, true for one that ran after.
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
    // Still the six scripts of the list above: bf.lua was loaded with the character, and asking
    // for it again adds nothing.
    EXPECT_EQ(s.luaArray().size(), 6u);

    // Leaving the state: every script gets onDestroy (a stop answer holds no one back) and closes.
    std::vector<rt::Ref<TavrinLua>> scripts;
    // References are taken now because the state's own list is empty after teardown. They keep the
    // script objects alive, so that their closed Lua handle can still be looked at.
    for (const auto& script : s.luaArray())
        scripts.push_back(rt::Ref<TavrinLua>(dynamic_cast<TavrinLua*>(script.get())));
    // Leaves out the closing transition, so that the new state takes over within the few frames
    // allowed below.
    px::PxTransitionableState::skipNextTransOut = true;
    px::PxG::switchState(rt::make<px::PxState>().get());
    // The fixture's reference keeps the old state alive after the switch, which is why its script
    // list can still be read below.
    ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 10), 0);
    EXPECT_EQ(readFile("mods/closed.txt"), "bye");
    for (const auto& script : scripts) EXPECT_EQ(script->lua, nullptr) << script->scriptName;
    EXPECT_TRUE(state->luaArray().empty());
    // The list of global mods is static and outlives the state, so it is emptied for the tests
    // that follow.
    Paths::globalMods = rt::make<rt::Array>();
}

// A script that counts its loads in `file` (a text of one "x" a load).
std::string countingLoads(const std::string& file) {
    // The length of the file is the count: if it holds "x", loads becomes 2 and "xx" is written
    // back, and a missing file counts as 0. The count is kept on disk because a fresh load starts
    // with new Lua globals. The code stands outside any hook, so it runs as the file is loaded,
    // and the global loads stays readable for the script's later functions.
    return "local f = io.open('" + file + "', 'r') loads = f and #f:read('*a') or 0 if f then f:close() end " +
           "loads = loads + 1 f = io.open('" + file + "', 'w') f:write(string.rep('x', loads)) f:close()\n";
}

// One character stands for one load, so the size is the count; a file never written gives 0.
size_t loadsIn(const std::string& file) {
    return readFile(file).size();
}

// Ends the song once and restarts it once, each time with scripts that try to start others from
// their onDestroy, and checks that none of those late additions runs.
TEST_F(PlayStateScriptsTest, TheSongEndsOrRestartsWhateverTheScriptsAddOnTheWayOut) {
    // Its onDestroy adds itself again (at most 50 times, so that a session that lets it in still
    // ends), and a character script through expression code; an ordinary onDestroy writes a file.
    inOwnFolder();
    setChart({});
    // The counting part comes first, so loads is set before onDestroy reads it. If additions were
    // let in, loads 1 to 49 would each add another and the 50th would stop, leaving a count of 50
    // in place of an endless loop. The function finish lets the test end or restart the song from
    // within the script.
    writeFile("mods/scripts/rb.lua", countingLoads("mods/loads.txt") +
                                         "function onDestroy() "
                                         "if loads < 50 then addLuaScript('mods/scripts/rb', true) end "
                                         "runScriptCode(\"game.startCharacterLua('pal')\") end\n"
                                         "function finish(restart) if restart then restartSong(true) else endSong() "
                                         "end end\n");
    // Loaded solely by the request in rb.lua's onDestroy, so a count of zero proves that the
    // request was turned down.
    writeFile("mods/characters/pal.lua", countingLoads("mods/pal.txt"));
    // Unlocked already, so that the end of the song goes on at once.
    for (const char* id : {"hype", "two_keys", "debugger", "ur_bad"})
        game::Achievements::achievementsMap->set(rt::Value(id), rt::Value(true));
    // Appends where the others overwrite, so the text counts the closings: "bye" after the first
    // song, "byebye" once the restarted song's scripts are closed too.
    writeFile("mods/scripts/plain.lua",
              "function onDestroy() local f = io.open('mods/closed.txt', 'a') f:write('bye') f:close() end\n");
    const struct {
        const char* what;
        bool restart;
        // Ending gives 1, the load at the song's opening. Restarting gives 2, one for the first
        // song and one for the new one; anything higher means that onDestroy managed to add the
        // script again.
        size_t loads;  // of rb.lua once the next screen runs
    } cases[] = {{"the song ends", false, 1}, {"the song restarts", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts live in files and would carry over from the previous case. Removing a file
        // that does not exist is no error, so the first round passes here too.
        for (const char* file : {"mods/loads.txt", "mods/pal.txt", "mods/closed.txt"}) std::filesystem::remove(file);
        game::PlayStateAccess::storyDifficulty = 1;
        open();
        // Stays null when the script is not found, which the assertion below catches. Holding a
        // reference also allows its Lua handle to be checked after the session has closed.
        rt::Ref<TavrinLua> rb;
        for (const auto& script : state->luaArray())
            if (script->scriptName == "mods/scripts/rb.lua")
                rb = rt::Ref<TavrinLua>(dynamic_cast<TavrinLua*>(script.get()));
        ASSERT_NE(rb, nullptr);
        // The end is asked for from inside a running script function, the way a mod does it.
        rb->call("finish", rt::newArray({rt::Value(c.restart)}));
        ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 300), 0);
        EXPECT_EQ(loadsIn("mods/loads.txt"), c.loads);
        EXPECT_EQ(loadsIn("mods/pal.txt"), 0u);
        EXPECT_EQ(readFile("mods/closed.txt"), "bye");
        EXPECT_EQ(rb->lua, nullptr);
        // The restarted song's scripts end the same way.
        if (auto* next = dynamic_cast<PlayState*>(harness->state()); next && next->scriptSession) {
            // Closes the new song's scripts directly, without leaving its state. Their onDestroy
            // runs a second time around, so plain.lua appends its second "bye".
            next->scriptSession->end();
            EXPECT_EQ(readFile("mods/closed.txt"), "byebye");
        }
        // Read again after that second closing: the restarted song's rb.lua also tried to add
        // itself, and the count must not have moved.
        EXPECT_EQ(loadsIn("mods/loads.txt"), c.loads);
        // The old state may have let go of its session already, hence the test for null. The
        // session, the harness and the state reference go before the statics are reset, so the
        // next round opens on fresh ones.
        if (state->scriptSession) state->scriptSession->end();
        harness.reset();
        state = nullptr;
        PlayState::resetStatics();
    }
}

// A script that expression code starts through the play state's loaders is its starter's: what it
// writes takes the starter's room on the disk, whichever mod's folder its file lies in.
TEST_F(PlayStateScriptsTest, AScriptStartedFromExpressionCodeWritesAsItsStarter) {
    // The test works in a folder of its own, so the space held by scripts is measured anew here,
    // and once more at the end.
    inOwnFolder();
    setChart({});
    game::ScriptFiles::measureAgain();
    Paths::globalMods = rt::newArray({rt::Value("other")});
    writeFile("mods/scripts/starter.lua",
              "function onCreatePost() runScriptCode(\"game.startCharacterLua('pal')\") end\n");
    // The file lies in the other mod's folder and also writes there, so neither place points to
    // the starter. The path is relative to mods/, and the size is 3 * 1048576 = 3145728 bytes.
    writeFile("mods/other/characters/pal.lua",
              "function onCreate() saveFile('other/planted.bin', string.rep('x', 3 * 1048576)) end\n");
    PlayState& s = open();
    const std::vector<std::string> names = scriptNames(s);
    // This check and the next keep the zero below from passing for the wrong reason: the script
    // must really have been loaded, and its file must really be on disk.
    EXPECT_NE(std::find(names.begin(), names.end(), "mods/other/characters/pal.lua"), names.end());
    EXPECT_TRUE(std::filesystem::exists("mods/other/planted.bin"));
    // Nothing is counted for the folder the file lies in; its 3 MiB count for "mods", where
    // starter.lua belongs. The second check is a lower bound, since that folder may hold other
    // bytes as well.
    EXPECT_EQ(game::ScriptFiles::heldBytes("mods/other"), 0u);
    EXPECT_GE(game::ScriptFiles::heldBytes("mods"), uint64_t(3) << 20);
    Paths::globalMods = rt::make<rt::Array>();
    game::ScriptFiles::measureAgain();
}

TEST_F(PlayStateScriptsTest, ScriptPathsOutsideTheGameFoldersAreRefused) {
    inOwnFolder();
    setChart({});
    // Lies beside mods/ and assets/, within reach of each of the climbing paths below.
    writeFile("outside.lua", "function report() return 'escaped' end");
    PlayState& s = open();
    const size_t before = s.luaArray().size();
    // From mods/characters/ two steps up lead to the test's folder, so this would name
    // outside.lua. The next two calls climb one step, with a file and with a whole folder. The
    // first and last calls give no answer that is checked, so the unchanged number of scripts is
    // their proof.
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
    // The newest line sits at index 0 and the older ones follow, each pushed 20 pixels further
    // down the screen by the one that came after it.
    EXPECT_EQ(newest->text, "line 49");
    auto* older = s.luaDebugGroup->members->get(1).as<px::PxText>();
    EXPECT_EQ(older->y - newest->y, 20);
}

}  // namespace

namespace {

TEST_F(PlayStateScriptsTest, HooksOfOneHitAndOneMissComeInOrder) {
    inOwnFolder();
    // The note at 1000 in column 0 is to be hit, and the one at 2000 in column 1 is left to pass.
    setChart({{1000, 0}, {2000, 1}});
    // report() empties the log as it answers, so each call tells what happened since the one
    // before. onGhostTap is recorded so that a press which found no note would show up in the
    // expected text.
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
    // Throws away whatever was logged while the song ran up to the first note.
    report();
    // The press judges the note first; its own hook comes last.
    press(0);
    EXPECT_EQ(report(), "onRecalculateRating, onUpdateScore false, goodNoteHit 0, onKeyPress 0");
    harness->frame(16);
    release(0);
    EXPECT_EQ(report(), "onKeyRelease 0");
    // Far enough past the second note for it to count as missed without a key being pressed, so no
    // key hook is expected in the report.
    runTo(2000 + 351);
    EXPECT_EQ(report(), "onRecalculateRating, onUpdateScore true, noteMiss 1");
}

}  // namespace

namespace {

// The names the play state answers to: its fields, its operations and its class-level names.
// clang-format off
const char* const kFields[] = {
    "isCameraOnForcedPos", "boyfriendMap", "dadMap", "gfMap", "variables", "modchartTweens", "modchartSprites",
    "modchartTimers", "modchartSounds", "modchartTexts", "modchartSaves", "BF_X", "BF_Y", "DAD_X", "DAD_Y", "GF_X",
    "GF_Y", "songSpeedTween", "songSpeed", "songSpeedType", "noteKillOffset", "playbackRate", "boyfriendGroup",
    "dadGroup", "gfGroup", "spawnTime", "vocals", "dad", "gf", "boyfriend", "notes", "unspawnNotes", "eventNotes",
    "strumLine", "camFollow", "camFollowPos", "strumLineNotes", "opponentStrums", "playerStrums", "grpNoteSplashes",
    "camZooming", "camZoomingMult", "camZoomingDecay", "curSong", "gfSpeed", "health", "combo", "healthBarBG",
    "healthBar", "songPercent", "timeBarBG", "timeBar", "ratingsData", "sicks", "goods", "bads", "shits",
    "generatedMusic", "endingSong", "startingSong", "updateTime", "healthGain", "healthLoss", "instakillOnMiss",
    "cpuControlled", "practiceMode", "botplaySine", "botplayTxt", "iconP1", "iconP2", "camHUD", "camGame",
    "camOther", "cameraSpeed", "dialogue", "dialogueJson", "dedodadozBlack", "dedodadozLight", "dedodadozSmokes",
    "halloweenBG", "halloweenWhite", "zudavoLightsColors", "zudavoWindow", "zudavoStreet", "zudavoTrain",
    "blammedLightsBlack", "zudavoWindowEvent", "trainSound", "zudavoGlowGradient", "zudavoGlowParticles",
    "limoKillingState", "limo", "limoMetalPole", "limoLight", "limoCorpse", "limoCorpseTwo", "bgLimo",
    "grpLimoParticles", "grpLimoDancers", "fastCar", "upperBoppers", "bottomBoppers", "santa", "heyTimer", "bgGirls",
    "bgGhouls", "tankWatchtower", "tankGround", "tankmanRun", "foregroundSprites", "songScore", "songHits",
    "songMisses", "scoreTxt", "timeTxt", "scoreTxtTween", "defaultCamZoom", "singAnimations", "inCutscene",
    "skipCountdown", "songLength", "boyfriendCameraOffset", "opponentCameraOffset", "girlfriendCameraOffset",
    "storyDifficultyText", "detailsText", "detailsPausedText", "keysPressed", "boyfriendIdleTime", "boyfriendIdled",
    "luaArray", "luaDebugGroup", "introSoundsSuffix", "debugKeysChart", "debugKeysCharacter", "keysArray",
    "controlArray", "precacheList", "runtimeShaders", "dialogueCount", "orvixDialogue", "startTimer", "finishTimer",
    "countdownReady", "countdownSet", "countdownGo", "previousFrameTime", "lastReportedPlayheadPosition", "songTime",
    "debugNum", "noteTypeMap", "eventPushedMap", "skipArrowStartTween", "paused", "canReset", "startedCountdown",
    "canPause", "limoSpeed", "isDead", "cameraTwn", "transitioning", "achievementObj", "totalPlayed",
    "totalNotesHit", "showCombo", "showComboNum", "showRating", "strumsBlocked", "fastCarCanDrive", "carTimer",
    "trainMoving", "trainFrameTiming", "trainCars", "trainFinishing", "trainCooldown", "startedMoving", "tankX",
    "tankSpeed", "tankAngle", "lastStepHit", "lightningStrikeBeat", "lightningOffset", "lastBeatHit", "ratingName",
    "ratingPercent", "ratingFC", "curLight", "curLightEvent"
};
// These are read and compared with null, never called. A name may not stand in both this list and
// kFields: the names reached are gathered in a set, which would hold it once while the final count
// expects it twice.
const char* const kMethods[] = {
    "create", "createRuntimeShader", "initLuaShader", "set_songSpeed", "set_playbackRate", "addTextToDebug",
    "reloadHealthBarColors", "addCharacterToList", "startCharacterLua", "getLuaObject", "startCharacterPos",
    "startVideo", "startAndEnd", "startDialogue", "schoolIntro", "tankIntro", "cacheCountdown", "startCountdown",
    "addBehindGF", "addBehindBF", "addBehindDad", "clearNotesBefore", "updateScore", "setSongTime",
    "startNextDialogue", "skipDialogue", "startSong", "generateSong", "eventPushed", "eventNoteEarlyTrigger",
    "sortByShit", "sortByTime", "generateStaticArrows", "openSubState", "closeSubState", "onFocus", "onFocusLost",
    "resyncVocals", "update", "openPauseMenu", "doDeathCheck", "checkEventNote", "getControl", "triggerEventNote",
    "moveCameraSection", "moveCamera", "tweenCamIn", "snapCamFollowToPos", "finishSong", "endSong",
    "startAchievement", "achievementEnd", "KillNotes", "cachePopUpScore", "popUpScore", "onKeyPress", "sortHitNotes",
    "onKeyRelease", "getKeyFromEvent", "keyShit", "parseKeys", "noteMiss", "noteMissPress", "opponentNoteHit",
    "goodNoteHit", "spawnNoteSplashOnNote", "spawnNoteSplash", "resetFastCar", "fastCarDrive", "trainStart",
    "updateTrainPos", "trainReset", "lightningStrikeShit", "killHenchmen", "resetLimoKill", "moveTank", "destroy",
    "stepHit", "beatHit", "sectionHit", "callOnLuas", "setOnLuas", "StrumPlayAnim", "RecalculateRating",
    "checkForAchievement"
};
// Reached through the class and recorded with "PlayState." in front, which keeps them apart from a
// field or operation of the same name.
const char* const kStatics[] = {
    "STRUM_X", "STRUM_X_MIDDLESCROLL", "ratingStuff", "curStage", "isPixelStage", "SONG", "isStoryMode", "storyWeek",
    "storyPlaylist", "storyDifficulty", "prevCamFollow", "prevCamFollowPos", "changedDifficulty", "chartingMode",
    "campaignScore", "campaignMisses", "seenCutscene", "deathCounter", "daPixelZoom", "instance", "lastRating",
    "lastCombo", "lastScore", "startOnTime", "cancelMusicFadeTween"
};
// clang-format on

std::string luaList(const char* name, const char* const* items, size_t count) {
    // Writes a Lua table such as fields = {'a', 'b'}, with a comma before each item but the first.
    // The names go between the quotes unescaped, so they must be plain identifiers.
    std::string out = std::string(name) + " = {";
    for (size_t i = 0; i < count; ++i) out += std::string(i ? ", " : "") + "'" + items[i] + "'";
    return out + "}\n";
}

// A mod's script walks every name through the expression language: each field and class-level
// name is read and written back (a name the state does not know cannot be written), each
// operation is read as a callable. The names that made it are collected in the interpreter.
TEST_F(PlayStateScriptsTest, EveryNameOfThePlayStateIsReachableFromAScript) {
    inOwnFolder();
    setChart({});
    std::string script = luaList("fields", kFields, std::size(kFields)) +
                         luaList("methods", kMethods, std::size(kMethods)) +
                         luaList("statics", kStatics, std::size(kStatics));
    // Each name is pushed by the same piece of code that uses it, after the use. If reading or
    // writing fails, the push is not reached and the name turns up in the missing list.
    script += R"(
function onCreatePost()
    runScriptCode('reached = [];')
    for _, n in ipairs(fields) do
        runScriptCode('game.' .. n .. ' = game.' .. n .. '; reached.push("' .. n .. '");')
    end
    for _, n in ipairs(methods) do
        runScriptCode('if (game.' .. n .. ' != null) reached.push("' .. n .. '");')
    end
    for _, n in ipairs(statics) do
        -- read-only by name: the game's own record of its running state, and a tween only read
        if n == 'cancelMusicFadeTween' or n == 'instance' then
            runScriptCode('if (PlayState.' .. n .. ' != null) reached.push("PlayState.' .. n .. '");')
        else
            runScriptCode('PlayState.' .. n .. ' = PlayState.' .. n .. '; reached.push("PlayState.' .. n .. '");')
        end
    end
end
)";
    writeFile("mods/scripts/names.lua", script);
    PlayState& s = open();
    ASSERT_EQ(s.luaArray().size(), 1u);
    ASSERT_TRUE(TavrinLua::xscript);
    // The list was made by expression code in the shared interpreter and survives from one
    // runScriptCode call to the next, so it can be fetched here after onCreatePost is done.
    const rt::Array* reached = TavrinLua::xscript->interp->getVar("reached").array();
    ASSERT_TRUE(reached);
    std::set<std::string> got;
    for (const rt::Value& name : reached->items) got.insert(name.toString());
    // Gathers the unreached names in one text, so that a single failure shows them together.
    std::string missing;
    for (const char* name : kFields) missing += got.count(name) ? "" : std::string(" ") + name;
    for (const char* name : kMethods) missing += got.count(name) ? "" : std::string(" ") + name;
    for (const char* name : kStatics)
        missing += got.count(std::string("PlayState.") + name) ? "" : std::string(" ") + name;
    EXPECT_EQ(missing, "");
    // With nothing missing, equal counts also show that the three lists hold no repeated name.
    EXPECT_EQ(got.size(), std::size(kFields) + std::size(kMethods) + std::size(kStatics));
}

// The class-level layout values are the scripts' to move: the next song's rows start there.
TEST_F(PlayStateScriptsTest, StrumPositionsWrittenByNameMoveTheNextSong) {
    setChart({});
    const rt::Value play = rt::resolveClass("PlayState");
    // Setting a field on the class value writes the static itself. This has to happen before
    // open(), which lays out the strum line and the receptors from it.
    rt::setField(play, "STRUM_X", rt::Value(100));
    rt::setField(play, "daPixelZoom", rt::Value(3));
    EXPECT_EQ(rt::getField(play, "STRUM_X"), rt::Value(100));
    EXPECT_EQ(rt::getField(play, "daPixelZoom").asFloat(), 3);
    PlayState& s = open();
    EXPECT_EQ(s.strumLine->x, 100);
    // The opponent's first receptor stands 50 to the right of the written value, 100 + 50, and the
    // player's first another 640 further, 150 + 640.
    EXPECT_EQ(s.opponentStrums->member(0)->x, 150);
    EXPECT_EQ(s.playerStrums->member(0)->x, 790);
}

// The scripts' objects by tag are the session's maps, shared under the play state's names; a
// value that is not a map is refused, so the loops over them never meet something else.
TEST_F(PlayStateScriptsTest, ScriptObjectMapsAreTheSessionsOwn) {
    setChart({});
    PlayState& s = open();
    const rt::Value self(&s);
    const char* maps[] = {"modchartTweens", "modchartSprites", "modchartTimers",
                          "modchartSounds", "modchartTexts",   "modchartSaves"};
    for (const char* name : maps) {
        SCOPED_TRACE(name);
        rt::Value read = rt::getField(self, name);
        ASSERT_TRUE(read.map());
        // A new map is told apart from the old one by its address, so reading it back proves that
        // the very object is shared and not a copy of its contents.
        auto replaced = rt::make<rt::Map>();
        rt::setField(self, name, rt::Value(replaced));
        EXPECT_EQ(rt::getField(self, name).map(), replaced.get());
        EXPECT_THROW(rt::setField(self, name, rt::Value(1)), rt::Exception);
        EXPECT_THROW(rt::setField(self, name, rt::Value()), rt::Exception);
        // Both refused writes, a number and a null, must leave the map set before them in place.
        EXPECT_EQ(rt::getField(self, name).map(), replaced.get());
    }
    // The session's own member now points to the replacement too, so a write through the play
    // state's name reaches the map the session works with.
    EXPECT_EQ(rt::getField(self, "modchartTweens").map(), s.scriptSession->modchartTweens.get());
}

}  // namespace

namespace {

// A texture-atlas character shipped by a global mod: found and read where the character file
// was found, so it has its frames; an export the reader refuses says so on the song's debug text.
TEST_F(PlayStateScriptsTest, AtlasCharactersOfGlobalModsLoadAndRefusalsShowOnTheDebugText) {
    inOwnFolder();
    setChart({});
    const std::filesystem::path atlas = std::filesystem::path(PX_FIXTURES_DIR) / "animateatlas" / "character";
    std::filesystem::create_directories("mods/globalOne/images/atlasguy");
    for (const char* file : {"Animation.json", "spritemap.json", "spritemap.png"})
        std::filesystem::copy_file(atlas / file, std::filesystem::path("mods/globalOne/images/atlasguy") / file);
    // IMAGE marks the place of the picture's name. The search is case-sensitive, so it passes over
    // the "image" key and replaces those five letters.
    const std::string character = R"({"image": "IMAGE", "scale": 1, "position": [0, 0], "camera_position": [0, 0],
        "healthicon": "dad", "sing_duration": 4, "flip_x": false, "no_antialiasing": false,
        "healthbar_colors": [1, 2, 3], "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false,
        "indices": [], "offsets": [0, 0]}, {"anim": "singLEFT", "name": "sing", "fps": 24, "loop": false,
        "indices": [], "offsets": [0, 0]}]})";
    // Works on a copy, so the template can be filled in once for each character.
    auto withImage = [&](const std::string& image) {
        std::string text = character;
        return text.replace(text.find("IMAGE"), 5, image);
    };
    // This character and its pictures exist solely in the global mod's folder, so it can have
    // frames only if both are looked up there.
    writeFile("mods/globalOne/characters/atlasguy.json", withImage("atlasguy"));
    writeFile("mods/characters/splitguy.json", withImage("splitguy"));
    writeFile("mods/images/splitguy/Animation.json", "{}");
    // The numbered sheet name marks an export split over several sheets, which the atlas reader
    // refuses.
    writeFile("mods/images/splitguy/spritemap1.json", "{}");
    Paths::globalMods = rt::newArray({rt::Value("globalOne")});
    chart->set("player2", rt::Value("atlasguy"));
    chart->set("gfVersion", rt::Value("splitguy"));
    PlayState& s = open();
    // Emptied before the first assertion that can leave the test early, so a failure does not pass
    // the list on to the next test.
    Paths::globalMods = rt::make<rt::Array>();
    ASSERT_TRUE(s.dad && s.dad->frames);
    EXPECT_EQ(s.dad->frames->get_numFrames(), 5);
    EXPECT_TRUE(s.dad->animation->getByName("singLEFT"));
    // The refused export's red line is on the song's debug text.
    bool shown = false;
    // Looks for the refusal among the debug lines by its text, then takes the colour as the
    // verdict. The mask drops the alpha byte, so 0xFFFF0000 compares as 0xFF0000, pure red.
    for (const rt::Value& line : s.luaDebugGroup->members->items) {
        auto* text = line.as<px::PxText>();
        if (text && text->text == game::AtlasFrameMaker::SEVERAL_SHEETS) shown = (text->color & 0xFFFFFF) == 0xFF0000;
    }
    EXPECT_TRUE(shown);
}

}  // namespace
