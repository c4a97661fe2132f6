// Bitmap-copy rendering on the CPU: the camera's buffer and its display, the blit matrix and the
// transforms onto the buffer, fills and overlays, the three draw paths and release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "CameraFixture.h"
#include "px/PxSprite.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

using px::PxCamera;

namespace {

// Runs the fixture with bitmap-copy rendering on a 200 by 100 game, with its own bitmap cache and
// cam as the sole camera. Tests read pixels straight from cam->buffer.
class CopyMode : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        // Runs first so that the real size and render flags are saved before they are replaced
        // below. PxG::bitmap is not among the globals it saves, so this class keeps that one
        // itself.
        CameraFixture::SetUp();
        savedBitmap_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        px::PxG::width = 200;
        px::PxG::height = 100;
        px::PxG::renderBlit = true;
        px::PxG::renderTile = false;
        // Made after the size and render flags are set, because the camera takes its size and its
        // way of drawing from them.
        cam = rt::make<PxCamera>();
        frontEnd->reset(cam.get());
    }
    void TearDown() override {
        cam = nullptr;
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        CameraFixture::TearDown();
    }
    // Compares the four 8-bit channels one by one and allows a difference of 1 in each, so blend
    // rounding passes: 0x7F matches 0x80, but 0x7E does not.
    static void expectNear(uint32_t got, uint32_t want, const char* what) {
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 1)
                << what << std::hex << ": got " << got << ", want " << want;
        }
    }
    // A solid w x h graphic and its whole frame.
    static rt::Ref<px::PxFrame> solid(int w, int h, uint32_t color, rt::Ref<px::PxGraphic>& keep) {
        // The graphic goes back through keep so that the caller holds it for as long as the frame
        // is in use.
        keep = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(w, h, true, color));
        auto f = rt::make<px::PxFrame>(keep.get());
        f->set_frame(px::PxRect::get(0, 0, w, h));
        return f;
    }
    rt::Ref<PxCamera> cam;

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
};

TEST_F(CopyMode, ACameraDrawsIntoABufferShownByABitmap) {
    ASSERT_TRUE(cam->buffer);
    EXPECT_EQ(cam->buffer->get_width(), 200);
    EXPECT_EQ(cam->buffer->get_height(), 100);
    EXPECT_EQ(cam->buffer->getPixel32(10, 10), 0u);
    EXPECT_FALSE(cam->canvas);
    ASSERT_TRUE(cam->screen && cam->screen->graphic);
    // The same bitmap object, not a copy: whatever is drawn into the buffer is what the screen
    // sprite and the flash bitmap show.
    EXPECT_EQ(cam->screen->graphic->bitmap, cam->buffer);
    EXPECT_EQ(cam->screen->origin->x, 0);
    ASSERT_TRUE(cam->_flashBitmap);
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    EXPECT_EQ(cam->_flashBitmap->get_parent(), cam->_scrollRect.get());
    ASSERT_TRUE(cam->_fill);
    EXPECT_EQ(cam->_fill->get_width(), 200);
    EXPECT_TRUE(cam->pixelPerfectRender);
    // The tint, opacity and smoothing act on the bitmap that shows the picture.
    cam->set_color(int32_t(0xFF808080u));
    EXPECT_NEAR(cam->_flashBitmap->colorTransform().redMultiplier, 128 / 255.0, 1e-9);
    cam->set_alpha(0.5);
    EXPECT_EQ(cam->_flashBitmap->get_alpha(), 0.5);
    cam->set_antialiasing(true);
    EXPECT_TRUE(cam->_flashBitmap->smoothing);
}

TEST_F(CopyMode, ZoomPicksBetweenAnEnlargedBitmapAndTheBlitMatrix) {
    struct Case {
        // Margins are half the difference between the camera's size and the zoomed view. At zoom 2
        // the view is 100 by 50, so they are 50 and 25, and (10, 20) lands at (-40, -5). At zoom
        // 0.5 the view is 400 by 200, the margins are -100 and -50, and (10 + 100) * 0.5 = 55, (20
        // + 50) * 0.5 = 35.
        double zoom;
        bool useBlitMatrix;
        double bitmapScale;
        // (10, 20) in camera space on the buffer, and a 4 by 4 vector.
        double px, py, vector;
    };
    const Case cases[] = {
        {1, false, 1, 10, 20, 4},
        // Margins 50 and 25: the buffer holds the view at 1:1, shown twice as large.
        {2, false, 2, -40, -5, 4},
        // Margins -100 and -50: drawn at half size through the matrix into an unscaled bitmap.
        {0.5, true, 1, 55, 35, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        cam->set_zoom(c.zoom);
        // Called by hand because no frame is started here to bring the buffer in line with the new
        // zoom.
        cam->checkResize();
        EXPECT_EQ(cam->_useBlitMatrix, c.useBlitMatrix);
        EXPECT_EQ(cam->_flashBitmap->get_scaleX(), c.bitmapScale);
        EXPECT_EQ(cam->_flashBitmap->get_scaleY(), c.bitmapScale);
        auto p = cam->transformPoint(px::PxPoint::get(10, 20));
        EXPECT_DOUBLE_EQ(p->x, c.px);
        EXPECT_DOUBLE_EQ(p->y, c.py);
        auto r = cam->transformRect(px::PxRect::get(10, 20, 4, 4));
        EXPECT_DOUBLE_EQ(r->x, c.px);
        EXPECT_DOUBLE_EQ(r->width, c.vector);
        auto v = cam->transformVector(px::PxPoint::get(4, 4));
        EXPECT_DOUBLE_EQ(v->x, c.vector);
        // The blit matrix takes camera space to the buffer as transformPoint does.
        double bx = cam->_blitMatrix.a * 10 + cam->_blitMatrix.tx;
        // Compared only when the matrix is in use; the other cases place points by subtracting the
        // margins.
        if (c.useBlitMatrix) {
            EXPECT_DOUBLE_EQ(bx, c.px);
        }
    }
    // In tile rendering the transforms leave their argument alone.
    px::PxG::renderBlit = false;
    // The camera still has zoom 0.5 from the last case, so a result of 10 instead of 55 shows that
    // the render mode alone turns the transform off.
    px::PxG::renderTile = true;
    auto p = cam->transformPoint(px::PxPoint::get(10, 20));
    EXPECT_EQ(p->x, 10);
}

TEST_F(CopyMode, ANewSizeGetsANewBufferBeforeTheNextFrame) {
    // These references outlive the camera's own, so the replaced graphic and fill bitmap can still
    // be examined after the swap.
    rt::Ref<px::PxGraphic> old = cam->screen->graphic;
    auto oldFill = cam->_fill;
    cam->setSize(120, 60);
    EXPECT_EQ(cam->buffer->get_width(), 200) << "replaced only when the frame starts";
    // Starting the frame swaps the buffer, and everything that refers to it has to follow: the
    // fill bitmap, the flash bitmap, the screen graphic and the flash rectangle. One left behind
    // would show or paint the old size.
    frontEnd->lock();
    EXPECT_EQ(cam->buffer->get_width(), 120);
    EXPECT_EQ(cam->buffer->get_height(), 60);
    EXPECT_EQ(cam->_fill->get_width(), 120);
    EXPECT_TRUE(oldFill->isDisposed());
    EXPECT_EQ(cam->_flashBitmap->bitmapData, cam->buffer);
    EXPECT_EQ(cam->screen->graphic->bitmap, cam->buffer);
    EXPECT_EQ(cam->_flashRect.width, 120);
    // The old buffer's graphic left the cache; the new one is in it.
    auto& cache = px::BitmapFrontEnd::instance();
    EXPECT_FALSE(cache.findKeyForBitmap(old->bitmap.get()));
    EXPECT_TRUE(cache.findKeyForBitmap(cam->buffer.get()));
}

TEST_F(CopyMode, FillsBlendOrReplaceAndOverlaysCarryTheirStrengthInTheAlphaByte) {
    struct Case {
        const char* name;
        uint32_t under;
        std::function<void(PxCamera&)> paint;
        uint32_t want;
    };
    // Blending 0x80FF0000 over blue gives red 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 =
    // 0x7F, while replacing stores the colour with its alpha byte untouched. White at half
    // strength over black gives 0x7F in each channel. The fade is updated for twice its duration
    // and must hold at full strength.
    const Case cases[] = {
        {"blended fill", 0xFF0000FFu, [](PxCamera& c) { c.fill(int32_t(0x80FF0000u), true); }, 0xFF80007Fu},
        {"replacing fill", 0xFF0000FFu, [](PxCamera& c) { c.fill(int32_t(0x80FF0000u), false); }, 0x80FF0000u},
        {"half a flash, alpha byte 0 counting as full", 0xFF000000u,
         [](PxCamera& c) {
             c.flash(int32_t(0x00FFFFFFu), 1);
             c.update(0.5);
             c.drawFX();
         },
         0xFF7F7F7Fu},
        {"a finished fade stays over everything", 0xFF00FF00u,
         [](PxCamera& c) {
             c.fade(int32_t(0xFF000000u), 1);
             c.update(2);
             c.drawFX();
         },
         0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends any effect left running by the case before; the half-finished flash would otherwise
        // carry over into the next one.
        cam->stopFX();
        cam->buffer->fillRect(cam->buffer->get_rect(), c.under);
        c.paint(*cam);
        // Opposite corners, to show that the paint covers the whole 200 by 100 buffer.
        expectNear(cam->buffer->getPixel32(0, 0), c.want, c.name);
        expectNear(cam->buffer->getPixel32(199, 99), c.want, c.name);
    }
}

TEST_F(CopyMode, TheDrawPathsPaintTheBufferAtTheViewsPlace) {
    rt::Ref<px::PxGraphic> keep;
    auto frame = solid(4, 4, 0xFFFF0000u, keep);
    auto pixels = keep->bitmap;
    // The margins are subtracted from the positions below: (60, 40) lands at (60 - 50, 40 - 25) =
    // (10, 15). The frame that paints itself is expected at the very point it is given.
    cam->set_zoom(2);  // margins 50 and 25
    cam->checkResize();
    struct Case {
        const char* name;
        std::function<void(PxCamera&)> draw;
        int x, y;  // top-left pixel that turns red; -1: nothing drawn
    };
    const Case cases[] = {
        {"matrix", [&](PxCamera& c) { c.drawPixels(frame.get(), pixels.get(), gfx::Matrix(1, 0, 0, 1, 60, 40)); }, 10,
         15},
        {"copy", [&](PxCamera& c) { c.copyPixels(frame.get(), pixels.get(), nullptr, gfx::Point(60, 40)); }, 10, 15},
        {"frame paints itself", [&](PxCamera& c) { c.copyPixels(frame.get(), nullptr, nullptr, gfx::Point(3, 4)); }, 3,
         4},
        {"neither pixels nor frame", [&](PxCamera& c) { c.copyPixels(nullptr, nullptr, nullptr, gfx::Point(3, 4)); },
         -1, -1},
        {"triangles",
         [&](PxCamera& c) {
             c.drawTriangles(keep.get(), {0, 0, 8, 0, 0, 8}, {0, 1, 2}, {0, 0, 1, 0, 0, 1}, nullptr,
                             px::PxPoint::get(60, 40));
         },
         10, 15},
        {"triangles outside the camera",
         [&](PxCamera& c) {
             // The view covers x from 50 to 150 in camera space. These triangles span -20 to -12,
             // so they lie wholly to its left and are skipped.
             c.drawTriangles(keep.get(), {0, 0, 8, 0, 0, 8}, {0, 1, 2}, {0, 0, 1, 0, 0, 1}, nullptr,
                             px::PxPoint::get(-20, 40));
         },
         -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam->buffer->fillRect(cam->buffer->get_rect(), 0);
        c.draw(*cam);
        if (c.x < 0) {
            // Every third pixel is enough: a stray 4 by 4 square cannot fit between samples 3
            // apart.
            for (int y = 0; y < 100; y += 3)
                for (int x = 0; x < 200; x += 3) ASSERT_EQ(cam->buffer->getPixel32(x, y), 0u) << x << "," << y;
            continue;
        }
        // One pixel inside the expected corner is red and one pixel outside it is still clear,
        // which pins down the position. The triangle has its right angle at that corner, so the
        // inner pixel lies within it too.
        EXPECT_EQ(cam->buffer->getPixel32(c.x + 1, c.y + 1), 0xFFFF0000u);
        EXPECT_EQ(cam->buffer->getPixel32(c.x - 1, c.y - 1), 0u);
    }
    EXPECT_EQ(cam->_headOfDrawStack, nullptr) << "nothing is batched";
}

TEST_F(CopyMode, ASpriteFrameBakesItsTintIntoTheBuffer) {
    cam->bgColor = int32_t(0xFF000000u);
    auto sprite = rt::make<px::PxSprite>(20, 10);
    sprite->makeGraphic(8, 8, int32_t(0xFFFFFFFFu));
    // With the 0.5 alpha below, orange over black becomes red 255 * 0.5, about 0x80, green 128 *
    // 0.5 = 0x40 and blue 0.
    sprite->set_color(0xFF8000);
    sprite->set_alpha(0.5);
    sprite->scale->set(2, 2);
    // The sprite has to be drawn between lock and render, because starting the frame paints the
    // background over the buffer.
    frontEnd->lock();
    sprite->draw();
    frontEnd->render();
    frontEnd->unlock();
    // Scaled about its centre: 16 by 16 from (16, 6); half of orange over black.
    expectNear(cam->buffer->getPixel32(24, 14), 0xFF804000u, "sprite");
    // Two pixels left of the sprite's edge at x = 16, so just the background shows.
    expectNear(cam->buffer->getPixel32(14, 14), 0xFF000000u, "background");
    EXPECT_TRUE(cam->screen->dirty);
    sprite->destroy();
}

TEST_F(CopyMode, DestroyReleasesTheBufferAndItsCacheEntry) {
    // Held so that the cache can still be asked about this bitmap after the camera has dropped it.
    auto buffer = cam->buffer;
    auto fill = cam->_fill;
    cam->destroy();
    EXPECT_FALSE(cam->buffer);
    EXPECT_FALSE(cam->screen);
    EXPECT_FALSE(cam->_flashBitmap);
    EXPECT_FALSE(cam->_fill);
    EXPECT_TRUE(fill->isDisposed());
    EXPECT_FALSE(px::BitmapFrontEnd::instance().findKeyForBitmap(buffer.get()));
}

}  // namespace
