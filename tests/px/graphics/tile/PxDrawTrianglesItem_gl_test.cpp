// Triangle batches drawn by the GL renderer: texture coordinates (repeating past 1), colour
// transforms through the default shader, batches next to quads, and one draw call per batch.
#include <gtest/gtest.h>

#include "../../RenderTarget_support.h"
#include "platform/gfx/Renderer.h"
#include "px/camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/tile/PxDrawBaseItem.h"
#include "px/graphics/tile/PxDrawTrianglesItem.h"
#include "support/GLContext_support.h"

using px::PxCamera;

namespace {

class TrianglesGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        px::PxG::width = 200;
        px::PxG::height = 200;
        renderer = &pxtest::sharedRenderer();
    }
    gfx::Renderer* renderer = nullptr;
};

TEST_F(TrianglesGL, BatchesDrawTexturedTrianglesWithOneCallEach) {
    auto cam = rt::make<PxCamera>(0, 0, 200, 200, 1);
    frontEnd->reset(cam.get());
    cam->bgColor = 0;  // no background: every draw call below is a batch's
    // Quarters: red, green / blue, white.
    auto bitmap = rt::make<gfx::BitmapData>(2, 2, true, 0);
    bitmap->setPixel32(0, 0, 0xFFFF0000u);
    bitmap->setPixel32(1, 0, 0xFF00FF00u);
    bitmap->setPixel32(0, 1, 0xFF0000FFu);
    bitmap->setPixel32(1, 1, 0xFFFFFFFFu);
    auto graphic = rt::make<px::PxGraphic>(std::nullopt, bitmap);
    auto frame = rt::make<px::PxFrame>(graphic.get());
    frame->set_frame(px::PxRect::get(0, 0, 2, 2));

    frontEnd->lock();
    // A square of two triangles at (20, 20), then a triangle whose coordinates run to 2 (the
    // bitmap repeats); both join one batch.
    cam->drawTriangles(graphic.get(), {0, 0, 60, 0, 60, 60, 0, 60}, {0, 1, 2, 2, 3, 0}, {0, 0, 1, 0, 1, 1, 0, 1},
                       nullptr, px::PxPoint::get(20, 20));
    cam->drawTriangles(graphic.get(), {100, 20, 180, 20, 100, 100}, {0, 1, 2}, {0, 0, 2, 0, 0, 2});
    // A quad of the same graphic starts a quad batch; the triangles after it a new one, coloured.
    cam->drawPixels(frame.get(), nullptr, gfx::Matrix(20, 0, 0, 20, 120, 120));
    gfx::ColorTransform ct(0.5, 1, 1, 1, 0, 128);
    cam->drawTriangles(graphic.get(), {20, 120, 80, 120, 20, 180}, {0, 1, 2}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, nullptr,
                       nullptr, std::nullopt, false, false, &ct);
    frontEnd->render();
    frontEnd->unlock();
    EXPECT_EQ(px::PxDrawBaseItem::drawCalls, 3);
    auto pixels = pxtest::renderIntoTarget(*renderer, *frontEnd->container);
    EXPECT_EQ(renderer->stats().drawCalls, 3);
    EXPECT_EQ(renderer->stats().triangles, 4);

    struct Probe {
        int x, y;
        uint32_t want;
        const char* what;
    };
    const Probe probes[] = {
        {35, 35, 0xFFFF0000u, "square, top left"},
        {65, 35, 0xFF00FF00u, "square, top right"},
        {35, 65, 0xFF0000FFu, "square, bottom left"},
        {65, 65, 0xFFFFFFFFu, "square, bottom right"},
        {110, 30, 0xFFFF0000u, "triangle at u 0.25"},
        {130, 30, 0xFF00FF00u, "triangle at u 0.75"},
        {150, 30, 0xFFFF0000u, "triangle at u 1.25, repeated"},
        {125, 125, 0xFFFF0000u, "quad between the batches"},
        {35, 135, 0xFF808000u, "red through the colour transform"},
        {150, 90, 0x00000000u, "outside every triangle"},
    };
    for (const auto& p : probes) pxtest::expectNearColor(pixels->getPixel32(p.x, p.y), p.want, p.what);
}

}  // namespace
