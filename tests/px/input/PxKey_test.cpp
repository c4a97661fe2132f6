/*
 * Checks the conversions between key names and codes, from C++ and by name as a script reaches
 * them. A name that is not known gives -1, and a code that is not known gives no string.
 */
#include "px/input/keyboard/PxKey.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/Path.h"

using px::PxKey;

TEST(PxKey, EveryNamedCodeRoundTripsAndCodesAreDistinct) {
    const auto& names = PxKey::fromStringMap();
    EXPECT_EQ(names.size(), 100u);
    std::set<int32_t> codes;
    for (const auto& [name, code] : names) {
        // Two names with one code could not both come back from the reverse map, so insert must
        // find each code new.
        EXPECT_TRUE(codes.insert(code).second) << name;
        // An assertion, not an expectation: the next lines dereference the optional.
        ASSERT_TRUE(PxKey::toString(code).has_value()) << name;
        EXPECT_EQ(*PxKey::toString(code), name);
        EXPECT_EQ(PxKey::fromString(*PxKey::toString(code)), code) << name;
    }
    EXPECT_EQ(PxKey::toStringMap().size(), 100u);
}

TEST(PxKey, NamesMatchInAnyCaseButOnlyWhole) {
    struct Case {
        const char* name;
        int32_t code;
    };
    // Case is ignored but nothing is trimmed, shortened or guessed: the underscore in scroll_lock
    // counts. NONE gives -1 just as an unknown name does.
    const Case cases[] = {
        {"SPACE", 32},      {"space", 32},        {"SpAcE", 32},        {"scroll_lock", 145},
        {"SCROLLLOCK", -1}, {"NONE", -1},         {"ANY", -2},          {"", -1},
        {" SPACE", -1},     {"SPACE ", -1},       {"ESC", -1},          {"CTRL", -1},
        {"plus", 187},      {"menu", 302},        {"printscreen", 301}, {"windows", 15},
        {"f12", 123},       {"numpadslash", 111},
    };
    for (const Case& c : cases) EXPECT_EQ(PxKey::fromString(c.name), c.code) << '"' << c.name << '"';
}

TEST(PxKey, CodesWithoutANameHaveNoString) {
    for (int32_t code : {-1, 91, 108, 500, 0}) EXPECT_FALSE(PxKey::toString(code).has_value()) << code;
    EXPECT_EQ(PxKey::toString(-2), "ANY");
}

TEST(PxKey, ByNameOnlyTheTwoConversionsAreReachable) {
    rt::Value cls = rt::Value::ofClass(&PxKey::staticClassInfo());
    rt::Value name[] = {rt::Value("enter")};
    EXPECT_EQ(rt::callMethod(cls, "fromString", name).asInt(), 13);
    // A null name is answered like an unknown one, with -1 and no exception.
    rt::Value absent[] = {rt::Value()};
    EXPECT_EQ(rt::callMethod(cls, "fromString", absent).asInt(), -1);
    rt::Value code[] = {rt::Value(108)};
    EXPECT_TRUE(rt::callMethod(cls, "toString", code).isNull());
    // The key codes are not fields of the class for a script, so even a known name reads as null
    // here.
    EXPECT_TRUE(rt::getField(cls, "SPACE", rt::NullMode::Lenient).isNull());
}
