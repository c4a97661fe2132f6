// The scripts' pattern functions: the same answers and error texts as the interpreter's own
// string library, case by case, and bounded work and depth where the library's would hold the
// game for ever.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "source/scripting/LuaPattern.h"
#include "source/scripting/LuaSandbox.h"
#include "tests/source/scripting/LuaAnswers_support.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace game::testing {

namespace {

// What each case's results read as: type and value of each, texts quoted (zero bytes and all),
// and gmatch's iterations one after the other.
constexpr const char* kShowResults = R"(
function show(...)
    local out = {}
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out[i] = type(v) .. ':' .. (type(v) == 'string' and string.format('%q', v) or tostring(v))
    end
    return table.concat(out, ' ')
end
function each(f, s, c)
    local out = {}
    for i = 1, 50 do
        local line = show(f(s, c))
        if line == '' or line:sub(1, 4) == 'nil:' then break end
        out[#out + 1] = line
    end
    return table.concat(out, ' | ')
end
-- The fewest items that make the pattern too deep (or otherwise refused) for a long subject.
function depthEdge(head, item, tail)
    local subject = ('a'):rep(500)
    for k = 1, 300 do
        if not pcall(string.find, subject, head .. item:rep(k) .. tail) then return k end
    end
    return 'none'
end
)";

// Evaluates a comma-separated list of Lua expressions in L and hands all their results to the
// global `show`, so loadHelpers must have run on that state first. A call that goes through
// answers "ok " and then the text `show` makes; one that raises answers "error " and then the
// message. `('hello world'):find('o')`, for instance, reads "ok number:5 number:5".
std::string runCase(lua_State* L, const std::string& expressions) {
    return luatest::answerOf(L, "show", expressions);
}

// Defines `show`, `each` and `depthEdge` as globals of L. They look up `string` when they are
// called, so the same helper text exercises whichever pattern functions the given state has. The
// function returns void because gtest's ASSERT macros leave their function with a plain return.
void loadHelpers(lua_State* L) {
    // The leading "=" makes Lua use the rest of the name as it stands in messages, so an error
    // raised in a helper reads the same in both states. This step only compiles the text.
    ASSERT_EQ(luaL_loadbuffer(L, kShowResults, std::strlen(kShowResults), "=helpers"), 0);
    // Running the compiled chunk is what creates the global functions; it takes no arguments and
    // leaves no results on the stack.
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
}

// The interpreter's own library next to a script's state with ours.
class LuaPatternTest : public ::testing::Test {
protected:
    // Builds two states that share nothing: one with Lua's standard libraries as they come, one
    // made by the sandbox. Both get the same helpers, so a difference between two answers comes
    // from the functions under test and not from how results are printed.
    void SetUp() override {
        library = luaL_newstate();
        luaL_openlibs(library);
        loadHelpers(library);
        script = LuaSandbox::newState();
        // A fatal check, because loadHelpers would otherwise use a null state.
        ASSERT_NE(script, nullptr);
        loadHelpers(script);
    }
    // Each state is closed by the counterpart of what opened it: lua_close for the plain one,
    // LuaSandbox::close for the sandbox's.
    void TearDown() override {
        lua_close(library);
        LuaSandbox::close(script);
    }
    // Returns the library's answer and writes the sandbox's to `ours`. The two runs are separate
    // evaluations, so a case has to build its own subject and tables and must not count on what
    // the other state did.
    std::string runBoth(const std::string& expressions, std::string& ours) {
        {
            // The cap covers our run alone, and the inner braces end it before the library's turn.
            // Each case thus starts with a count of its own, and work done by earlier cases in the
            // same state doesn't add up.
            LuaSandbox::Capped capped(script, true);
            ours = runCase(script, expressions);
        }
        // No bound applies here, so a case that backtracks without end would hang the test: such
        // patterns belong in the bounds tests below, which never run the library.
        return runCase(library, expressions);
    }

    // The reference: what it answers is taken as right.
    lua_State* library = nullptr;
    // The state under test. gtest makes a new fixture for each test, so both states are fresh per
    // test, but the cases within one test share them.
    lua_State* script = nullptr;
};

// Each differs from the library's own answer only if ours is wrong.
const char* const kCases[] = {
    // find: plain texts, init (negative, zero, past the end, fractions, texts, out of range)
    "('hello world'):find('o')",
    "('hello world'):find('o', 6)",
    "('hello world'):find('o', -3)",
    "('hello world'):find('l', -100)",
    "('hello'):find('', 0)",
    "('hello'):find('', 10)",
    "('hello'):find('', 10, true)",
    "('hello'):find('l', 3.7)",
    "('abcdef'):find('', -2.7)",
    "('hello'):find('l', '4')",
    "('abc'):find('a', 2^32 + 2)",
    "('abc'):find('a.', 2^31)",
    "('abc'):find('b', 0/0)",
    "('abc'):find('b', nil)",
    "('a.b'):find('.', 1, true)",
    "('a.b'):find('.', 2, 1)",
    "('a+b'):find('+', 1, true)",
    "('a(b'):find('(', 1, true)",
    "('abc'):find('', 1, true)",
    "('abc'):find('abcd')",
    "('abc'):find('b)')",
    "('aaa'):find('aaaa', 1, true)",
    "string.find(12345, 34)",
    "string.find(12345, '%d+', 2)",
    "('xa\\0b'):find('a\\0b')",
    "('xa\\0b'):find('a\\0b.')",
    "('xa\\0b'):find('a%z')",
    "('xa\\0b'):find('[%z]')",
    "('xa\\0b'):find('%Z+')",
    // find returns its captures after the positions
    "('key = value'):find('(%w+)%s*=%s*(%w+)')",
    "('hello'):find('()ll()')",
    "('hello'):find('^h')",
    "('hello'):find('^e')",
    "('hello'):find('^e', 2)",
    "('hello'):find('o$')",
    "('hello'):find('l$')",
    "('a$b'):find('$b')",
    "('a^b'):find('a^')",
    "('hello'):find('$')",
    "('hello'):find('^$')",
    "(''):find('^$')",
    // classes, their complements, and bytes past ASCII
    "('  Ab1_;\\t\\n\\127\\200z'):gsub('%a', '<%0>')",
    "('  Ab1_;\\t\\n\\127\\200z'):gsub('%A', '.')",
    "('x\\0y\\1\\31 \\127\\128'):gsub('%c', '#')",
    "('09afAFgG'):gsub('%x', '#')",
    "('09afAFgG'):gsub('%X', '#')",
    "('aB3 !~'):gsub('%l', '#')",
    "('aB3 !~'):gsub('%u', '#')",
    "('aB3 !~'):gsub('%w', '#')",
    "('aB3 !~'):gsub('%W', '#')",
    "('a!\"#/:@[`{~\\127'):gsub('%p', '#')",
    "('a b\\tc\\nd\\ve\\ff\\rg'):gsub('%s', '#')",
    "('a b\\tc\\nd'):gsub('%S', '#')",
    "('a1b22c333'):gsub('%d', '#')",
    "('a1b22c333'):gsub('%D', '#')",
    "('\\200\\255\\1'):gsub('.', '#')",
    "('g'):find('%g')",
    "('  xy z'):match('%g+')",
    "('  xy z'):match('%G+')",
    "('a b\tc~\127\128\255!\0 \31'):gsub('%g', '#')",
    "('a b\tc~\127\128\255!\0 \31'):gsub('%G', '#')",
    "('a b\tc~\127\200!'):gsub('[%g]', '#')",
    "('a b\tc~\127\200!'):gsub('[^%g]', '#')",
    "('a b\tc~\127\200!'):gsub('[%G]', '#')",
    "('a b\tc~\127\200!'):gsub('[%g%s]', '#')",
    "(' x y '):gsub('%f[%g]', '|')",
    "(' x y '):gsub('%f[%G]', '|')",
    "('a.b%c'):gsub('%.', '!')",
    "('a.b%c'):gsub('%%', '!')",
    // sets
    "('abc-xyz'):gsub('[a-c]', '#')",
    "('abc-xyz'):gsub('[^a-c]', '#')",
    "('abc-xyz'):gsub('[a-]', '#')",
    "('abc-xyz'):gsub('[-a]', '#')",
    "('a]b]'):gsub('[]]', '#')",
    "('a]b]'):gsub('[^]]', '#')",
    "('a^b'):gsub('[b^]', '#')",
    "('a1 B2'):gsub('[%d%u]', '#')",
    "('a1 B2'):gsub('[^%d%s]', '#')",
    "('a%b]'):gsub('[%%%]]', '#')",
    "('azAZ\\200'):gsub('[\\128-\\255]', '#')",
    "('z-a'):gsub('[z-a]', '#')",
    // quantifiers: greedy, lazy, optional, one or more; empty matches
    "('aaab'):match('a*')",
    "('aaab'):match('a-b')",
    "('aaab'):match('a-')",
    "('aaab'):match('a+')",
    "('baaa'):match('a+')",
    "('aaab'):match('a?a?b')",
    "('xaaab'):match('a*b')",
    "('<a><b>'):match('<(.-)>')",
    "('<a><b>'):match('<(.*)>')",
    "('abc'):match('[a-c]+$')",
    "('hello world'):match('^(%w+)')",
    "('  trim me  '):match('^%s*(.-)%s*$')",
    "('abc'):match('.-$')",
    "('abc'):match('b*')",
    "('ab'):match('a?b?c?')",
    "('x*'):match('x%*')",
    "('a-b'):match('a%-b')",
    // captures: nested, positions, back references
    "('date: 2024-05-06'):match('(%d+)-(%d+)-(%d+)')",
    "('abcd'):match('((a)(b)(c(d)))')",
    "('hello'):match('()')",
    "('hello'):match('h()e()')",
    "('hello'):match('(h)()(e)')",
    "('say \"hi\" now'):match('([\"\\'])(.-)%1')",
    "('abab'):match('(ab)%1')",
    "('abac'):match('(ab)%1')",
    "('aa'):find('()%1')",
    "('xyyz'):find('(y)%1')",
    "('aaa'):match('(a*)%1')",
    // %b and %f
    "('x(a(b)c)y'):match('%b()')",
    "('x(a(b)cy'):match('%b()')",
    "('x[[a]]y'):gsub('%b[]', 'B')",
    "('if a then b end end'):match('%bie')",
    "('aXbXc'):match('%bXX')",
    "('THE (quick) fox'):find('%f[%a]%a+', 5)",
    "('THE (quick) fox'):gsub('%f[%a]', '|')",
    "('THE (quick) fox'):gsub('%f[%A]', '|')",
    "('hello'):gsub('%f[%z]', '|')",
    "('hello'):gsub('%f[^%z]', '|')",
    "('a1b2'):gsub('%f[%d]%d', '<%0>')",
    // match with init
    "('hello'):match('l+', -2)",
    "('hello'):match('.', 10)",
    "('hello'):match('^l', 3)",
    "('hello'):match('()', 0)",
    // gmatch: captures, empty matches, '^' stands for itself
    "each(('one two  three'):gmatch('%a+'))",
    "each(('k=v, x=y'):gmatch('(%w+)=(%w+)'))",
    "each(('abc'):gmatch('%w*'))",
    "each(('abc'):gmatch(''))",
    "each(('a,b,,c'):gmatch('([^,]*)'))",
    "each(('^a^a'):gmatch('^a'))",
    "each(('hello'):gmatch('()l'))",
    "each((''):gmatch('x*'))",
    "each(string.gmatch(123, '%d'))",
    // gsub: texts with %0..%9 and %%, tables, functions, false and nil, the most, the count
    "('hello world'):gsub('o', '0')",
    "('hello world'):gsub('(o)', '[%1]')",
    "('hello world'):gsub('l', '%0%0')",
    "('hello world'):gsub('(l)(l)', '%2%1')",
    "('hello world'):gsub('o', '%%')",
    "('hello world'):gsub('o', '%x')",
    "('abc'):gsub('%w', '%')",
    "('abc'):gsub('%w', 'x%')",
    "('abc'):gsub('b', '%1')",
    "('abc'):gsub('()b', '%1')",
    "('abc'):gsub('b', 'a\\0b')",
    "('abc'):gsub('%w', 5)",
    "('abc'):gsub('%w', 1.5)",
    "('hello world'):gsub('%w+', {hello = 'HI', world = false})",
    "('hello world'):gsub('(%w+)', {hello = 1.5})",
    "('abc'):gsub('()b', {[2] = 'X'})",
    "('abc'):gsub('%w', setmetatable({}, {__index = function(_, k) return k:upper() end}))",
    "('hello world'):gsub('%w+', function(w) return w:reverse() end)",
    "('hello world'):gsub('(%w)(%w*)', function(a, b) return a:upper() .. b end)",
    "('hello world'):gsub('%w+', function() return nil end)",
    "('hello world'):gsub('%w+', function() return false end)",
    "('hello world'):gsub('%w+', function() end)",
    "('a1b2'):gsub('%d', function(d) return d * 2 end)",
    "('abc'):gsub('()', function(p) return p end)",
    "('hello'):gsub('l', 'L', 1)",
    "('hello'):gsub('l', 'L', 0)",
    "('hello'):gsub('l', 'L', -1)",
    "('aaa'):gsub('a', 'x', 2.99)",
    "('aaa'):gsub('a', 'x', '2')",
    "('aaa'):gsub('a', 'x', 2^32)",
    "('aaa'):gsub('a', 'x', 2^32 + 1)",
    "('aaa'):gsub('a', 'x', 1e10)",
    "('aaa'):gsub('a', 'x', 0/0)",
    "('aaa'):gsub('a', 'x', nil)",
    "('abc'):gsub('', '-')",
    "('abc'):gsub('', '-', 2)",
    "('abc'):gsub('%w*', '-')",
    "('hello world'):gsub('o*', 'x')",
    "('abc'):gsub('^', 'x')",
    "('abc'):gsub('^a*', 'x')",
    "('aaa'):gsub('^a', 'x')",
    "('abc'):gsub('$', 'x')",
    "('a$c'):gsub('$c', 'x')",
    "(''):gsub('', 'x')",
    "(''):gsub('a', 'x')",
    "('abc'):gsub('(a', 'x')",
    "('abc'):gsub('b', '')",
    "string.gsub(1234, 3, 9)",
    // malformed patterns, captures and replacements; only what the match reaches is read
    "('abc'):find('a%')",
    "('b'):find('a%')",
    "('abc'):find('%')",
    "('abc'):find('[a')",
    "('abc'):find('[]')",
    "('abc'):find('[^]')",
    "('abc'):find('[a%')",
    "('abc'):find('[%]')",
    "('abc'):find('(a')",
    "('abc'):match('(a')",
    "('abc'):find('a.)')",
    "('abc'):match(')')",
    "('abc'):find('(a))')",
    "('abc'):find('%1')",
    "('abc'):find('(a)%2')",
    "('abc'):find('%0')",
    "('abc'):find('(a%1)')",
    "('abc'):find('%b')",
    "('abc'):find('%ba')",
    "('abc'):find('%f')",
    "('abc'):find('%fa')",
    "('abc'):find('%f[a')",
    "(('a'):rep(40)):find(('(a)'):rep(33))",
    "(('a'):rep(40)):find(('()'):rep(33))",
    "(('a'):rep(40)):find(('(a)'):rep(32))",
    "(('a'):rep(40)):match(('()'):rep(32))",
    "('abc'):gsub('(a', '%1')",
    "('abc'):gsub('(b)', '%2')",
    "('abc'):gsub('b', '%2')",
    "('abc'):gsub('(b', function() end)",
    "each(('abc'):gmatch('(b'))",
    "each(('abc'):gmatch('[b'))",
    "('abc'):gsub('a', {a = true})",
    "('abc'):gsub('a', {a = {}})",
    "('abc'):gsub('a', function() return {} end)",
    "('abc'):gsub('a', function() error('from the function') end)",
    // how deep a match may nest: the same bound at the same place, by item and by function
    "depthEdge('', 'a?', '')",
    "depthEdge('', 'a*', '')",
    "depthEdge('', 'a-', '$')",
    "depthEdge(('(a?)'):rep(30), 'a?', '')",
    "depthEdge(('()'):rep(32), 'a?', '')",
    "depthEdge('(a)', 'a?', '%1')",
    "depthEdge('', '[a]?', '')",
    "depthEdge('', '%a?', '')",
    "depthEdge('%f[%a]', '.?', '')",
    "depthEdge('', '%b()?', '')",
    "depthEdge('', 'a', '')",
    "(('a'):rep(300)):find(('a?'):rep(199))",
    "(('a'):rep(300)):find(('a?'):rep(200))",
    "(('a'):rep(300)):match(('a?'):rep(200))",
    "each((('a'):rep(300)):gmatch(('a?'):rep(200)))",
    "(('a'):rep(300)):gsub(('a?'):rep(199), '')",
    "(('a'):rep(300)):gsub(('a?'):rep(200), '')",
    // arguments
    "('abc'):gsub('a', true)",
    "('abc'):gsub('a')",
    "('abc'):gsub('a', true, 'z')",
    "('abc'):gsub('a', 'x', 'z')",
    "string.find(nil, 'a')",
    "string.find('a')",
    "string.find('abc', 'b', {})",
    "string.match('abc', 'b', 'x')",
    "string.gmatch('a')",
    "string.gsub(nil, 'a', 'b')",
    "string.gsub('a', nil, 'b')",
    "('abc'):find({})",
};

// Compares whole texts: the number of results, their types and values, and, where a case raises,
// the full message. An expected value is never written down, so a new case needs only its
// expression in kCases.
TEST_F(LuaPatternTest, AnswersAndErrorsAreTheLibrarysOwn) {
    // The checks in this loop aren't fatal, so one run reports all the cases that differ, each
    // under its own expression.
    for (const char* c : kCases) {
        SCOPED_TRACE(c);
        std::string ours;
        std::string theirs = runBoth(c, ours);
        EXPECT_EQ(ours, theirs);
    }
}

// With a tiny bound a backtracking pattern runs out at once, by every route to the four functions:
// so what the script's texts and string table reach is ours.
TEST_F(LuaPatternTest, EveryRouteToThePatternFunctionsIsCharged) {
    // Both ways to reach a function are listed, through the string table and as a method of a
    // text. The last route is about pcall: had it caught the run-out, `select` would pass the
    // message on as an ordinary value and the answer would begin with "ok ", which the check below
    // refuses.
    const char* const routes[] = {
        "string.find(s, p)",
        "s:find(p)",
        "string.match(s, p)",
        "s:match(p)",
        "each(string.gmatch(s, p))",
        "each(s:gmatch(p))",
        "string.gsub(s, p, '')",
        "s:gsub(p, '')",
        "select(2, pcall(string.find, s, p))",
    };
    // Globals, so that each route's own chunk can read them. The subject has no 'b', so the match
    // has to fail, but only after trying the ways to share up to 60 letters among 12 stars: over
    // ten trillion from the first start alone, against a bound of 200,000.
    ASSERT_EQ(luaL_dostring(script, "s = ('a'):rep(60) p = ('a*'):rep(12) .. 'b'"), 0);
    // The call takes no state and returns the bound that was in force, which must be put back for
    // the tests that follow. The loop uses only EXPECT checks, so a failure can't leave the test
    // before that happens.
    int64_t previous = LuaSandbox::setInstructionLimit(200'000);
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        // Made anew for each route: with a shared count, the first route would use it up and the
        // others would fail without showing that they are charged themselves.
        LuaSandbox::Capped capped(script, true);
        std::string answer = runCase(script, route);
        std::string runOut = LuaSandbox::runOutError();
        // rfind with a start of 0 can only match at the very front, so this asks whether the
        // answer begins with "error ".
        EXPECT_EQ(answer.rfind("error ", 0), 0u) << answer;
        // The run-out text must end the answer; a script position may stand between it and "error
        // ". The size is compared first because the subtraction is unsigned: a shorter answer
        // would wrap around and make `compare` throw.
        EXPECT_TRUE(answer.size() >= runOut.size() &&
                    answer.compare(answer.size() - runOut.size(), runOut.size(), runOut) == 0)
            << answer;
    }
    LuaSandbox::setInstructionLimit(previous);
    // A new call starts a new count.
    LuaSandbox::Capped capped(script, true);
    // The same state that ran out on every route answers normally again: 'a+' takes all 60
    // letters, from 1 to 60.
    EXPECT_EQ(runCase(script, "s:find('a+')"), "ok number:1 number:60");
}

// What one script call may spend in the pattern functions, through the game's script session.
using LuaPatternBoundsTest = LuaScriptTest;

// The instruction bound, lowered for the length of a test.
class LowerInstructionLimit {
public:
    // Keeps the bound it replaces, so nested uses unwind in the right order, each putting back
    // what it found.
    explicit LowerInstructionLimit(int64_t limit) : previous_(LuaSandbox::setInstructionLimit(limit)) {}
    // Runs on every way out of a test, including the early return of a failed ASSERT, so a lowered
    // bound doesn't reach later tests.
    ~LowerInstructionLimit() { LuaSandbox::setInstructionLimit(previous_); }

private:
    int64_t previous_;
};

}  // namespace

// Each case loads a script that would run on for ever or nearly so, beside one that only counts
// its calls, and sends onBeat to both twice. The first call has to end with the run-out message;
// the second shows that the session still works.
TEST_F(LuaPatternBoundsTest, PathologicalPatternsRunOutInsteadOfHoldingTheGame) {
    // Used both as the bound and in the expected message, so the two can't drift apart.
    constexpr int64_t kLimit = 5'000'000;
    LowerInstructionLimit lower(kLimit);
    // Only the spinner gets this. Loading a script runs its onCreate, so luaDebugMode is on before
    // onBeat runs over the bound.
    const std::string debug = "function onCreate() luaDebugMode = true end\n";
    struct Case {
        const char* what;
        // Pasted between "function onBeat() " and " end", so it must be Lua statements, not a bare
        // expression.
        const char* body;  // of onBeat
    };
    // Two kinds of work. Some are one huge match: 200,000 opening brackets never balance, so
    // '%b()' scans to the end from every start, about 20 billion steps. In the `while true` cases
    // a single match may be cheap, so they end only if the count runs on across matches within one
    // script call. The pcall loop would never end if pcall could swallow the run-out, and the gsub
    // function shows that a match started inside another is charged too.
    const Case cases[] = {
        {"stars before a missing end", "string.find(('a'):rep(1e5), ('a*'):rep(30) .. 'b')"},
        {"optional items, as a method", "local s = ('a'):rep(40) s:find(('a?'):rep(40) .. s)"},
        {"lazy items", "(('a'):rep(1e4)):match(('a-'):rep(20) .. 'b')"},
        {"nested balanced items", "(('('):rep(2e5)):find('%b()%b()')"},
        {"balanced items from every start", "string.match(('('):rep(2e5), '%b()')"},
        {"back references", "(('a'):rep(1e5)):find('(a*)%1%1b')"},
        {"gsub", "(('a'):rep(1e4)):gsub(('a*'):rep(20) .. 'b', 'x')"},
        {"gsub over and over", "local s = ('ab'):rep(1e4) while true do s:gsub('%w', '%0') end"},
        {"gmatch", "for w in (('a'):rep(1e5)):gmatch(('a*'):rep(20) .. 'b') do end"},
        {"gmatch in a loop", "local s = ('a '):rep(1e4) while true do for w in s:gmatch('%a+') do end end"},
        {"inside pcall", "while true do pcall(string.find, ('a'):rep(1e4), ('a*'):rep(20) .. 'b') end"},
        {"a gsub function that matches again",
         "(('a'):rep(100)):gsub('a', function(c) return (('a'):rep(1e4)):match(('a*'):rep(20) .. 'b') end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh session per case leaves the previous spinner and bystander behind, so `beats`
        // counts this case's calls only.
        session->end();
        session = rt::make<ScriptSession>(state.get());
        // The state and the alerts outlive the session. Without clearing both, an earlier case's
        // message would satisfy the search below.
        state->debugLines.clear();
        alerts.clear();
        auto spinner = load("spinner", debug + "function onBeat() " + c.body + " end\n");
        auto bystander = load("bystander", "function onBeat() beats = (beats or 0) + 1 end\n");
        session->callOnLuas("onBeat", rt::make<rt::Array>());

        std::string seen;
        // The message may arrive as a debug line or as an alert, so both are joined for one search
        // and for the failure text.
        for (const std::string& line : state->debugLines) seen += line + "\n";
        for (const std::string& alert : alerts) seen += alert + "\n";
        // With this bound the text sought is "script call ran too long (past 5000000
        // instructions"; what follows it is left open.
        EXPECT_NE(seen.find("script call ran too long (past " + std::to_string(kLimit) + " instructions"),
                  std::string::npos)
            << seen;
        // The script that ran on is stopped; the game's next call runs as ever.
        EXPECT_EQ(spinner->lua, nullptr);
        session->callOnLuas("onBeat", rt::make<rt::Array>());
        // Two, not one: the bystander also got the call in which the spinner ran out.
        EXPECT_EQ(global(*bystander, "beats").asInt(), 2);
    }
}

// A set is as long as the pattern: each member it looks at is a step, so one call over a long text
// with a set of thousands of members runs out like any other work. Ordinary sets, a few members
// long, do the same calls well inside the same bound.
TEST_F(LuaPatternBoundsTest, ASetIsChargedByTheMembersItLooksAt) {
    // Lies between the two groups. The long text has 2^18 = 262,144 letters; 3,000 members looked
    // at for each make about 786 million steps, some 39 times the bound. The three ranges of
    // '[A-Za-z0-9]' make at most 786,432.
    constexpr int64_t kLimit = 20'000'000;
    LowerInstructionLimit lower(kLimit);
    // The texts are built once, while the script loads, and onBeat sees them as upvalues. No range
    // 'b-b' and no '%d' holds the letter 'a', so a set must be looked at to its last member before
    // it gives its answer. `words` is 8 bytes repeated 2^15 times, as long as `long`.
    const std::string prefix = "function onCreate() luaDebugMode = true end\n"
                               "local ranges = ('b-b'):rep(3000) local classes = ('%d'):rep(3000) "
                               "local long = ('a'):rep(2^18) local words = ('ab1 _c; '):rep(2^15)\n";
    struct Case {
        const char* what;
        const char* body;  // of onBeat
        const char* answer;  // empty: it runs out
    };
    // Each 'ab1 _c; ' gives two matches to the three patterns that expect 65536: 'ab1' and '_c'
    // for the first two, 'ab1' and 'c' for the frontier, since '_' is not in %w. Over 32,768
    // repeats that is 65,536. The trimmed line loses two spaces at each end and keeps its 262,144
    // letters.
    const Case cases[] = {
        {"find with 3,000 ranges", "answer = tostring(long:find('[' .. ranges .. ']'))", ""},
        {"match with 3,000 ranges", "answer = tostring(string.match(long, '[' .. ranges .. ']+'))", ""},
        {"a complement of 3,000 ranges", "answer = tostring(long:gsub('[^' .. ranges .. ']', ''))", ""},
        {"gmatch with 3,000 classes", "for w in long:gmatch('[' .. classes .. ']') do end", ""},
        {"a frontier of 3,000 ranges", "answer = tostring(long:find('%f[' .. ranges .. ']'))", ""},
        {"a lazy item of 3,000 ranges", "answer = tostring(long:match('[' .. ranges .. ']-$'))", ""},
        {"a set inside pcall", "answer = tostring(pcall(string.find, long, '[' .. ranges .. ']'))", ""},
        {"an ordinary set, not found", "answer = tostring(long:find('[%d_]'))", "nil"},
        {"an ordinary set, repeated", "answer = select(2, words:gsub('[%w_]+', ''))", "65536"},
        {"an ordinary complement", "answer = select(2, words:gsub('[^%s;]+', 'x'))", "65536"},
        {"ranges of a few", "answer = select(2, long:gsub('[A-Za-z0-9]', ''))", "262144"},
        {"a frontier", "answer = select(2, words:gsub('%f[%w]%w+', ''))", "65536"},
        {"a trimmed line", "answer = #(('  ' .. long .. '  '):match('^[%s]*(.-)[%s]*$'))", "262144"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->end();
        session = rt::make<ScriptSession>(state.get());
        state->debugLines.clear();
        alerts.clear();
        auto script = load("sets", prefix + "function onBeat() " + c.body + " end\n");
        session->callOnLuas("onBeat", rt::make<rt::Array>());
        std::string seen;
        for (const std::string& line : state->debugLines) seen += line + "\n";
        for (const std::string& alert : alerts) seen += alert + "\n";
        // Worked out once and checked both ways: long sets must run out, and ordinary ones must
        // not.
        bool ranOut = seen.find("script call ran too long (past " + std::to_string(kLimit) + " instructions") !=
                      std::string::npos;
        // Here `answer` isn't read, since a stopped script has no Lua state left to read it from.
        if (*c.answer == '\0') {
            EXPECT_TRUE(ranOut) << seen;
            EXPECT_EQ(script->lua, nullptr);
        } else {
            EXPECT_FALSE(ranOut) << seen;
            // Fatal, because the next line reads a global out of this state.
            ASSERT_NE(script->lua, nullptr);
            // Compared as text, so the tables can hold "nil" and counts alike; a whole number must
            // print without a decimal point.
            EXPECT_EQ(global(*script, "answer").toString(), c.answer);
        }
    }
}

// Too much depth is an ordinary error that pcall catches, unlike running out, which stops the
// script. The bound on work isn't lowered here, so depth alone decides.
TEST_F(LuaPatternBoundsTest, ADeepPatternIsTooComplexAndTheScriptGoesOn) {
    // onCreate runs during the load, so the globals can be read right after it. The second pattern
    // mixes 30 captures with 150 optional items, so that nesting through captures counts as well.
    // In the third, the first 'a?' takes the 'a', the other 99 match nothing, and 'b$' matches at
    // 2, so `after` is 1, the start.
    auto script = load("deep", R"(
        function onCreate()
            local s = ('a'):rep(1000)
            deepOk, deepError = pcall(string.find, s, ('a?'):rep(1000) .. s)
            nestedOk, nestedError = pcall(string.match, s, ('(a?)'):rep(30) .. ('a?'):rep(150))
            after = ('ab'):find(('a?'):rep(100) .. 'b$')
        end
    )");
    // Exactly false: a script that stopped before this assignment would leave nil.
    EXPECT_EQ(global(*script, "deepOk"), rt::Value(false));
    // The whole message, with no script position in front: pcall called string.find directly, not
    // from a line of Lua.
    EXPECT_EQ(global(*script, "deepError").toString(), "pattern too complex");
    EXPECT_EQ(global(*script, "nestedOk"), rt::Value(false));
    EXPECT_EQ(global(*script, "nestedError").toString(), "pattern too complex");
    // Assigned last, so it also shows that onCreate went on past both refusals to its end.
    EXPECT_EQ(global(*script, "after"), rt::Value(1));
    EXPECT_NE(script->lua, nullptr);
}

}  // namespace game::testing
