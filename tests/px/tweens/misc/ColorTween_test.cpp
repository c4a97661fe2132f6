/*
 * Steps color tweens by hand and compares the tween's packed value, alpha in the top byte, with
 * what reaches the sprite's color and alpha.
 */
#include <gtest/gtest.h>

#include "px/tweens/PxEase.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/ColorTween.h"
#include "tests/px/tweens/TweenSprite_support.h"

using px::ColorTween;
using px::PxColor;
using px::TweenOptions;
using pxtest::TweenSprite;

TEST(ColorTween, MixesChannelsTruncatedAndClamped) {
    auto manager = rt::make<px::PxTweenManager>(false);
    auto sprite = rt::make<TweenSprite>();
    const PxColor red = PxColor(int32_t(0xFFFF0000u));
    const PxColor clearBlue = PxColor(int32_t(0x000000FFu));
    rt::Ref<ColorTween> t(manager->color(sprite.get(), 1, red, clearBlue));
    EXPECT_EQ(sprite->colorWrites, 0);  // set-up leaves the sprite alone
    manager->update(0.5);
    // Half-way each moving channel stands at 127.5, which is cut to 127 (0x7F); green is 0 at both
    // ends and stays 0.
    EXPECT_EQ(uint32_t(t->color.value), 0x7F7F007Fu);
    EXPECT_EQ(sprite->color, 0x7F007F);
    // The alpha channel reaches the sprite as a fraction of 255, apart from the colour.
    EXPECT_DOUBLE_EQ(sprite->alpha, 127 / 255.0);
    manager->update(0.5);
    EXPECT_EQ(uint32_t(t->color.value), 0x000000FFu);

    // An overshooting ease clamps instead of wrapping.
    TweenOptions o;
    o.ease = px::PxEase::backOut;
    // With no sprite given, the tween still computes its color.
    rt::Ref<ColorTween> over(
        manager->color(nullptr, 1, PxColor(int32_t(0xFF000000u)), PxColor(int32_t(0xFFFFFFFFu)), o));
    manager->update(0.5);  // backOut(0.5) is above 1
    EXPECT_EQ(uint32_t(over->color.value), 0xFFFFFFFFu);
    // Falling channels with the same ease go below 0 and must stop there.
    rt::Ref<ColorTween> under(
        manager->color(nullptr, 1, PxColor(int32_t(0xFFFFFFFFu)), PxColor(int32_t(0xFF000000u)), o));
    manager->update(0.5);
    EXPECT_EQ(uint32_t(under->color.value), 0xFF000000u);
}
