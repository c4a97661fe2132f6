// A sprite that follows a tracked sprite: its offsets, the scroll factor it always takes, the angle,
// opacity and visibility it copies as told, and the one-shot animation it can be built with. Built
// and driven by name, as a script makes one.
#include "source/menus/AttachedSprite.h"

#include <gtest/gtest.h>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/ClassInfo.h"
#include "runtime/Path.h"
#include "source/MenuTree_support.h"

namespace game {
namespace {

using testing::MenuTreeTest;

rt::Ref<AttachedSprite> byName(std::initializer_list<rt::Value> args) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("AttachedSprite");
    EXPECT_TRUE(cls);
    std::vector<rt::Value> list(args);
    rt::Ref<rt::Object> made = cls->construct(rt::Args(list.data(), list.size()));
    return rt::Ref<AttachedSprite>(dynamic_cast<AttachedSprite*>(made.get()));
}

TEST_F(MenuTreeTest, AttachedSpriteFollowsItsTrackerAsTold) {
    auto row = rt::make<px::PxSprite>(200, 100);
    row->scrollFactor->set(0.5, 0.7);
    row->set_angle(30);
    row->set_alpha(0.6);
    row->set_visible(false);

    struct Case {
        const char* what;
        bool copyAngle, copyAlpha, copyVisible;
        double angle, alpha;
        bool visible;
    } cases[] = {
        {"by default: angle and opacity, not visibility", true, true, false, 40, 0.3, true},
        {"visibility only", false, false, true, 5, 1, false},
        {"nothing but place and scroll", false, false, false, 5, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Ref<AttachedSprite> frame = byName({rt::Value("checkboxanim")});
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->scrollFactor->x, 0);  // fixed on screen until it tracks something
        EXPECT_EQ(frame->scrollFactor->y, 0);
        const rt::Value self(frame);
        rt::setField(self, "xAdd", rt::Value(-4));
        rt::setField(self, "yAdd", rt::Value(6));
        rt::setField(self, "angleAdd", rt::Value(10));
        rt::setField(self, "alphaMult", rt::Value(0.5));
        rt::setField(self, "copyAngle", rt::Value(c.copyAngle));
        rt::setField(self, "copyAlpha", rt::Value(c.copyAlpha));
        rt::setField(self, "copyVisible", rt::Value(c.copyVisible));
        frame->set_angle(5);

        frame->update(0.016);  // no tracker yet: nothing moves
        EXPECT_EQ(frame->x, 0);
        EXPECT_EQ(frame->angle, 5);

        rt::setField(self, "sprTracker", rt::Value(row));
        frame->update(0.016);
        EXPECT_EQ(frame->x, 196);
        EXPECT_EQ(frame->y, 106);
        EXPECT_EQ(frame->scrollFactor->x, 0.5);
        EXPECT_EQ(frame->scrollFactor->y, 0.7);
        EXPECT_DOUBLE_EQ(frame->angle, c.angle);
        EXPECT_DOUBLE_EQ(frame->alpha, c.alpha);
        EXPECT_EQ(frame->visible, c.visible);
    }
}

TEST_F(MenuTreeTest, AttachedSpriteHoldsItsTrackerWeakly) {
    auto row = rt::make<px::PxSprite>(50, 60);
    rt::Ref<AttachedSprite> frame = byName({});
    frame->sprTracker = row.get();
    frame->update(0.016);
    EXPECT_EQ(frame->x, 50);
    row = nullptr;  // its owner let it go: the frame stays where it was
    frame->update(0.016);
    EXPECT_EQ(frame->x, 50);
    EXPECT_FALSE(frame->graphic);  // neither image nor animation: no graphic
}

TEST_F(MenuTreeTest, AttachedSpriteAnimationLoopsOnlyWhenAsked) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        rt::Ref<AttachedSprite> box =
            byName({rt::Value("checkboxanim"), rt::Value("checkbox anim reverse"), rt::Value(), rt::Value(loop)});
        ASSERT_TRUE(box);
        px::PxAnimation* idle = box->animation->get_curAnim();
        ASSERT_TRUE(idle);
        EXPECT_EQ(idle->name, std::optional<std::string>("idle"));
        EXPECT_EQ(idle->get_numFrames(), 3);
        EXPECT_EQ(idle->frameRate, 24);
        for (int i = 0; i < 10; ++i) box->update(1.0 / 24);
        EXPECT_EQ(idle->finished, !loop);
        if (!loop) {
            EXPECT_EQ(idle->curFrame, 2);
        }
    }
}

}  // namespace
}  // namespace game
