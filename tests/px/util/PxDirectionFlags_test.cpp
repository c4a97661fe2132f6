/*
 * Checks the direction bit sets, their angles, the parsing of axes from text and the names that
 * the alignment enums carry in the runtime. Directions are integers holding one bit each, so sets
 * are built and tested with masks, and tables run through the single, combined and cancelling
 * cases. The tests share no state.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "px/util/PxAxes.h"
#include "px/util/PxDirection.h"
#include "px/util/PxDirectionFlags.h"
#include "px/util/PxHorizontalAlign.h"
#include "px/util/PxVerticalAlign.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace {

using F = px::PxDirectionFlags;

TEST(PxDirectionFlags, SetOperations) {
    EXPECT_EQ(F::toString(0), "NONE");
    // A bit that is no direction gives empty text; only the value 0 prints as NONE.
    EXPECT_EQ(F::toString(0x0002), "");
    EXPECT_EQ(F::toString(F::WALL), "L | R");
    EXPECT_EQ(F::toString(F::ANY), "L | R | U | D");
    // The empty set splits the two questions: has asks whether every requested bit is present,
    // which holds for no bits, while hasAny needs a shared bit.
    for (int32_t set : {0, 0x0011, F::ANY}) {
        EXPECT_TRUE(F::has(set, F::NONE));
        EXPECT_FALSE(F::hasAny(set, F::NONE));
    }
    // The sets share 0x0011, enough for hasAny, but 0x0100 is missing for has.
    EXPECT_FALSE(F::has(0x0011, 0x0111));
    EXPECT_TRUE(F::hasAny(0x0011, 0x0111));
    EXPECT_EQ(F::without(F::ANY, F::WALL), 0x1100);
    EXPECT_EQ(F::with(F::NONE, F::UP), 0x0100);
    // The arguments run left, right, up, down.
    EXPECT_EQ(F::fromBools(true, false, false, true), F::LEFT | F::DOWN);
}

TEST(PxDirectionFlags, Angles) {
    struct Case {
        int32_t set;
        double degrees;
    } cases[] = {{F::LEFT, 180},
                 {F::RIGHT, 0},
                 {F::UP, -90},
                 {F::DOWN, 90},
                 {F::DOWN | F::RIGHT, 45},
                 {F::DOWN | F::LEFT, 135},
                 {F::UP | F::RIGHT, -45},
                 {F::UP | F::LEFT, -135},
                 {F::WALL, 0},
                 {F::NONE, 0},
                 {F::ANY, 0}};
    // Negative angles point up. Opposite directions cancel, so WALL, NONE and ANY give 0, the same
    // as RIGHT; a caller can't tell them apart by angle.
    for (auto c : cases) EXPECT_EQ(F::degrees(c.set), c.degrees) << c.set;
    EXPECT_DOUBLE_EQ(F::radians(F::UP), -std::numbers::pi / 2);
    EXPECT_FALSE(px::PxDirection::toString(F::WALL).has_value());
    EXPECT_EQ(px::PxDirection::toString(px::PxDirection::DOWN), "D");
}

TEST(PxAxes, FromStringAndTests) {
    struct Case {
        const char* text;
        int32_t axes;
    } cases[] = {{"XY", px::PxAxes::XY}, {"Both", px::PxAxes::XY}, {"yx", px::PxAxes::XY},    {"x", px::PxAxes::X},
                 {"Y", px::PxAxes::Y},   {"", px::PxAxes::NONE},   {"None", px::PxAxes::NONE}};
    // Case and letter order are ignored, and "Both" equals XY. Spaces are not trimmed, which is
    // why "X " is refused below.
    for (auto c : cases) EXPECT_EQ(px::PxAxes::fromString(std::string(c.text)), c.axes) << c.text;
    EXPECT_EQ(px::PxAxes::fromString(std::nullopt), px::PxAxes::NONE);
    for (const char* bad : {"z", "X "}) {
        try {
            px::PxAxes::fromString(std::string(bad));
            FAIL() << bad;
        } catch (const rt::Exception& e) {
            // The message repeats the text as it was passed, trailing space included.
            EXPECT_EQ(e.value().asString(), std::string("Invalid axes value: ") + bad);
        }
    }
    // 0x13 is no named axes value, so it counts for neither axis and has no text.
    EXPECT_FALSE(px::PxAxes::x(0x13));
    EXPECT_FALSE(px::PxAxes::y(0x13));
    EXPECT_FALSE(px::PxAxes::toString(0x13).has_value());
    EXPECT_TRUE(px::PxAxes::x(px::PxAxes::XY));
}

TEST(PxAlign, EnumsByName) {
    auto& h = rt::EnumTraits<px::PxHorizontalAlign>::info();
    EXPECT_EQ(h.name(), "px.util.PxHorizontalAlign");
    EXPECT_EQ(rt::toValue(px::PxHorizontalAlign::CENTER).toString(), "CENTER");
    EXPECT_EQ(rt::toValue(px::PxVerticalAlign::BOTTOM).toString(), "BOTTOM");
}

}  // namespace
