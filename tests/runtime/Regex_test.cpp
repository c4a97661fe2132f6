#include <gtest/gtest.h>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "runtime/Regex.h"

using rt::Regex;
using rt::Value;

namespace {

// A pattern with its options, a text and what replacing each match by `by` gives.
struct ReplaceCase {
    const char* pattern;
    const char* options;
    const char* text;
    const char* by;
    const char* out;
};

template <size_t N>
void expectReplaces(const ReplaceCase (&cases)[N]) {
    for (const ReplaceCase& c : cases) {
        Regex re(c.pattern, c.options);
        EXPECT_EQ(re.replace(c.text, c.by), c.out) << c.pattern << " on " << c.text;
    }
}

}  // namespace

TEST(Regex, MatchAndGroups) {
    Regex color("^(0x|#)(([A-F0-9]{2}){3,4})$", "i");
    ASSERT_TRUE(color.match("#ff00Aa"));
    EXPECT_EQ(color.matched(0), "#ff00Aa");
    EXPECT_EQ(color.matched(1), "#");
    EXPECT_EQ(color.matched(2), "ff00Aa");
    EXPECT_EQ(color.matched(3), "Aa");
    EXPECT_EQ(color.groupCount(), 3);
    EXPECT_THROW(color.matched(4), rt::Exception);
    EXPECT_THROW(color.matched(-1), rt::Exception);
    EXPECT_FALSE(color.match("#ff00A"));
    EXPECT_THROW(color.matched(0), rt::Exception);                  // nothing matched
    EXPECT_FALSE(Regex("^(0x|#)([A-F0-9]{6})$").match("#ff00aa"));  // case matters without "i"

    Regex opt("a(x)?(b)");
    ASSERT_TRUE(opt.match("zab!"));
    EXPECT_FALSE(opt.groupMatched(1));
    EXPECT_EQ(opt.matched(1), "");
    EXPECT_EQ(opt.matchedLeft(), "z");
    EXPECT_EQ(opt.matchedRight(), "!");
}

TEST(Regex, PositionsCountCodePoints) {
    Regex re("b+");
    ASSERT_TRUE(
        re.match("\xC3\xA9\xC3\xA9"
                 "bbx"));
    EXPECT_EQ(re.matchedPos().pos, 2);
    EXPECT_EQ(re.matchedPos().len, 2);
    // matchSub looks only inside its window but the text around refers to the whole string.
    Regex digits("\\d+");
    ASSERT_TRUE(digits.matchSub("12 \xC3\xA9 34 56", 2));
    EXPECT_EQ(digits.matched(0), "34");
    EXPECT_EQ(digits.matchedLeft(), "12 \xC3\xA9 ");
    EXPECT_FALSE(digits.matchSub("12 ab 34", 2, 4));
    ASSERT_TRUE(digits.matchSub("12 ab 345", 6, 2));
    EXPECT_EQ(digits.matched(0), "34");
}

TEST(Regex, Replace) {
    const ReplaceCase cases[] = {
        {"o", "", "foo boo", "0", "f0o boo"},
        {"o", "g", "foo boo", "0", "f00 b00"},
        {"(\\w+)@(\\w+)", "g", "a@b c@d", "$2@$1", "b@a d@c"},
        {"x", "g", "x", "$$1", "$1"},
        {"(a)", "", "a", "[$0|$1|$2|$]", "[a|a|$2|$]"},             // unknown groups stay as written
        {"x*", "g", "abc", "-", "-a-b-c-"},                         // empty matches between characters
        {"", "g", "\xC3\xA9\xC3\xA9", ".", ".\xC3\xA9.\xC3\xA9."},  // never inside a code point
        {"A", "gi", "aAa", "b", "bbb"},
        {"^b", "gm", "a\nb\nb", "c", "a\nc\nc"},
        {"a.b", "s", "a\nb", "X", "X"},
        {"a.b", "", "a\nb", "X", "a\nb"},
    };
    expectReplaces(cases);
}

TEST(Regex, Split) {
    struct Case {
        const char* pattern;
        const char* options;
        const char* text;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {",", "g", "a,b,,c", {"a", "b", "", "c"}},
        {",", "", "a,b,,c", {"a", "b,,c"}},
        {"\\s*;\\s*", "g", "x ; y;z ;", {"x", "y", "z", ""}},
        {",", "g", "", {""}},
        {"q", "g", "abc", {"abc"}},
        {"", "g", "abc", {"a", "b", "c"}},
        {",*", "g", "a,b", {"a", "b"}},
    };
    for (auto& c : cases) {
        Regex re(c.pattern, c.options);
        EXPECT_EQ(re.split(c.text), c.out) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, MapCallsBackPerMatch) {
    Regex re("(\\d+)", "g");
    std::string out = re.map("a1 b22 c", [](Regex& r) { return "<" + std::to_string(r.matched(1).size()) + ">"; });
    EXPECT_EQ(out, "a<1> b<2> c");
    // A callback that reuses the same object for another match does not derail the loop.
    std::string nested = re.map("1 2 3", [](Regex& r) {
        std::string m = r.matched(1);
        r.match("999");
        return m + m;
    });
    EXPECT_EQ(nested, "11 22 33");
}

TEST(Regex, BadPatternsAndRunawayMatches) {
    try {
        Regex re("a(b");
        FAIL() << "compiled";
    } catch (const rt::Exception& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("missing closing parenthesis"), std::string::npos) << msg;
        EXPECT_NE(msg.find("a(b"), std::string::npos) << msg;
    }
    EXPECT_THROW(Regex("[z-a]"), rt::Exception);
    // Nested repeats over a long non-matching text: fails with an error instead of running on.
    Regex evil("^(\\w+\\s?)*$");
    std::string text(40, 'a');
    text += '!';
    EXPECT_THROW(evil.match(text), rt::Exception);
    // Invalid UTF-8 in the text is matched around, not refused.
    Regex b("b");
    EXPECT_TRUE(
        b.match("\xFF"
                "b"));
}

// Every pattern is compiled with a callout ahead of it; what a pattern says at its very start and
// leaves open at its end reads as written.
TEST(Regex, PatternsMatchAsWritten) {
    const ReplaceCase cases[] = {
        {"a|b", "g", "abc", "x", "xxc"},                                           // alternatives at the top
        {"(*LIMIT_MATCH=1000)(*CRLF)(?m)^b", "g", "a\r\nb\nb", "x", "a\r\nx\nb"},  // options at the start
        {"(*NO_JIT)a", "g", "aa", "b", "bb"},
        {"(?x) a b # a comment to the end", "g", "abab", "x", "xx"},  // extended mode, "#" open at the end
        {"(*CR)(?x)a#", "g", "a", "x", "x"},                          // ... with another newline
        {"\\Qa.b", "g", "a.b axb", "x", "x axb"},                     // a quote open at the end
        {"a(?#note)b", "", "ab", "x", "x"},
        {"(a(?R)?b)", "", "aabb", "x", "x"},  // recursion into the whole pattern
        {"(?|(a)|(b))\\1", "g", "aabb", "<$1>", "<a><b>"},
    };
    expectReplaces(cases);
    // A pattern that closes more than it opens is refused, as written, with its own offset.
    try {
        Regex re("a)b(");
        FAIL() << "compiled";
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("at offset 1"), std::string::npos) << e.what();
    }
}

TEST(Regex, CompiledPatternsAreShared) {
    // Many regexes over few patterns, and more patterns than the cache holds: all keep working.
    std::vector<rt::Ref<Regex>> keep;
    for (int i = 0; i < 300; ++i) keep.push_back(rt::make<Regex>("n" + std::to_string(i) + "$", i % 2 ? "i" : ""));
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(keep[size_t(i)]->match("N" + std::to_string(i)) == (i % 2 == 1)) << i;
}

TEST(Regex, ByNameAsEReg) {
    auto* cls = rt::ClassInfo::find("EReg");
    ASSERT_NE(cls, nullptr);
    Value args[] = {Value("(\\w)(\\d)?"), Value("g")};
    Value re(cls->construct(args));
    Value s[] = {Value("x1 y")};
    EXPECT_EQ(rt::callMethod(re, "match", s), Value(true));
    Value one[] = {Value(1)}, two[] = {Value(2)}, nine[] = {Value(9)};
    EXPECT_EQ(rt::callMethod(re, "matched", one), Value("x"));
    EXPECT_EQ(rt::callMethod(re, "matched", two), Value("1"));
    EXPECT_EQ(rt::getPath(rt::callMethod(re, "matchedPos", {}), "len"), Value(2));
    EXPECT_THROW(rt::callMethod(re, "matched", nine), rt::Exception);
    Value rep[] = {Value("x1 y"), Value("$2$1")};
    EXPECT_EQ(rt::callMethod(re, "replace", rep), Value("1x y"));
    Value sp[] = {Value("a1b")};
    EXPECT_EQ(rt::callMethod(re, "split", sp).toString(), "[,,]");
    Value upper = Value(rt::makeFunction([](rt::Args a) {
        return Value("[" + rt::callMethod(a[0], "matched", std::vector<Value>{Value(1)}).toString() + "]");
    }));
    Value mp[] = {Value("ab"), upper};
    EXPECT_EQ(rt::callMethod(re, "map", mp), Value("[a][b]"));
    Value esc[] = {Value("a.b*c")};
    EXPECT_EQ(rt::callMethod(Value::ofClass(cls), "escape", esc), Value("a\\.b\\*c"));
    Value y[] = {Value("y")};
    rt::callMethod(re, "match", y);
    EXPECT_TRUE(rt::callMethod(re, "matched", two).isNull());  // a group that took no part
}
