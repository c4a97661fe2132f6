/*
 * Shakes a sprite's offset and checks three things: how far it strays, that an axis left out stays
 * still, and that the offset returns to its earlier value both on finishing and on being
 * cancelled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "px/PxG.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/ShakeTween.h"
#include "px/util/PxAxes.h"
#include "runtime/Exception.h"
#include "tests/px/tweens/TweenSprite_support.h"

using px::PxAxes;
using px::ShakeTween;
using pxtest::TweenSprite;

TEST(ShakeTween, StaysWithinTheIntensityAndRestoresTheOffset) {
    auto manager = rt::make<px::PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();  // 200 by 100
    sprite->offset->set(3, 4);
    rt::Ref<ShakeTween> t(manager->shake(sprite.get(), 0.05, 1, PxAxes::X));
    bool moved = false;
    for (int i = 0; i < 50; ++i) {
        manager->update(0.01);
        // The limit is the intensity times the sprite's width: 0.05 * 200 = 10 either side of 3.
        EXPECT_LE(std::fabs(sprite->offset->x - 3), 10);
        EXPECT_EQ(sprite->offset->y, 4);
        // A single step may leave x at 3, so movement in one of the 50 is enough.
        moved = moved || sprite->offset->x != 3;
    }
    EXPECT_TRUE(moved);
    manager->update(1);  // the end of a one-shot destroys it, which puts the offset back
    EXPECT_EQ(sprite->offset->x, 3);
    EXPECT_EQ(sprite->offset->y, 4);

    rt::Ref<ShakeTween> both(manager->shake(sprite.get(), 0.1, 1, PxAxes::XY));
    manager->update(0.5);
    // On y the height counts: 0.1 * 100 = 10.
    EXPECT_LE(std::fabs(sprite->offset->y - 4), 10);
    manager->cancelTweensOf(rt::Value(static_cast<rt::Object*>(sprite.get())));
    EXPECT_EQ(sprite->offset->x, 3);
    EXPECT_EQ(sprite->offset->y, 4);
    EXPECT_THROW(manager->shake(nullptr), rt::Exception);
}
