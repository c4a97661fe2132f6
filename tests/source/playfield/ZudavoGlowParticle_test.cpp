// Glow particles: the draws of the constructor in their order, the dimmer start without flashing
// lights, and the fade that shrinks the particle with its opacity.
#include "source/stages/ZudavoGlowParticle.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "source/data/SettingsAccess.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class ZudavoGlowParticleTest : public PlayfieldTest {};

TEST_F(ZudavoGlowParticleTest, DrawsItsPathInOrderFromTheSharedGenerator) {
    struct Case {
        bool flashing;
        double alpha, decayFactor;
    };
    // Without flashing lights both the starting opacity and the drawn decay are halved. The number
    // of draws stays the same, so one sequence serves both cases.
    const Case cases[] = {{true, 1, 1}, {false, 0.5, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flashing);
        SettingsAccess::setSetting("flashing", rt::Value(c.flashing));
        // The seed is set again in each case, right before construction, so both particles start
        // from the same point of the sequence.
        px::PxG::random->set_currentSeed(4242);
        auto particle = rt::make<ZudavoGlowParticle>(10, 20, int32_t(0xFF00FF80));

        // A twin generator repeats the constructor's draws. The checks below must stay in this
        // order, because each call to float_ takes the next number.
        px::PxRandom expected(4242);
        EXPECT_DOUBLE_EQ(particle->lifeTime, expected.float_(0.6, 0.9));
        EXPECT_DOUBLE_EQ(particle->decay, expected.float_(0.8, 1) * c.decayFactor);
        // One draw sets three fields. It is kept in a variable because calling float_ in each
        // check would use up three numbers and shift the rest.
        const double scale = expected.float_(0.75, 1);
        EXPECT_DOUBLE_EQ(particle->originalScale, scale);
        EXPECT_DOUBLE_EQ(particle->scale->x, scale);
        EXPECT_DOUBLE_EQ(particle->scale->y, scale);
        EXPECT_DOUBLE_EQ(particle->scrollFactor->x, expected.float_(0.3, 0.75));
        EXPECT_DOUBLE_EQ(particle->scrollFactor->y, expected.float_(0.65, 0.75));
        EXPECT_DOUBLE_EQ(particle->velocity->x, expected.float_(-40, 40));
        EXPECT_DOUBLE_EQ(particle->velocity->y, expected.float_(-250, -175));
        EXPECT_DOUBLE_EQ(particle->acceleration->x, expected.float_(-10, 10));
        // The downward acceleration is fixed and takes no draw.
        EXPECT_EQ(particle->acceleration->y, 25);
        EXPECT_DOUBLE_EQ(particle->alpha, c.alpha);
        // The mask drops the top byte, so only red, green and blue are compared.
        EXPECT_EQ(particle->color & 0xFFFFFF, 0x00FF80);
        EXPECT_EQ(particle->frameWidth, 6);
    }
    SettingsAccess::resetSettings();
}

TEST_F(ZudavoGlowParticleTest, RisesThenFadesAndShrinksWithItsOpacity) {
    SettingsAccess::setSetting("flashing", rt::Value(true));
    auto particle = rt::make<ZudavoGlowParticle>(0, 0, int32_t(0xFFFFFFFF));
    // The drawn values are replaced with round ones so that the fade can be worked out by hand.
    // The sprite's scale is set along with originalScale to keep the two in step.
    particle->lifeTime = 0.5;
    particle->decay = 0.8;
    particle->originalScale = 0.9;
    particle->scale->set(0.9, 0.9);

    particle->update(0.25);  // still living
    EXPECT_DOUBLE_EQ(particle->lifeTime, 0.25);
    EXPECT_EQ(particle->alpha, 1);
    EXPECT_DOUBLE_EQ(particle->scale->x, 0.9);
    EXPECT_LT(particle->y, 0) << "it rises";

    // 0.25 - 0.5 stops at 0 instead of going negative. The opacity loses decay x the full step,
    // 0.8 x 0.5 = 0.4, and not just the part after the life ran out.
    particle->update(0.5);  // life over: fades for the whole step
    EXPECT_EQ(particle->lifeTime, 0);
    EXPECT_DOUBLE_EQ(particle->alpha, 0.6);
    // The scale is originalScale times the opacity: 0.9 x 0.6 = 0.54.
    EXPECT_DOUBLE_EQ(particle->scale->x, 0.9 * 0.6);
    EXPECT_DOUBLE_EQ(particle->scale->y, 0.9 * 0.6);

    // 0.6 - 0.8 x 2 would be -1, so the opacity is held at 0. The scale is not recomputed at that
    // point and stays at 0.54.
    particle->update(2);  // gone: the opacity stops at 0 and the scale where it was
    EXPECT_EQ(particle->alpha, 0);
    EXPECT_DOUBLE_EQ(particle->scale->x, 0.9 * 0.6);
    EXPECT_TRUE(particle->exists) << "its owner removes it";
    SettingsAccess::resetSettings();
}

}  // namespace
}  // namespace game
