// Recursion through C: library functions that call back into scripts (string.gsub with a function
// or a table, coroutines resumed inside one another, table.sort, load's reader, print,
// string.format, os.time, dofile) end in a "stack overflow" error a pcall catches, whatever mix
// of coroutines and metamethods carries them, and the script and the game go on. The wrapped
// functions still answer as the interpreter's own library does.
#include <gtest/gtest.h>

#include <alloca.h>

#include <cstring>
#include <string>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "source/scripting/LuaSandbox.h"
#include "tests/source/scripting/LuaAnswers_support.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace game::testing {

namespace {

using LuaCStackTest = LuaScriptTest;

// One recursion to try. The test pastes `body` into a function of its own, so a body may declare
// locals and must end in a `return` whose first two results are the failure and its message. pcall
// gives false for a failure and load gives nil; the test folds both into true with `not a`, so a
// body built on either needs no special case.
struct Route {
    // Names the route in the trace of a failed check, since the checks are shared by the whole
    // table.
    const char* what;
    // The body of a function whose first two results are pcall's (or load's): a failure and the
    // error.
    const char* body;
};

// Every way found for C to call back into a script recursively.
const Route kRoutes[] = {
    {"gsub with a function",
     "local function f(c) return (string.gsub(c, '.', f)) end "
     "return pcall(string.gsub, 'a', '.', f)"},
    {"gsub as a method", "local function f(c) return (c:gsub('.', f)) end return pcall(f, 'a')"},
    {"gsub with a table whose __index calls gsub",
     "local t t = setmetatable({}, {__index = function(_, k) return (string.gsub(k, '.', t)) end}) "
     "return pcall(string.gsub, 'a', '.', t)"},
    {"a gmatch iterator inside gsub's function",
     "local function f(c) for w in c:gmatch('.') do return (w:gsub('.', f)) end end return pcall(f, 'a')"},
    {"find and match through __index",
     "local t t = setmetatable({}, {__index = function(_, k) "
     "return string.find(k, '.') and string.match(k, '.') and t[k] end}) "
     "return pcall(function() return t.x end)"},
    {"find through __index in coroutines",
     "local t t = setmetatable({}, {__index = function(_, k) "
     "return coroutine.wrap(function() return k:find('.') and t[k] end)() end}) "
     "return pcall(function() return t.x end)"},
    {"coroutine.wrap", "local function f() return coroutine.wrap(f)() end return pcall(f)"},
    {"coroutine.wrap with arguments", "local function f(n) return coroutine.wrap(f)(n + 1) end return pcall(f, 0)"},
    {"coroutine.resume",
     "local function f() local ok, e = coroutine.resume(coroutine.create(f)) error(e, 0) end return pcall(f)"},
    {"coroutine.resume as a loop's generator",
     "local function f() for v in coroutine.wrap(f) do end end return pcall(f)"},
    {"pcall inside coroutines",
     "local function f() local ok, e = pcall(coroutine.wrap(f)) if ok then return e end error(e, 0) end "
     "return pcall(f)"},
    {"xpcall inside coroutines",
     "local function f() local ok, e = xpcall(coroutine.wrap(f), function(m) return m end) "
     "if ok then return e end error(e, 0) end return pcall(f)"},
    {"pcall of resume inside coroutines",
     "local function f() local ok, a, b = pcall(coroutine.resume, coroutine.create(f)) "
     "error(ok and b or a, 0) end return pcall(f)"},
    {"__tostring resuming coroutines",
     "local x = setmetatable({}, {__tostring = function(x) "
     "return coroutine.wrap(function() return tostring(x) end)() end}) return pcall(tostring, x)"},
    {"__index resuming coroutines",
     "local t t = setmetatable({}, {__index = function(_, k) "
     "return coroutine.wrap(function() return t[k] end)() end}) return pcall(function() return t.x end)"},
    {"__newindex resuming coroutines",
     "local t t = setmetatable({}, {__newindex = function(_, k, v) "
     "coroutine.wrap(function() t[k] = v end)() end}) return pcall(function() t.x = 1 end)"},
    {"__call resuming coroutines",
     "local t t = setmetatable({}, {__call = function(self) "
     "return coroutine.wrap(function() return self() end)() end}) return pcall(t)"},
    {"__eq resuming coroutines",
     "local mt = {} mt.__eq = function(a, b) return coroutine.wrap(function() return a == b end)() end "
     "local a, b = setmetatable({}, mt), setmetatable({}, mt) return pcall(function() return a == b end)"},
    {"__lt resuming coroutines",
     "local mt = {} mt.__lt = function(a, b) return coroutine.wrap(function() return a < b end)() end "
     "local a, b = setmetatable({}, mt), setmetatable({}, mt) return pcall(function() return a < b end)"},
    {"__le resuming coroutines",
     "local mt = {} mt.__le = function(a, b) return coroutine.wrap(function() return a <= b end)() end "
     "local a, b = setmetatable({}, mt), setmetatable({}, mt) return pcall(function() return a <= b end)"},
    {"__concat resuming coroutines",
     "local mt = {} mt.__concat = function(a, b) return coroutine.wrap(function() return a .. b end)() end "
     "local a = setmetatable({}, mt) return pcall(function() return a .. 'x' end)"},
    {"table.sort's comparator",
     "local function f(a, b) table.sort({2, 1}, f) return false end return pcall(table.sort, {2, 1}, f)"},
    {"table.sort's comparator resuming coroutines",
     "local function f(a, b) return coroutine.wrap(function() table.sort({2, 1}, f) return false end)() end "
     "return pcall(table.sort, {2, 1}, f)"},
    {"table.sort through __lt resuming coroutines",
     "local mt = {} mt.__lt = function(a, b) "
     "return coroutine.wrap(function() table.sort({setmetatable({}, mt), setmetatable({}, mt)}) end)() end "
     "return pcall(table.sort, {setmetatable({}, mt), setmetatable({}, mt)})"},
    {"table.foreach", "local function f() table.foreach({1}, f) end return pcall(f)"},
    {"table.foreachi resuming coroutines",
     "local function f() table.foreachi({1}, function() coroutine.wrap(f)() end) end return pcall(f)"},
    {"load's reader", "local function r() local f, e = load(r) if not f then error(e, 0) end end return load(r)"},
    {"load's reader deep inside a chunk",
     "local function make() local n = 0 return function() n = n + 1 if n <= 150 then return '(' end "
     "local f, e = load(make()) if not f then error(e, 0) end end end return load(make())"},
    {"print through __tostring",
     "local x x = setmetatable({}, {__tostring = function() print(x) return '' end}) return pcall(print, x)"},
    {"print through the script's own tostring", "tostring = function(v) print(v) return '' end return pcall(print, 1)"},
    {"string.format's %s through __tostring",
     "local x x = setmetatable({}, {__tostring = function() return string.format('%s', x) end}) "
     "return pcall(string.format, '%s', x)"},
    {"os.time through __index",
     "local t t = setmetatable({}, {__index = function() return os.time(t) end}) return pcall(os.time, t)"},
    {"dofile of a script that runs itself", "return pcall(dofile, 'mods/scripts/again.lua')"},
    {"gsub, sort and coroutines in turn",
     "local function f() return (string.gsub('a', '.', function() "
     "table.sort({2, 1}, function() return coroutine.wrap(f)() end) end)) end return pcall(f)"},
    {"a coroutine resumed from inside a coroutine's __index, by gsub",
     "local t t = setmetatable({}, {__index = function(_, k) "
     "return (coroutine.wrap(function() return (k:gsub('.', t)) end)()) end}) "
     "return pcall(function() return t.x end)"},
};

}  // namespace

// Takes each route through a script of its own: `deep` runs the recursion and keeps the outcome in
// globals, the C++ side reads them back, then `again` uses the same state once more before it is
// stopped. A route added to the table needs no further code here unless it relies on a file.
TEST_F(LuaCStackTest, EveryRecursionThroughCEndsInACaughtStackOverflow) {
    // The script behind the dofile route: it does nothing but run itself by the path the route
    // names, so the two paths must stay the same.
    writeFile("mods/scripts/again.lua", "return dofile('mods/scripts/again.lua')\n");
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.what);
        // The lines belong to the play state, which outlives the single script. Cleared here,
        // whatever an earlier route reported is not counted against this one.
        state->debugLines.clear();
        // The body sits in its own function so that its `return` leaves only that function; `deep`
        // then still gets to set `failed`, `message` and `after`. In `again`, f calls itself
        // through gsub until n is 20, where it gives back 'a' unchanged; each gsub above puts that
        // 'a' in place of its own, so the coroutine returns 'a' and `nested` becomes 'a' .. 20.
        auto script = load("deep", std::string("function onCreate() luaDebugMode = true end\n") +
                                       "function deep() local a, b = (function() " + route.body +
                                       " end)() failed, message = not a, b after = 'went on' end\n"
                                       // What is left of the state still works, deep calls included.
                                       "function again() local n = 0 local function f(c) n = n + 1 "
                                       "if n < 20 then return (c:gsub('.', f)) end return c end "
                                       "collectgarbage() nested = (coroutine.wrap(function() "
                                       "return f('a') end)()) .. n end\n");
        script->call("deep", rt::make<rt::Array>());
        // The reads of globals that follow need an open state, so the test ends here if the script
        // lost its own during the overflow.
        ASSERT_NE(script->lua, nullptr);
        EXPECT_EQ(global(*script, "failed"), rt::Value(true));
        // Searched for and not compared whole, because the routes pass the message up in different
        // ways and the text around it, such as a position, may differ.
        EXPECT_NE(global(*script, "message").toString().find("stack overflow"), std::string::npos)
            << global(*script, "message").toString();
        // Set after the failed recursion in the same statement list, so it shows that the function
        // carried on past the caught error and did not merely record it.
        EXPECT_EQ(global(*script, "after").toString(), "went on");
        // Back at zero, each level taken on the way down was given back, although the error left
        // those calls without a normal return.
        EXPECT_EQ(LuaSandbox::callDepth(), 0);
        // The script's own pcall caught the error, so nothing should have reached the debug
        // output. A line found there fails the test with its own text, which tells more than a
        // count would.
        for (const std::string& line : state->debugLines) ADD_FAILURE() << line;
        script->call("again", rt::make<rt::Array>());
        // 'a' from the innermost call and the 20 calls counted, joined. A state that still refused
        // nested calls could not get n to 20.
        EXPECT_EQ(global(*script, "nested").toString(), "a20");
        // Stopped inside the loop, so the state that went through the overflow is also closed
        // here, before the next route loads its script.
        script->stop();
    }
}

namespace {

// Test functions that call their first argument (with itself) from C, one level of the depth each:
// one with a thin frame, so the depth bound comes first, one that takes 16 KiB of the C stack a
// level, so the stack bound does.
int nestThin(lua_State* L) {
    // Holds one level for as long as this function is active. It has to be made before lua_call,
    // so that the level is already counted when the callback runs and nests further.
    LuaSandbox::Nested nested(L);
    // Pushed twice: the lower copy is the function to call, the upper one its single argument. The
    // script's function gets itself as `self` this way and can hand itself to the next level.
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 1);
    // An unprotected call: an error from a deeper level passes through this one and goes on up to
    // the pcall at the bottom of the script's recursion.
    lua_call(L, 1, 0);
    return 0;
}

// Sixty-four of these make up the 1 MiB bound (1048576 / 16384 = 64), far fewer than the 200
// levels of the depth bound.
constexpr size_t kThickFrame = size_t(16) << 10;

// The same call as nestThin with a large frame. The pad lasts until the function returns, so the
// pads of the nested levels stand on the C stack together and add up.
int nestThick(lua_State* L) {
    // Taken before the level is, so the pad already lies on the stack when Nested is constructed.
    void* pad = alloca(kThickFrame);
    std::memset(pad, 0, kThickFrame);
    // An empty instruction that claims to read the pad. Without it an optimizing compiler may drop
    // the memset, and with it the pad, as having no effect; the frame would then be thin and the
    // stack bound would no longer come first.
    asm volatile("" : : "r"(pad) : "memory");
    LuaSandbox::Nested nested(L);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    return 0;
}

// The levels held where a script's callback runs.
int callDepthHere(lua_State* L) {
    // Read while the caller's levels are still held. Asking from C++ after the script has returned
    // would only give zero.
    lua_pushinteger(L, LuaSandbox::callDepth());
    return 1;
}

// Has to run after the script is loaded, as it needs an open state, and before the call into a
// script function that uses these names.
void giveNestingFunctions(TavrinLua& script) {
    // The first entry spells out its type because the element type of the list is deduced from it;
    // the two plain braces after it are then converted to that pair.
    for (auto [name, function] : {std::pair<const char*, lua_CFunction>{"nestThin", nestThin},
                                  {"nestThick", nestThick},
                                  {"callDepthHere", callDepthHere}}) {
        lua_pushcfunction(script.lua, function);
        LuaSandbox::setGlobal(script.lua, name);
    }
}

}  // namespace

// Each bound stops the nesting where it says: thin levels at exactly kMaxCallDepth (200), thick
// ones once they have taken kMaxCallStackBytes (1 MiB) of the C stack, well before 200.
TEST_F(LuaCStackTest, NestingStopsAtTheDepthBoundOrTheStackBoundWhicheverComesFirst) {
    // The expected level counts below are worked out from these two values. If a bound is changed
    // on purpose, the test stops here first, and the numbers in the cases have to be worked out
    // again.
    ASSERT_EQ(LuaSandbox::kMaxCallDepth, 200);
    ASSERT_EQ(LuaSandbox::kMaxCallStackBytes, size_t(1) << 20);
    // `levels` goes up on entry to f, before the next nested call. With nestThin, pcall's call
    // takes level 1 and f sets `levels` to 1; the call holding level 200 sets it to 200, and the
    // attempt at level 201 is refused before f runs again. `nest` resets the count, so the cases
    // don't add up.
    auto script = load("nest",
                       "function onCreate() luaDebugMode = true end\n"
                       "function nest(how) levels = 0 local function f(self) levels = levels + 1 "
                       "_G[how](self) end ok, message = pcall(_G[how], f) end\n");
    giveNestingFunctions(*script);
    struct Case {
        const char* how;
        // Both ends are included. For nestThick the upper end is 1048576 / 16384 = 64, what the
        // pads alone would allow. The lower end of 32 allows 32 KiB a level, which leaves up to 16
        // KiB beside the pad for the frames of the interpreter and the wrapper.
        int atLeast, atMost;  // the levels reached
    } cases[] = {
        {"nestThin", 200, 200},
        // 1 MiB in frames of a little more than 16 KiB: fewer than 64 levels.
        {"nestThick", 32, int((size_t(1) << 20) / kThickFrame)},
    };
    // Both cases run in the same script, so the second one also starts from a state that has just
    // been through an overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        script->call("nest", rt::newArray({rt::Value(std::string(c.how))}));
        EXPECT_EQ(global(*script, "ok"), rt::Value(false));
        EXPECT_NE(global(*script, "message").toString().find("stack overflow"), std::string::npos)
            << global(*script, "message").toString();
        EXPECT_GE(global(*script, "levels").asInt(), c.atLeast);
        // For thin levels this and the check above meet at 200, so one level too many fails as
        // surely as one too few.
        EXPECT_LE(global(*script, "levels").asInt(), c.atMost);
        EXPECT_EQ(LuaSandbox::callDepth(), 0);
    }
}

// Every library function that calls back into scripts from C holds a level while it does.
TEST_F(LuaCStackTest, EachFunctionThatCallsBackHoldsALevelOfTheDepth) {
    // `look` clears `seen` before it runs the code. If a callback were not run, the value would be
    // nil and the case would fail; without the clearing, the gsub case could pass on the 1 left
    // behind by a table.sort case. The assert turns a mistyped snippet into an error instead of a
    // call on nil.
    auto script = load("levels",
                       "function onCreate() luaDebugMode = true end\n"
                       "function look(code) seen = nil assert(loadstring(code))() end\n");
    giveNestingFunctions(*script);
    struct Case {
        const char* what;
        // It is compiled with loadstring, so it sees globals only: `seen` and callDepthHere both
        // have to be global.
        const char* code;  // sets `seen` from inside the callback
        // The levels expected while the callback runs. The nested sort gives 2 because the outer
        // sort still holds its level during the inner one. The plain call is the baseline: 0 there
        // shows that neither the call from C++ nor the loaded chunk adds a level, so the 1 of the
        // other cases belongs to the library function alone.
        int depth;
    } cases[] = {
        {"table.sort's comparator", "table.sort({2, 1}, function() seen = callDepthHere() return false end)", 1},
        {"table.sort inside table.sort",
         "table.sort({2, 1}, function() table.sort({2, 1}, function() seen = callDepthHere() return false end) "
         "return false end)",
         2},
        {"table.sort's __lt",
         "local mt = {__lt = function() seen = callDepthHere() return false end} "
         "table.sort({setmetatable({}, mt), setmetatable({}, mt)})",
         1},
        {"string.gsub's function", "string.gsub('a', '.', function() seen = callDepthHere() end)", 1},
        {"table.foreach", "table.foreach({1}, function() seen = callDepthHere() end)", 1},
        {"coroutine.wrap", "coroutine.wrap(function() seen = callDepthHere() end)()", 1},
        {"a plain Lua call", "(function() seen = callDepthHere() end)()", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script->call("look", rt::newArray({rt::Value(std::string(c.code))}));
        EXPECT_EQ(global(*script, "seen"), rt::Value(c.depth));
    }
}

// An error that unwinds through the counted calls gives their levels back, however it is caught:
// else a script could use up the depth once and every later deep call would fail.
TEST_F(LuaCStackTest, ErrorsThroughNestedCallsGiveTheirLevelsBack) {
    // `thrower` goes down by depth % 3: 150 through gsub, 149 through table.sort, 148 through a
    // coroutine, and so on to 0, one level each, which fits under 200. The loop raises 150 errors
    // from that depth (50 rounds of three kinds). If each error lost just one level, 150 would be
    // gone afterwards, and the final 'none' run, which needs 150 more, would pass the bound and
    // fail.
    auto script = run(R"(
        local function thrower(depth, how)
            if depth == 0 then
                if how == 'error' then error('deep') end
                if how == 'type' then return nil + 1 end
                if how == 'overflow' then local function r() return (string.gsub('a', '.', r)) end return r() end
                return 'none'
            end
            if depth % 3 == 0 then return (string.gsub('a', '.', function() return thrower(depth - 1, how) end)) end
            if depth % 3 == 1 then return coroutine.wrap(function() return thrower(depth - 1, how) end)() end
            local out
            table.sort({2, 1}, function() out = thrower(depth - 1, how) return false end)
            return out
        end
        results = {}
        for i = 1, 50 do
            for _, how in ipairs({'error', 'type', 'overflow'}) do
                local ok = pcall(thrower, 150, how)
                if ok then results[#results + 1] = how end
            end
        end
        passed = table.concat(results, ',')
        deepestOk, deepest = pcall(thrower, 150, 'none')
        resumed, insideOk, insideMessage = coroutine.resume(coroutine.create(function()
            return pcall(thrower, 100, 'overflow')
        end))
    )");
    ASSERT_NE(script->lua, nullptr);
    // Collects the kinds whose pcall succeeded, so an empty text means that no round got through
    // without its error.
    EXPECT_EQ(global(*script, "passed").toString(), "");
    EXPECT_EQ(global(*script, "deepestOk"), rt::Value(true));
    // The word from the bottom came up through 150 calls: gsub puts it in place of its 'a', the
    // coroutine returns it and the sort hands it over in `out`. So the results survive the nesting
    // too, not only the count.
    EXPECT_EQ(global(*script, "deepest").toString(), "none");
    // The resume succeeds although an overflow happened, because the pcall inside the coroutine
    // caught it and the body then returned normally. The failure shows in `insideOk`, the second
    // result.
    EXPECT_EQ(global(*script, "resumed"), rt::Value(true));
    EXPECT_EQ(global(*script, "insideOk"), rt::Value(false));
    EXPECT_NE(global(*script, "insideMessage").toString().find("stack overflow"), std::string::npos);
    EXPECT_EQ(LuaSandbox::callDepth(), 0);
}

// Coroutines left behind by an overflow, dead or suspended deep inside, are collected and the
// state closes cleanly.
TEST_F(LuaCStackTest, CoroutinesLeftByAnOverflowAreCleanedUp) {
    // Each coroutine is resumed twice: the first time it stops at its yield, the second time it
    // calls f, which makes the next one inside it. `held` keeps them reachable after the error has
    // passed through; setting it to nil lets the collections free them while the state is still in
    // use, and `after` then shows that a new coroutine runs.
    auto script = run(R"(
        held = {}
        local function f()
            local co = coroutine.create(function()
                coroutine.yield()
                return f()
            end)
            held[#held + 1] = co
            coroutine.resume(co)
            local ok, e = coroutine.resume(co)
            error(e, 0)
        end
        ok, message = pcall(f)
        states = {}
        for i, co in ipairs(held) do states[coroutine.status(co)] = (states[coroutine.status(co)] or 0) + 1 end
        count = #held
        held = nil
        collectgarbage()
        collectgarbage()
        after = coroutine.wrap(function() return 'fine' end)()
    )");
    ASSERT_NE(script->lua, nullptr);
    EXPECT_EQ(global(*script, "ok"), rt::Value(false));
    EXPECT_NE(global(*script, "message").toString().find("stack overflow"), std::string::npos);
    EXPECT_EQ(global(*script, "after").toString(), "fine");
    // Each step down adds one coroutine to `held`, so this shows that the error came from real
    // nesting and not from the first few resumes. The bound is loose because the exact number
    // depends on which limit is met first.
    EXPECT_GT(global(*script, "count").asInt(), 10);
    EXPECT_EQ(LuaSandbox::callDepth(), 0);
    // Closes the state after the collections, with the levels already back at zero; a cleared
    // pointer is the sign that the close went through.
    script->stop();
    EXPECT_EQ(script->lua, nullptr);
}

namespace {

// What results read as: type and value of each, texts quoted.
constexpr const char* kShowAnswers = R"(
function showAnswers(...)
    local out = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[i] = type(v) .. ':' .. (type(v) == 'string' and string.format('%q', v) or
                                    (type(v) == 'number' or type(v) == 'boolean') and tostring(v) or '')
    end
    return table.concat(out, ' ')
end
)";

// Fixes the shower, so a case is just a list of expressions. `1, nil, 'x'` reads as `ok number:1
// nil: string:"x"`: the type keeps 1 apart from '1', and nils at the end are still counted. Tables
// and functions show their type alone, since their addresses would differ between the two states.
std::string answerOf(lua_State* L, const std::string& expressions) {
    return luatest::answerOf(L, "showAnswers", expressions);
}

// The interpreter's own library next to a script's state.
class LuaWrappedLibraryTest : public ::testing::Test {
protected:
    // Makes the two states anew for each test. Both get the same helper as a global, because the
    // chunk that answerOf builds calls it by name in whichever state it runs.
    void SetUp() override {
        library = luaL_newstate();
        luaL_openlibs(library);
        script = LuaSandbox::newState();
        ASSERT_NE(script, nullptr);
        for (lua_State* L : {library, script}) {
            ASSERT_EQ(luaL_loadbuffer(L, kShowAnswers, std::strlen(kShowAnswers), "=helpers"), 0);
            // Running the chunk is what defines the function; loading it only compiles it. It
            // takes and leaves no values, so both stacks are as they were.
            ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
        }
    }
    void TearDown() override {
        lua_close(library);
        // The counterpart of LuaSandbox::newState. The other state came from luaL_newstate and is
        // closed with lua_close, so the two calls can't be swapped.
        LuaSandbox::close(script);
    }

    // Raw pointers owned by the fixture: made in SetUp, closed in TearDown.
    lua_State* library = nullptr;
    lua_State* script = nullptr;
};

// Each differs from the library's own answer only if our wrapper is wrong.
const char* const kWrappedCases[] = {
    // coroutine.wrap: values both ways, yields, errors of the body and of the wrapper
    "coroutine.wrap(function(...) return select('#', ...), ... end)(1, nil, 3)",
    "(function() local f = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end) "
    "return f(1), f(5) end)()",
    "(function() local s = '' for v in coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) "
    "do s = s .. v end return s end)()",
    "coroutine.wrap(function() local g = coroutine.wrap(function() coroutine.yield(1) coroutine.yield(2) end) "
    "return g(), g() end)()",
    "pcall(coroutine.wrap(function() error('x') end))",
    "pcall(coroutine.wrap(function() error('x', 0) end))",
    "pcall(coroutine.wrap(function() error({}) end))",
    "pcall(coroutine.wrap(function() error() end))",
    "pcall(coroutine.wrap(function() return nil + 1 end))",
    "(function() local f = coroutine.wrap(function() end) f() return pcall(f) end)()",
    "(function() local f f = coroutine.wrap(function() return f() end) return pcall(f) end)()",
    "(function() local outer outer = coroutine.wrap(function() "
    "return coroutine.wrap(function() return outer() end)() end) return pcall(outer) end)()",
    "(function() local f = coroutine.wrap(function() error('x') end) pcall(f) return pcall(f) end)()",
    "pcall(coroutine.wrap, 1)",
    "pcall(coroutine.wrap)",
    "pcall(function() return coroutine.wrap(1) end)",
    "coroutine.wrap(function() return coroutine.isyieldable(), type(coroutine.running()) end)()",
    "coroutine.wrap(function() return coroutine.status(coroutine.running()) end)()",
    "pcall(coroutine.wrap(function() table.sort({1, 2}, function() coroutine.yield() end) end))",
    "select('#', coroutine.wrap(function() end)())",
    // coroutine.resume
    "coroutine.resume(coroutine.create(function(...) return ... end), 1, nil, 3)",
    "coroutine.resume(coroutine.create(function() error('x') end))",
    "coroutine.resume(coroutine.create(function() error({}) end))",
    "(function() local co = coroutine.create(function() end) coroutine.resume(co) return coroutine.resume(co) end)()",
    "(function() local co co = coroutine.create(function() return coroutine.resume(co) end) "
    "return coroutine.resume(co) end)()",
    "(function() local co = coroutine.create(function(a) local b = coroutine.yield(a) return b end) "
    "return select(2, coroutine.resume(co, 1)), select(2, coroutine.resume(co, 2)), coroutine.status(co) end)()",
    "pcall(coroutine.resume, 1)",
    "pcall(coroutine.resume)",
    "pcall(function() return coroutine.resume({}) end)",
    "pcall(function() return coroutine.resume(coroutine.running()) end)",
    // string.format: %s through __tostring and the library's own errors, named and placed
    "string.format('%s|%5s|%-3s|%%|%d', setmetatable({}, {__tostring = function() return 'T' end}), 'ab', 'c', 7)",
    "string.format('%s %s %s', 1, true, nil)",
    "string.format('%q', 'a\\n\\0b')",
    "string.format('%5.2f|%x|%c', 3.14159, 255, 65)",
    "string.format('%s', io.stdout):sub(1, 4)",
    "string.format('%%s %s', 'x')",
    "string.format('no directives', 1, 2)",
    "pcall(string.format, '%d', 'x')",
    "pcall(function() return string.format('%d', 'x') end)",
    "pcall(function() return ('%d'):format('x') end)",
    "pcall(function() return ('%d %d'):format(1, 'x') end)",
    "pcall(function() return string.format('%y', 1) end)",
    "pcall(function() return string.format('%s') end)",
    "pcall(function() return string.format() end)",
    "pcall(function() return string.format({}) end)",
    "pcall(function() return string.format('%d', setmetatable({}, {__tostring = function() return '1' end})) end)",
    "pcall(function() return string.format('%s', setmetatable({}, {__tostring = function() error('in') end})) end)",
    // the text functions charged by what they give back: their errors named as the library's own
    "pcall(function() return string.sub() end)",
    "pcall(function() return ('x'):sub({}) end)",
    "pcall(function() return string.byte('a', {}) end)",
    "pcall(function() return string.char(-1) end)",
    "pcall(function() return string.lower() end)",
    "pcall(function() return string.upper({}) end)",
    "pcall(function() return string.reverse() end)",
    "pcall(function() return string.rep() end)",
    "pcall(function() return table.concat({{}}) end)",
    "pcall(function() return table.concat() end)",
    "string.sub('hello', 2, -2), string.byte('ab', 1, 2), string.char(104, 105), ('Ab'):lower(), ('Ab'):upper()",
    // os.time: a plain table, one through __index, the library's own errors
    "os.time({year = 2020, month = 1, day = 1, hour = 12})",
    "os.time({year = 2020, month = 1, day = 1, hour = 12, min = 30, sec = 15, isdst = false})",
    "os.time(setmetatable({}, {__index = {year = 2020, month = 1, day = 1, hour = 12}}))",
    "pcall(function() return os.time({year = 2020}) end)",
    "pcall(function() return os.time({year = 2020, month = 'x', day = 1}) end)",
    "pcall(function() return os.time('x') end)",
    "pcall(os.time, 'x')",
    "type(os.time()), type(os.time(nil))",
    "pcall(function() return os.time(setmetatable({}, {__index = function() error('in') end})) end)",
    // print's own error and errors from the values it writes
    "pcall(function() local old = tostring tostring = function() return nil end "
    "local r = {pcall(print, 1)} tostring = old return unpack(r) end)",
    "pcall(print, setmetatable({}, {__tostring = function() error('in') end}))",
    // table.sort and foreach: answers through the counted calls
    "(function() local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return unpack(t) end)()",
    "(function() local s = 0 table.foreach({1, 2, 3}, function(k, v) s = s + v end) return s end)()",
    "table.foreachi({5, 6}, function(i, v) if i == 2 then return v end end)",
    "pcall(table.sort, {1, 2}, function() error('in') end)",
    // load with a reader
    "(function() local parts = {'return ', '1 ', '+ 2'} local i = 0 "
    "return load(function() i = i + 1 return parts[i] end)() end)()",
    "load(function() error('in reader') end)",
    "load(function() return {} end)",
    "(function() local n = 0 return load(function() n = n + 1 if n == 1 then return 12 end end) end)()",
    "(function() local n = 0 return load(function() n = n + 1 if n == 1 then return 'return 5' end end) end)()()",
};

// The expected text is not written down but asked from the plain library in the same run, so it
// follows the interpreter the tests are built with, and os.time's answers follow the machine's
// time zone on both sides. For example, `pcall(coroutine.wrap(function() error('x', 0) end))` has
// to read `ok boolean:false string:"x"` in both.
TEST_F(LuaWrappedLibraryTest, TheCountedFunctionsAnswerAsTheLibrarysOwn) {
    for (const char* c : kWrappedCases) {
        SCOPED_TRACE(c);
        std::string ours;
        {
            // Lives only inside these braces: it covers the run in the script's state and is gone
            // before the plain library is asked.
            LuaSandbox::Capped capped(script, true);
            ours = answerOf(script, c);
        }
        // Compares whole texts, so the wording of an error counts, and its position too: both
        // chunks carry the same name, and a wrapper that blamed another function or place would
        // show up here.
        EXPECT_EQ(ours, answerOf(library, c));
        // Checked per case, as many of them leave a wrapped function through an error; a lost
        // level is then pinned to the expression that lost it.
        EXPECT_EQ(LuaSandbox::callDepth(), 0);
    }
}

}  // namespace

}  // namespace game::testing
