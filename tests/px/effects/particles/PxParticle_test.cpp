// Particle life: ageing, the ranges applied per update, the colour blend, death at the lifespan,
// and the pooled points given back on destroy.
#include "px/effects/particles/PxParticle.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

using px::PxParticle;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
    }
    void TearDown() override { px::PxG::bitmap = saved_; }

    static rt::Ref<PxParticle> living(double lifespan) {
        auto p = rt::make<PxParticle>();
        p->makeGraphic(4, 4);
        p->reset(0, 0);
        p->lifespan = lifespan;
        return p;
    }
    static void setPoints(px::PxRange& r, double sx, double sy, double ex, double ey) {
        PxParticle::pointOf(r.start)->setXY(sx, sy);
        PxParticle::pointOf(r.end)->setXY(ex, ey);
    }

private:
    rt::Ref<px::PxBitmapFrontEndBase> saved_;
};

TEST_F(ParticleTest, AgesAppliesRangesAndDiesAtItsLifespan) {
    auto p = rt::make<PxParticle>();
    EXPECT_FALSE(p->exists);  // new particles wait for the emitter
    p->makeGraphic(4, 4);
    p->reset(0, 0);
    EXPECT_TRUE(p->exists && p->alive && p->visible);
    p->lifespan = 2;
    p->alphaRange->start = rt::Value(1.0);
    p->alphaRange->end = rt::Value(0.0);
    p->velocity->setXY(10, 0);
    const double ages[] = {0.5, 1.0, 1.5, 2.0};
    const double percents[] = {0.25, 0.5, 0.75, 0.75};
    const double alphas[] = {0.75, 0.5, 0.25, 0.25};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        p->update(0.5);
        EXPECT_DOUBLE_EQ(p->age, ages[i]);
        EXPECT_DOUBLE_EQ(p->percent, percents[i]);
        EXPECT_DOUBLE_EQ(p->alpha, alphas[i]);
    }
    EXPECT_FALSE(p->exists);     // the fourth update killed it without applying a range...
    EXPECT_DOUBLE_EQ(p->x, 20);  // ...but still moved it

    // Reset revives it with age 0 and keeps the rest.
    p->reset(3, 4);
    EXPECT_TRUE(p->exists);
    EXPECT_EQ(p->age, 0);
    EXPECT_DOUBLE_EQ(p->percent, 0.75);
}

TEST_F(ParticleTest, RangesAreRelativeExceptColour) {
    auto p = living(1);
    setPoints(*p->velocityRange, 0, 0, 100, 0);
    p->velocity->setXY(40, 0);
    p->colorRange->start = rt::Value(int32_t(0xFF000000));
    p->colorRange->end = rt::Value(int32_t(0x00FFFFFF));
    p->update(0.25);
    // 40 + 100 × 0.25, applied before the motion step.
    EXPECT_DOUBLE_EQ(p->velocity->x, 65);
    // Colour at percent 0.25: 255 × 0.25 = 63.75 → 63 for red/green/blue, alpha 255 − 63.75 → 191.
    EXPECT_EQ(uint32_t(p->color) & 0xFFFFFF, 0x3F3F3Fu);

    auto half = living(2);
    half->colorRange->start = rt::Value(int32_t(0xFF000000));
    half->colorRange->end = rt::Value(int32_t(0x00FFFFFF));
    half->update(1.0);
    EXPECT_EQ(uint32_t(half->color) & 0xFFFFFF, 0x7F7F7Fu);  // 127.5 truncated

    // Alpha is clamped at each step, so 1 → 2 stays at 1.
    auto up = living(1);
    up->alphaRange->end = rt::Value(2.0);
    up->update(0.25);
    EXPECT_DOUBLE_EQ(up->alpha, 1);

    // Scale with autoUpdateHitbox resizes the hitbox; inactive range leaves it.
    auto grow = living(1);
    grow->autoUpdateHitbox = true;
    setPoints(*grow->scaleRange, 1, 1, 3, 3);
    grow->update(0.5);
    EXPECT_DOUBLE_EQ(grow->scale->x, 2);
    EXPECT_DOUBLE_EQ(grow->get_width(), 8);
    grow->scaleRange->active = false;
    grow->update(0.25);
    EXPECT_DOUBLE_EQ(grow->get_width(), 8);
}

TEST_F(ParticleTest, ZeroAndNegativeLifespans) {
    auto forever = living(0);
    setPoints(*forever->velocityRange, 0, 0, 100, 100);
    forever->alphaRange->end = rt::Value(0.0);
    for (int i = 0; i < 10; ++i) forever->update(1);
    EXPECT_TRUE(forever->exists);
    EXPECT_EQ(forever->velocity->x, 0);
    EXPECT_EQ(forever->alpha, 1);
    EXPECT_EQ(forever->percent, 0);

    auto gone = living(-1);
    gone->update(0.01);
    EXPECT_FALSE(gone->exists);
}

TEST_F(ParticleTest, DestroyGivesItsEightPointsBack) {
    auto p = rt::make<PxParticle>();
    std::vector<rt::Ref<px::PxPoint>> points;
    for (auto* r : {&p->velocityRange, &p->scaleRange, &p->dragRange, &p->accelerationRange}) {
        points.emplace_back(PxParticle::pointOf((*r)->start));
        points.emplace_back(PxParticle::pointOf((*r)->end));
    }
    p->destroy();
    for (auto& pt : points) EXPECT_TRUE(pt->isInPool());
    EXPECT_EQ(p->velocityRange, nullptr);
    EXPECT_EQ(p->alphaRange, nullptr);
    p->destroy();  // twice is harmless
}

}  // namespace
