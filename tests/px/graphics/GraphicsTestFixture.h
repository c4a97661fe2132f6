// Shared fixture of the graphics tests: a fresh bitmap cache per test, tile rendering, and
// bitmaps whose every pixel says where it came from.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

namespace px::test {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::initRenderMethod();
    }
    void TearDown() override {
        cache().reset();
        PxG::bitmap = nullptr;
        PxG::renderBlit = false;
        PxG::renderTile = false;
    }

public:
    static BitmapFrontEnd& cache() { return BitmapFrontEnd::instance(); }

    // Pixel (x, y) is opaque with red = x and green = y, so a read tells which source pixel it is.
    static rt::Ref<gfx::BitmapData> coordBitmap(int w, int h) {
        auto b = rt::make<gfx::BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->setPixel32(x, y, coord(x, y));
        return b;
    }
    static uint32_t coord(int x, int y) { return 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8); }
};

}  // namespace px::test
