// Repeating backdrops drawn by the GL renderer: copies tile the whole view, follow the camera's
// scroll through the scroll factor, and keep their spacing; copy counts follow the view.
#include <gtest/gtest.h>

#include "../../RenderTarget_support.h"
#include "../../camera/CameraFixture.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/addons/display/PxBackdrop.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "support/GLContext_support.h"

using px::PxBackdrop;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

class BackdropGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        savedBitmap_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        px::PxG::width = 200;
        px::PxG::height = 200;
        static gfx::GLBackend sharedBackend;
        static gfx::Renderer sharedRenderer(sharedBackend);
        renderer = &sharedRenderer;
        cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
        frontEnd->reset(cam.get());
        cam->bgColor = int32_t(kBlack);
        // 20 by 10: red on the left half, blue on the right.
        image = rt::make<gfx::BitmapData>(20, 10, true, kRed);
        image->fillRect(gfx::Rectangle(10, 0, 10, 10), kBlue);
    }
    void TearDown() override {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        CameraFixture::TearDown();
    }
    rt::Ref<gfx::BitmapData> drawn(PxBackdrop& b) {
        frontEnd->lock();
        b.draw();
        frontEnd->render();
        frontEnd->unlock();
        return pxtest::renderIntoTarget(*renderer, *frontEnd->container);
    }
    gfx::Renderer* renderer = nullptr;
    rt::Ref<px::PxCamera> cam;
    rt::Ref<gfx::BitmapData> image;

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
};

TEST_F(BackdropGL, CopiesTileTheViewAndFollowTheScroll) {
    struct Case {
        const char* name;
        double x, scrollX, scrollFactor, spacingX;
        int px;  // a pixel on row 55
        uint32_t want;
    };
    const Case cases[] = {
        // Copies start at x = 30 - 20k: pixel 5 is 15 into the copy at -10.
        {"left of the sprite", 30, 0, 1, 0, 5, kBlue},
        {"right of the sprite", 30, 0, 1, 0, 195, kRed},  // 5 into the copy at 190
        {"at the sprite", 30, 0, 1, 0, 32, kRed},
        // Scrolled 7 with factor 1: copies move 7 left, pixel 5 is 2 into the copy at 3.
        {"scrolled", 30, 7, 1, 0, 5, kRed},
        {"scroll factor 0 ignores the scroll", 30, 7, 0, 0, 5, kBlue},
        // Spacing 10: copies every 30 pixels with 10 pixels of gap.
        {"in a gap", 30, 0, 1, 10, 25, kBlack},
        {"after a gap", 30, 0, 1, 10, 62, kRed},
    };
    // One backdrop for all cases: destroying one would release its cached graphic and its bitmap.
    auto b = rt::make<PxBackdrop>(rt::Value(image), px::PxAxes::XY);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->spacing->set(c.spacingX, 0);
        b->set_x(c.x);
        b->scrollFactor->set(c.scrollFactor, c.scrollFactor);
        cam->scroll->set(c.scrollX, 0);
        auto pixels = drawn(*b);
        EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 1);
        pxtest::expectNearColor(pixels->getPixel32(c.px, 55), c.want, "pixel");
        pxtest::expectNearColor(pixels->getPixel32(c.px, 199), c.want, "same column, last row");
    }
    cam->scroll->set(0, 0);
    b->destroy();
}

TEST_F(BackdropGL, CopyCountsAndWhatStaysHidden) {
    // A 100 by 50 image at (30, 0) on a 1280 by 720 camera: 14 copies across, 16 down.
    auto big = rt::make<gfx::BitmapData>(100, 50, true, kRed);
    cam = rt::make<px::PxCamera>(0, 0, 1280, 720, 1);
    frontEnd->reset(cam.get());
    auto b = rt::make<PxBackdrop>(rt::Value(big));
    b->set_x(30);
    frontEnd->lock();
    b->draw();
    frontEnd->render();
    frontEnd->unlock();
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 1);  // one batch for every copy
    EXPECT_EQ(PxBackdrop::modMin(130, 100, 0) - 100, -70);
    EXPECT_EQ(PxBackdrop::modMax(30, 100, 1280) + 100, 1330);

    // Repeating across only: on screen exactly when its rows overlap the view.
    auto row = rt::make<PxBackdrop>(rt::Value(big), px::PxAxes::X);
    struct OnScreen {
        double x, y;
        bool want;
    };
    const OnScreen tests[] = {{-5000, 100, true}, {5000, 700, true}, {0, 720, false}, {0, -50, false}};
    for (const auto& t : tests) {
        row->set_x(t.x);
        row->set_y(t.y);
        EXPECT_EQ(row->isOnScreen(cam.get()), t.want) << t.x << "," << t.y;
    }
    EXPECT_TRUE(b->isOnScreen(cam.get()));

    // Scale 0 draws nothing.
    b->scale->set(0, 1);
    frontEnd->lock();
    b->draw();
    frontEnd->render();
    frontEnd->unlock();
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 0);
}

}  // namespace
