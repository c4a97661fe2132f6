// Writes what the demo window shows (its GL back buffer, w x h, read before the swap) to a PNG
// file; the demos' PX_DEMO_SNAPSHOT uses it so a run under Xvfb can be looked at.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gfx/BitmapData.h"

namespace demo {

inline void writeWindowSnapshot(const char* path, int w, int h) {
    auto shot = rt::make<gfx::BitmapData>(w, h, false, 0);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            shot->setPixel32(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    auto png = shot->encodePNG();
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

}  // namespace demo
