// Sprite helpers: screen wrap, bounding, camera bound and wrap, spacing, tints, brightness, the
// fades and flash on a tween manager of their own, and masks that take keys only from the asset layer.
#include <gtest/gtest.h>

#include "../sprite/SpriteFixture.h"
#include "px/PxCamera.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/util/PxSpriteUtil.h"

using px::PxSpriteUtil;

namespace {

// The expected positions below depend on a 640 by 480 screen, which PxG holds in static fields
// that outlive a test. SetUp therefore fixes the size after the base set-up, and TearDown puts the
// former size back before the base tears down.
class SpriteHelpers : public spritetest::SpriteTest {
protected:
    void SetUp() override {
        spritetest::SpriteTest::SetUp();
        savedW_ = px::PxG::width;
        savedH_ = px::PxG::height;
        px::PxG::width = 640;
        px::PxG::height = 480;
    }
    void TearDown() override {
        px::PxG::width = savedW_;
        px::PxG::height = savedH_;
        spritetest::SpriteTest::TearDown();
    }
    static rt::Ref<px::PxSprite> box(int w, int h, double x = 0, double y = 0) {
        auto s = rt::make<px::PxSprite>();
        // The last argument asks for a bitmap of the sprite's own, so changing one box can't show
        // on another of the same size and colour.
        s->makeGraphic(w, h, int32_t(0xFFFFFFFF), true);
        s->setPosition(x, y);
        return s;
    }

private:
    int32_t savedW_ = 0, savedH_ = 0;
};

// The left and top edges are judged by the sprite's middle, the right and bottom by its position.
// At x -10 a box 20 wide has its middle at 0 and moves to 640, while at -9 the middle is 1 and it
// stays. At the other side x 640 moves to 0 and 639 stays. The flag switches off the left edge, so
// -100 is kept.
TEST_F(SpriteHelpers, ScreenWrap) {
    struct Case {
        const char* name;
        double x, y;
        bool left;
        double ex, ey;
    } cases[] = {
        {"middle on the left edge", -10, 100, true, 640, 100},
        {"middle just inside", -9, 100, true, -9, 100},
        {"at the right edge", 640, 100, true, 0, 100},
        {"just inside the right", 639, 100, true, 639, 100},
        {"wrap left off", -100, 100, false, -100, 100},
        {"top and bottom", 50, -10, true, 50, 480},
        {"bottom", 50, 480, true, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = box(20, 20, c.x, c.y);
        PxSpriteUtil::screenWrap(s.get(), c.left);
        EXPECT_EQ(s->x, c.ex);
        EXPECT_EQ(s->y, c.ey);
    }
}

TEST_F(SpriteHelpers, BoundAndSpace) {
    auto s = box(32, 32, 700, -5);
    // Without limits the screen is used: x 700 comes back to 640 - 32 = 608 and y -5 rises to 0.
    PxSpriteUtil::bound(s.get());
    EXPECT_EQ(s->x, 640 - 32);
    EXPECT_EQ(s->y, 0);
    auto narrow = box(10, 10, 5, 5);
    // The lower limit 100 lies above the upper limit 60. The result is 60 less the width of 10,
    // even though that is below the lower limit.
    PxSpriteUtil::bound(narrow.get(), 100, 60);
    EXPECT_EQ(narrow->x, 50);  // max wins over min

    std::vector<rt::Ref<px::PxObject>> objects = {box(30, 10, 0, 1), box(40, 10, 0, 2), box(50, 10, 0, 3)};
    // Here the spacing runs from one left edge to the next, so the widths of 30, 40 and 50 play no
    // part: 10, 15, 20.
    PxSpriteUtil::space(objects, 10, 20, 5.0);
    EXPECT_EQ(objects[0]->x, 10);
    EXPECT_EQ(objects[1]->x, 15);
    EXPECT_EQ(objects[2]->x, 20);
    EXPECT_EQ(objects[2]->y, 3);  // no vertical spacing: y kept
    // With the last flag each width is added to the gap: 10 + 30 + 5 = 45, then 45 + 40 + 5 = 90.
    PxSpriteUtil::space(objects, 10, 20, 5.0, std::nullopt, true);
    EXPECT_EQ(objects[1]->x, 45);
    EXPECT_EQ(objects[2]->x, 90);
}

TEST_F(SpriteHelpers, CameraBoundAndWrap) {
    auto camera = rt::make<px::PxCamera>(0, 0, 400, 300, 1);
    // Bound: only the edges asked for.
    auto leftOut = box(20, 20, -10, 100), rightOut = box(20, 20, 390, 100);
    PxSpriteUtil::cameraBound(leftOut.get(), camera.get(), 0x0001);
    // This box reaches from 390 to 410, past the view's right edge at 400, yet it stays because
    // only the left edge was asked for. The default edges then pull it back to 400 - 20 = 380.
    PxSpriteUtil::cameraBound(rightOut.get(), camera.get(), 0x0001);
    EXPECT_EQ(leftOut->x, 0);
    EXPECT_EQ(rightOut->x, 390);
    PxSpriteUtil::cameraBound(rightOut.get(), camera.get());
    EXPECT_EQ(rightOut->x, 380);
    auto below = box(20, 20, 100, 295);
    PxSpriteUtil::cameraBound(below.get(), camera.get());
    EXPECT_EQ(below->y, 280);

    // Wrap: only sprites wholly outside move, to the far side.
    auto partly = box(20, 20, -10, 100);
    // The box covers -10 to 10, so half of it is still in view and it must not move.
    PxSpriteUtil::cameraWrap(partly.get(), camera.get());
    EXPECT_EQ(partly->x, -10);
    auto gone = box(20, 20, -25, 100);
    PxSpriteUtil::cameraWrap(gone.get(), camera.get());
    EXPECT_EQ(gone->x, 400);
    auto right = box(20, 20, 410, 100);
    // Leaving on the right puts the sprite at minus its own width, just out of view on the left,
    // so it can slide in instead of popping up.
    PxSpriteUtil::cameraWrap(right.get(), camera.get());
    EXPECT_EQ(right->x, -20);
}

// A tint's alpha decides the mix: the multiplier is 1 - alpha and the offsets are the colour times
// alpha. 0xFF336699 gives multiplier 0 and offsets 0x33 = 51, 0x66 = 102 and 0x99 = 153.
// Brightness shrinks the multiplier by its size in both directions, but only a positive value adds
// an offset, half of 255 rounded to 128.
TEST_F(SpriteHelpers, TintsAndBrightness) {
    struct Case {
        const char* name;
        std::function<void(px::PxSprite*)> apply;
        double multiplier, r, g, b;
    } cases[] = {
        {"opaque tint", [](px::PxSprite* s) { PxSpriteUtil::setTint(s, int32_t(0xFF336699)); }, 0, 51, 102, 153},
        {"clear tint", [](px::PxSprite* s) { PxSpriteUtil::setTint(s, 0x00336699); }, 1, 0, 0, 0},
        {"brighter", [](px::PxSprite* s) { PxSpriteUtil::setBrightness(s, 0.5); }, 0.5, 128, 128, 128},
        {"darker", [](px::PxSprite* s) { PxSpriteUtil::setBrightness(s, -0.5); }, 0.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = box(4, 4);
        c.apply(s.get());
        EXPECT_DOUBLE_EQ(s->colorTransform->redMultiplier, c.multiplier);
        EXPECT_DOUBLE_EQ(s->colorTransform->alphaMultiplier, 1);
        EXPECT_DOUBLE_EQ(s->colorTransform->redOffset, c.r);
        EXPECT_DOUBLE_EQ(s->colorTransform->greenOffset, c.g);
        EXPECT_DOUBLE_EQ(s->colorTransform->blueOffset, c.b);
    }
}

TEST_F(SpriteHelpers, FadesAndFlashRunOnTweens) {
    auto saved = px::PxTween::globalManager;
    // Tweens start on the static global manager, so a fresh one lets the test advance time by
    // hand. The former manager has to go back at the end for later tests.
    px::PxTween::globalManager = rt::make<px::PxTweenManager>();
    auto s = box(4, 4);
    // Starting from 0.7 shows that the fade's last argument resets alpha to 0 rather than
    // continuing from the present value.
    s->set_alpha(0.7);
    PxSpriteUtil::fadeIn(s.get(), 1, true);
    EXPECT_EQ(s->alpha, 0);
    px::PxTween::globalManager->update(0.5);
    EXPECT_NEAR(s->alpha, 0.5, 1e-9);
    // The total is now 1.1 of a 1 second fade, and alpha must end at exactly 1 without
    // overshooting.
    px::PxTween::globalManager->update(0.6);
    EXPECT_EQ(s->alpha, 1);

    int completed = 0;
    auto flash = box(4, 4);
    PxSpriteUtil::flashTint(flash.get(), int32_t(0xFFFFFFFF), 0.5, {}, [&completed] { ++completed; });
    // A tiny first step applies the tween almost at its start, where the white tint is still near
    // its full offset of 255.
    px::PxTween::globalManager->update(0.0001);
    EXPECT_NEAR(flash->colorTransform->redOffset, 255, 1);
    // Six steps make 0.6 seconds, past the flash's 0.5, so a callback that ran again after the end
    // would be counted.
    for (int i = 0; i < 6; ++i) px::PxTween::globalManager->update(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(flash->colorTransform->redMultiplier, 1);
    EXPECT_DOUBLE_EQ(flash->colorTransform->redOffset, 0);
    px::PxTween::globalManager = saved;
}

TEST_F(SpriteHelpers, MasksTakeAlphaAndRefuseRawPaths) {
    auto source = rt::make<gfx::BitmapData>(4, 4, true, 0xFF112233);
    auto mask = rt::make<gfx::BitmapData>(4, 4, true, 0);
    mask->setPixel32(1, 1, 0x80FFFFFF);
    auto out = rt::make<px::PxSprite>();
    ASSERT_EQ(PxSpriteUtil::alphaMask(out.get(), rt::Value(source), rt::Value(mask)), out.get());
    // Colour comes from the source and alpha from the mask: 0xFF112233 under 0x80 gives
    // 0x80112233. The other mask pixels have alpha 0, so the result is clear there.
    EXPECT_EQ(out->get_pixels()->getPixel32(1, 1), 0x80112233u);
    EXPECT_EQ(out->get_pixels()->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFF112233u);  // the source is never changed

    // Keys go through the asset layer: a missing key, an absolute path or a climb give null and
    // leave the output alone.
    auto before = out->get_pixels();
    for (const char* key : {"images/nothing-here.png", "/etc/passwd", "../../secret.png"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(PxSpriteUtil::alphaMask(out.get(), rt::Value(source), rt::Value(std::string(key))), nullptr);
        // The reference held in before keeps the old bitmap alive, so equal pointers mean the very
        // same object and not a new one at a reused address.
        EXPECT_EQ(out->get_pixels().get(), before.get());
    }
}

}  // namespace
