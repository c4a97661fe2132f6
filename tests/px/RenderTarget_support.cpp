// Rendering into a target and comparing colours, for the engine's GL tests.
#include "RenderTarget_support.h"

#include <gtest/gtest.h>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"

namespace pxtest {

// Both statics are built on the first call, backend first because the renderer is constructed from
// it.
gfx::Renderer& sharedRenderer() {
    static gfx::GLBackend backend;
    static gfx::Renderer renderer(backend);
    return renderer;
}

rt::Ref<gfx::BitmapData> renderIntoTarget(gfx::Renderer& renderer, display::DisplayObject& root, int width,
                                          int height) {
    auto target = renderer.createTarget(width, height);
    renderer.beginFrame(64, 64);
    renderer.pushTarget(*target, 0x00000000u);
    display::DisplayRenderer dr(renderer);
    dr.render(root);
    // The pixels are read while the target is still pushed; after popTarget it would no longer be
    // the current one.
    auto pixels = renderer.readPixels();
    renderer.popTarget();
    renderer.endFrame();
    return pixels;
}

void expectNearColor(uint32_t got, uint32_t want, const char* what) {
    // Takes blue, green, red, then alpha. Against 0xFFFF0000, a red of 251 passes and 250 fails.
    for (int s = 0; s < 32; s += 8) {
        int g = int((got >> s) & 255), w = int((want >> s) & 255);
        EXPECT_NEAR(g, w, 4) << what << std::hex << " got 0x" << got << " want 0x" << want;
    }
}

}  // namespace pxtest
