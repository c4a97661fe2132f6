// Afterimage trails: the alphas made by repeated subtraction, which recording each sprite shows,
// point reuse once the history is full, reset and a graphic of the trail's own.
#include <gtest/gtest.h>

#include <vector>

#include "../../FreshBitmapCache.h"
#include "px/PxG.h"
#include "px/addons/effects/PxTrail.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

using px::PxTrail;

namespace {

// Every test trails the same 10 by 10 target and drives the trail by calling update() directly. An
// update that is due records the target's pose at the front of the histories, and member i is then
// placed from entry i. Members that have no entry yet do not exist.
class PxTrailTest : public ::testing::Test {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    // The offset set here shows in the recorded positions: a target at (20, 0) is recorded as (19,
    // -2).
    void SetUp() override {
        target = rt::make<px::PxSprite>(0, 0);
        target->makeGraphic(10, 10, int32_t(0xFFFF0000u));
        target->offset->set(1, 2);
    }
    rt::Ref<px::PxSprite> target;
};

TEST_F(PxTrailTest, AlphasComeFromRepeatedSubtraction) {
    auto trail = rt::make<PxTrail>(target, rt::Value(), 4, 24, 0.3, 0.069);
    // Each alpha is the one before less 0.069. The comparison has a tolerance because repeated
    // subtraction gathers rounding errors.
    const double want[] = {0.3, 0.231, 0.162, 0.093};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(trail->member(i)->alpha, want[i], 1e-9);
        EXPECT_FALSE(trail->member(i)->exists);
        EXPECT_FALSE(trail->member(i)->active);
    }
    auto defaults = rt::make<PxTrail>(target);
    EXPECT_GT(defaults->member(8)->alpha, 0.0);  // a rounding rest, not killed
    EXPECT_TRUE(defaults->member(8)->alive);
    // One more subtraction would go below zero, so the alpha stops at exactly 0 and the sprite is
    // killed.
    EXPECT_EQ(defaults->member(9)->alpha, 0.0);
    EXPECT_FALSE(defaults->member(9)->alive);
    EXPECT_EQ(rt::make<PxTrail>(target, rt::Value(), 0)->_trailLength, 0);
}

TEST_F(PxTrailTest, MemberIShowsThePoseOfIRecordingsAgo) {
    auto trail = rt::make<PxTrail>(target, rt::Value(), 3, 2);
    // One recording every second update; the target moves and turns before every update.
    struct Expect {
        int update;
        int visible;
        double x0, x1, x2;  // positions of members 0..2 (target x minus its offset of 1)
    };
    // Recordings fall on even updates. At update 4 the target is at x 40, so member 0 shows 39 and
    // member 1 the 19 from update 2. Positions beyond `visible` are fillers that the loop does not
    // read.
    const Expect table[] = {
        {1, 0, 0, 0, 0},    {2, 1, 19, 0, 0},   {4, 2, 39, 19, 0},
        {6, 3, 59, 39, 19}, {8, 3, 79, 59, 39},  // full: the oldest point is reused in place
    };
    size_t row = 0;
    px::PxPoint* oldest = nullptr;
    for (int u = 1; u <= 8; ++u) {
        target->set_x(10.0 * u);
        target->set_angle(5.0 * u);
        // Taken before update 6 fills the third slot, so this is the point from update 2. It is
        // still the last entry when update 8 records, and must then come back as the first.
        if (u == 6) oldest = trail->_recentPositions.back().get();
        trail->update(1.0 / 60);
        if (row < std::size(table) && table[row].update == u) {
            SCOPED_TRACE(u);
            const Expect& e = table[row++];
            int visible = 0;
            for (int i = 0; i < 3; ++i) visible += trail->member(i)->exists ? 1 : 0;
            EXPECT_EQ(visible, e.visible);
            const double xs[] = {e.x0, e.x1, e.x2};
            for (int i = 0; i < e.visible; ++i) {
                EXPECT_EQ(trail->member(i)->x, xs[i]);
                EXPECT_EQ(trail->member(i)->y, -2.0);
                // At update 4 this gives 39 / 2 + 0.5 = 20, which is 5 times 4.
                EXPECT_EQ(trail->member(i)->angle, xs[i] / 2 + 0.5);  // angle 5u at x 10u - 1
            }
        }
    }
    EXPECT_EQ(trail->_recentPositions.size(), 3u);
    EXPECT_EQ(trail->_recentPositions.front().get(), oldest);

    trail->resetTrail();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(trail->member(i)->exists);
    // Update 8 had just recorded, so two more updates make exactly one recording. Only member 0
    // returns, which shows that the old history is gone.
    trail->update(1.0 / 60);
    trail->update(1.0 / 60);
    EXPECT_TRUE(trail->member(0)->exists);
    EXPECT_FALSE(trail->member(1)->exists);
    trail->destroy();
}

TEST_F(PxTrailTest, OwnGraphicStopsFrameRecording) {
    auto trail = rt::make<PxTrail>(target, rt::Value(), 2, 0);
    trail->update(0.1);  // delay 0: every update records
    EXPECT_EQ(trail->_recentFrames.size(), 1u);
    auto bmp = rt::make<gfx::BitmapData>(4, 4, true, 0xFF00FF00u);
    trail->changeGraphic(rt::Value(bmp));
    trail->update(0.1);
    // Frames stay at the one recorded before the change while positions go on to two, so the
    // histories can differ in length.
    EXPECT_EQ(trail->_recentFrames.size(), 1u);
    EXPECT_EQ(trail->_recentPositions.size(), 2u);
    EXPECT_EQ(trail->member(0)->frameWidth, 4);
}

// Lengths from a script are bounded: the sprites, the histories and the loops over them.
TEST_F(PxTrailTest, LengthsFromScriptsAreBounded) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.addons.effects.PxTrail");
    ASSERT_NE(cls, nullptr);
    // The value holds the trail, and the plain pointer taken from it below is used only while it
    // lives.
    rt::Value v = rt::Value(
        cls->construct(std::vector<rt::Value>{rt::Value(target), rt::Value(), rt::Value(2000000000), rt::Value(0)}));
    auto* trail = v.as<PxTrail>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->_trailLength, PxTrail::kMaxLength);
    EXPECT_EQ(trail->get_length(), PxTrail::kMaxLength);
    rt::callMethod(v, "increaseLength", std::vector<rt::Value>{rt::Value(1000)});
    EXPECT_EQ(trail->get_length(), PxTrail::kMaxLength);
    struct Case {
        int32_t length;
        size_t kept;
    };
    const Case cases[] = {{2000000000, size_t(PxTrail::kMaxLength)}, {-5, 0}, {3, 3}};
    for (const Case& c : cases) {
        // Writing the field by name goes round the limit applied at construction, so the bound has
        // to hold again wherever the length is used. A negative length must act as 0.
        rt::setField(v, "_trailLength", rt::Value(c.length));
        rt::callMethod(v, "resetTrail", {});
        // With delay 0 every update records, so this run outlasts the largest history by ten and
        // unbounded growth would show.
        for (int i = 0; i < PxTrail::kMaxLength + 10; ++i) trail->update(0.1);
        EXPECT_LE(trail->_recentPositions.size(), c.kept) << c.length;
        EXPECT_LE(trail->_recentAngles.size(), c.kept) << c.length;
        auto list = rt::newArray({rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(4)});
        rt::callMethod(v, "cacheValue", std::vector<rt::Value>{rt::Value(list), rt::Value(0)});
        // The call adds one value to the caller's own list of four and trims that list in place:
        // -5 leaves none and 3 leaves three.
        EXPECT_EQ(size_t(list->length()), std::min<size_t>(c.kept, 5)) << c.length;
    }
    rt::callMethod(v, "destroy", {});
}

}  // namespace
