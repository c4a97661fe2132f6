// Writes the engine's own small assets under assets/embedded/ (compiled into the program):
//   px/images/logo/default.png   the image a sprite shows before it has one (16 x 16 logo)
//   px/images/ui/cursor.png      the mouse cursor (an arrow)
//   px/images/ui/button.png      the default button: normal, highlight and pressed frames of 80 x 20
//   px/sounds/beep.ogg           the volume and log beep
//   px/sounds/px.ogg             the start-up jingle
//   classes/...                  the images, text and sound behind the embedded classes (preloader
//                                glow and corners, the logo, the virtual input atlas, the mouse's
//                                default cursor, the typing click)
// Everything is drawn or synthesised here, so the output is the same on every run.
//
// Usage: make_engine_assets <repository root>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/media/VorbisEncoder.h"
#include "runtime/Exception.h"

namespace {

std::string gRoot;

void writeFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::string path = gRoot + "/assets/embedded/" + rel;
    std::ofstream out(path, std::ios::binary);
    if (!out) rt::throwError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s: %zu bytes\n", rel.c_str(), bytes.size());
}

void writePng(const std::string& rel, const gfx::BitmapData& b) {
    writeFile(rel, b.encodePNG());
}

uint32_t argb(double alpha, uint32_t rgb) {
    auto a = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    return (a << 24) | (rgb & 0xFFFFFF);
}

// ---- the logo: five polygons on a 100 x 100 square (the preloader draws the same shapes)

struct Poly {
    uint32_t color;
    std::vector<std::pair<double, double>> points;
};

const std::vector<Poly>& logo() {
    static const std::vector<Poly> polys = {
        {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}}},
        {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}}},
        {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}}},
        {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}}},
        {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}}},
    };
    return polys;
}

bool inside(const std::vector<std::pair<double, double>>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        auto [xi, yi] = p[i];
        auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The logo at size x size pixels, 4 x 4 samples per pixel for soft edges.
rt::Ref<gfx::BitmapData> drawLogo(int size) {
    auto b = rt::make<gfx::BitmapData>(size, size, true, 0);
    const int n = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, bl = 0;
            int hits = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    double ux = (x + (sx + 0.5) / n) * 100.0 / size, uy = (y + (sy + 0.5) / n) * 100.0 / size;
                    for (const auto& poly : logo()) {
                        if (!inside(poly.points, ux, uy)) continue;
                        r += (poly.color >> 16) & 0xFF;
                        g += (poly.color >> 8) & 0xFF;
                        bl += poly.color & 0xFF;
                        ++hits;
                        break;
                    }
                }
            }
            if (!hits) continue;
            uint32_t rgb = (uint32_t(r / hits) << 16) | (uint32_t(g / hits) << 8) | uint32_t(bl / hits);
            b->setPixel32(x, y, argb(double(hits) / (n * n), rgb));
        }
    }
    return b;
}

// ---- preloader images

// A round glow of 0x006EA1: opaque at the centre, fading to nothing at the border.
rt::Ref<gfx::BitmapData> drawLogoLight() {
    const std::pair<double, double> falloff[] = {{0, 1}, {8, 0.7}, {16, 0.25}, {24, 0.05}, {31, 0}};
    auto b = rt::make<gfx::BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32), a = 0;
            for (size_t i = 0; i + 1 < std::size(falloff); ++i) {
                auto [d0, a0] = falloff[i];
                auto [d1, a1] = falloff[i + 1];
                if (d >= d0 && d < d1) a = a0 + (a1 - a0) * (d - d0) / (d1 - d0);
            }
            b->setPixel32(x, y, argb(a, 0x006EA1));
        }
    }
    return b;
}

// A black vignette: darkest in the corners, light along the edges, clear inside 10 pixels.
rt::Ref<gfx::BitmapData> drawLogoCorners() {
    auto b = rt::make<gfx::BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double ex = std::min(x, 63 - x), ey = std::min(y, 63 - y);
            double fx = std::max(0.0, 1 - ex / 10), fy = std::max(0.0, 1 - ey / 10);
            fx *= fx;
            fy *= fy;
            b->setPixel32(x, y, argb(0.2 * (fx + fy) + 0.35 * fx * fy, 0));
        }
    }
    return b;
}

// ---- the mouse's default cursor: a 24 x 32 arrow with corners at (0, 0), (23, 23) and (0, 31),
// a dark outline two pixels wide around a fill that runs from white at the tip to grey further down

rt::Ref<gfx::BitmapData> drawMouseCursor() {
    auto b = rt::make<gfx::BitmapData>(24, 32, true, 0);
    constexpr uint32_t outline = 0xFF131C1Bu;
    auto rightEdge = [](int y) { return y <= 23 ? double(y) : 23.0 * (31 - y) / 8.0; };
    for (int y = 0; y < 32; ++y) {
        double edge = rightEdge(y);
        for (int x = 0; x < 24 && x <= edge; ++x) {
            bool border = x < 2 || edge - x < 2 || y > 29;
            if (border) {
                b->setPixel32(x, y, outline);
            } else {
                auto shade = uint32_t(255 - y * 3);
                b->setPixel32(x, y, 0xFF000000u | shade << 16 | shade << 8 | shade);
            }
        }
    }
    return b;
}

// ---- the cursor: a white arrow with a black outline

rt::Ref<gfx::BitmapData> drawCursor() {
    const std::vector<std::pair<double, double>> arrow = {{0, 0},     {0, 16},   {4.5, 12}, {7.5, 18.5},
                                                          {10, 17.5}, {7, 11.5}, {12, 11.5}};
    const int w = 13, h = 20;
    std::vector<int> in(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) in[y * w + x] = inside(arrow, x + 0.5, y + 0.5);
    }
    auto b = rt::make<gfx::BitmapData>(w, h, true, 0);
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[y * w + x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(x, y)) {
                bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
                b->setPixel32(x, y, edge ? 0xFF000000u : 0xFFFFFFFFu);
            } else if (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1)) {
                b->setPixel32(x, y, 0xFF000000u);
            }
        }
    }
    return b;
}

// ---- the virtual input atlas (frames as the packer text lists them)

struct Frame {
    const char* name;
    int x, y, w, h;
};
const Frame kFrames[] = {
    {"base", 266, 46, 84, 84}, {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},      {"b", 0, 46, 132, 45},
    {"c", 0, 92, 132, 45},     {"down", 0, 138, 132, 45},   {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45},
    {"up", 133, 92, 132, 45},  {"x", 266, 0, 132, 45},      {"y", 133, 138, 132, 45},
};

// A small mark per button so the faces can be told apart: a triangle for directions, a dot else.
void drawMark(gfx::BitmapData& b, const Frame& f, int index) {
    double cx = f.x + f.w / 2.0, cy = f.y + f.h / 2.0;
    std::string n = f.name;
    std::vector<std::pair<double, double>> tri;
    if (n == "up") tri = {{cx, cy - 10}, {cx + 10, cy + 8}, {cx - 10, cy + 8}};
    if (n == "down") tri = {{cx, cy + 10}, {cx + 10, cy - 8}, {cx - 10, cy - 8}};
    if (n == "left") tri = {{cx - 10, cy}, {cx + 8, cy - 10}, {cx + 8, cy + 10}};
    if (n == "right") tri = {{cx + 10, cy}, {cx - 8, cy - 10}, {cx - 8, cy + 10}};
    for (int y = f.y; y < f.y + f.h; ++y) {
        for (int x = f.x; x < f.x + f.w; ++x) {
            bool mark =
                tri.empty() ? std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 4 + index : inside(tri, x + 0.5, y + 0.5);
            if (mark) b.setPixel32(x, y, 0xFF202020u);
        }
    }
}

rt::Ref<gfx::BitmapData> drawVirtualInput() {
    auto b = rt::make<gfx::BitmapData>(399, 183, true, 0);
    for (int i = 0; i < int(std::size(kFrames)); ++i) {
        const Frame& f = kFrames[i];
        bool round = std::string(f.name) == "base" || std::string(f.name) == "thumb";
        double cx = f.x + f.w / 2.0, cy = f.y + f.h / 2.0, r = f.w / 2.0;
        for (int y = f.y; y < f.y + f.h; ++y) {
            for (int x = f.x; x < f.x + f.w; ++x) {
                if (round) {
                    double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (d < r) b->setPixel32(x, y, d > r - 3 ? 0xFFE0E0E0u : 0x80909090u);
                } else {
                    bool border = x < f.x + 2 || y < f.y + 2 || x >= f.x + f.w - 2 || y >= f.y + f.h - 2;
                    b->setPixel32(x, y, border ? 0xFFE0E0E0u : 0xC0A0A0A0u);
                }
            }
        }
        if (!round) drawMark(*b, f, i % 3);
    }
    return b;
}

// Three bevelled grey boxes of 80 x 20 stacked: normal (face 192, lit top, dark bottom),
// highlight (face 211, lit alike) and pressed (face 161, sunken: dark top, no bottom line). Each has
// a one-pixel black outline with transparent corner pixels.
rt::Ref<gfx::BitmapData> drawButton() {
    const int w = 80, h = 20;
    auto b = rt::make<gfx::BitmapData>(w, h * 3, true, 0);
    struct Look {
        uint32_t face;
        bool pressed;
    };
    const Look looks[] = {{192, false}, {211, false}, {161, true}};
    for (int f = 0; f < 3; ++f) {
        auto grey = [](uint32_t v) { return 0xFF000000u | (v << 16) | (v << 8) | v; };
        const Look& look = looks[f];
        int top = f * h;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool edgeX = x == 0 || x == w - 1, edgeY = y == 0 || y == h - 1;
                uint32_t c;
                if (edgeX && edgeY)
                    c = 0;
                else if (edgeX || edgeY)
                    c = 0xFF000000;
                else if (y == 1)
                    c = look.pressed ? grey(96) : grey(std::min(255u, look.face + 48));
                else if (y == h - 2 && !look.pressed)
                    c = grey(look.face - 64);
                else
                    c = grey(look.face);
                b->setPixel32(x, top + y, c);
            }
        }
    }
    return b;
}

std::vector<uint8_t> virtualInputText() {
    std::string s;
    for (const auto& f : kFrames) {
        s += std::string(f.name) + " = " + std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.w) +
             " " + std::to_string(f.h) + "\n";
    }
    return {s.begin(), s.end()};
}

// ---- sounds

// Mono 44.1 kHz notes (frequency Hz, seconds), each a sine with a quick attack and a soft decay.
std::vector<uint8_t> tones(const std::vector<std::pair<double, double>>& notes, double volume) {
    media::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 44100;
    for (auto [freq, secs] : notes) {
        int n = int(secs * pcm.sampleRate);
        for (int i = 0; i < n; ++i) {
            double t = double(i) / pcm.sampleRate;
            double env = std::min(1.0, t / 0.005) * std::exp(-4.0 * t / secs);
            double s = std::sin(2 * M_PI * freq * t) + 0.25 * std::sin(4 * M_PI * freq * t);
            pcm.samples.push_back(int16_t(std::lround(s * env * volume * 26000)));
        }
    }
    return media::encodeVorbis(pcm, 0.2f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_engine_assets <repository root>\n");
        return 2;
    }
    gRoot = argv[1];
    try {
        writePng("px/images/logo/default.png", *drawLogo(16));
        writePng("px/images/ui/cursor.png", *drawCursor());
        writePng("px/images/ui/button.png", *drawButton());
        writeFile("px/sounds/beep.ogg", tones({{880, 0.12}}, 0.6));
        writeFile("px/sounds/px.ogg", tones({{523.25, 0.16}, {659.25, 0.16}, {783.99, 0.16}, {1046.5, 0.5}}, 0.6));
        writePng("classes/px_system__PxPreloader_GraphicLogoLight.png", *drawLogoLight());
        writePng("classes/px_system__PxPreloader_GraphicLogoCorners.png", *drawLogoCorners());
        writePng("classes/px_system_GraphicLogo.png", *drawLogo(100));
        writePng("classes/px_system_GraphicVirtualInput.png", *drawVirtualInput());
        writeFile("classes/px_system_VirtualInputData.txt", virtualInputText());
        writePng("classes/px_input_mouse__PxMouse_GraphicCursor.png", *drawMouseCursor());
        writeFile("classes/px_addons_text_TypeSound.ogg", tones({{1320, 0.035}}, 0.5));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_engine_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
