/*
 * Checks the runtime's number and text helpers against expected results, mostly from tables of
 * input and output. The number half covers printing, narrowing to 32 bits, rounding, wrapping
 * arithmetic and parsing; the text half covers trimming, splitting, replacing, UTF-8 access and
 * URL escapes. The cases sit at the edges where a helper could differ from the plain C++
 * operation, so a changed expectation here means changed results for callers. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "runtime/Number.h"
#include "runtime/Text.h"

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored slightly above 0.3 and still
// prints as "0.3". Exponent form starts at 1e15, so 123456789012345 keeps its plain digits while
// 2^53 loses its last one. NaN and the infinities have fixed spellings of their own.
TEST(Number, FormatsLikePercent15g) {
    struct Case {
        double in;
        const char* out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {3.0, "3"},
        {1e-7, "1e-07"},
        {0.1 + 0.2, "0.3"},
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {1e21, "1e+21"},
        {9007199254740992.0, "9.00719925474099e+15"},
        {2147483648.0, "2147483648"},
        {0.000123, "0.000123"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (auto& c : cases) EXPECT_EQ(rt::formatNumber(c.in), c.out) << c.out;
}

// A C++ cast of an out-of-range double to int is undefined, so the result has to be reduced modulo
// 2^32 explicitly. For 1e10 that leaves 10000000000 - 2 * 4294967296 = 1410065408. NaN has no low
// bits to keep and is pinned to INT_MIN.
TEST(Number, DoubleToIntTruncatesAndWrapsTo32Bits) {
    struct Case {
        double in;
        int32_t out;
    };
    const Case cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {-0.5, 0},
        {2147483647.0, 2147483647},
        {-2147483648.0, INT_MIN},
        {2147483648.0, INT_MIN},      // low 32 bits of 2^31
        {4294967296.0 + 5.0, 5},      // 2^32 + 5
        {-2147483649.0, 2147483647},  // wraps the other way
        {1e10, 1410065408},           // 10000000000 mod 2^32
        {-1e10, -1410065408},
        {std::nan(""), INT_MIN},
    };
    for (auto& c : cases) EXPECT_EQ(rt::toInt(c.in), c.out) << rt::formatNumber(c.in);
}

// Halves go towards positive infinity, not away from zero: -2.5 rounds to -2, where std::round
// would give -3.
TEST(Number, RoundingSendsHalvesUp) {
    struct Case {
        double in;
        int32_t round, floor, ceil;
    };
    const Case cases[] = {{2.5, 3, 2, 3}, {-2.5, -2, -3, -2}, {-0.4, 0, -1, 0}, {7.0, 7, 7, 7}};
    for (auto& c : cases) {
        EXPECT_EQ(rt::roundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(rt::floorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(rt::ceilToInt(c.in), c.ceil) << c.in;
    }
}

// The values cluster where a shortcut would fail: zeros of both signs, tiny fractions, numbers
// just past the 32-bit range, and 2^52, from which on a double has no fraction left.
// 4503599627370495.5 is the last value below it that still has one.
TEST(Number, InlineTruncAndFloorMatchTheStandardOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,
                             -0.0,
                             0.3,
                             -0.3,
                             2.5,
                             -2.5,
                             -1.0,
                             7.0,
                             -1e-300,
                             1e-300,
                             4503599627370495.5,
                             -4503599627370495.5,
                             4503599627370496.0,
                             -9007199254740993.0,
                             1e300,
                             -1e300,
                             inf,
                             -inf,
                             2147483648.75,
                             -2147483649.25};
    for (double v : values) {
        // Compared bit for bit: the sign of a zero result matters to later arithmetic.
        EXPECT_EQ(std::bit_cast<uint64_t>(rt::truncDouble(v)), std::bit_cast<uint64_t>(std::trunc(v))) << v;
        // An ordinary == would accept 0.0 for -0.0, as with floor(-0.0); comparing the bits does
        // not.
        EXPECT_EQ(std::bit_cast<uint64_t>(rt::floorDouble(v)), std::bit_cast<uint64_t>(std::floor(v))) << v;
    }
    // NaN has many bit patterns, so only its being NaN is checked.
    EXPECT_TRUE(std::isnan(rt::truncDouble(std::nan(""))));
    EXPECT_TRUE(std::isnan(rt::floorDouble(std::nan(""))));
}

TEST(Number, WrappingArithmetic) {
    // Signed overflow is undefined in C++, so these results cannot be had from the plain
    // operators.
    EXPECT_EQ(rt::wrapAdd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(rt::wrapSub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(rt::wrapMul(65536, 65536), 0);
    // The product 4294967294 is 2^32 - 2, which reads as -2 in 32 signed bits.
    EXPECT_EQ(rt::wrapMul(0x7fffffff, 2), -2);
    EXPECT_EQ(rt::wrapNeg(INT_MIN), INT_MIN);
    EXPECT_EQ(rt::shl(1, 33), 2);  // shift counts are taken mod 32
    EXPECT_EQ(rt::shr(-8, 1), -4);
    // The unsigned shift fills with zeros: 0xFFFFFFF8 >> 28 leaves 0xF, while shr above keeps the
    // sign.
    EXPECT_EQ(rt::ushr(-8, 28), 15);
}

// Leading blanks, one sign and a hex prefix are accepted, then digits up to the first character
// that does not fit. Without a single digit the result is nullopt, even after "-" or "0x", so a
// failed parse stays distinct from a parsed 0.
TEST(Number, ParseInt) {
    struct Case {
        const char* in;
        std::optional<int32_t> out;
    };
    const Case cases[] = {
        {"42", 42},
        {" -0x1A", -26},
        {"0xff", 255},
        {"0XFF", 255},
        {"\t\n 12abc", 12},
        {"+7", 7},
        {"-0", 0},
        {"3.9", 3},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"2147483648", INT_MIN},  // decimal values wrap to 32 bits
        {"0xFFFFFFFF", -1},
    };
    for (auto& c : cases) EXPECT_EQ(rt::parseInt(c.in), c.out) << '"' << c.in << '"';
}

// An exponent counts only with digits behind it, so "1e+" stops after the 1. Values too large
// become infinity and values too small become 0.
TEST(Number, ParseFloatTakesTheLongestValidPrefix) {
    struct Case {
        const char* in;
        double out;  // NaN means "no number"
    };
    const Case cases[] = {
        {"1.5", 1.5},
        {"1.5e3x", 1500},
        {"  -2.25abc", -2.25},
        {".5", 0.5},
        {"5.", 5},
        {"1e", 1},
        {"1e+", 1},
        {"+3", 3},
        {"12px", 12},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"1e-400", 0},
        {"", std::nan("")},
        {".", std::nan("")},
        {"-", std::nan("")},
        {"abc", std::nan("")},
        {"e5", std::nan("")},
    };
    for (auto& c : cases) {
        double got = rt::parseFloat(c.in);
        // NaN is unequal to itself, so these rows need their own check.
        if (std::isnan(c.out))
            EXPECT_TRUE(std::isnan(got)) << '"' << c.in << "\" gave " << got;
        else
            EXPECT_EQ(got, c.out) << '"' << c.in << '"';
    }
}

TEST(Text, TrimTakesCodes9To13And32Only) {
    EXPECT_EQ(rt::trim("\t\n\v\f\r x y \r\n"), "x y");
    EXPECT_EQ(rt::ltrim("  a "), "a ");
    EXPECT_EQ(rt::rtrim("  a "), "  a");
    // A no-break space (U+00A0) and code 8 are not blanks.
    EXPECT_EQ(rt::trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(rt::trim("\bx"), "\bx");
    EXPECT_EQ(rt::trim(" \t "), "");
}

// Each separator found adds one field, even an empty one, so an empty text still gives one field.
// An empty separator instead cuts between code points and adds no empty fields at the ends.
TEST(Text, SplitKeepsEmptyFields) {
    struct Case {
        const char* s;
        const char* sep;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {"abc", "", {"a", "b", "c"}},
        {"h\xC3\xA9!", "", {"h", "\xC3\xA9", "!"}},  // by code point
        {"a--b--", "--", {"a", "b", ""}},
        {"abc", "x", {"abc"}},
    };
    for (auto& c : cases) EXPECT_EQ(rt::split(c.s, c.sep), c.out) << c.s;
    EXPECT_EQ(rt::join(rt::split("a,,b", ","), "|"), "a||b");
}

TEST(Text, CaseAndReplace) {
    EXPECT_EQ(rt::toUpperAscii("abc\xC3\xA9z"), "ABC\xC3\xA9Z");  // only ASCII letters change
    EXPECT_EQ(rt::toLowerAscii("HeLLo"), "hello");
    EXPECT_EQ(rt::replaceAll("a.b.c", ".", "::"), "a::b::c");
    // An empty search text puts the replacement between characters only, not before the first or
    // after the last.
    EXPECT_EQ(rt::replaceAll("ab", "", "-"), "a-b");
}

TEST(Text, Utf8CountsCodePoints) {
    // The five code points take 1, 2, 3, 4 and 1 bytes, so any helper that counted bytes would
    // miss the expected positions.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z";  // a é € 🎵 z
    EXPECT_EQ(rt::utf8Length(s), 5u);
    EXPECT_EQ(rt::utf8Sub(s, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(rt::utf8Sub(s, 3), "\xF0\x9F\x8E\xB5z");
    EXPECT_EQ(rt::utf8Sub(s, 10, 2), "");
    EXPECT_EQ(rt::utf8CodeAt(s, 2), 0x20AC);
    EXPECT_EQ(rt::utf8CodeAt(s, 3), 0x1F3B5);
    // Valid indexes are 0 to 4; one past the end gives -1, which no code point can be.
    EXPECT_EQ(rt::utf8CodeAt(s, 5), -1);
    EXPECT_EQ(rt::utf8Encode(rt::utf8Decode(s)), s);
    // A stray byte counts as one code point and decodes as U+FFFD.
    EXPECT_EQ(rt::utf8Length("a\xFF"
                             "b"),
              3u);
    EXPECT_EQ(rt::utf8Decode("\xFF")[0], 0xFFFDu);
}

// A space becomes %20 rather than a plus sign, hex digits are upper case, and non-ASCII text is
// escaped byte by byte.
TEST(Text, UrlEncodingRoundTrips) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"-_.~AZaz09", "-_.~AZaz09"},
        {"\xC3\xA9", "%C3%A9"},
        {"100%", "100%25"},
        {"", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(rt::urlEncode(c.plain), c.encoded);
        EXPECT_EQ(rt::urlDecode(c.encoded), c.plain);
    }
    // Malformed escapes stay as they are.
    EXPECT_EQ(rt::urlDecode("%zz%4"), "%zz%4");
    // A good escape is still decoded when a broken one follows it.
    EXPECT_EQ(rt::urlDecode("%41%"), "A%");
}
