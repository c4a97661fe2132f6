// Cameras drawn by the GL renderer: zoom, rotation with its clip, shake and flash, tint, and the
// default shader's colour arithmetic, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "../RenderTarget_support.h"
#include "CameraFixture.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "support/GLContext_support.h"

using px::PxCamera;

namespace {

class CameraGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        px::PxG::width = 200;
        px::PxG::height = 200;
        // One backend for the whole run, as in the game: a second backend in the same context
        // starts from GL state the first one left behind.
        static gfx::GLBackend sharedBackend;
        static gfx::Renderer sharedRenderer(sharedBackend);
        backend = &sharedBackend;
        renderer = &sharedRenderer;
    }
    static rt::Ref<px::PxFrame> solid(uint32_t color, rt::Ref<px::PxGraphic>& keep) {
        keep = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, color));
        auto f = rt::make<px::PxFrame>(keep.get());
        f->set_frame(px::PxRect::get(0, 0, 8, 8));
        return f;
    }
    // Draws the cameras' container into a 200 by 200 target cleared to transparent black.
    rt::Ref<gfx::BitmapData> draw() { return pxtest::renderIntoTarget(*renderer, *frontEnd->container); }
    gfx::GLBackend* backend = nullptr;
    gfx::Renderer* renderer = nullptr;
};

TEST_F(CameraGL, ZoomedRotatedShakenCameraWithAFlash) {
    // A 100 by 100 camera at (50, 50), zoom 2 (50 by 50 world units), turned 45 degrees.
    auto cam = rt::make<PxCamera>(50, 50, 100, 100, 1);
    frontEnd->reset(cam.get());
    cam->bgColor = int32_t(0xFF000080u);
    cam->set_zoom(2);
    cam->set_angle(45);
    cam->pixelPerfectShake = true;
    cam->shake(0.05, 1);
    cam->flash(int32_t(0xFFFFFFFFu), 1);
    cam->update(0.5);  // flash at half strength, shake still running
    double dx = cam->flashSprite->get_x() - 100, dy = cam->flashSprite->get_y() - 100;
    EXPECT_EQ(dx, std::floor(dx));
    EXPECT_LE(std::abs(dx), 10);

    rt::Ref<px::PxGraphic> red;
    auto frame = solid(0xFFFF0000u, red);
    frontEnd->lock();
    // Camera space 50..70 by 30..50: the clip's upper-right quadrant (0..40, -40..0 from its centre).
    gfx::Matrix m(2.5, 0, 0, 2.5, 50, 30);
    cam->drawPixels(frame.get(), nullptr, m);
    frontEnd->render();
    frontEnd->unlock();
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 1);
    auto pixels = draw();

    // Clip-space offsets from the centre, turned 45 degrees (clockwise on screen).
    auto at = [&](double u, double v) {
        double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
        int x = int(std::lround(100 + dx + c * u - s * v)), y = int(std::lround(100 + dy + s * u + c * v));
        return pixels->getPixel32(x, y);
    };
    const uint32_t redUnderFlash = 0xFFFF8080u, blueUnderFlash = 0xFF8080C0u;
    pxtest::expectNearColor(at(20, -20), redUnderFlash, "sprite");
    pxtest::expectNearColor(at(-20, 20), blueUnderFlash, "background opposite the sprite");
    pxtest::expectNearColor(at(-45, -45), blueUnderFlash, "inside the turned clip near its corner");
    // Inside the unturned square but outside the turned one: clipped away.
    auto outside = pixels->getPixel32(int(100 + dx + 45), int(100 + dy - 45));
    EXPECT_EQ(outside >> 24, 0u) << std::hex << outside;
    EXPECT_EQ(pixels->getPixel32(2, 2) >> 24, 0u);
}

TEST_F(CameraGL, TintReachesSpritesAndTheShaderAppliesAlphaAndColour) {
    auto cam = rt::make<PxCamera>(0, 0, 200, 200, 1);
    frontEnd->reset(cam.get());
    cam->bgColor = int32_t(0xFF000000u);
    rt::Ref<px::PxGraphic> g1, g2;
    auto white = solid(0xFFFFFFFFu, g1);
    auto halfBlack = solid(0x80000000u, g2);
    struct Case {
        const char* name;
        uint32_t tint;
        gfx::ColorTransform ct;
        bool useHalfBlack;
        uint32_t want;
    };
    const Case cases[] = {
        {"plain", 0xFFFFFFFFu, gfx::ColorTransform(), false, 0xFFFFFFFFu},
        {"vertex alpha", 0xFFFFFFFFu, gfx::ColorTransform(1, 1, 1, 0.5), false, 0xFF808080u},
        {"multiplier", 0xFFFFFFFFu, gfx::ColorTransform(0.5, 1, 1, 1), false, 0xFF80FFFFu},
        {"red offset on half black", 0xFFFFFFFFu, gfx::ColorTransform(1, 1, 1, 1, 255), true, 0xFF800000u},
        {"alpha offset -255", 0xFFFFFFFFu, gfx::ColorTransform(1, 1, 1, 1, 0, 0, 0, -255), false, 0xFF000000u},
        {"tint on a plain sprite", 0xFF00FF80u, gfx::ColorTransform(), false, 0xFF00FF80u},
        {"tint after a colour transform", 0xFF00FF80u, gfx::ColorTransform(0.5, 0.5, 1, 1), false, 0xFF008080u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam->set_color(int32_t(c.tint));
        frontEnd->lock();
        gfx::Matrix m(10, 0, 0, 10, 60, 60);
        const gfx::ColorTransform* ct = c.ct.isIdentity() ? nullptr : &c.ct;
        cam->drawPixels(c.useHalfBlack ? halfBlack.get() : white.get(), nullptr, m, ct);
        frontEnd->render();
        frontEnd->unlock();
        auto pixels = draw();
        // Over the opaque black background (tinted black stays black).
        pxtest::expectNearColor(pixels->getPixel32(100, 100), c.want, c.name);
        pxtest::expectNearColor(pixels->getPixel32(20, 20), 0xFF000000u, "background");
    }
}

TEST_F(CameraGL, ScriptAddedFilterRunsOverTheCameraPicture) {
    auto cam = rt::make<PxCamera>(0, 0, 200, 200, 1);
    frontEnd->reset(cam.get());
    cam->bgColor = int32_t(0xFF000000u);
    auto swap = rt::make<gfx::GraphicsShader>(
        "#pragma header\nvoid main(void) {\n#pragma body\ngl_FragColor = gl_FragColor.bgra;\n}\n");
    auto list = rt::make<rt::Array>();
    list->push(rt::Value(rt::make<display::ShaderFilter>(swap)));
    cam->setFilters(list);
    cam->update(0);
    rt::Ref<px::PxGraphic> red;
    auto frame = solid(0xFFFF0000u, red);
    frontEnd->lock();
    cam->drawPixels(frame.get(), nullptr, gfx::Matrix(10, 0, 0, 10, 60, 60));
    frontEnd->render();
    frontEnd->unlock();
    auto pixels = draw();
    pxtest::expectNearColor(pixels->getPixel32(100, 100), 0xFF0000FFu, "red through the swap filter");
    pxtest::expectNearColor(pixels->getPixel32(20, 20), 0xFF000000u, "background");
}

// An opaque background over the whole target is drawn as the target's clear; every other
// background, and every overlay, is drawn as before: the pictures must not tell them apart.
TEST_F(CameraGL, BackgroundsAndOverlaysOverSpritesKeepTheirPicture) {
    enum class Effect { NONE, FLASH, FADE };
    struct Probe {
        int x, y;
        uint32_t want;
    };
    struct Case {
        const char* name;
        int x, y, w, h;  // the camera's view on the 200 by 200 target
        uint32_t bg;
        Effect effect;
        bool secondCamera;  // an opaque green camera over the first
        int drawCalls;
        std::vector<Probe> probes;
    };
    const uint32_t red = 0xFFFF0000u, navy = 0xFF000080u, none = 0x00000000u;
    const Case cases[] = {
        {"opaque background over the whole view",
         0,
         0,
         200,
         200,
         navy,
         Effect::NONE,
         false,
         1,
         {{100, 100, red}, {20, 20, navy}, {199, 199, navy}}},
        {"partial view",
         50,
         50,
         100,
         100,
         navy,
         Effect::NONE,
         false,
         2,
         {{100, 100, red}, {55, 55, navy}, {20, 20, none}, {160, 100, none}}},
        {"transparent background", 0, 0, 200, 200, none, Effect::NONE, false, 1, {{100, 100, red}, {20, 20, none}}},
        {"half transparent background",
         0,
         0,
         200,
         200,
         0x800000FFu,
         Effect::NONE,
         false,
         2,
         {{100, 100, red}, {20, 20, 0x800000FFu}}},
        {"flash over sprites",
         0,
         0,
         200,
         200,
         navy,
         Effect::FLASH,
         false,
         2,
         {{100, 100, 0xFFFF8080u}, {20, 20, 0xFF8080C0u}}},
        {"fade over sprites",
         0,
         0,
         200,
         200,
         navy,
         Effect::FADE,
         false,
         2,
         {{100, 100, 0xFF800000u}, {20, 20, 0xFF000040u}}},
        {"a second camera's background over the first's sprites",
         0,
         0,
         200,
         200,
         navy,
         Effect::NONE,
         true,
         2,
         {{100, 100, 0xFF00FF00u}, {20, 20, 0xFF00FF00u}}},
    };
    rt::Ref<px::PxGraphic> keep;
    auto frame = solid(red, keep);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cam = rt::make<PxCamera>(c.x, c.y, c.w, c.h, 1);
        frontEnd->reset(cam.get());
        cam->bgColor = int32_t(c.bg);
        rt::Ref<PxCamera> second;
        if (c.secondCamera) {
            second = rt::make<PxCamera>(0, 0, 200, 200, 1);
            second->bgColor = int32_t(0xFF00FF00u);
            frontEnd->add(second.get(), false);
        }
        if (c.effect == Effect::FLASH) cam->flash(int32_t(0xFFFFFFFFu), 1);
        if (c.effect == Effect::FADE) cam->fade(int32_t(0xFF000000u), 1);
        cam->update(0.5);  // effects at half strength
        frontEnd->lock();
        // Camera pixels 40..120 (the partial view's 90..170 on the target, cut at 150).
        cam->drawPixels(frame.get(), nullptr, gfx::Matrix(10, 0, 0, 10, 40, 40));
        frontEnd->render();
        frontEnd->unlock();
        auto pixels = draw();
        for (const auto& p : c.probes) pxtest::expectNearColor(pixels->getPixel32(p.x, p.y), p.want, c.name);
        EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls);
        if (second) frontEnd->remove(second.get());
    }
}

}  // namespace
