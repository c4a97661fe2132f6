// Writes the transition add-on's images under assets/embedded/ (compiled into the program):
//   px/images/transitions/diagonal_gradient.png   the fade's soft diagonal edge (318 x 128)
//   classes/px_addons_transition__TransitionFade_GraphicDiagonalGradient.png   the same image
//   classes/px_addons_transition_GraphicTransTile{Diamond,Square,Circle}.png  the tile sheets
// The images are computed here, so every run writes the same bytes.
//
// Usage: make_transition_assets <repository root>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "runtime/Exception.h"

namespace {

std::string gRoot;

void writePng(const std::string& rel, const gfx::BitmapData& b) {
    std::string path = gRoot + "/assets/embedded/" + rel;
    auto bytes = b.encodePNG();
    std::ofstream out(path, std::ios::binary);
    if (!out) rt::throwError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s: %zu bytes\n", rel.c_str(), bytes.size());
}

// White everywhere; opaque left of column 255 - y, then falling by 4 per column over 63 columns,
// transparent from column 318 - y on: an edge slanting at 45 degrees.
rt::Ref<gfx::BitmapData> diagonalGradient() {
    auto b = rt::make<gfx::BitmapData>(318, 128, true, 0);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 318; ++x) {
            int start = 255 - y;
            int alpha = x < start ? 255 : x < start + 63 ? 255 - 4 * (x - start + 1) : 0;
            b->setPixel32(x, y, (uint32_t(alpha) << 24) | 0xFFFFFF);
        }
    }
    return b;
}

// 17 frames of 32 x 32: frame 0 empty, frame 16 the full cell, the shape growing in between.
// inside(k, dx, dy) says whether the pixel whose centre is (dx, dy) from the cell's centre is
// covered in frame k (1..15).
rt::Ref<gfx::BitmapData> tileSheet(const std::function<bool(int, double, double)>& inside) {
    auto b = rt::make<gfx::BitmapData>(544, 32, true, 0);
    for (int k = 1; k <= 16; ++k) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
                if (k == 16 || inside(k, dx, dy)) b->setPixel32(k * 32 + x, y, 0xFFFFFFFF);
            }
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_transition_assets <repository root>\n");
        return 2;
    }
    gRoot = argv[1];
    try {
        auto gradient = diagonalGradient();
        writePng("px/images/transitions/diagonal_gradient.png", *gradient);
        writePng("classes/px_addons_transition__TransitionFade_GraphicDiagonalGradient.png", *gradient);
        // The diamond and the disc reach the cell's edges at frame 9 and fill the corners by 16.
        writePng("classes/px_addons_transition_GraphicTransTileDiamond.png",
                 *tileSheet([](int k, double dx, double dy) {
                     double r = k <= 9 ? 16.0 * k / 9 : 16 + 16.0 * (k - 9) / 7;
                     return std::abs(dx) + std::abs(dy) <= r;
                 }));
        writePng("classes/px_addons_transition_GraphicTransTileSquare.png",
                 *tileSheet([](int k, double dx, double dy) { return std::abs(dx) < k && std::abs(dy) < k; }));
        writePng("classes/px_addons_transition_GraphicTransTileCircle.png", *tileSheet([](int k, double dx, double dy) {
                     double r = k <= 9 ? 16.0 * k / 9 : 16 + (16 * std::sqrt(2.0) - 16) * (k - 9) / 7;
                     return dx * dx + dy * dy <= r * r;
                 }));
    } catch (const rt::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
