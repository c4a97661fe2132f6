// A sprite drawn by the GL renderer through a camera: an animated two-frame sheet, mirrored,
// scaled, turned and tinted, checked at chosen pixels of a render target.
#include <gtest/gtest.h>

#include <memory>

#include "../RenderTarget_support.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "support/GLContext_support.h"

namespace {

class SpriteGL : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {px::PxG::width, px::PxG::height};
        savedCameras_ = px::PxG::cameras;
        savedCamera_ = px::PxG::camera;
        savedBitmap_ = px::PxG::bitmap;
        savedDefaults_ = px::defaultCameras();
        px::PxG::width = 200;
        px::PxG::height = 200;
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        frontEnd = rt::make<px::CameraFrontEnd>();
        px::PxG::cameras = frontEnd;
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        backend = std::make_unique<gfx::GLBackend>();
        renderer = std::make_unique<gfx::Renderer>(*backend);
    }
    void TearDown() override {
        frontEnd = nullptr;
        px::BitmapFrontEnd::instance().reset();
        px::PxG::width = saved_[0];
        px::PxG::height = saved_[1];
        px::PxG::cameras = savedCameras_;
        px::PxG::camera = savedCamera_;
        px::PxG::bitmap = savedBitmap_;
        px::PxG::renderTile = false;
        px::defaultCameras() = savedDefaults_;
    }
    // One frame of the game's drawing: clear the cameras, draw the sprite, render the batches,
    // then the display list into a 200 by 200 target.
    rt::Ref<gfx::BitmapData> frame(px::PxSprite& sprite) {
        px::PxDrawBaseItem::drawCalls = 0;
        frontEnd->lock();
        sprite.draw();
        frontEnd->render();
        frontEnd->unlock();
        return pxtest::renderIntoTarget(*renderer, *frontEnd->container);
    }

    rt::Ref<px::CameraFrontEnd> frontEnd;
    std::unique_ptr<gfx::GLBackend> backend;
    std::unique_ptr<gfx::Renderer> renderer;

private:
    std::vector<int32_t> saved_;
    rt::Ref<px::PxCameraFrontEndBase> savedCameras_;
    rt::Ref<px::PxCameraBase> savedCamera_;
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    rt::Ref<px::PxCameraList> savedDefaults_;
};

TEST_F(SpriteGL, AnimatedSpriteIsMirroredScaledTurnedAndTinted) {
    auto cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
    frontEnd->reset(cam.get());
    cam->bgColor = int32_t(0xFF000000u);

    // Two 8 by 4 frames side by side: red left half and green right half, then all blue.
    auto sheet = rt::make<gfx::BitmapData>(16, 4, true, 0xFF0000FFu);
    sheet->fillRect(gfx::Rectangle(0, 0, 4, 4), 0xFFFF0000u);
    sheet->fillRect(gfx::Rectangle(4, 0, 4, 4), 0xFF00FF00u);
    auto s = rt::make<px::PxSprite>(60, 60);
    s->loadGraphic(rt::Value(sheet), true, 8, 4);
    ASSERT_EQ(s->get_numFrames(), 2);
    s->animation->add("cycle", std::vector<int32_t>{0, 1}, 2);
    s->animation->play("cycle");
    s->set_flipX(true);
    s->scale->set(4, 4);
    s->set_angle(90);
    s->set_color(0xff8080);

    // The origin (4, 2) lands on (64, 62); the 32 by 16 image turns a quarter clockwise about it.
    // Mirrored, the red half lies along +x of the frame, which the turn sends downwards.
    auto pixels = frame(*s);
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 1);
    pxtest::expectNearColor(pixels->getPixel32(64, 70), 0xFFFF0000u, "red half, below the origin");
    pxtest::expectNearColor(pixels->getPixel32(64, 54), 0xFF008000u, "green half under the tint, above it");
    pxtest::expectNearColor(pixels->getPixel32(57, 70), 0xFFFF0000u, "left edge of the turned image");
    pxtest::expectNearColor(pixels->getPixel32(71, 54), 0xFF008000u, "right edge of the turned image");
    pxtest::expectNearColor(pixels->getPixel32(64, 40), 0xFF000000u, "background above the image");
    pxtest::expectNearColor(pixels->getPixel32(80, 62), 0xFF000000u, "background right of the image");

    // Half a second at 2 frames per second shows the blue frame.
    s->update(0.6);
    EXPECT_EQ(s->animation->frameIndex, 1);
    pixels = frame(*s);
    pxtest::expectNearColor(pixels->getPixel32(64, 70), 0xFF000080u, "blue frame under the tint");
    pxtest::expectNearColor(pixels->getPixel32(64, 54), 0xFF000080u, "blue frame under the tint");

    // Fully transparent sprites send nothing.
    s->set_alpha(0);
    frame(*s);
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 0);
}

}  // namespace
