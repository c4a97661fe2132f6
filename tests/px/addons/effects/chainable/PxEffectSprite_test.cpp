// The effect sprite: the target's frame through the chain, the offset the effects leave on the
// screen position, inactive effects, the target's animation advanced from the sprite, bitmap
// reuse, and effects destroyed with the sprite.
#include "px/addons/effects/chainable/PxEffectSprite.h"

#include <gtest/gtest.h>

#include "../../../FreshBitmapCache.h"
#include "px/addons/effects/chainable/PxWaveEffect.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/camera/CameraFixture.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/ClassInfo.h"

using px::PxEffectSprite;
using px::PxWaveEffect;

namespace {

class PxEffectSpriteTest : public cameratest::CameraFixture {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        CameraFixture::SetUp();
        // A 6 by 4 target: a white column at x = 0 on a clear ground.
        auto bitmap = rt::make<gfx::BitmapData>(6, 4, true, 0);
        bitmap->fillRect(gfx::Rectangle(0, 0, 1, 4), 0xFFFFFFFFu);
        target = rt::make<px::PxSprite>(300, 300);
        target->loadGraphic(rt::Value(bitmap));
    }
    static rt::Ref<rt::Array> chain(std::initializer_list<rt::Ref<PxWaveEffect>> effects) {
        auto list = rt::make<rt::Array>();
        for (const auto& e : effects) list->push(rt::Value(e.get()));
        return list;
    }
    rt::Ref<px::PxSprite> target;
};

TEST_F(PxEffectSpriteTest, ShowsTheTargetFrameThroughTheChainAtItsOwnPlace) {
    auto wave = rt::make<PxWaveEffect>(px::PxWaveMode::ALL, 3, 0.5, 3, 5);
    auto sprite = rt::make<PxEffectSprite>(target, chain({wave}));
    sprite->set_x(40);
    sprite->set_y(50);
    sprite->draw();
    auto pixels = sprite->get_pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->get_width(), 6 + 2 * 3);
    EXPECT_EQ(pixels->get_height(), 4);
    // Row 0 at phase 0 is unshifted: the column sits `strength` pixels in.
    EXPECT_EQ(pixels->getPixel32(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(sprite->_effectOffset->x, -3);
    EXPECT_EQ(sprite->_effectOffset->y, 0);
    auto screen = sprite->getScreenPosition();
    EXPECT_EQ(screen->x, 37) << "moved back over the input";
    EXPECT_EQ(screen->y, 50);

    // Switched off: an exact copy of the target's frame and no offset.
    sprite->effectsEnabled = false;
    sprite->draw();
    pixels = sprite->get_pixels();
    EXPECT_EQ(pixels->get_width(), 6);
    EXPECT_EQ(pixels->getPixel32(0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->getPixel32(1, 2), 0u);
    EXPECT_EQ(sprite->getScreenPosition()->x, 40);

    // The same size again reuses the sprite's bitmap.
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels(), pixels);
}

TEST_F(PxEffectSpriteTest, InactiveEffectsNeitherMoveNorApply) {
    auto still = rt::make<PxWaveEffect>(px::PxWaveMode::ALL, 2);
    still->active = false;
    auto moving = rt::make<PxWaveEffect>(px::PxWaveMode::ALL, 1, 0.5, 2);
    auto sprite = rt::make<PxEffectSprite>(target, chain({still, moving}));
    sprite->update(0.5);
    EXPECT_EQ(still->_time, 0);
    EXPECT_EQ(moving->_time, 1);
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels()->get_width(), 6 + 2 * 1);
    EXPECT_EQ(sprite->_effectOffset->x, -1);
}

TEST_F(PxEffectSpriteTest, AdvancesTheTargetAnimationUnlessTold) {
    auto sheet = rt::make<gfx::BitmapData>(8, 4, true, 0xFF00FF00u);
    auto animated = rt::make<px::PxSprite>();
    animated->loadGraphic(rt::Value(sheet), true, 4, 4);
    animated->animation->add("go", {0, 1}, 10);
    animated->animation->play("go");
    auto sprite = rt::make<PxEffectSprite>(animated);
    sprite->update(0.15);
    EXPECT_EQ(animated->animation->get_curAnim()->get_curFrame(), 1);
    sprite->updateTargetAnimation = false;
    sprite->update(0.15);
    EXPECT_EQ(animated->animation->get_curAnim()->get_curFrame(), 1);
}

TEST_F(PxEffectSpriteTest, OwnsItsEffectsAndIsMadeByName) {
    auto wave = rt::make<PxWaveEffect>();
    auto list = chain({wave});
    auto sprite = rt::make<PxEffectSprite>(target, list);
    EXPECT_EQ(sprite->effects, list) << "used as given";
    sprite->destroy();
    EXPECT_EQ(wave->offset, nullptr) << "destroyed with the sprite";
    EXPECT_EQ(sprite->target, nullptr);

    // Scripts make one by class name with the target alone; the list starts empty.
    const rt::ClassInfo* info = rt::ClassInfo::find("px.addons.effects.chainable.PxEffectSprite");
    ASSERT_NE(info, nullptr);
    rt::Value args[] = {rt::Value(target.get())};
    auto made = rt::Ref<PxEffectSprite>(dynamic_cast<PxEffectSprite*>(info->construct(args).get()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->target, target);
    EXPECT_EQ(made->effects->length(), 0);
}

}  // namespace
