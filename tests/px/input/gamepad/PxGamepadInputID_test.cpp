/*
 * Checks the two-way mapping between gamepad input names and their numeric codes, first in the
 * tables themselves, then through the lookups, then by name as a script would call them. Names are
 * read without regard to case but must match whole. The two directions report failure differently:
 * an unknown name gives the code -1, while an unknown code gives no name at all.
 */
#include "px/input/gamepad/PxGamepadInputID.h"

#include <gtest/gtest.h>

#include "runtime/Path.h"

using px::PxGamepadInputID;

namespace {

// A by-name call with one argument, as a script makes it.
rt::Value call1(const rt::Value& target, const char* name, const rt::Value& arg) {
    rt::Value args[] = {arg};
    return rt::callMethod(target, name, args);
}

}  // namespace

TEST(PxGamepadInputID, EveryNamedCodeRoundTripsAndNoneHasNoEntry) {
    const auto& names = PxGamepadInputID::fromStringMap();
    // Equal sizes in both directions, together with the round trip below, mean that no two names
    // share a code.
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(PxGamepadInputID::toStringMap().size(), 39u);
    for (const auto& [name, code] : names) {
        // The fallback "?" turns a missing name into an ordinary mismatch, as no entry is called
        // that.
        ASSERT_EQ(PxGamepadInputID::toString(code).value_or("?"), name);
        EXPECT_EQ(PxGamepadInputID::fromString(name), code) << name;
    }
}

TEST(PxGamepadInputID, NamesMatchInAnyCaseButOnlyWhole) {
    struct Case {
        const char* name;
        int32_t code;
    };
    const Case cases[] = {
        {"left_shoulder", 4}, {"Left_Shoulder", 4}, {"start", 7},       {"right_stick_digital_left", 41},
        {"any", -2},          {"NONE", -1},         {"", -1},           {" START", -1},
        {"START ", -1},       {"LEFTSHOULDER", -1}, {"tilt_pitch", 26}, {"extra_3", 33},
    };
    // Surrounding spaces and a left-out underscore both make a name unknown. The result -1 is also
    // what "NONE" gives, so a caller cannot tell the two apart by the code.
    for (const Case& c : cases) EXPECT_EQ(PxGamepadInputID::fromString(c.name), c.code) << '"' << c.name << '"';
    EXPECT_EQ(PxGamepadInputID::toString(-2).value_or("?"), "ANY");
    EXPECT_EQ(PxGamepadInputID::toString(21).value_or("?"), "DPAD");
    // Codes 22 and 25 are gaps inside the range, and 42 follows 41, which does have a name.
    for (int32_t code : {-1, 22, 25, 42}) EXPECT_FALSE(PxGamepadInputID::toString(code).has_value()) << code;
}

TEST(PxGamepadInputID, ScriptsReachOnlyTheTwoFunctions) {
    rt::Value type = rt::resolveClass("px.input.gamepad.PxGamepadInputID");
    EXPECT_EQ(call1(type, "fromString", rt::Value("dpad_up")).asInt(), 11);
    EXPECT_EQ(call1(type, "toString", rt::Value(26)).toString(), "TILT_PITCH");
    // A code without a name reaches the script as null, not as an empty text.
    EXPECT_TRUE(call1(type, "toString", rt::Value(23)).isNull());
    // The constants are not visible to scripts. Lenient mode makes the lookup give null, so the
    // test can check for it.
    EXPECT_TRUE(rt::getField(type, "A", rt::NullMode::Lenient).isNull());
}
