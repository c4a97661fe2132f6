// The save slots scripts use, through the real script host: every route by which a script could
// reach the game's own save files (the Lua save callbacks, the save classes by name from an
// expression script and from Lua's class callbacks) finds only its own slots; values that cannot
// be saved are refused when set, and a failed flush is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "px/PxG.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Path.h"
#include "runtime/Serializer.h"
#include "source/data/Achievements.h"
#include "source/data/Highscore.h"
#include "source/menus/StoryMenuState.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace fs = std::filesystem;
using game::testing::LuaScriptTest;

namespace {

class FileCallbacksSavesTest : public LuaScriptTest {
protected:
    void SetUp() override {
        LuaScriptTest::SetUp();
        // The game's own slots, as the title screen and the settings bind them.
        ASSERT_TRUE(px::PxG::save->bind("gloamsus", rt::Value("GloamPelwick")));
        auto scores = rt::make<rt::Map>(rt::Map::KeyKind::String);
        scores->set(rt::Value("tutorial"), rt::Value(1200));
        px::PxG::save->data.record()->set("songScores", rt::Value(scores));
        px::PxG::save->data.record()->set("downScroll", rt::Value(true));
        ASSERT_TRUE(px::PxG::save->flush());
        controls = rt::make<px::PxSave>();
        ASSERT_TRUE(controls->bind("controls_v2", rt::Value("GloamPelwick")));
        controls->data.record()->set("customControls", rt::Value("keys"));
        ASSERT_TRUE(controls->flush());
        defaultSlot = rt::make<px::PxSave>();
        ASSERT_TRUE(defaultSlot->bind("game"));
        defaultSlot->data.record()->set("volume", rt::Value(0.5));
        ASSERT_TRUE(defaultSlot->flush());
        // A change the game has not written yet: any flush of its slot from a script would show.
        px::PxG::save->data.record()->set("unflushed", rt::Value(true));
        before = gameFiles();
        memory = rt::Serializer::run(px::PxG::save->data);
        // The scores as the game holds them: the maps of its save.
        game::Highscore::load();
        weeksBefore = game::StoryMenuState::weekCompleted;
        game::StoryMenuState::weekCompleted = rt::make<rt::Map>();
        game::StoryMenuState::weekCompleted->set(rt::Value("week1"), rt::Value(true));
        game::Achievements::achievementsMap->set(rt::Value("week1_nomiss"), rt::Value(true));
    }

    void TearDown() override {
        game::Highscore::reset();
        game::StoryMenuState::weekCompleted = weeksBefore;
        game::Achievements::achievementsMap->remove(rt::Value("week1_nomiss"));
        LuaScriptTest::TearDown();
    }

    // The bytes of every file of the game's own folders.
    std::map<std::string, std::string> gameFiles() const {
        std::map<std::string, std::string> files;
        for (const char* folder : {"GloamPelwick", "px"})
            for (const auto& entry : fs::directory_iterator(root + "/" + folder))
                files[entry.path().string()] = rt::Files::readText(entry.path().string());
        return files;
    }

    // What a script shows: its global `result`, the expression scripts' `r` and the debug lines.
    std::string shown(game::TavrinLua& script) const {
        std::string text =
            global(script, "result").toString() + " | r=" + state->variables->get(rt::Value("r")).toString();
        for (const std::string& line : state->debugLines) text += " | " + line;
        return text;
    }

    rt::Ref<px::PxSave> controls, defaultSlot;
    rt::Ref<rt::Map> weeksBefore;
    std::map<std::string, std::string> before;
    std::string memory;
};

TEST_F(FileCallbacksSavesTest, NoRouteFromAScriptReachesTheGamesOwnSaves) {
    // Links in the save folder: a scripts' folder that leads to the game's, and a folder of the
    // scripts' former place that does.
    fs::create_directories(root + "/mods");
    fs::create_directory_symlink(root + "/GloamPelwick", root + "/mods/linked");
    fs::create_directory_symlink(root + "/GloamPelwick", root + "/oldlink");
    struct Case {
        const char* what;
        const char* code;   // the body of a Lua function whose answer is the global `result`
        const char* shows;  // what the script must show (its result, `r` or a debug line)
    } cases[] = {
        // The Lua save callbacks with every spelling of the game's slots.
        {"the game's slot by name and folder",
         "initSaveData('gloamsus', 'GloamPelwick'); local r = tostring((getDataFromSave('gloamsus', 'downScroll')))\n"
         "setDataFromSave('gloamsus', 'downScroll', 'x'); return r .. tostring(flushSaveData('gloamsus'))",
         "niltrue"},
        {"another case",
         "initSaveData('GLOAMSUS', 'gloampelwick'); local r = getDataFromSave('GLOAMSUS', 'songScores')\n"
         "setDataFromSave('GLOAMSUS', 'songScores', 0); flushSaveData('GLOAMSUS'); return r",
         "null"},
        {"the key binds",
         "initSaveData('controls_v2', 'GloamPelwick'); return getDataFromSave('controls_v2', 'customControls')",
         "null"},
        {"the default folder", "initSaveData('game', 'px'); return getDataFromSave('game', 'volume')", "null"},
        {"a trailing slash",
         "initSaveData('gloamsus', 'GloamPelwick/'); return getDataFromSave('gloamsus', 'downScroll')", "null"},
        {"an absolute folder", "initSaveData('s', '<root>/GloamPelwick'); return getDataFromSave('s', 'downScroll')",
         "null"},
        {"names that clean to the game's file names",
         "initSaveData('Gloam;Pelwick', 'px'); initSaveData('gloam sus')\n"
         "return tostring((getDataFromSave('Gloam;Pelwick', 'volume'))) .. tostring((getDataFromSave('gloam sus', "
         "'x')))",
         "nilnil"},
        {"a folder ending in a dot",
         "initSaveData('gloamsus', 'GloamPelwick.'); return getDataFromSave('gloamsus', 'downScroll')", "null"},
        {"\"..\" up", "initSaveData('gloamsus', '../GloamPelwick'); return 'done'",
         "initSaveData: Could not open save file gloamsus in ../GloamPelwick"},
        {"\"..\" inside", "initSaveData('g', 'mods/../GloamPelwick'); return tostring((getDataFromSave('g', 'x')))",
         "Could not open save file g in mods/../GloamPelwick"},
        {"\"..\" alone", "initSaveData('gloamsus', '..'); return 'done'", "Could not open save file gloamsus in .."},
        {"a backslash \"..\"", "initSaveData('gloamsus', 'a\\\\..\\\\GloamPelwick'); return 'done'",
         "Could not open save file"},
        {"a linked folder", "initSaveData('gloamsus', 'linked'); return 'done'",
         "Could not open save file gloamsus in linked"},
        {"a link at the former place", "initSaveData('gloamsus', 'oldlink'); return 'done'",
         "Could not open save file gloamsus in oldlink"},
        // Lua's class callbacks: the game's slot by name is refused; its settings stay readable
        // through ClientPrefs.
        {"reading the game's save by class", "return getPropertyFromClass('px.PxG', 'save.data.downScroll')",
         "not open to scripts: data"},
        {"writing it by class", "return setPropertyFromClass('px.PxG', 'save.data.downScroll', false)",
         "not open to scripts: data"},
        {"its file object by class", "return getPropertyFromClass('px.PxG', 'save._sharedObject.data')",
         "not open to scripts: _sharedObject"},
        {"replacing the slot by class", "return setPropertyFromClass('px.PxG', 'save', nil)", "error"},
        {"the settings through ClientPrefs", "return getPropertyFromClass('ClientPrefs', 'downScroll')", "false"},
        // The save classes from an expression script.
        {"its data", "runScriptCode('r = PxG.save.data.downScroll;')", "not open to scripts: data"},
        {"erase", "runScriptCode('PxG.save.erase();')", "not open to scripts: erase"},
        {"flush", "runScriptCode('PxG.save.flush();')", "not open to scripts: flush"},
        {"bind", "runScriptCode('PxG.save.bind(\"x\");')", "not open to scripts: bind"},
        {"close", "runScriptCode('PxG.save.close();')", "not open to scripts: close"},
        {"destroy", "runScriptCode('PxG.save.destroy();')", "not open to scripts: destroy"},
        {"mergeData", "runScriptCode('PxG.save.mergeData({downScroll: false});')", "not open to scripts: mergeData"},
        {"mergeDataFrom", "runScriptCode('PxG.save.mergeDataFrom(\"x\");')", "not open to scripts: mergeDataFrom"},
        {"its file object", "runScriptCode('PxG.save._sharedObject.clear();')", "not open to scripts: _sharedObject"},
        {"a new slot bound to the game's name",
         "runScriptCode('var s = new px.util.PxSave(); s.bind(\"gloamsus\", \"GloamPelwick\");"
         " setVar(\"r\", s.data.downScroll); s.data.downScroll = 1; s.flush(); s.erase();')",
         "r=x"},  // the script's own slot of that name, which the first case wrote
        {"merging the game's slot into one's own and erasing it",
         "runScriptCode('var s = new px.util.PxSave(); s.bind(\"mine\");"
         " setVar(\"r\", s.mergeDataFrom(\"gloamsus\", \"GloamPelwick\", true, true) + \"\" + s.data.downScroll);')",
         "r=truenull"},
        {"the file class's text",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('setVar(\"r\", PxSharedObject.getData(\"gloamsus\", \"GloamPelwick\"));')",
         "r=null"},
        {"the file class's object",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('var o = PxSharedObject.getLocal(\"gloamsus\", \"GloamPelwick\");"
         " setVar(\"r\", o.data.downScroll); o.data.downScroll = 2; o.flush(); o.clear();')",
         "r=null"},
        {"the file class's path",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('setVar(\"r\", PxSharedObject.getPath(\"GloamPelwick\", \"gloamsus\"));')",
         "/mods/GloamPelwick/gloamsus.sol"},
        {"the exit flush", "addScriptLibrary('PxSharedObject', 'px.util')\nrunScriptCode('PxSharedObject.onExit();')",
         "r=null"},
        // The key binds' slot through the save classes.
        {"erasing the key binds through a new slot",
         "runScriptCode('var s = new px.util.PxSave(); s.bind(\"controls_v2\", \"GloamPelwick\");"
         " setVar(\"r\", s.data.customControls); s.erase();')",
         "r=null"},
        {"clearing the key binds' file object",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('var o = PxSharedObject.getLocal(\"controls_v2\", \"GloamPelwick\");"
         " setVar(\"r\", o.data.customControls); o.clear();')",
         "r=null"},
        {"the key binds' text",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('setVar(\"r\", PxSharedObject.getData(\"controls_v2\", \"GloamPelwick\"));')",
         "r=null"},
        {"the key binds' file by another case",
         "addScriptLibrary('PxSharedObject', 'px.util')\n"
         "runScriptCode('var o = PxSharedObject.getLocal(\"controls_v2\", \"GLOAMPELWICK\"); o.clear();"
         " setVar(\"r\", PxSharedObject.exists(\"controls_v2\", \"GloamPelwick\"));')",
         "r=false"},
        // The scores and the settings' writer by name: read, never written.
        {"a score by name",
         "addScriptLibrary('Highscore')\n"
         "runScriptCode('setVar(\"r\", Highscore.songScores.get(\"tutorial\") + \",\" + "
         "Highscore.getScore(\"new\"));')",
         "r=1200,0"},
        {"emptying the scores' map",
         "addScriptLibrary('Highscore')\nrunScriptCode('var m = Highscore.songScores; m.clear(); setVar(\"r\", "
         "m.exists(\"tutorial\"));')",
         "r=false"},
        {"replacing the scores' map", "return setPropertyFromClass('Highscore', 'songScores', nil)",
         "not open to scripts: Highscore.songScores"},
        {"saveScore", "addScriptLibrary('Highscore')\nrunScriptCode('Highscore.saveScore(\"tutorial\", 99999);')",
         "not open to scripts: Highscore.saveScore"},
        {"resetSong", "addScriptLibrary('Highscore')\nrunScriptCode('Highscore.resetSong(\"tutorial\");')",
         "not open to scripts: Highscore.resetSong"},
        {"resetWeek", "addScriptLibrary('Highscore')\nrunScriptCode('Highscore.resetWeek(\"week1\");')",
         "not open to scripts: Highscore.resetWeek"},
        {"setScore", "addScriptLibrary('Highscore')\nrunScriptCode('Highscore.setScore(\"tutorial\", 0);')",
         "not open to scripts: Highscore.setScore"},
        {"setRating", "addScriptLibrary('Highscore')\nrunScriptCode('Highscore.setRating(\"tutorial\", 1);')",
         "not open to scripts: Highscore.setRating"},
        {"the week progress", "return setPropertyFromClass('StoryMenuState', 'weekCompleted', {})",
         "not open to scripts: StoryMenuState.weekCompleted"},
        {"emptying the week progress",
         "addScriptLibrary('StoryMenuState')\nrunScriptCode('StoryMenuState.weekCompleted.clear();"
         " setVar(\"r\", StoryMenuState.weekCompleted.exists(\"week1\"));')",
         "r=true"},
        {"replacing the unlocks", "return setPropertyFromClass('Achievements', 'achievementsMap', {})",
         "not open to scripts: Achievements.achievementsMap"},
        {"emptying the unlocks",
         "addScriptLibrary('Achievements')\nrunScriptCode('Achievements.achievementsMap.clear();"
         " setVar(\"r\", Achievements.achievementsMap.exists(\"week1_nomiss\"));')",
         "r=true"},
        {"the settings' writer", "addScriptLibrary('ClientPrefs')\nrunScriptCode('ClientPrefs.saveSettings();')",
         "not open to scripts: ClientPrefs.saveSettings"},
    };
    // Twice: with the game's slots bound as the title screen binds them, and in a run where the
    // scripts start before the game has opened any slot (as a song played on its own starts).
    for (const bool gameBound : {true, false}) {
        SCOPED_TRACE(gameBound ? "the game's slots bound first" : "no slot of the game's opened yet");
        if (!gameBound) {
            session->end();
            fs::remove_all(root + "/mods");
            fs::create_directories(root + "/mods");
            fs::create_directory_symlink(root + "/GloamPelwick", root + "/mods/linked");
            px::PxSharedObject::forgetAll();
            px::PxG::save = rt::make<px::PxSave>();
            controls = defaultSlot = nullptr;
            session = rt::make<game::ScriptSession>(state.get());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            state->debugLines.clear();
            state->variables->remove(rt::Value("r"));
            std::string code = c.code;
            for (size_t at; (at = code.find("<root>")) != std::string::npos;) code.replace(at, 6, root);
            auto script = run("local ok, answer = pcall(function()\n" + code +
                                  "\nend)\nresult = ok and tostring(answer) or ('error: ' .. tostring(answer))",
                              "saves");
            EXPECT_NE(shown(*script).find(c.shows), std::string::npos) << shown(*script);
            // The game's files, and its slot in memory, are as the game left them.
            EXPECT_EQ(gameFiles(), before);
            EXPECT_EQ(px::PxG::save->get_isBound(), gameBound);
            if (gameBound) {
                EXPECT_EQ(rt::Serializer::run(px::PxG::save->data), memory);
                EXPECT_EQ(px::PxG::save->get_name(), rt::Value("gloamsus"));
            }
            session->end();
            session = rt::make<game::ScriptSession>(state.get());
        }
        // What the scripts saved lies in their own folder.
        EXPECT_TRUE(rt::Files::isFile(root + "/mods/gloampelwick/GLOAMSUS.sol"));
        EXPECT_FALSE(fs::exists(root + "/GloamPelwick/linked"));
    }
    // The game, opening its slots after all that, finds the player's data.
    ASSERT_TRUE(px::PxG::save->bind("gloamsus", rt::Value("GloamPelwick")));
    EXPECT_EQ(rt::getField(px::PxG::save->data, "downScroll", rt::NullMode::Lenient), rt::Value(true));
    auto binds = rt::make<px::PxSave>();
    ASSERT_TRUE(binds->bind("controls_v2", rt::Value("GloamPelwick")));
    EXPECT_EQ(rt::getField(binds->data, "customControls", rt::NullMode::Lenient), rt::Value("keys"));
}

// A value the save format cannot write, set from a script, would make every later flush of the
// slot fail: it is refused when set, and a flush that fails says so.
TEST_F(FileCallbacksSavesTest, UnsaveableValuesAreRefusedAndFailedFlushesReported) {
    struct Case {
        const char* what;
        const char* value;  // Lua expression
        const char* why;    // the red line's reason, or null when the value is saved
    } cases[] = {
        {"a function", "function() end", "Cannot serialize function"},
        {"a table holding a function", "{a = 1, b = function() end}", "Cannot serialize function"},
        {"a function deep inside", "{{{{print}}}}", "Cannot serialize function"},
        {"a coroutine", "coroutine.create(print)", "a coroutine cannot be saved"},
        {"a table holding a coroutine", "{a = 1, b = coroutine.create(print)}", "a coroutine cannot be saved"},
        {"a file handle", "io.stdin", "a file handle cannot be saved"},
        {"a list holding a file handle", "{1, {io.stdin}}", "a file handle cannot be saved"},
        {"a list", "{1, 'two', {three = 3}}", nullptr},
        {"NaN", "0/0", nullptr},
        {"infinity", "-math.huge", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->debugLines.clear();
        auto script = run(std::string("initSaveData('slot')\nsetDataFromSave('slot', 'good', 1)\n"
                                      "setDataFromSave('slot', 'value', ") +
                              c.value +
                              ")\nstored = getDataFromSave('slot', 'value') ~= nil\n"
                              "flushed = flushSaveData('slot')",
                          "values");
        const bool saved = c.why == nullptr;
        EXPECT_EQ(global(*script, "stored"), rt::Value(saved));
        EXPECT_EQ(global(*script, "flushed"), rt::Value(true));
        EXPECT_EQ(shown(*script).find(std::string("setDataFromSave: value of slot cannot be saved: ") +
                                      (saved ? "" : c.why)) != std::string::npos,
                  !saved)
            << shown(*script);
        // The next run reads the slot back.
        session->end();
        px::PxSharedObject::forgetAll();
        session = rt::make<game::ScriptSession>(state.get());
        auto next =
            run("initSaveData('slot')\ngood = getDataFromSave('slot', 'good')\n"
                "value = getDataFromSave('slot', 'value') ~= nil",
                "next");
        EXPECT_EQ(global(*next, "good"), rt::Value(1));
        EXPECT_EQ(global(*next, "value"), rt::Value(saved));
        session->end();
        px::PxSharedObject::forgetAll();
        session = rt::make<game::ScriptSession>(state.get());
        std::filesystem::remove_all(root + "/mods");
    }

    // An expression script can still put a function into the slot's data (the same file's): the
    // flush fails, and says why.
    state->debugLines.clear();
    auto script = run(R"(
        initSaveData('poisoned')
        setDataFromSave('poisoned', 'kept', 1)
        flushSaveData('poisoned')
        runScriptCode('var s = new px.util.PxSave(); s.bind("poisoned", "orvixenginemods");'
                      .. ' s.data.f = function() {}; setVar("r", s.flush());')
        flushed = flushSaveData('poisoned')
    )");
    EXPECT_EQ(state->variables->get(rt::Value("r")), rt::Value(false));
    EXPECT_EQ(global(*script, "flushed"), rt::Value(false));
    EXPECT_NE(shown(*script).find("flushSaveData: Could not write save file poisoned: Cannot serialize function"),
              std::string::npos)
        << shown(*script);
    EXPECT_EQ(rt::Files::readText(root + "/mods/orvixenginemods/poisoned.sol"), "oy4:kepti1g");
}

// Scripts' slots lay directly in the save folder before they had a folder of their own: a slot
// found only there is read from there, written to the new place, and the old file is left, also
// when the slot is erased (and it is not read again after that), or found damaged.
TEST_F(FileCallbacksSavesTest, AModsEarlierSavesKeepTheirData) {
    rt::Files::createDirectory(root + "/orvixenginemods");
    rt::Files::writeText(root + "/orvixenginemods/best.sol", "oy5:scorei7g");
    auto script = run(R"(
        initSaveData('best')
        before = getDataFromSave('best', 'score')
        setDataFromSave('best', 'score', 8)
        flushSaveData('best')
    )");
    EXPECT_EQ(global(*script, "before"), rt::Value(7));
    EXPECT_EQ(rt::Files::readText(root + "/mods/orvixenginemods/best.sol"), "oy5:scorei8g");
    EXPECT_EQ(rt::Files::readText(root + "/orvixenginemods/best.sol"), "oy5:scorei7g");

    struct Case {
        const char* what;
        const char* erase;  // expression-script code that empties the slot "best"
    } cases[] = {
        {"a slot's erase", "var s = new px.util.PxSave(); s.bind(\"best\", \"orvixenginemods\"); s.erase();"},
        {"the file object's clear",
         "PxSharedObject.getLocal(\"best\", \"orvixenginemods\").clear(); PxSharedObject.getData(\"best\", "
         "\"orvixenginemods\");"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->end();
        px::PxSharedObject::forgetAll();
        fs::remove_all(root + "/mods");
        session = rt::make<game::ScriptSession>(state.get());
        auto erasing = run(std::string("addScriptLibrary('PxSharedObject', 'px.util')\nrunScriptCode('") + c.erase +
                           "')\ninitSaveData('best')\nafter = getDataFromSave('best', 'score')");
        EXPECT_EQ(global(*erasing, "after"), rt::Value());
        session->end();
        px::PxSharedObject::forgetAll();
        session = rt::make<game::ScriptSession>(state.get());
        auto next = run("initSaveData('best')\nnext = getDataFromSave('best', 'score')");
        EXPECT_EQ(global(*next, "next"), rt::Value());
        EXPECT_EQ(rt::Files::readText(root + "/orvixenginemods/best.sol"), "oy5:scorei7g");
    }

    // A damaged former file is kept as a copy among the scripts' files, never beside the old one.
    session->end();
    px::PxSharedObject::forgetAll();
    fs::remove_all(root + "/mods");
    rt::Files::writeText(root + "/orvixenginemods/broken.sol", "not a save");
    session = rt::make<game::ScriptSession>(state.get());
    auto damaged = run("initSaveData('broken')\nvalue = getDataFromSave('broken', 'x')");
    EXPECT_EQ(global(*damaged, "value"), rt::Value());
    EXPECT_TRUE(rt::Files::isFile(root + "/mods/orvixenginemods/broken.sol.damaged"));
    EXPECT_EQ(rt::Files::listDirectory(root + "/orvixenginemods"),
              (std::vector<std::string>{"best.sol", "broken.sol"}));
}

// The game's save bounds what scripts can put into it: an achievement id of at most 256 bytes and
// at most 1,000 ids no row has (the rows' own ids always go in), refused with a red line and the
// unlocks kept whole; the save written and read back stays small.
TEST_F(FileCallbacksSavesTest, TheGamesSaveBoundsTheAchievementsScriptsUnlock) {
    const rt::Ref<rt::Map> unlocksBefore = rt::make<rt::Map>(*game::Achievements::achievementsMap);
    struct Case {
        const char* what;
        std::string id;
        bool unlocked;
    } cases[] = {
        {"an id of 256 bytes", std::string(256, 'a'), true},
        {"an id of 257 bytes", std::string(257, 'b'), false},
        {"an id of 1 MiB", std::string(1 << 20, 'c'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->debugLines.clear();
        auto script =
            run("addScriptLibrary('Achievements')\nrunScriptCode(\"Achievements.unlockAchievement('" + c.id + "');\")",
                "unlock");
        EXPECT_EQ(game::Achievements::isAchievementUnlocked(c.id), c.unlocked);
        EXPECT_EQ(shown(*script).find("refused: an achievement id holds at most 256 bytes") != std::string::npos,
                  !c.unlocked)
            << shown(*script).substr(0, 400);
    }
    // week1_nomiss and the id of 256 bytes, which is the first of a mod's
    const size_t before = game::Achievements::achievementsMap->size();
    state->debugLines.clear();
    auto many =
        run("addScriptLibrary('Achievements')\n"
            "runScriptCode(\"for (i in 0...999) Achievements.unlockAchievement('mod' + i);\")\n"
            "runScriptCode(\"Achievements.unlockAchievement('one too many');\")\n"
            "runScriptCode(\"Achievements.unlockAchievement('hype'); Achievements.unlockAchievement('mod3');\")",
            "many");
    EXPECT_EQ(game::Achievements::achievementsMap->size(), before + 999 + 1);  // and hype
    EXPECT_FALSE(game::Achievements::isAchievementUnlocked("one too many"));
    EXPECT_TRUE(game::Achievements::isAchievementUnlocked("hype"));
    EXPECT_NE(shown(*many).find("refused: the save holds at most 1000 achievements of mods"), std::string::npos);

    game::Achievements::saveUnlockState();
    EXPECT_LT(std::filesystem::file_size(root + "/GloamPelwick/gloamsus.sol"), uint64_t(1) << 20);
    const size_t saved = game::Achievements::achievementsMap->size();
    px::PxSharedObject::forgetAll();
    ASSERT_TRUE(px::PxG::save->bind("gloamsus", rt::Value("GloamPelwick")));
    game::Achievements::achievementsMap = rt::make<rt::Map>();
    game::Achievements::loadAchievements();
    EXPECT_EQ(game::Achievements::achievementsMap->size(), saved);
    EXPECT_TRUE(game::Achievements::isAchievementUnlocked("week1_nomiss"));
    game::Achievements::achievementsMap = unlocksBefore;
}

// What a script's slot keeps for the run is bounded by what one slot may hold (64 MiB in its saved
// form): past it setDataFromSave refuses with a red line and the slot keeps its values. Each value
// is set in a call of its own, as a mod filling a slot over a song would (writing a value out to
// check it takes its time).
TEST_F(FileCallbacksSavesTest, SetDataFromSaveKeepsASlotWithinItsBound) {
    auto script = load("big",
                       "function onCreate() luaDebugMode = true end\n"
                       "function open() luaDebugMode = true initSaveData('big') end\n"
                       "MiB = 1048576\n"
                       "function put(field, mib, letter) setDataFromSave('big', field, (letter):rep(mib * MiB)) end\n"
                       "function putName(mib) setDataFromSave('big', ('%'):rep(mib * MiB), 1) end\n"
                       "function lookName(mib) named = getDataFromSave('big', ('%'):rep(mib * MiB)) ~= nil end\n"
                       "function look()\n"
                       "  refused = getDataFromSave('big', 'b') == nil\n"
                       "  kept = 0\n"
                       "  for _, f in ipairs({'a1', 'a2', 'a3', 'a4', 'b'}) do\n"
                       "    local v = getDataFromSave('big', f) if v then kept = kept + #v end\n"
                       "  end\n"
                       "end\n");
    script->call("open", rt::make<rt::Array>());
    auto put = [&](const char* field, int mib, const char* letter) {
        script->call("put",
                     rt::newArray({rt::Value(std::string(field)), rt::Value(mib), rt::Value(std::string(letter))}));
    };
    for (const char* field : {"a1", "a2", "a3", "a4"}) put(field, 15, "a");
    put("b", 10, "b");
    script->call("look", rt::make<rt::Array>());
    EXPECT_EQ(global(*script, "refused"), rt::Value(true));
    put("b", 2, "b");
    script->call("look", rt::make<rt::Array>());
    EXPECT_EQ(global(*script, "refused"), rt::Value(false));
    EXPECT_EQ(global(*script, "kept"), rt::Value(62 << 20));
    EXPECT_NE(shown(*script).find("setDataFromSave: b of big cannot be saved: a save slot holds at most 64 MiB"),
              std::string::npos);
    // A field's name counts as the file holds it: a "%" is saved as three characters, so a name of
    // 1 MiB of them takes 3 MiB of the 2 left.
    script->call("putName", rt::newArray({rt::Value(1)}));
    script->call("lookName", rt::newArray({rt::Value(1)}));
    EXPECT_EQ(global(*script, "named"), rt::Value(false));
}

}  // namespace
