/*
 * Checks text functions that count code points rather than bytes, and a buffer that yields a new
 * buffer for each added character. The sample text mixes one-byte letters with a four-byte
 * character, so counting bytes would give 6 instead of 3.
 */
#include <gtest/gtest.h>

#include "px/util/PxUnicodeUtil.h"
#include "runtime/Path.h"

namespace {

using px::PxUnicodeUtil;
using px::UnicodeBuffer;

const std::string X = "\xF0\x9F\x98\x80";  // U+1F600, above the basic plane
const std::string aXb = "a" + X + "b";

TEST(PxUnicodeUtil, LengthsAndIndexes) {
    EXPECT_EQ(PxUnicodeUtil::uLength(aXb), 3);
    EXPECT_EQ(PxUnicodeUtil::uLength(""), 0);
    // Valid indexes run from 0 to length - 1; a negative one does not count from the end, unlike
    // the start in uSub.
    struct Case {
        int32_t index;
        std::optional<int32_t> code;
    } cases[] = {{1, 0x1F600}, {2, 98}, {3, std::nullopt}, {-1, std::nullopt}, {0, 97}};
    for (auto c : cases) EXPECT_EQ(PxUnicodeUtil::uCharCodeAt(aXb, c.index), c.code) << c.index;
    // An invalid byte is one code point of its own.
    EXPECT_EQ(PxUnicodeUtil::uLength("a\xFF"
                                     "b"),
              3);
}

TEST(PxUnicodeUtil, Sub) {
    // A negative start counts from the end, stopping at 0: in "abc", -2 starts at 1 and -9 at 0. A
    // negative length leaves that many characters off the end.
    struct Case {
        std::string text;
        int32_t start, length;
        std::string expected;
    } cases[] = {
        {aXb, 1, 1, X},     {aXb, 0, 2, "a" + X}, {"abc", -2, 5, "bc"}, {"abc", 0, -1, "ab"},
        {"abc", 0, -3, ""}, {"abc", 0, 0, ""},    {"abc", 5, 1, ""},    {"abc", -9, 2, "ab"},
    };
    for (auto& c : cases)
        EXPECT_EQ(PxUnicodeUtil::uSub(c.text, c.start, c.length), c.expected) << c.start << "," << c.length;
}

TEST(PxUnicodeUtil, EqualsAndBuffer) {
    EXPECT_TRUE(PxUnicodeUtil::uEquals(std::nullopt, std::nullopt));
    EXPECT_FALSE(PxUnicodeUtil::uEquals(std::string(), std::nullopt));
    UnicodeBuffer empty(std::nullopt);
    EXPECT_EQ(empty.toString(), "");
    UnicodeBuffer one = empty.addChar(0x1F600);
    EXPECT_EQ(PxUnicodeUtil::uLength(one.text), 1);
    EXPECT_EQ(one.text, X);
    EXPECT_EQ(empty.text, "");  // buffers never change
    // A surrogate or a value above 0x10FFFF is no character, so U+FFFD is added in its place.
    for (int32_t bad : {0xD800, 0x110000}) EXPECT_EQ(empty.addChar(bad).text, "\xEF\xBF\xBD") << bad;

    rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("px.util.UnicodeBuffer"));
    // Called on the class, the method takes what it extends as its first argument; null counts as
    // empty.
    rt::Value args[] = {rt::Value(), rt::Value(0x41)};
    EXPECT_EQ(rt::callMethod(cls, "addChar", args).asString(), "A");
}

}  // namespace
