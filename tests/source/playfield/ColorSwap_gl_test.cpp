// The colour-swap shader drawn by the GL renderer: hue turns, saturation and brightness shifts and
// the outline, read back at chosen pixels.
#include "source/play/ColorSwap.h"

#include <gtest/gtest.h>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "support/GLContext_support.h"

namespace game {
namespace {

// Each picture takes the same path: quads are queued on a 64 by 64 camera, the front end turns
// them into display objects, and those are rendered into an off-screen target whose pixels are
// read back. Tests without a GL context are skipped.
class ColorSwapGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // The skip returns from SetUp before the statics below are built, so the backend is only
        // ever created once a context exists.
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        px::PxG::width = 64;
        px::PxG::height = 64;
        // Function-local statics are built on the first pass and shared by the later tests, which
        // keep only a plain pointer to the renderer.
        static gfx::GLBackend sharedBackend;
        static gfx::Renderer sharedRenderer(sharedBackend);
        renderer = &sharedRenderer;
        camera = rt::make<px::PxCamera>(0, 0, 64, 64, 1);
        frontEnd->reset(camera.get());
        // A fully clear background lets tests tell undrawn pixels by their zero alpha.
        camera->bgColor = 0;
    }

    // Draws `bitmap` 4 times larger at (8, 8) with `shader` and reads the picture back.
    rt::Ref<gfx::BitmapData> draw(const rt::Ref<gfx::BitmapData>& bitmap, px::PxGraphicsShader* shader) {
        // The frame is given a raw pointer, so the graphic is kept in a member that outlives this
        // call and the rendering.
        graphic = rt::make<px::PxGraphic>(std::nullopt, bitmap);
        auto frame = rt::make<px::PxFrame>(graphic.get());
        frame->set_frame(px::PxRect::get(0, 0, bitmap->get_width(), bitmap->get_height()));
        // Drawing goes between lock() and the render() and unlock() in renderAndRead(), so every
        // helper that queues quads must lock first and finish there.
        frontEnd->lock();
        // Bitmap point (x, y) lands at (8 + 4x, 8 + 4y), so a 4 by 4 bitmap covers pixels 8 to 24
        // and (16, 16) is its centre.
        gfx::Matrix m(4, 0, 0, 4, 8, 8);
        camera->drawPixels(frame.get(), nullptr, m, nullptr, std::nullopt, false, shader);
        return renderAndRead().first;
    }

    // Renders what the camera holds and reads the picture back, with the draw calls it took.
    std::pair<rt::Ref<gfx::BitmapData>, int> renderAndRead() {
        frontEnd->render();
        frontEnd->unlock();
        auto target = renderer->createTarget(64, 64);
        renderer->beginFrame(64, 64);
        // The target starts fully clear, so nothing from an earlier picture can show up in the
        // pixels read.
        renderer->pushTarget(*target, 0x00000000u);
        display::DisplayRenderer(*renderer).render(*frontEnd->container);
        // Pixels and draw call count are both taken while the target is still pushed and the frame
        // still open.
        auto pixels = renderer->readPixels();
        const int drawCalls = renderer->stats().drawCalls;
        renderer->popTarget();
        renderer->endFrame();
        return {pixels, drawCalls};
    }

    // Draws the left and right halves of an 8 by 4 bitmap 4 times larger at (8, 8) and (40, 8),
    // each with its own shader; gives the picture and the draw calls it took.
    std::pair<rt::Ref<gfx::BitmapData>, int> drawTwo(const rt::Ref<gfx::BitmapData>& bitmap, px::PxGraphicsShader* left,
                                                     px::PxGraphicsShader* right) {
        // Both frames share one graphic, so the shaders are the only thing that can differ between
        // the two quads' drawing state.
        graphic = rt::make<px::PxGraphic>(std::nullopt, bitmap);
        auto leftFrame = rt::make<px::PxFrame>(graphic.get());
        leftFrame->set_frame(px::PxRect::get(0, 0, 4, 4));
        auto rightFrame = rt::make<px::PxFrame>(graphic.get());
        rightFrame->set_frame(px::PxRect::get(4, 0, 4, 4));
        frontEnd->lock();
        camera->drawPixels(leftFrame.get(), nullptr, gfx::Matrix(4, 0, 0, 4, 8, 8), nullptr, std::nullopt, false, left);
        camera->drawPixels(rightFrame.get(), nullptr, gfx::Matrix(4, 0, 0, 4, 40, 8), nullptr, std::nullopt, false,
                           right);
        return renderAndRead();
    }

    static void expectNear(uint32_t got, uint32_t want, const std::string& what) {
        // Each of the four 8-bit channels is compared on its own, with a tolerance of 4 out of 255
        // for rounding in the shader's arithmetic. Comparing whole words would let a one-step
        // change in a high channel look huge.
        for (int s = 0; s < 32; s += 8) {
            int g = int((got >> s) & 255), w = int((want >> s) & 255);
            EXPECT_NEAR(g, w, 4) << what << std::hex << " got 0x" << got << " want 0x" << want;
        }
    }

    gfx::Renderer* renderer = nullptr;
    rt::Ref<px::PxCamera> camera;
    rt::Ref<px::PxGraphic> graphic;
};

TEST_F(ColorSwapGL, ShiftsHueSaturationAndBrightness) {
    struct Case {
        const char* name;
        uint32_t source;
        double hue, saturation, brightness;
        uint32_t want;
    };
    // Hue is counted in whole turns, so 1 and -1 change nothing. Saturation and brightness are
    // shifts around 0, where -1 removes them: red without saturation turns white because its
    // brightness stays full. A brightness of 1 doubles the channels, so 80, 60, 40 in hex becomes
    // FF (clipped), C0, 80.
    const Case cases[] = {
        {"no shift", 0xFF3366CCu, 0, 0, 0, 0xFF3366CCu},
        {"half a turn: red to cyan", 0xFFFF0000u, 0.5, 0, 0, 0xFF00FFFFu},
        {"a whole turn", 0xFF3366CCu, 1, 0, 0, 0xFF3366CCu},
        {"a turn back", 0xFF3366CCu, -1, 0, 0, 0xFF3366CCu},
        {"a third: red to green", 0xFFFF0000u, 1.0 / 3, 0, 0, 0xFF00FF00u},
        {"no saturation: grey", 0xFFFF0000u, 0, -1, 0, 0xFFFFFFFFu},
        {"saturation capped at 1", 0xFFFF8080u, 0, 1, 0, 0xFFFF0000u},
        {"no brightness: black", 0xFF3366CCu, 0, 0, -1, 0xFF000000u},
        {"double brightness saturates", 0xFF806040u, 0, 0, 1, 0xFFFFC080u},
    };
    auto swap = rt::make<ColorSwap>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One swap serves all cases, so all three shifts are set every time; a skipped one would
        // carry over from the case before.
        swap->set_hue(c.hue);
        swap->set_saturation(c.saturation);
        swap->set_brightness(c.brightness);
        auto pixels = draw(rt::make<gfx::BitmapData>(4, 4, true, c.source), swap->shader.get());
        expectNear(pixels->getPixel32(16, 16), c.want, c.name);
        EXPECT_EQ(pixels->getPixel32(40, 40) >> 24, 0u) << "outside the sprite";
    }
}

TEST_F(ColorSwapGL, TransparentPixelsStayClearUnlessOutlined) {
    // A 12 by 12 bitmap, clear but for a 4 by 4 square in its middle.
    auto bitmap = rt::make<gfx::BitmapData>(12, 12, true, 0x00000000u);
    // The square covers texels 4 to 7 each way, which is pixels 24 to 40 once drawn, so (30, 30)
    // lies inside it.
    bitmap->fillRect(gfx::Rectangle(4, 4, 4, 4), 0xFF0000FFu);
    auto swap = rt::make<ColorSwap>();
    auto plain = draw(bitmap, swap->shader.get());
    // Texel (2, 5) is two texels left of the square: drawn at 8 + 4 * 2.5, 8 + 4 * 5.5.
    EXPECT_EQ(plain->getPixel32(18, 30) >> 24, 0u);
    expectNear(plain->getPixel32(30, 30), 0xFF0000FFu, "the square");

    // The outline is switched on directly in the shader's value, which takes a list even for a
    // single number. The same clear pixel as before must now be white, while (10, 10), in corner
    // texel (0, 0), is too far away to be reached.
    swap->shader->awesomeOutline->setValue({1});
    auto outlined = draw(bitmap, swap->shader.get());
    expectNear(outlined->getPixel32(18, 30), 0xFFFFFFFFu, "three texels from the square");
    EXPECT_EQ(outlined->getPixel32(10, 10) >> 24, 0u) << "a corner far from it";
}

TEST_F(ColorSwapGL, EqualShiftsShareADrawCallAndKeepTheirPixels) {
    // Red on the left half, blue on the right.
    auto bitmap = rt::make<gfx::BitmapData>(8, 4, true, 0xFFFF0000u);
    bitmap->fillRect(gfx::Rectangle(4, 0, 4, 4), 0xFF0000FFu);
    auto first = rt::make<ColorSwap>();
    auto second = rt::make<ColorSwap>();
    // The two swaps have separate shader objects with equal values, so sharing a draw call has to
    // depend on the values and not on the object.
    first->set_hue(1.0 / 3);
    second->set_hue(1.0 / 3);
    auto [together, sharedCalls] = drawTwo(bitmap, first->shader.get(), second->shader.get());
    expectNear(together->getPixel32(16, 16), 0xFF00FF00u, "red a third on");
    // Blue sits at two thirds of a turn, so a third more wraps round to red.
    expectNear(together->getPixel32(48, 16), 0xFFFF0000u, "blue a third on");

    // Only the second shift changes. Blue at two thirds plus a half wraps to one sixth, which is
    // yellow, while the left half must stay green.
    second->set_hue(0.5);
    auto [apart, ownCalls] = drawTwo(bitmap, first->shader.get(), second->shader.get());
    expectNear(apart->getPixel32(16, 16), 0xFF00FF00u, "red a third on");
    expectNear(apart->getPixel32(48, 16), 0xFFFFFF00u, "blue half a turn on");
    // The counts are compared with each other, so the test holds whatever else the frame draws:
    // unequal shifts cost exactly one more call.
    EXPECT_EQ(ownCalls, sharedCalls + 1);
}

}  // namespace
}  // namespace game
