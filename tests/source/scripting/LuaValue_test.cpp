/*
 * Checks both directions of LuaValue against a plain Lua state: `read` turns the value on the Lua
 * stack into a game value, and `push` puts a game value on the stack. State::eval runs an
 * expression and reads its result, so most tests compare what comes out of it. For the way into
 * Lua, a test pushes a value, stores it in the global `v` and lets Lua expressions inspect it.
 * Tables that must be refused are read without eval, because read then throws and the test has to
 * clear the stack itself.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "source/scripting/LuaValue.h"

using game::LuaValue;

namespace {

struct State {
    lua_State* L = luaL_newstate();
    State() { luaL_openlibs(L); }
    ~State() { lua_close(L); }
    // The value is read before the stack is emptied. Globals survive the clearing, so a test can
    // set one and look at it in several calls. If the expression fails, the error message is on
    // top and is what gets read.
    rt::Value eval(const std::string& expression) {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << lua_tostring(L, -1);
        rt::Value v = LuaValue::read(L, -1);
        lua_settop(L, 0);
        return v;
    }
};

const char* kind(const rt::Value& v) {
    if (v.isNull()) return "null";
    if (v.isBool()) return "bool";
    if (v.isInt()) return "int";
    if (v.isFloat()) return "float";
    if (v.isString()) return "string";
    if (v.isArray()) return "array";
    if (v.isRecord()) return "record";
    return "other";
}

}  // namespace

TEST(LuaValue, LuaValuesArriveAsGameValues) {
    struct Case {
        const char* lua;
        const char* kind;
        const char* text;
    };
    // The whole numbers straddle the edges of what arrives as an int: -1 and 255 do, -2 and 256
    // become floats. For lists, a largest key of 64 is accepted even with one entry, while 65 with
    // one entry is a record. Beyond that the share of filled places decides: keys 1, 3 to 99 fill
    // 50 of 99 places and make a list, and keys 1, 4 to 298 fill 100 of 298 and make a record.
    const Case cases[] = {
        {"nil", "null", "null"},
        {"true", "bool", "true"},
        {"-1", "int", "-1"},
        {"255", "int", "255"},
        {"256", "float", "256"},
        {"-2", "float", "-2"},
        {"0.5", "float", "0.5"},
        {"'text'", "string", "text"},
        {"{10, 20, 30}", "array", "[10,20,30]"},
        {"{}", "record", "{}"},
        {"{{1}, {x = 2}}", "array", "[[1],{ x : 2 }]"},
        // Whole keys from 1 make a list, its gaps null, unless it would be mostly gaps.
        {"{[0] = 'a', [1] = 'b'}", "record", ""},
        {"{[-1] = 'a'}", "record", "{ -1 : a }"},
        {"{[1] = 'a', [3] = 'c'}", "array", "[a,null,c]"},
        {"{1, nil, 3}", "array", "[1,null,3]"},
        {"{nil, nil, 'x'}", "array", "[null,null,x]"},
        {"{[64] = 'end'}", "array", ""},
        {"{[65] = 'far'}", "record", "{ 65 : far }"},
        {"(function() local t = {} for i = 1, 100, 2 do t[i] = i end return t end)()", "array", ""},
        {"(function() local t = {} for i = 1, 300, 3 do t[i] = i end return t end)()", "record", ""},
        {"{[1e9] = 'far'}", "record", "{ 1000000000 : far }"},
        {"{[1.5] = 'half'}", "record", "{ 1.5 : half }"},
        {"{a = 1, [2] = 'b'}", "record", ""},
        {"print", "null", "null"},
        {"coroutine.create(print)", "null", "null"},
    };
    State s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lua);
        rt::Value v = s.eval(c.lua);
        EXPECT_STREQ(kind(v), c.kind);
        // A case without a text is checked by its kind alone.
        if (*c.text) {
            EXPECT_EQ(v.toString(), c.text);
        }
    }
    // Key 0 rules out a list, and the number keys become text, so the entry is found under "0".
    rt::Value mixed = s.eval("{[0] = 'a', [1] = 'b'}");
    EXPECT_EQ(mixed.as<rt::Record>()->get("0").toString(), "a");
    EXPECT_EQ(mixed.as<rt::Record>()->size(), 2u);
    // A gap-filled list is as long as its largest key; half filled is the most gaps it may have.
    rt::Value farEnd = s.eval("{[64] = 'end'}");
    // Lua counts from 1 and the array from 0, so key 64 lands at index 63. In the same way the
    // null at index 1 below is the missing key 2.
    EXPECT_EQ(farEnd.as<rt::Array>()->length(), 64);
    EXPECT_EQ(farEnd.as<rt::Array>()->get(63).toString(), "end");
    rt::Value halfFilled = s.eval("(function() local t = {} for i = 1, 100, 2 do t[i] = i end return t end)()");
    EXPECT_EQ(halfFilled.as<rt::Array>()->length(), 99);
    EXPECT_TRUE(halfFilled.as<rt::Array>()->get(1).isNull());
    EXPECT_EQ(
        s.eval("(function() local t = {} for i = 1, 300, 3 do t[i] = i end return t end)()").as<rt::Record>()->size(),
        100u);
}

TEST(LuaValue, EachTableCrossesOnceAndNoneThatHoldsItself) {
    State s;
    // Sixty levels of {t, t}: 2^60 paths, 61 tables.
    rt::Value shared = s.eval("(function() local t = {} for i = 1, 60 do t = {t, t} end return t end)()");
    int depth = 0;
    // Follows the first element down and checks at each level that both elements are the same
    // object, which holds only if a table met again gives the array already made for it. The
    // innermost {} arrives as a record, so the walk stops after the 60 arrays around it.
    for (rt::Value v = shared; v.isArray(); v = v.as<rt::Array>()->get(0), ++depth)
        ASSERT_EQ(v.as<rt::Array>()->get(0).object(), v.as<rt::Array>()->get(1).object());
    EXPECT_EQ(depth, 60);

    struct Case {
        const char* lua;
        const char* error;
    };
    // The loops are closed directly, through two tables in between, and through a list entry. The
    // last case holds no loop but has 100 levels, over the limit of 64 that the 60 levels above
    // stay under.
    const Case refused[] = {
        {"(function() local t = {} t.self = t return t end)()", "holds itself"},
        {"(function() local t = {} t.a = {b = {c = t}} return t end)()", "holds itself"},
        {"(function() local t = {} t[1] = t return t end)()", "holds itself"},
        {"(function() local t = {} for i = 1, 100 do t = {t} end return t end)()", "nested more than 64 deep"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.lua);
        ASSERT_EQ(luaL_dostring(s.L, (std::string("return ") + c.lua).c_str()), 0);
        try {
            LuaValue::read(s.L, -1);
            ADD_FAILURE() << "crossed";
        } catch (const rt::Exception& e) {
            EXPECT_NE(e.value().toString().find(c.error), std::string::npos) << e.value().toString();
        }
        // The table is still on the stack after the exception, so it is removed before the next
        // case.
        lua_settop(s.L, 0);
    }
}

TEST(LuaValue, AGameValueThatHoldsItselfBecomesATableThatHoldsItself) {
    State s;
    auto list = rt::make<rt::Array>();
    list->push(rt::Value(list));
    auto record = rt::make<rt::Record>();
    record->set("a", rt::Value(list));
    record->set("b", rt::Value(list));
    record->set("me", rt::Value(record));
    LuaValue::push(s.L, rt::Value(record));
    lua_setglobal(s.L, "v");
    // Lua compares tables by identity, so this is true only if each game object became exactly one
    // table, however often it is met.
    EXPECT_EQ(s.eval("v.a == v.b and v.a[1] == v.a and v.me == v").toString(), "true");
    // Undoes both loops once the check is done, so neither object still holds itself when the test
    // lets go of it.
    list->items.clear();
    record->set("me", rt::Value());
}

TEST(LuaValue, GameValuesArriveAsLuaValues) {
    State s;
    auto record = rt::make<rt::Record>();
    record->set("name", rt::Value("bf"));
    auto map = rt::make<rt::Map>();
    map->set(rt::Value("k"), rt::Value(2));
    record->set("map", rt::Value(map));
    record->set("list", rt::Value(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(1), rt::Value(2.5)})));
    record->set("instance", rt::Value(rt::Ref<rt::Object>(rt::make<rt::Array>())));
    LuaValue::push(s.L, rt::Value(record));
    lua_setglobal(s.L, "v");
    // The pieces are "bf", the length 2, the second item 2.5 and the map's 2, which join to
    // bf22.52. The list starts at 1 on the Lua side, so index 0 is nil.
    EXPECT_EQ(s.eval("v.name .. #v.list .. v.list[2] .. v.map.k").toString(), "bf22.52");
    EXPECT_EQ(s.eval("v.list[0]").toString(), "null");
}
