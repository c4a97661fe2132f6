// Pre-rotated animation: the baked image nearest to an angle, and the base animation's rules
// that hold without a controller.
#include "px/animation/PxPrerotatedAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PxAnimation_support.h"
#include "runtime/Exception.h"

namespace px {
namespace {

TEST(PxPrerotatedAnimationTest, PicksTheNearestBakedImageAfterDroppingTheFraction) {
    struct Case {
        double baked, angle;
        int32_t index;
    } cases[] = {
        {22.5, -10, 0}, {22.5, 11.9, 0}, {22.5, 12, 1}, {22.5, 348.9, 15}, {22.5, 725, 0}, {22.5, 350, 0}, {30, 15, 1},
        {30, 14.99, 0}, {360, 123, 0},   {100, 250, 3}, {90, -90, 3},      {90, 1e12, 3},  {45, -721, 0},
    };
    for (auto& c : cases) {
        PxPrerotatedAnimation a(nullptr, c.baked);
        a.curIndex = -1;  // so every result counts as a change
        EXPECT_EQ(a.set_angle(c.angle), c.angle);
        EXPECT_EQ(a.curIndex, c.index) << c.baked << " / " << c.angle;
        EXPECT_EQ(a.angle, c.angle);
    }
}

TEST(PxPrerotatedAnimationTest, RotationsRoundToTheNearestCount) {
    struct Case {
        double baked;
        int32_t rotations;
    } cases[] = {{22.5, 16}, {360, 1}, {100, 4}, {30, 12}, {1000, 0}};
    for (auto& c : cases) EXPECT_EQ(PxPrerotatedAnimation(nullptr, c.baked).rotations, c.rotations) << c.baked;
    // More than 720 degrees per image leaves only the first image.
    PxPrerotatedAnimation wide(nullptr, 1000);
    wide.curIndex = 5;
    wide.set_angle(200);
    EXPECT_EQ(wide.curIndex, 0);
}

TEST(PxPrerotatedAnimationTest, NotANumberIsRefusedAndChangesNothing) {
    PxPrerotatedAnimation a(nullptr, 22.5);
    a.set_angle(100);
    try {
        a.set_angle(std::nan(""));
        FAIL() << "expected an error";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.value().toString(), "angle must not be NaN");
    }
    EXPECT_EQ(a.angle, 100);
    EXPECT_EQ(a.curIndex, 4);
}

TEST(PxPrerotatedAnimationTest, NameClonesAndDestroy) {
    PxPrerotatedAnimation a(nullptr, 30);
    EXPECT_EQ(a.name, std::optional<std::string>("prerotated_animation"));
    a.set_angle(90);
    auto copy = a.clone(nullptr);
    auto* pre = dynamic_cast<PxPrerotatedAnimation*>(copy.get());
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->baked, 30);
    EXPECT_EQ(pre->angle, 0);
    EXPECT_EQ(pre->curIndex, 0);

    PxBaseAnimation base(nullptr, std::string("idle"));
    EXPECT_EQ(base.clone(nullptr), nullptr);
    EXPECT_EQ(base.set_curIndex(7), 7);
    EXPECT_EQ(base.curIndex, 7);
    base.destroy();
    EXPECT_EQ(base.name, std::nullopt);
    EXPECT_EQ(base.curIndex, 7);
}

// The controller shows a frame when the pre-rotated index changes, and a base animation only while
// it is the one playing.
TEST(PxPrerotatedAnimationTest, IndexChangesReachTheControllersSprite) {
    auto sprite = rt::make<pxtest::FakeSprite>();
    auto graphic = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(16, 1), std::nullopt, false, false);
    auto frames = rt::make<PxFramesCollection>(graphic.get(), PxFrameCollectionType::TILES());
    for (int i = 0; i < 16; ++i) frames->addSpriteSheetFrame(PxRect::get(i, 0, 1, 1));
    sprite->frames = frames;
    PxAnimationController* controller = sprite->animation.get();

    PxPrerotatedAnimation a(controller, 22.5);
    a.set_angle(350);  // image 0 again: no change, the sprite is not told
    EXPECT_EQ(sprite->shown, 0);
    a.set_angle(12);
    EXPECT_EQ(sprite->shownIndex(), 1);
    a.set_angle(12);
    EXPECT_EQ(sprite->shown, 1);  // the same angle twice tells the controller once
    EXPECT_EQ(controller->frameIndex, 1);

    PxBaseAnimation idle(controller, std::string("idle"));  // not the controller's current animation
    idle.set_curIndex(5);
    EXPECT_EQ(idle.curIndex, 5);
    EXPECT_EQ(sprite->shownIndex(), 1);

    a.destroy();
    a.set_angle(100);  // no controller: stores only
    EXPECT_EQ(a.curIndex, 4);
    EXPECT_EQ(sprite->shownIndex(), 1);
    graphic->destroy();
}

}  // namespace
}  // namespace px
