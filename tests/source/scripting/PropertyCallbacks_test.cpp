/*
 * Runs short Lua scripts against a small play state and checks how the property callbacks turn
 * text paths such as 'unspawnNotes[0][1]' into reads and writes of the host's objects. SetUp gives
 * each test the same sprites, row of numbers and tagged sprite. Reads mostly pass through eval,
 * which carries a value out in a script global; writes pass through run and are then checked on
 * the C++ objects. Some mistakes read as null, others raise an error that pcall catches in the
 * script. The last tests send tables and functions across and check nesting limits, shared tables
 * and odd field names.
 */
#include <gtest/gtest.h>

#include "source/play/Conductor.h"
#include "source/scripting/ModchartSprite.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::ModchartSprite;
using game::testing::LuaScriptTest;

namespace {

// The expected values also lean on the base fixture: its boyfriend sits at x 100 and is the
// state's first member, with the notes group second, as the getObjectOrder rows show.
class PropertyCallbacksTest : public LuaScriptTest {
protected:
    // The base SetUp has to run first, because the state and session filled below come from it.
    void SetUp() override {
        LuaScriptTest::SetUp();
        // The x positions become 0, 10 and 20, so a group read of 'x' at index 1 gives 10 and
        // shows that group indexes start at zero.
        for (int i = 0; i < 3; ++i) {
            auto note = rt::make<px::PxSprite>(i * 10, 0);
            state->notes->add(note.get());
        }
        // The row is pushed as one element, so 'unspawnNotes[0]' is the whole row and
        // 'unspawnNotes[0][1]' is 2.
        auto row = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value(3)});
        state->unspawnNotes->push(rt::Value(row));
        // This sprite is registered under its tag but not added to the state. A path starting with
        // the tag finds it, while getObjectOrder answers -1 for it.
        tagged = rt::make<ModchartSprite>(5, 6);
        session->modchartSprites->set(rt::Value("mySprite"), rt::Value(tagged));
    }
    // Runs one expression and gives its value.
    rt::Value eval(const std::string& expression) {
        // The expression is assigned to a script global, which is read back once the script has
        // run, so the value has crossed from Lua to the host before a test sees it.
        auto script = run("result = " + expression, "eval");
        return global(*script, "result");
    }
    rt::Ref<ModchartSprite> tagged;
};

TEST_F(PropertyCallbacksTest, PathsReadThroughTagsVariablesFieldsAndIndexes) {
    state->variables->set(rt::Value("nothing"), rt::Value());
    struct Case {
        const char* expression;
        const char* text;
    };
    // An index that is no number counts as 0: 'unspawnNotes[abc][2]' is row 0, element 2, which is
    // 3. Path indexes start at zero, but a returned table is indexed from one, so [3] after the
    // call is also the last element. For a plain array, the third argument of getPropertyFromGroup
    // is itself an index, and one past the end gives null.
    const Case cases[] = {
        {"getProperty('boyfriend.x')", "100"},
        {"getProperty('boyfriend.scale.x')", "1"},
        {"getProperty('mySprite.x')", "5"},
        {"getProperty('mySprite')", "null"},  // a single part never finds a tag
        {"getProperty('unspawnNotes[0][1]')", "2"},
        {"getProperty('unspawnNotes[abc][2]')", "3"},
        {"getProperty('unspawnNotes[ 0][5]')", "null"},
        {"getProperty('unspawnNotes[0]')[3]", "3"},
        {"getProperty('nothing.x')", "null"},
        {"getProperty('noSuchField.x')", "null"},
        {"getProperty('boyfriend.noSuchField')", "null"},
        {"getPropertyFromGroup('notes', 1, 'x')", "10"},
        {"getPropertyFromGroup('notes', 1, 'scale.x')", "1"},
        {"getPropertyFromGroup('notes', 9, 'x')", "null"},
        {"getPropertyFromGroup('unspawnNotes', 0, 2)", "3"},
        {"getPropertyFromGroup('unspawnNotes', 0, 300)", "null"},
        {"getPropertyFromClass('Conductor', 'crochet')", "600"},
        {"getPropertyFromClass('NoSuchClass', 'x')", "null"},
        {"getObjectOrder('boyfriend')", "0"},
        {"getObjectOrder('notes')", "1"},
        {"getObjectOrder('mySprite')", "-1"},
        {"getObjectOrder('nobody')", "-1"},
    };
    // Set before the loop because the class row reads the static at the moment its script runs.
    game::Conductor::crochet = 600;
    for (const Case& c : cases) EXPECT_EQ(eval(c.expression).toString(), c.text) << c.expression;
    game::Conductor::reset();
    // The loop has already read member 9 of 'notes' and got null. For a real group that happens
    // without a message, while the missing row of a plain array, read next, is reported.
    EXPECT_TRUE(shown("getPropertyFromGroup: Object #9 from group: notes doesn't exist!") == false);
    eval("getPropertyFromGroup('unspawnNotes', 4, 'x')");
    EXPECT_TRUE(shown("getPropertyFromGroup: Object #4 from group: unspawnNotes doesn't exist!"));
    EXPECT_TRUE(shown("getObjectOrder: Object nobody doesn't exist!"));
}

TEST_F(PropertyCallbacksTest, PathsWriteFieldsVariablesElementsAndStatics) {
    // Statics outlive the test, so the old value is kept and put back at the end. The checks in
    // between are EXPECTs, which don't return early, so the restoring line is reached even when
    // one fails.
    double bpm = game::Conductor::bpm;
    run(R"(
        setProperty('boyfriend.x', 42.5)
        setProperty('boyfriend.scale.y', 2)
        setProperty('mySprite.alpha', 0.25)
        setProperty('unspawnNotes[0][4]', 'grown')
        setPropertyFromGroup('notes', 2, 'y', 7)
        setPropertyFromGroup('unspawnNotes', 0, 0, 'first')
        setPropertyFromClass('Conductor', 'bpm', 123)
        wrote = setProperty('noSuchField.x', 1)
    )");
    EXPECT_EQ(state->boyfriend->x, 42.5);
    EXPECT_EQ(state->boyfriend->scale->y, 2);
    EXPECT_EQ(tagged->alpha, 0.25);
    // Writing index 4 of the row [1,2,3] lengthens it to five elements, leaving null at index 3.
    // The later group write with 0 as its field replaces the first element.
    EXPECT_EQ(state->unspawnNotes->get(0).toString(), "[first,2,3,null,grown]");
    EXPECT_EQ(state->notes->members->get(2).as<px::PxSprite>()->y, 7);
    EXPECT_EQ(game::Conductor::bpm, 123);
    game::Conductor::bpm = bpm;
}

// An entry in variables wins over a field of the same name even behind an object: 'boyfriend.x'
// reads 5 and the write of 9 lands in variables, leaving the sprite at 100.
TEST_F(PropertyCallbacksTest, VariablesShadowFieldsOnEveryObject) {
    state->variables->set(rt::Value("x"), rt::Value(5));
    EXPECT_EQ(eval("getProperty('boyfriend.x')").toString(), "5");
    run("setProperty('boyfriend.x', 9)");
    EXPECT_EQ(state->boyfriend->x, 100);
    EXPECT_EQ(state->variables->get(rt::Value("x")).toString(), "9");
    // A null entry is passed over on read but written on write.
    state->variables->set(rt::Value("x"), rt::Value());
    EXPECT_EQ(eval("getProperty('boyfriend.x')").toString(), "100");
}

TEST_F(PropertyCallbacksTest, MistakesBecomeCallbackErrors) {
    struct Case {
        const char* call;
        const char* error;
    };
    // Compare the rows with the reads that give null: 'noSuchField.x' is null, but indexing the
    // missing field raises. Index 4 lengthens an array, whereas 2000000000 is refused instead of
    // growing it to that size.
    const Case cases[] = {
        {"setProperty('boyfriend.noSuchField', 1)", "CALLBACK ERROR! Invalid field:noSuchField"},
        {"getProperty('noSuchField[0]')", "CALLBACK ERROR! Null Object Reference"},
        {"setPropertyFromClass('Conductor', 'noSuchStatic', 1)", "CALLBACK ERROR! Invalid field:noSuchStatic"},
        {"setProperty('unspawnNotes[2000000000]', 1)", "CALLBACK ERROR! Array index out of range: 2000000000"},
        {"setProperty('unspawnNotes[0][2000000000]', 1)", "CALLBACK ERROR! Array index out of range: 2000000000"},
    };
    for (const Case& c : cases) {
        // pcall catches the error inside the script, which then ends normally and leaves the
        // outcome in two globals for the checks.
        auto script = run(std::string("ok, err = pcall(function() ") + c.call + " end)", "mistake");
        EXPECT_FALSE(global(*script, "ok").asBool()) << c.call;
        EXPECT_NE(global(*script, "err").toString().find(c.error), std::string::npos)
            << global(*script, "err").toString();
    }
}

TEST_F(PropertyCallbacksTest, GroupMembersAreRemovedAndObjectsReordered) {
    // Both members are fetched before the script runs, since removals shift the indexes. Removing
    // 1 leaves the sprites from x 0 and 20, then removing 0 leaves one. The third argument true
    // spares the removed sprite, so it still exists.
    auto second = state->notes->members->get(1);
    auto first = state->notes->members->get(0);
    run("removeFromGroup('notes', 1, true)\nremoveFromGroup('notes', 0)\nsetObjectOrder('notes', 0)");
    EXPECT_EQ(state->notes->members->length(), 1);
    EXPECT_TRUE(second.as<px::PxBasic>()->exists);
    EXPECT_FALSE(first.as<px::PxBasic>()->exists);
    EXPECT_EQ(state->members->indexOf(rt::Value(state->notes)), 0);
    EXPECT_EQ(state->members->indexOf(rt::Value(state->boyfriend)), 1);
}

TEST_F(PropertyCallbacksTest, WhileDeadSingleNamesStillResolveOnTheState) {
    // Without a game-over screen the state itself stays the game instance.
    state->isDead = true;
    EXPECT_EQ(eval("getProperty('boyfriend.x')").toString(), "100");
}

TEST_F(PropertyCallbacksTest, ATableCrossesOnceAndOneThatHoldsItselfIsRefused) {
    // Holding the old array here keeps it alive, so the later check that the property now refers
    // to another array can't be misled by a reused address.
    rt::Ref<rt::Array> before = state->unspawnNotes;
    auto script = run(R"(
        local c = {} c.a = c c.b = c
        okCycle, errCycle = pcall(setProperty, 'unspawnNotes', c)
        local d = {} for i = 1, 100 do d = {d} end
        okDeep, errDeep = pcall(setProperty, 'unspawnNotes', d)
        refusedKept = getProperty('unspawnNotes[0][2]')
        -- Sixty levels of {t, t}: 2^60 paths to one table per level.
        local t = {} for i = 1, 60 do t = {t, t} end
        setProperty('unspawnNotes', t)
        done = true
    )");
    EXPECT_EQ(global(*script, "okCycle"), rt::Value(false));
    EXPECT_NE(global(*script, "errCycle").toString().find("CALLBACK ERROR! A table that holds itself"),
              std::string::npos)
        << global(*script, "errCycle").toString();
    EXPECT_EQ(global(*script, "okDeep"), rt::Value(false));
    EXPECT_NE(global(*script, "errDeep").toString().find("CALLBACK ERROR! Tables nested more than 64 deep"),
              std::string::npos)
        << global(*script, "errDeep").toString();
    // Both refused tables left the property untouched: row 0, element 2 is still the 3 from SetUp.
    EXPECT_EQ(global(*script, "refusedKept").asInt(), 3);
    ASSERT_EQ(global(*script, "done"), rt::Value(true));
    ASSERT_NE(state->unspawnNotes, before);
    int depth = 0;
    // Both slots of each level must refer to the same array, so the shared table was converted
    // once and not once per path. The count ends at 60 because the empty table at the bottom
    // doesn't arrive as an array.
    for (rt::Value v = rt::Value(state->unspawnNotes); v.isArray(); v = v.as<rt::Array>()->get(0), ++depth)
        ASSERT_EQ(v.as<rt::Array>()->get(0).object(), v.as<rt::Array>()->get(1).object()) << depth;
    EXPECT_EQ(depth, 60);
}

// What the game accepts from a script comes back to it whole: the deepest nesting a table may
// cross with (64 tables, a number inside the last), a table placed twice whose second place is as
// deep as allowed, and field names holding a zero byte. Placed once deeper still, the table is
// refused: met again, it counts at its new depth.
TEST_F(PropertyCallbacksTest, WhatAScriptStoresComesBackWhole) {
    auto script = run(R"(
        local d = 7 for i = 1, 64 do d = {d} end
        okDeep = pcall(setProperty, 'unspawnNotes', d)
        local back = getProperty('unspawnNotes')
        for i = 1, 64 do back = type(back) == 'table' and back[1] or nil end
        deepest = back
        -- {t, chain}: t = {{8}} first at depth 1, then inside `links` more tables.
        local function twice(links)
            local t = {{8}}
            local c = t for i = 1, links do c = {c} end
            return {t, c}
        end
        okShared = pcall(setProperty, 'unspawnNotes', twice(61))
        back = getProperty('unspawnNotes')[2]
        for i = 1, 61 do back = type(back) == 'table' and back[1] or nil end
        shared = type(back) == 'table' and type(back[1]) == 'table' and back[1][1] or nil
        okTooDeep, errTooDeep = pcall(setProperty, 'unspawnNotes', twice(62))
        setProperty('unspawnNotes', {{['a\0b'] = 1, ['a\0c'] = 2, a = 3}})
        local r = getProperty('unspawnNotes')[1]
        named = (r['a\0b'] or 0) + (r['a\0c'] or 0) * 10 + (r.a or 0) * 100
    )");
    EXPECT_EQ(global(*script, "okDeep"), rt::Value(true));
    EXPECT_EQ(global(*script, "deepest"), rt::Value(7));
    // Count the outer table as 1. With 61 links the chain takes depths 2 to 62, t is at 63 and {8}
    // at 64, just allowed. With 62 links {8} would be at 65, though its first place is only at 3.
    EXPECT_EQ(global(*script, "okShared"), rt::Value(true));
    EXPECT_EQ(global(*script, "shared"), rt::Value(8));
    EXPECT_EQ(global(*script, "okTooDeep"), rt::Value(false));
    EXPECT_NE(global(*script, "errTooDeep").toString().find("Tables nested more than 64 deep"), std::string::npos)
        << global(*script, "errTooDeep").toString();
    // The sum is 1 + 2 * 10 + 3 * 100 = 321. Names cut at the zero byte would all become 'a', and
    // the two longer keys would add nothing.
    EXPECT_EQ(global(*script, "named"), rt::Value(321.0));
}

// A coroutine has a stack of its own: a function handed over from inside one is the one handed.
TEST_F(PropertyCallbacksTest, AFunctionPassedFromInsideACoroutineIsTheOneCalled) {
    auto script = run(R"(
        local wrapped = coroutine.wrap(function(factor)
            setProperty('unspawnNotes', {function(x) return x * factor end})
            coroutine.yield('yielded')
            return 'finished'
        end)
        first, second = wrapped(2), wrapped()
    )");
    EXPECT_EQ(global(*script, "first").toString(), "yielded");
    EXPECT_EQ(global(*script, "second").toString(), "finished");
    // The coroutine has finished by now, yet the function still holds its factor of 2, so 21 gives
    // 42.
    rt::Value fn = state->unspawnNotes->get(0);
    ASSERT_TRUE(fn.isFunction());
    rt::Value args[] = {rt::Value(21)};
    EXPECT_EQ(fn.function()->call(rt::Args(args, 1)).asFloat(), 42);
}

}  // namespace
