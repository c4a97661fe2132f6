// One scene (turned, scaled, mirrored and tinted sprites under a flash and a fade) drawn through a
// camera in tile rendering and in bitmap-copy rendering, at several zooms: the two pictures agree
// but for the pixels along turned edges, where the two ways of sampling may pick neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "../RenderTarget_support.h"
#include "CameraFixture.h"
#include "platform/gfx/Renderer.h"
#include "px/PxSprite.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "support/GLContext_support.h"

using px::PxCamera;
using px::PxSprite;

namespace {

class RenderModesGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        savedBitmap_ = px::PxG::bitmap;
        savedPixelPerfect_ = px::PxObject::defaultPixelPerfectPosition;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        px::PxG::width = 200;
        px::PxG::height = 200;
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        renderer = &pxtest::sharedRenderer();
    }
    void TearDown() override {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        px::PxObject::defaultPixelPerfectPosition = savedPixelPerfect_;
        CameraFixture::TearDown();
    }

    // A 16 by 16 picture with four differently coloured quarters and a translucent stripe, so
    // turns, mirrors and alpha all show.
    static rt::Ref<gfx::BitmapData> quarters() {
        auto b = rt::make<gfx::BitmapData>(16, 16, true, 0);
        b->fillRect(gfx::Rectangle(0, 0, 8, 8), 0xFFFF0000u);
        b->fillRect(gfx::Rectangle(8, 0, 8, 8), 0xFF00FF00u);
        b->fillRect(gfx::Rectangle(0, 8, 8, 8), 0xFFFFFF00u);
        b->fillRect(gfx::Rectangle(8, 8, 8, 8), 0xFF00FFFFu);
        b->fillRect(gfx::Rectangle(0, 6, 16, 4), 0x80FFFFFFu);
        return b;
    }

    // Builds the scene in the current render mode and draws one frame of it.
    rt::Ref<gfx::BitmapData> drawScene(bool copyMode, double zoom) {
        px::PxG::renderBlit = copyMode;
        px::PxG::renderTile = !copyMode;
        px::PxObject::defaultPixelPerfectPosition = false;
        auto cam = rt::make<PxCamera>(0, 0, 200, 200, 1);
        frontEnd->reset(cam.get());
        cam->bgColor = int32_t(0xFF000080u);
        // Same rounding in both modes; one sprite below asks for whole pixels itself.
        cam->pixelPerfectRender = false;
        cam->set_zoom(zoom);

        auto picture = quarters();
        auto sprite = [&](double x, double y) {
            auto s = rt::make<PxSprite>(x, y);
            s->loadGraphic(rt::Value(picture));
            return s;
        };
        std::vector<rt::Ref<PxSprite>> scene;
        auto plain = sprite(10, 12);
        plain->pixelPerfectRender = true;  // the copy mode's straight pixel copy
        scene.push_back(plain);
        auto scaled = sprite(50, 20);
        scaled->scale->set(3, 2);
        scene.push_back(scaled);
        auto turned = sprite(120, 40);
        turned->scale->set(2, 2);
        turned->set_angle(30);
        scene.push_back(turned);
        auto tinted = sprite(40, 120);
        tinted->scale->set(2, 2);
        tinted->set_angle(90);
        tinted->set_color(0x80FF40);
        tinted->set_alpha(0.75);
        scene.push_back(tinted);
        auto mirrored = sprite(130, 130);
        mirrored->scale->set(2, 3);
        mirrored->set_flipX(true);
        scene.push_back(mirrored);

        cam->flash(int32_t(0xFFFFFFFFu), 1);
        cam->fade(int32_t(0xFFFF0000u), 2);
        cam->update(0.5);  // flash at half strength, fade at a quarter

        px::PxDrawBaseItem::drawCalls = 0;
        frontEnd->lock();
        for (auto& s : scene) s->draw();
        frontEnd->render();
        frontEnd->unlock();
        auto pixels = pxtest::renderIntoTarget(*renderer, *frontEnd->container);
        for (auto& s : scene) s->destroy();
        return pixels;
    }

    // Pixels whose channels differ by more than `tolerance` anywhere.
    static int differing(const gfx::BitmapData& a, const gfx::BitmapData& b, int tolerance) {
        int count = 0;
        for (int y = 0; y < a.get_height(); ++y) {
            for (int x = 0; x < a.get_width(); ++x) {
                uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                        ++count;
                        break;
                    }
                }
            }
        }
        return count;
    }

    gfx::Renderer* renderer = nullptr;

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    bool savedPixelPerfect_ = false;
};

TEST_F(RenderModesGL, OneSceneLooksTheSameInBothRenderModes) {
    // Zoom 2 shows the buffer enlarged; zoom 0.5 draws through the blit matrix.
    for (double zoom : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(zoom);
        auto tiles = drawScene(false, zoom);
        int tileCalls = px::PxDrawBaseItem::drawCalls;
        auto copied = drawScene(true, zoom);
        EXPECT_GT(tileCalls, 0);
        EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 0) << "the copy mode batches nothing";

        // The background under half a white flash and a quarter of a red fade, in both.
        const uint32_t background = 0xFF9F6090u;
        pxtest::expectNearColor(tiles->getPixel32(195, 5), background, "tile background");
        pxtest::expectNearColor(copied->getPixel32(195, 5), background, "copy background");

        int total = tiles->get_width() * tiles->get_height();
        int off = differing(*tiles, *copied, 8);
        EXPECT_LT(off, total / 100) << off << " of " << total << " pixels differ";
    }
}

TEST_F(RenderModesGL, SceneContentIsWhereBothModesPutIt) {
    // At zoom 1 the plain sprite's quarters sit at whole pixels: both modes give the same colours
    // there, flash and fade included (red quarter: (255, 0, 0) -> flash -> fade).
    for (bool copyMode : {false, true}) {
        SCOPED_TRACE(copyMode ? "copy" : "tile");
        auto pixels = drawScene(copyMode, 1);
        pxtest::expectNearColor(pixels->getPixel32(13, 14), 0xFFFF6060u, "red quarter");
        pxtest::expectNearColor(pixels->getPixel32(22, 25), 0xFF9FBFBFu, "cyan quarter");
    }
}

}  // namespace
