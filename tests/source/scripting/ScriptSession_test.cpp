// The running-script list as rounds of hooks walk it, and the objects scripts find by tag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "px/text/PxText.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ModchartSprite.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace game::testing {

namespace {

using ScriptSessionTest = LuaScriptTest;

// Every script says its name when it hears "onBeat"; `extra` runs after that in the same hook.
std::string hearing(const std::string& name, const std::string& extra = "") {
    return "function onBeat(...) debugPrint('" + name + "') " + extra + " end\n";
}

}  // namespace

TEST_F(ScriptSessionTest, ARoundReachesScriptsAddedDuringItAndSkipsNoneWhenOneIsRemoved) {
    struct Script {
        const char* name;
        std::string code;
    };
    struct Case {
        const char* what;
        std::vector<Script> scripts;  // loaded in this order; "late" is only written
        const char* heard;            // names in the order they heard one round
    };
    const Case cases[] = {
        {"a script added during the round hears it too",
         {{"a", hearing("a", "addLuaScript('mods/scripts/late')")}, {"b", hearing("b")}},
         "a b late"},
        {"a script removed before its turn does not",
         {{"a", hearing("a", "removeLuaScript('mods/scripts/b')")}, {"b", hearing("b")}, {"c", hearing("c")}},
         "a c"},
        {"a script that removes itself keeps the next one in the round",
         {{"a", hearing("a")}, {"b", hearing("b", "removeLuaScript('mods/scripts/b')")}, {"c", hearing("c")}},
         "a b c"},
        {"removing one already called keeps the next one in the round",
         {{"a", hearing("a")}, {"b", hearing("b", "removeLuaScript('mods/scripts/a')")}, {"c", hearing("c")}},
         "a b c"},
        {"a list with gaps arrives as arguments with nils",
         {{"a", "function onHear(...) debugPrint(select('#', ...), tostring((select(2, ...)))) end\n"},
          {"b", "function onBeat() callOnLuas('onHear', {1, nil, 3}) end\n"}},
         "3nil"},
    };
    writeFile("mods/scripts/late.lua", hearing("late"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->end();
        session = rt::make<ScriptSession>(state.get());
        for (const Script& s : c.scripts) load(s.name, s.code);
        state->debugLines.clear();
        session->callOnLuas("onBeat", rt::make<rt::Array>());
        std::string heard;
        for (const std::string& line : state->debugLines) heard += (heard.empty() ? "" : " ") + line;
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(ScriptSessionTest, EndingTheSessionRunsEachScriptsEndHookOnceAndAddsNoScript) {
    // A script that counts its loads in mods/loads.txt and, in its onDestroy, adds itself again (at
    // most kGuard times, so that a session that lets it in still ends).
    constexpr int kGuard = 50;
    const std::string counting =
        "local f = io.open('mods/loads.txt', 'r') loads = f and #f:read('*a') or 0 "
        "if f then f:close() end loads = loads + 1 "
        "f = io.open('mods/loads.txt', 'w') f:write(string.rep('x', loads)) f:close()\n";
    writeFile("mods/scripts/rb.lua", counting + "function onDestroy() debugPrint('rb destroyed') if loads < " +
                                         std::to_string(kGuard) +
                                         " then addLuaScript('mods/scripts/rb', true) end end\n");
    writeFile("mods/scripts/late.lua", "function onDestroy() debugPrint('late destroyed') end\n");
    struct Script {
        const char* name;
        std::string code;  // empty: the file written above
    };
    struct Case {
        const char* what;
        std::vector<Script> scripts;  // loaded in this order
        const char* heard;            // the lines the end showed, in order
        int loads;                    // of rb.lua, 0: none
    };
    const Case cases[] = {
        {"ordinary scripts each get onDestroy once, in order",
         {{"first", "function onDestroy() debugPrint('first destroyed') end\n"},
          {"second", "function onDestroy() debugPrint('second destroyed') end\n"}},
         "first destroyed;second destroyed;",
         0},
        {"a script that adds itself again in its onDestroy: refused, the end goes on",
         {{"first", "function onDestroy() debugPrint('first destroyed') end\n"},
          {"rb", ""},
          {"last", "function onDestroy() debugPrint('last destroyed') end\n"}},
         "first destroyed;rb destroyed;Script not added, the scripts are ending: mods/scripts/rb.lua;last destroyed;",
         1},
        {"a script added on the way out is refused",
         {{"first", "function onDestroy() addLuaScript('mods/scripts/late') debugPrint('first destroyed') end\n"}},
         "Script not added, the scripts are ending: mods/scripts/late.lua;first destroyed;",
         0},
        {"a script removed by an earlier onDestroy still gets its own",
         {{"first", "function onDestroy() removeLuaScript('mods/scripts/second') debugPrint('first destroyed') end\n"},
          {"second", "function onDestroy() debugPrint('second destroyed') end\n"}},
         "first destroyed;second destroyed;",
         0},
        // The list moves up under the walk: walking it rather than what it was would skip the
        // last script and then read past the list's end.
        {"a script that removes one that already heard it: every later one still hears",
         {{"first", "function onDestroy() debugPrint('first destroyed') end\n"},
          {"second", "function onDestroy() removeLuaScript('mods/scripts/first') debugPrint('second destroyed') end\n"},
          {"third", "function onDestroy() debugPrint('third destroyed') end\n"}},
         "first destroyed;second destroyed;third destroyed;",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->end();
        std::filesystem::remove(work + "/mods/loads.txt");
        session = rt::make<ScriptSession>(state.get());
        std::vector<rt::Ref<TavrinLua>> scripts;
        for (const Script& s : c.scripts)
            scripts.push_back(s.code.empty() ? session->addScript("mods/scripts/" + std::string(s.name) + ".lua")
                                             : load(s.name, s.code));
        state->debugLines.clear();
        session->end();
        std::string heard;
        for (const std::string& line : state->debugLines) heard += line + ";";
        EXPECT_EQ(heard, c.heard);
        std::ifstream loads(work + "/mods/loads.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(loads), {}).size(), size_t(c.loads));
        EXPECT_TRUE(session->luaArray.empty());
        EXPECT_TRUE(session->removedScripts.empty());
        for (const auto& script : scripts) EXPECT_EQ(script->lua, nullptr) << script->scriptName;
        // Nothing is added to a session that has ended either.
        EXPECT_EQ(session->addScript("mods/scripts/late.lua"), nullptr);
        EXPECT_TRUE(session->luaArray.empty());
    }
}

// The end is one call from the game, each script in its share of it: ten scripts whose onDestroy
// would each spend 40% of a call's bound are each stopped at their share, alone, with a red line of
// their own (the end waits for one bound, not ten), and a light script after them still hears it.
TEST_F(ScriptSessionTest, AllTheEndHooksTogetherTakeOneCallsBound) {
    const int64_t previous = LuaSandbox::setInstructionLimit(10'000'000);
    std::vector<rt::Ref<TavrinLua>> scripts;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "spender" + std::to_string(i);
        scripts.push_back(
            load(name, "function onDestroy() for i = 1, 4000000 do end debugPrint('" + name + "') end\n"));
    }
    scripts.push_back(load("light", "function onDestroy() debugPrint('light heard') end\n"));
    state->debugLines.clear();
    session->end();
    LuaSandbox::setInstructionLimit(previous);
    int heard = 0;
    int stopped = 0;
    bool lightHeard = false;
    for (const std::string& line : state->debugLines) {
        heard += line.rfind("spender", 0) == 0 ? 1 : 0;
        stopped += line.find("stopped: script call ran too long") != std::string::npos ? 1 : 0;
        lightHeard = lightHeard || line == "light heard";
    }
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(stopped, 10);
    EXPECT_TRUE(lightHeard);
    for (const auto& script : scripts) EXPECT_EQ(script->lua, nullptr) << script->scriptName;
    EXPECT_TRUE(session->luaArray.empty());
}

TEST_F(ScriptSessionTest, LuaObjectsAreFoundByTagInTheirOrder) {
    auto sprite = rt::make<ModchartSprite>();
    auto text = rt::make<px::PxText>(0, 0, 0, "t");
    auto record = rt::newRecord({{"x", rt::Value(1)}});
    session->modchartSprites->set(rt::Value("both"), rt::Value(sprite));
    session->modchartTexts->set(rt::Value("both"), rt::Value(text));
    session->modchartTexts->set(rt::Value("text"), rt::Value(text));
    state->variables->set(rt::Value("text"), rt::Value(record));
    state->variables->set(rt::Value("number"), rt::Value(5));
    state->variables->set(rt::Value("record"), rt::Value(record));
    state->variables->set(rt::Value("spriteThere"), rt::Value(sprite));
    // An entry of the sprites that is no sprite is not looked for further.
    session->modchartSprites->set(rt::Value("notASprite"), rt::Value(3));
    state->variables->set(rt::Value("notASprite"), rt::Value(record));

    struct Case {
        const char* tag;
        bool texts;
        rt::Value found;
    };
    const Case cases[] = {
        {"both", true, rt::Value(sprite)},        {"both", false, rt::Value(sprite)},
        {"text", true, rt::Value(text)},          {"text", false, rt::Value(record)},
        {"number", true, rt::Value(5)},           {"record", false, rt::Value(record)},
        {"spriteThere", true, rt::Value(sprite)}, {"notASprite", true, rt::Value()},
        {"nothing", true, rt::Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.texts ? " with texts" : " without texts"));
        EXPECT_EQ(session->getLuaObject(c.tag, c.texts), c.found);
    }
    // A script reaches a variables entry through a tag too.
    auto script = run("n = getProperty('number') x = getProperty('record.x')");
    EXPECT_EQ(global(*script, "n"), rt::Value(5));
    EXPECT_EQ(global(*script, "x"), rt::Value(1));
    text->destroy();
}

}  // namespace game::testing
