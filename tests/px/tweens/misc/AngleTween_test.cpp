/*
 * Checks that an angle tween keeps its own running angle unwrapped while the sprite receives the
 * remainder by 360, from creation to the end of the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/AngleTween.h"
#include "tests/px/tweens/TweenSprite_support.h"

using px::AngleTween;
using pxtest::TweenSprite;

TEST(AngleTween, WrapsTheObjectsAngleByTheRemainderKeepingItsSign) {
    auto manager = rt::make<px::PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    struct Case {
        double from, to, halfway, spriteHalfway, spriteEnd;
    };
    // In the first row the tween ends on 370 and the sprite on 10. In the last, -450 leaves -90
    // because the remainder keeps its sign; a wrap into 0 to 360 would give 270.
    const Case cases[] = {
        {350, 370, 360, 0, 10},
        {-90, 0, -45, -45, 0},
        {-450, -450, -450, -90, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        rt::Ref<AngleTween> t(manager->angle(sprite.get(), c.from, c.to, 1));
        // Set at once, before any update.
        EXPECT_EQ(sprite->angle, std::fmod(c.from, 360.0));
        manager->update(0.5);
        EXPECT_EQ(t->angle, c.halfway);
        EXPECT_EQ(sprite->angle, c.spriteHalfway);
        manager->update(0.5);
        EXPECT_EQ(t->angle, c.to);
        EXPECT_EQ(sprite->angle, c.spriteEnd);
    }
    rt::Ref<AngleTween> t(manager->angle(sprite.get(), 0, 90, 1));
    std::string angle = "angle", x = "x";
    // The tween counts as one of the sprite's angle field, not of its position.
    EXPECT_TRUE(t->isTweenOf(rt::Value(static_cast<rt::Object*>(sprite.get())), &angle));
    EXPECT_FALSE(t->isTweenOf(rt::Value(static_cast<rt::Object*>(sprite.get())), &x));
}
