// The running-script list as rounds of hooks walk it, and the objects scripts find by tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/text/PxText.h"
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

TEST_F(ScriptSessionTest, EndingTheSessionReachesScriptsAddedOnTheWayOut) {
    writeFile("mods/scripts/late.lua", "function onDestroy() debugPrint('late destroyed') end\n");
    auto first =
        load("first", "function onDestroy() addLuaScript('mods/scripts/late') debugPrint('first destroyed') end\n");
    load("second", "function onDestroy() debugPrint('second destroyed') end\n");
    session->end();
    std::string heard;
    for (const std::string& line : state->debugLines) heard += line + ";";
    EXPECT_EQ(heard, "first destroyed;second destroyed;late destroyed;");
    EXPECT_TRUE(session->luaArray.empty());
    EXPECT_EQ(first->lua, nullptr);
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
