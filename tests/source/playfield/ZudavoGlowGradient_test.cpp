// The glow gradient: full size at creation and on a bop, shrinking from the top at 1000 pixels a
// second with its bottom edge fixed, then parked off screen.
#include "source/stages/ZudavoGlowGradient.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "runtime/Path.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class ZudavoGlowGradientTest : public PlayfieldTest {};

TEST_F(ZudavoGlowGradientTest, ShrinksFromTheTopUntilParkedAndABopRestoresIt) {
    SettingsAccess::setSetting("globalAntialiasing", rt::Value(false));
    auto gradient = rt::make<ZudavoGlowGradient>(-400, 100);
    EXPECT_EQ(gradient->get_width(), 2000);
    EXPECT_EQ(gradient->get_height(), 400);
    EXPECT_EQ(gradient->y, 100);
    EXPECT_EQ(gradient->scrollFactor->x, 0);
    EXPECT_EQ(gradient->scrollFactor->y, 0.75);
    EXPECT_FALSE(gradient->antialiasing);

    // From full height 0.1 s takes 100 pixels off the top; 0.3996 s in all leaves 0.4 pixels,
    // which rounds to nothing and parks it.
    gradient->update(0.1);
    EXPECT_DOUBLE_EQ(gradient->get_height(), 300);
    EXPECT_DOUBLE_EQ(gradient->y, 200);
    EXPECT_EQ(gradient->alpha, 1);
    gradient->update(0.2996);  // 0.4 pixels left: rounds to nothing
    EXPECT_EQ(gradient->alpha, 0);
    EXPECT_EQ(gradient->y, -5000);

    gradient->intendedAlpha = 0.6;
    gradient->bop();
    EXPECT_DOUBLE_EQ(gradient->get_height(), 400);
    EXPECT_EQ(gradient->y, 100);
    EXPECT_DOUBLE_EQ(gradient->alpha, 0.6);

    // Half a second at once parks it from full height; the shrink shows intendedAlpha.
    gradient->update(0.5);
    EXPECT_EQ(gradient->y, -5000);
    EXPECT_EQ(gradient->alpha, 0);
    gradient->bop();
    gradient->update(0.0004);  // 399.6 rounds back up to full height
    EXPECT_DOUBLE_EQ(gradient->get_height(), 400);
    EXPECT_DOUBLE_EQ(gradient->alpha, 0.6);

    // Reachable by name, as the play state's scripts reach it.
    rt::callMethod(rt::Value(gradient.get()), "bop", {});
    EXPECT_EQ(rt::getField(rt::Value(gradient.get()), "originalHeight", rt::NullMode::Strict).asInt(), 400);
}

}  // namespace
}  // namespace game
