// A regular expression's work in a script: a long text's replace, split and search give the whole
// result, and a search that keeps working stops at the run's bound inside the call, not once the
// call returns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ScriptCases.h"
#include "xscript/Interp.h"

namespace regexwork {
namespace {

constexpr int64_t kClockMs = 1'000'000;

// The interpreters' processor clock for a test: a millisecond passes at every reading, as if each
// look at the clock came after a millisecond of work.
class TickingClock {
public:
    TickingClock() : previous_(xscript::Interp::setClock([this] { return now += kClockMs; })) {}
    ~TickingClock() { xscript::Interp::setClock(previous_); }
    int64_t now = 0;

private:
    xscript::Interp::Clock previous_;
};

// Binds `s`, the text the cases work on.
auto withText(const std::string& s) {
    return [s](xscript::Interp& in) { in.setVar("s", rt::Value(s)); };
}

}  // namespace

TEST(RegexWork, LongTextsGiveTheWholeResult) {
    constexpr size_t kLength = 262'144;
    const xstest::Case cases[] = {
        {"var r = new EReg('a', 'g').replace(s, 'bb'); r.length + ':' + r.indexOf('a') + ':' + r.substr(-3);",
         "524288:-1:bbb"},
        {"var r = new EReg('(a)(a)', 'g').replace(s, '$2-'); r.length + ':' + r.substr(0, 6);", "262144:a-a-a-"},
        {"new EReg('a', 'g').split(s).length;", "262145"},
        {"new EReg('a*', 'g').split(s + 'b').join('|');", "|b"},
        {"var n = 0; new EReg('a', 'g').map(s, function(r) { n++; return ''; }); n;", "262144"},
        {"var re = new EReg('a$', ''); re.match(s) + ':' + re.matchedPos().pos;", "true:262143"},
    };
    xstest::checkCases(cases, withText(std::string(kLength, 'a')));
}

TEST(RegexWork, ALongSearchStopsAtTheRunsBoundInsideTheCall) {
    constexpr size_t kLength = 40'000;  // positions, each followed by a look at the clock
    struct Case {
        const char* what;
        const char* code;
    };
    const Case cases[] = {
        {"a global replace", "new EReg('a', 'g').replace(s, 'bb');"},
        {"a global split", "new EReg('a', 'g').split(s);"},
        {"one search trying every position", "new EReg('a(?=b)', '').match(s);"},
        {"a search within a part of the text", "new EReg('a(?=b)', '').matchSub(s, 1);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickingClock clock;
        const std::string result =
            xstest::runScript(std::string(c.code) + " 'returned';", withText(std::string(kLength, 'a')));
        EXPECT_NE(result.find(xscript::Interp::kTooLong), std::string::npos) << result;
        EXPECT_LE(clock.now, (xscript::Interp::kTimeLimitSeconds * 1000 + 600) * kClockMs);
    }
}

}  // namespace regexwork
