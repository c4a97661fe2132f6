// Writes the nine built-in stages and the story's rooftop: their stage files (assets/stages/<stage>.json)
// and every background image and prop sheet the stage set-up, the stage behaviours, the stage props
// and the stage events load (assets/images/...), with every animation prefix they play; for the
// rooftop also the stage script that builds it (assets/stages/rooftop.lua). (The intro cutscenes'
// art comes from make_menu_assets.)
//
// Scenery is flat shapes. Sizes follow the set-up's placements: an image placed at (x, y) with
// scroll factors and a size factor covers the view of a camera that follows the characters, and
// each stage's floor lies where the characters' feet land (750 pixels below their slots, see
// make_character_assets). Pixel stages are drawn at a sixth of their size, unsmoothed.
//
// Usage: make_stage_assets <repository root> [--check]
// With --check nothing is written: files that differ from the committed ones are listed (exit 1).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "tools/assets/art/Atlas.h"
#include "tools/assets/art/Figure.h"

namespace {

using art::setColor;

std::string gImages;

constexpr double kPi = 3.14159265358979323846;

void rect(cairo_t* cr, double x, double y, double w, double h, unsigned rgb, double alpha = 1) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, rgb, alpha);
    cairo_fill(cr);
}

void ellipse(cairo_t* cr, double x, double y, double rx, double ry, unsigned rgb, double alpha = 1) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, rgb, alpha);
    cairo_fill(cr);
}

void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, unsigned rgb, double alpha = 1) {
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, pts[i].first, pts[i].second);
        else
            cairo_line_to(cr, pts[i].first, pts[i].second);
    }
    cairo_close_path(cr);
    setColor(cr, rgb, alpha);
    cairo_fill(cr);
}

// Horizontal bands from `top` colour to `bottom` colour: a sky without a smooth gradient (flat
// colours keep the files small).
void bands(cairo_t* cr, double w, double h, unsigned top, unsigned bottom, int count) {
    for (int i = 0; i < count; ++i) {
        double t = count > 1 ? double(i) / (count - 1) : 0;
        auto mix = [&](int shift) {
            return unsigned(std::lround(((top >> shift) & 0xFF) * (1 - t) + ((bottom >> shift) & 0xFF) * t)) << shift;
        };
        rect(cr, 0, h * i / count, w, h / count + 1, mix(16) | mix(8) | mix(0));
    }
}

// A row of buildings along the bottom, with windows; deterministic from `seed`.
void skyline(cairo_t* cr, double w, double h, double minH, double maxH, unsigned body, unsigned windows, unsigned seed,
             double windowAlpha = 1, double bodyAlpha = 1) {
    unsigned s = seed;
    auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return (s >> 16) & 0x7FFF;
    };
    double x = 0;
    while (x < w) {
        double bw = 80 + next() % 140, bh = minH + next() % int(maxH - minH);
        rect(cr, x, h - bh, bw, bh, body, bodyAlpha);
        for (double wy = h - bh + 20; wy < h - 30; wy += 40)
            for (double wx = x + 14; wx < x + bw - 24; wx += 32)
                if (next() % 3 == 0) rect(cr, wx, wy, 14, 20, windows, windowAlpha);
        x += bw + 6;
    }
}

void write(const std::string& key, int w, int h, const art::DrawFn& draw) {
    art::writeImage(gImages + "/" + key + ".png", w, h, draw, art::Png::Small);
}

// Writes images/<key>.png and .xml; `key` may hold folders.
void writeSheet(const art::Atlas& atlas, const std::string& key) {
    size_t slash = key.rfind('/');
    std::string dir = slash == std::string::npos ? "" : "/" + key.substr(0, slash);
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    atlas.write(gImages + dir, name, art::Png::Small);
}

// Frames named prefix + number for the given numbers (the props pick frames by number).
void addNumbered(art::Atlas& atlas, const std::string& prefix, const std::vector<int>& numbers, int w, int h,
                 const std::function<void(cairo_t*, int)>& draw) {
    for (size_t k = 0; k < numbers.size(); ++k) {
        char n[16];
        std::snprintf(n, sizeof n, "%04d", numbers[k]);
        int index = int(k);
        atlas.add(prefix + n, w, h, [draw, index](cairo_t* cr) { draw(cr, index); });
    }
}

void pixelated(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// ---- stage files

struct StageFile {
    const char* name;
    double zoom;
    bool pixel;
    double bf[2], gf[2], dad[2];
};

void writeStageFile(const std::string& root, const StageFile& s) {
    auto pair = [](const double* p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%g, %g]", p[0], p[1]);
        return std::string(buf);
    };
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%g", s.zoom);
    std::string text = "{\n\t\"directory\": \"\",\n\t\"defaultZoom\": " + std::string(zoom) +
                       ",\n\t\"isPixelStage\": " + (s.pixel ? "true" : "false") + ",\n\t\"boyfriend\": " + pair(s.bf) +
                       ",\n\t\"girlfriend\": " + pair(s.gf) + ",\n\t\"opponent\": " + pair(s.dad) +
                       ",\n\t\"hide_girlfriend\": false,\n\t\"camera_boyfriend\": [0, 0],\n\t\"camera_opponent\": [0, "
                       "0],\n\t\"camera_girlfriend\": [0, 0],\n\t\"camera_speed\": 1\n}\n";
    art::writeText(root + "/assets/stages/" + s.name + ".json", text);
}

// ---- "stage": a theatre

void theatre() {
    // The back wall runs 200 pixels higher than the lamps' row (the picture starts at y -400): the
    // tutorial's elastic zoom swings out past the stage's zoom with the camera high on the speakers.
    write("stageback", 2600, 1500, [](cairo_t* cr) {
        rect(cr, 0, 0, 2600, 1500, 0x2A2238);
        for (int i = 0; i < 13; ++i) rect(cr, i * 200 + 96, 0, 8, 1500, 0x221C2E);
        rect(cr, 0, 1200, 2600, 300, 0x201A2A);
        for (int i = 0; i < 8; ++i) ellipse(cr, 250 + i * 300, 320, 26, 26, 0xF8E8A0, 0.8);
    });
    write("stagefront", 2400, 520, [](cairo_t* cr) {
        rect(cr, 0, 0, 2400, 520, 0x6A4A34);
        rect(cr, 0, 0, 2400, 24, 0x8A6444);
        for (int i = 1; i < 8; ++i) rect(cr, 0, 24 + i * 62, 2400, 5, 0x553A28);
        for (int i = 0; i < 24; ++i) rect(cr, i * 100 + (i % 2) * 50, 24, 4, 496, 0x5A3E2C);
    });
    write("stage_light", 300, 700, [](cairo_t* cr) {
        polygon(cr, {{110, 110}, {190, 110}, {300, 700}, {0, 700}}, 0xFFF4C0, 0.14);
        art::roundedRect(cr, 90, 40, 120, 80, 16);
        art::fillAndOutline(cr, 0x303038, 0x101014, 4);
        rect(cr, 145, 0, 10, 44, 0x202028);
        ellipse(cr, 150, 114, 48, 12, 0xFFF4C0);
    });
    write("stagecurtains", 3000, 1500, [](cairo_t* cr) {
        auto curtain = [&](double x0, double x1, double dir) {
            polygon(cr, {{x0, 0}, {x1, 0}, {x1 - dir * 120, 1500}, {x0, 1500}}, 0x901828);
            for (int i = 1; i < 6; ++i) {
                double x = x0 + (x1 - x0) * i / 6;
                rect(cr, x - 6, 0, 12, 1500, 0x701020);
            }
        };
        curtain(0, 560, 1);
        curtain(3000, 2440, -1);
        rect(cr, 0, 0, 3000, 220, 0xA02030);
        for (int i = 0; i < 30; ++i) ellipse(cr, 50 + i * 100, 220, 50, 30, 0xA02030);
    });
    // The spotlight event: a black overlay is drawn in code, the light and the haze are images.
    write("spotlight", 640, 1400, [](cairo_t* cr) {
        polygon(cr, {{250, 0}, {390, 0}, {640, 1400}, {0, 1400}}, 0xFFFFFF, 0.35);
        polygon(cr, {{290, 0}, {350, 0}, {520, 1400}, {120, 1400}}, 0xFFFFFF, 0.3);
    });
    write("smoke", 1400, 360, [](cairo_t* cr) {
        for (int i = 0; i < 9; ++i) ellipse(cr, 120 + i * 145, 200 + (i % 3) * 25, 170, 110, 0xD8D8E8, 0.22);
    });
}

// ---- "spooky": a haunted house, lit by lightning

// Wide enough for the camera on the player at the stage's zoom (the picture starts at x -200).
constexpr int kSpookyW = 2100, kSpookyH = 1000;

void spookyHouse(cairo_t* cr, bool flash) {
    unsigned sky = flash ? 0xC8C8F0 : 0x181830;
    unsigned house = flash ? 0x8080A8 : 0x2A2440;
    unsigned trim = flash ? 0x606088 : 0x1A1628;
    rect(cr, 0, 0, kSpookyW, kSpookyH, sky);
    if (!flash) ellipse(cr, 1500, 140, 70, 70, 0xE8E8C0);
    polygon(cr, {{200, 380}, {900, 60}, {1600, 380}}, trim);
    rect(cr, 260, 370, 1280, 500, house);
    for (int i = 0; i < 4; ++i) {
        rect(cr, 340 + i * 320, 450, 140, 180, flash ? 0xF0F0FF : 0xE0A040);
        rect(cr, 405 + i * 320, 450, 10, 180, trim);
        rect(cr, 340 + i * 320, 535, 140, 10, trim);
    }
    rect(cr, 0, 760, kSpookyW, 240, flash ? 0x707090 : 0x221E30);
    rect(cr, 0, 760, kSpookyW, 14, flash ? 0x9090B0 : 0x2E2840);
    if (flash) {
        polygon(cr, {{1250, 0}, {1300, 0}, {1220, 200}, {1290, 200}, {1150, 480}, {1200, 250}, {1140, 250}}, 0xFFFFFF);
    }
}

void spooky() {
    write("halloween_bg_low", kSpookyW, kSpookyH, [](cairo_t* cr) { spookyHouse(cr, false); });
    art::Atlas a;
    a.addAnimation("halloweem bg0", 1, kSpookyW, kSpookyH, [](cairo_t* cr, int, int) { spookyHouse(cr, false); });
    a.addAnimation("halloweem bg lightning strike", 3, kSpookyW, kSpookyH,
                   [](cairo_t* cr, int i, int) { spookyHouse(cr, i < 2); });
    writeSheet(a, "halloween_bg");
}

// ---- "zudavo": a city at night with a passing train

void zudavo() {
    write("zudavo/sky", 1400, 800, [](cairo_t* cr) { bands(cr, 1400, 800, 0x0C0C28, 0x3A2450, 6); });
    write("zudavo/city", 1600, 900, [](cairo_t* cr) { skyline(cr, 1600, 900, 300, 700, 0x1E1A34, 0x2A2648, 7); });
    // The lit windows alone, white: the stage tints them one colour after another.
    write("zudavo/window", 1600, 900,
          [](cairo_t* cr) { skyline(cr, 1600, 900, 300, 700, 0x000000, 0xFFFFFF, 7, 1, 0); });
    // The wall and the street start at x -240: the camera on the opponent sees 200 pixels left of
    // where the old pictures began.
    write("zudavo/behindTrain", 2300, 900, [](cairo_t* cr) {
        rect(cr, 0, 380, 2300, 180, 0x3A3448);
        for (int i = 0; i < 15; ++i) rect(cr, i * 160 + 40, 380, 20, 180, 0x2A2438);
        rect(cr, 0, 560, 2300, 30, 0x5A5060);
    });
    write("zudavo/train", 2000, 320, [](cairo_t* cr) {
        art::roundedRect(cr, 10, 20, 1980, 260, 30);
        art::fillAndOutline(cr, 0x8A3A3A, 0x201010, 6);
        for (int i = 0; i < 10; ++i) {
            art::roundedRect(cr, 60 + i * 192, 60, 130, 90, 10);
            art::fillAndOutline(cr, 0xF0D890, 0x201010, 4);
        }
        rect(cr, 10, 200, 1980, 20, 0x602828);
        for (int i = 0; i < 8; ++i) ellipse(cr, 140 + i * 250, 290, 30, 30, 0x202020);
    });
    write("zudavo/street", 2300, 900, [](cairo_t* cr) {
        rect(cr, 0, 590, 2300, 310, 0x4A4450);
        rect(cr, 0, 590, 2300, 18, 0x6A6470);
        for (int i = 0; i < 13; ++i) rect(cr, i * 180 + 60, 700, 100, 10, 0x5A5460);
    });
    // The glow event: a light rising from the floor and the sparks it throws.
    write("zudavo/gradient", 8, 128, [](cairo_t* cr) {
        for (int i = 0; i < 8; ++i) rect(cr, 0, i * 16, 8, 16, 0xFFFFFF, 0.1 + 0.1 * i);
    });
    write("zudavo/particle", 32, 32, [](cairo_t* cr) {
        ellipse(cr, 16, 16, 15, 15, 0xFFFFFF, 0.5);
        ellipse(cr, 16, 16, 8, 8, 0xFFFFFF);
    });
}

// ---- "limo": a ride on a limousine at sunset

void limoBody(cairo_t* cr, double w, double h, unsigned body, unsigned trim, int frame) {
    art::roundedRect(cr, 0.02 * w, 0.25 * h, 0.96 * w, 0.5 * h, 0.08 * h);
    art::fillAndOutline(cr, body, 0x201018, 5);
    polygon(cr, {{0.2 * w, 0.25 * h}, {0.28 * w, 0.05 * h}, {0.8 * w, 0.05 * h}, {0.86 * w, 0.25 * h}}, body);
    for (int i = 0; i < 6; ++i) rect(cr, 0.3 * w + i * 0.085 * w, 0.1 * h, 0.07 * w, 0.13 * h, 0x302040);
    rect(cr, 0.02 * w, 0.48 * h, 0.96 * w, 0.04 * h, trim);
    for (double x : {0.15, 0.85}) {
        ellipse(cr, x * w, 0.78 * h, 0.06 * w, 0.2 * h, 0x181018);
        double a = frame * 0.8;
        setColor(cr, 0x707078);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, x * w + std::cos(a) * 0.04 * w, 0.78 * h + std::sin(a) * 0.13 * h);
        cairo_line_to(cr, x * w - std::cos(a) * 0.04 * w, 0.78 * h - std::sin(a) * 0.13 * h);
        cairo_stroke(cr);
    }
}

void henchman(cairo_t* cr, double x, double foot, double h, int frame, bool dead) {
    art::Look l;
    l.top = 0x202028;
    l.bottom = 0x181820;
    l.shoes = 0x101010;
    l.hairStyle = art::Hair::Bald;
    l.skin = 0xE0B8D0;
    art::Pose p;
    p.frontArm = frame % 2 ? 250 : 290;
    p.backArm = frame % 2 ? 300 : 240;
    p.crouch = frame % 2 ? 4 : 0;
    if (dead) {
        p.eyes = art::Eyes::Dead;
        p.mouth = art::Mouth::Frown;
    }
    art::drawFigure(cr, l, p, x, foot, h, 1);
}

void limo() {
    write("limo/limoSunset", 2000, 1000, [](cairo_t* cr) {
        bands(cr, 2000, 1000, 0x402058, 0xF8A050, 8);
        ellipse(cr, 1000, 760, 180, 180, 0xFFD870);
        skyline(cr, 2000, 1000, 100, 260, 0x50284A, 0x50284A, 3);
    });
    write("gore/metalPole", 60, 900, [](cairo_t* cr) {
        rect(cr, 16, 0, 28, 900, 0x8A8A98);
        rect(cr, 16, 0, 8, 900, 0xB0B0C0);
    });
    write("gore/coldHeartKiller", 320, 420, [](cairo_t* cr) {
        polygon(cr, {{120, 0}, {200, 0}, {320, 420}, {0, 420}}, 0xFFF0C0, 0.35);
        ellipse(cr, 160, 10, 50, 14, 0xFFF8E0);
    });
    {
        art::Atlas a;
        a.addAnimation("background limo pink", 2, 1200, 240,
                       [](cairo_t* cr, int i, int) { limoBody(cr, 1200, 240, 0xD870A8, 0xF0A0C8, i); });
        writeSheet(a, "limo/bgLimo");
    }
    {
        art::Atlas a;
        a.addAnimation("Limo stage", 2, 2200, 420,
                       [](cairo_t* cr, int i, int) { limoBody(cr, 2200, 420, 0xF0F0F4, 0xD870A8, i); });
        writeSheet(a, "limo/limoDrive");
    }
    write("limo/fastCarLol", 520, 200, [](cairo_t* cr) {
        art::roundedRect(cr, 10, 60, 500, 90, 30);
        art::fillAndOutline(cr, 0xE03030, 0x200808, 5);
        polygon(cr, {{130, 62}, {180, 10}, {350, 10}, {400, 62}}, 0xE03030);
        rect(cr, 190, 20, 150, 40, 0x303048);
        ellipse(cr, 110, 160, 34, 34, 0x181818);
        ellipse(cr, 410, 160, 34, 34, 0x181818);
    });
    // The dancers on the pink limousine's roof: left dance numbered 0-3, right 15-18.
    {
        art::Atlas a;
        auto dancer = [](cairo_t* cr, int k) {
            art::Look l;
            l.hairStyle = art::Hair::Long;
            l.hair = 0xF8E050;
            l.top = l.bottom = 0xF060A8;
            l.dress = true;
            l.shoes = 0x401830;
            art::Pose p;
            double side = k < 4 ? -1 : 1;
            double t = (k % 4) / 3.0;
            p.lean = 5 * side * (1 - 0.5 * t);
            p.headX = 3 * side;
            p.hairBlow = -6 * side;
            p.frontArm = 90 + 70 * side;
            p.backArm = 270 + 40 * side;
            p.crouch = 4 * (1 - t);
            art::drawFigure(cr, l, p, 110, 392, 240, 1);
        };
        addNumbered(a, "bg dancer sketch PINK", {0, 1, 2, 3, 15, 16, 17, 18}, 220, 400, dancer);
        writeSheet(a, "limo/limoDancer");
    }
    // The henchmen kill: hanging bodies on the pole, flying pieces, blood.
    {
        art::Atlas a;
        a.addAnimation("Henchmen on rail", 2, 260, 420,
                       [](cairo_t* cr, int i, int) { henchman(cr, 130, 410, 380, i, false); });
        a.addAnimation("henchmen death", 2, 260, 420, [](cairo_t* cr, int i, int) {
            cairo_translate(cr, 130, 210);
            // Swinging no further than keeps his raised hands and his feet inside the frame.
            cairo_rotate(cr, (i ? 0.18 : -0.18));
            cairo_translate(cr, -130, -210);
            henchman(cr, 130, 404, 380, 0, true);
        });
        auto spin = [&](const std::string& part, const std::string& infix) {
            a.addAnimation("hench " + part + " spin" + infix + "PINK", 3, 200, 200, [part](cairo_t* cr, int i, int) {
                cairo_translate(cr, 100, 100);
                cairo_rotate(cr, i * 2.1);
                if (part == "head") {
                    ellipse(cr, 0, 0, 40, 40, 0x1A1420);
                    ellipse(cr, 0, 0, 36, 36, 0xE0B8D0);
                } else {
                    art::roundedRect(cr, -70, -14, 140, 28, 14);
                    art::fillAndOutline(cr, 0x202028, 0x101010, 4);
                    ellipse(cr, 70, 0, 16, 16, part == "arm" ? 0xE0B8D0 : 0x101010);
                }
                ellipse(cr, -60, 10, 18, 10, 0xC01020);
            });
        };
        for (const char* infix : {" ", " 2 "}) {
            spin("leg", infix);
            spin("arm", infix);
            spin("head", infix);
        }
        writeSheet(a, "gore/noooooo");
    }
    {
        art::Atlas a;
        a.addAnimation("blood", 3, 200, 200, [](cairo_t* cr, int i, int) {
            double s = 1 + i * 0.5;
            for (int k = 0; k < 6; ++k) {
                double ang = k * 1.05;
                ellipse(cr, 100 + std::cos(ang) * 30 * s, 100 + std::sin(ang) * 30 * s, 16 / s + 6, 12 / s + 4,
                        0xC01020, 1 - i * 0.3);
            }
        });
        writeSheet(a, "gore/stupidBlood");
    }
}

// ---- "mall" and "mallEvil": a shopping centre at Christmas, then its nightmare

void crowd(cairo_t* cr, double w, double foot, double h, int frame, bool hey, unsigned seed) {
    static const unsigned tops[] = {0xC83838, 0x38A058, 0x3858C8, 0xE0A030, 0x8848B8};
    unsigned s = seed;
    int count = int(w / (h * 0.62));
    for (int i = 0; i < count; ++i) {
        s = s * 1103515245u + 12345u;
        art::Look l;
        l.top = tops[(s >> 16) % 5];
        l.hair = (s >> 8) % 2 ? 0x3A2A20 : 0xE0C060;
        l.hairStyle = (s >> 12) % 2 ? art::Hair::Long : art::Hair::Short;
        l.hat = (s >> 20) % 3 == 0 ? art::Hat::Santa : art::Hat::None;
        art::Pose p;
        p.crouch = (frame + i) % 2 ? 5 : 0;
        if (hey) {
            p.frontArm = 250;
            p.backArm = 290;
            p.mouth = art::Mouth::Shout;
        }
        art::drawFigure(cr, l, p, (i + 0.5) * w / count, foot, h * (0.9 + 0.1 * ((s >> 4) % 2)), i % 2 ? 1 : -1);
    }
}

void mall() {
    write("christmas/bgWalls", 4000, 1600, [](cairo_t* cr) {
        rect(cr, 0, 0, 4000, 1600, 0x4A3A5A);
        for (int i = 0; i < 20; ++i) rect(cr, i * 200, 0, 20, 1600, 0x3A2C4A);
        rect(cr, 0, 880, 4000, 40, 0x6A5A7A);
        for (int i = 0; i < 40; ++i) ellipse(cr, 50 + i * 100, 300 + (i % 2) * 40, 14, 14, i % 3 ? 0xF0D050 : 0xE04040);
    });
    {
        art::Atlas a;
        a.addAnimation("Upper Crowd Bob", 2, 2000, 420,
                       [](cairo_t* cr, int i, int) { crowd(cr, 2000, 410, 200, i, false, 11); });
        writeSheet(a, "christmas/upperBop");
    }
    write("christmas/bgEscalator", 3200, 1800, [](cairo_t* cr) {
        for (double x : {400.0, 2300.0}) {
            polygon(cr, {{x, 1500}, {x + 500, 700}, {x + 640, 700}, {x + 140, 1500}}, 0x8A8A9A);
            polygon(cr, {{x + 20, 1480}, {x + 510, 720}, {x + 560, 720}, {x + 70, 1480}}, 0x5A5A6A);
        }
    });
    write("christmas/christmasTree", 620, 1100, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            double y = 120 + i * 220, half = 120 + i * 70;
            polygon(cr, {{310, y - 120}, {310 + half, y + 200}, {310 - half, y + 200}}, 0x207838);
        }
        rect(cr, 270, 1000, 80, 100, 0x603820);
        polygon(cr,
                {{310, 0},
                 {330, 50},
                 {380, 50},
                 {340, 80},
                 {355, 130},
                 {310, 100},
                 {265, 130},
                 {280, 80},
                 {240, 50},
                 {290, 50}},
                0xF8D848);
        for (int i = 0; i < 24; ++i)
            ellipse(cr, 310 + std::sin(i * 2.4) * (60 + i * 14), 180 + i * 36, 12, 12, i % 2 ? 0xE03838 : 0x48A0F0);
    });
    {
        art::Atlas a;
        a.addAnimation("Bottom Level Boppers Idle", 2, 2200, 560,
                       [](cairo_t* cr, int i, int) { crowd(cr, 2200, 550, 300, i, false, 23); });
        a.addAnimation("Bottom Level Boppers HEY", 2, 2200, 560,
                       [](cairo_t* cr, int i, int) { crowd(cr, 2200, 550, 300, i, true, 23); });
        writeSheet(a, "christmas/bottomBop");
    }
    write("christmas/fgSnow", 3000, 600, [](cairo_t* cr) {
        rect(cr, 0, 60, 3000, 540, 0xEAF0F8);
        for (int i = 0; i < 16; ++i) ellipse(cr, i * 200, 70, 140, 40, 0xEAF0F8);
    });
    {
        art::Atlas a;
        a.addAnimation("santa idle in fear", 2, 480, 760, [](cairo_t* cr, int i, int) {
            art::Look l;
            l.top = l.bottom = 0xC82828;
            l.hair = 0xF4F4F4;
            l.hat = art::Hat::Santa;
            l.width = 1.5;
            l.shoes = 0x181010;
            art::Pose p;
            p.eyes = art::Eyes::Wide;
            p.mouth = art::Mouth::Shout;
            p.frontArm = 230;
            p.backArm = 310;
            p.lean = i ? 2 : -2;
            // The hat's tip and the round ends of the legs stay inside the frame.
            art::drawFigure(cr, l, p, 240, 742, 650, 1);
        });
        writeSheet(a, "christmas/santa");
    }
    write("christmas/evilBG", 2800, 1600, [](cairo_t* cr) {
        bands(cr, 2800, 1600, 0x080810, 0x301020, 5);
        for (int i = 0; i < 40; ++i) ellipse(cr, (i * 373) % 2800, (i * 211) % 900, 3, 3, 0xE0E0F0);
    });
    write("christmas/evilTree", 800, 1200, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            double y = 150 + i * 240, half = 150 + i * 80;
            polygon(cr, {{400, y - 150}, {400 + half, y + 220}, {400 - half, y + 220}}, 0x101818);
        }
        rect(cr, 350, 1100, 100, 100, 0x201010);
        for (int i = 0; i < 14; ++i)
            ellipse(cr, 400 + std::sin(i * 2.4) * (60 + i * 22), 260 + i * 60, 10, 10, 0xD01818);
    });
    write("christmas/evilSnow", 2600, 600, [](cairo_t* cr) {
        rect(cr, 0, 60, 2600, 540, 0xA8A0B8);
        for (int i = 0; i < 14; ++i) ellipse(cr, i * 200, 70, 140, 40, 0xA8A0B8);
    });
}

// ---- "school" and "zovoraVado": pixel stages, drawn at a sixth of their size

// The sky's width: every layer scales to six times it. The ground reaches the screen's right edge
// with the camera on the player (it ended 110 pixels short at 340), and so does the back row of
// trees, four fifths as wide and placed from the school's left edge (at 380 it ended near x = 1165,
// the sky showing past it; from x = -30 its left end showed beside the opponent).
constexpr int kSchoolW = 460;
constexpr int kSchoolH = 180;

void school() {
    write("weeb/weebSky", kSchoolW, kSchoolH, [](cairo_t* cr) {
        pixelated(cr);
        bands(cr, kSchoolW, kSchoolH, 0x88C8F8, 0xF8D8E8, 6);
    });
    write("weeb/weebSchool", kSchoolW, kSchoolH, [](cairo_t* cr) {
        pixelated(cr);
        rect(cr, 60, 40, 220, 70, 0xF0E8D0);
        polygon(cr, {{50, 42}, {170, 18}, {290, 42}}, 0xB04848);
        for (int i = 0; i < 7; ++i) rect(cr, 72 + i * 30, 54, 16, 14, 0x5888B8);
        for (int i = 0; i < 7; ++i) rect(cr, 72 + i * 30, 80, 16, 14, 0x5888B8);
        rect(cr, 160, 92, 20, 18, 0x704030);
    });
    write("weeb/weebStreet", kSchoolW, kSchoolH, [](cairo_t* cr) {
        pixelated(cr);
        rect(cr, 0, 105, kSchoolW, 75, 0xB8A890);
        rect(cr, 0, 105, kSchoolW, 4, 0xD8C8B0);
        for (int i = 0; i * 30 < kSchoolW; ++i) rect(cr, i * 30, 140, 18, 3, 0x988870);
    });
    // Four fifths of the sky's width (the set-up sizes it so), one tree every 32 pixels.
    constexpr int kBackW = kSchoolW * 4 / 5;
    write("weeb/weebTreesBack", kBackW, 120, [](cairo_t* cr) {
        pixelated(cr);
        for (int i = 0; 15 + i * 32 < kBackW; ++i) ellipse(cr, 15 + i * 32, 70, 22, 26, 0xE898B8);
        for (int i = 0; 15 + i * 32 < kBackW; ++i) rect(cr, 13 + i * 32, 90, 5, 30, 0x805840);
    });
    // The swaying trees: a packer-text sheet of 19 frames, three trees to a frame. Their trunks run
    // out of the frame's bottom into the ground.
    {
        // A frame is 1.4 times the sky's width (the set-up sizes the sheet so).
        const int fw = kSchoolW * 7 / 5, fh = 250, count = 19;
        art::writeGrid(
            gImages + "/weeb/weebTrees.png", fw, fh, 4, count,
            [](cairo_t* cr, int k, int count) {
                pixelated(cr);
                double sway = 4 * std::sin(k * 2 * kPi / count);
                for (int t = 0; t < 3; ++t) {
                    double x = 70 + t * 168;
                    rect(cr, x - 5, 150, 10, 100, 0x6A4830);
                    ellipse(cr, x + sway, 130, 62, 40, 0xF0A8C8);
                    ellipse(cr, x + sway * 1.4 - 15, 112, 36, 24, 0xF8C8D8);
                }
            },
            art::Png::Small);
        std::string text;
        for (int k = 0; k < count; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "tree%02d = %d %d %d %d\n", k, (k % 4) * fw, (k / 4) * fh, fw, fh);
            text += line;
        }
        art::writeText(gImages + "/weeb/weebTrees.txt", text);
    }
    {
        art::Atlas a;
        a.addAnimation("PETALS ALL", 3, kSchoolW, kSchoolH, [](cairo_t* cr, int i, int) {
            pixelated(cr);
            for (int k = 0; k < 24; ++k) {
                double x = std::fmod(k * 53.0 + i * 7, kSchoolW - 3), y = std::fmod(k * 37.0 + i * 9, kSchoolH - 2);
                rect(cr, x, y, 3, 2, 0xF8B8D0);
            }
        });
        writeSheet(a, "weeb/petals");
    }
    // The girls in the background; their mood changes on an event.
    {
        art::Atlas a;
        auto girls = [](bool upset) {
            return [upset](cairo_t* cr, int k) {
                pixelated(cr);
                for (int g = 0; g < 3; ++g) {
                    art::Look l;
                    l.hairStyle = art::Hair::Long;
                    l.hair = g == 1 ? 0x604030 : 0xE0A050;
                    l.top = 0x3050A0;
                    l.bottom = 0x283048;
                    l.dress = true;
                    art::Pose p;
                    double side = k < 4 ? -1 : 1;
                    p.lean = 4 * side;
                    p.crouch = (k % 4) < 2 ? 3 : 0;
                    p.frontArm = upset ? 95 : 90 + 60 * side;
                    p.mouth = upset ? art::Mouth::Frown : art::Mouth::Smile;
                    p.eyes = upset ? art::Eyes::Angry : art::Eyes::Open;
                    art::drawFigure(cr, l, p, 30 + g * 45, 68, 30, 1);
                }
            };
        };
        addNumbered(a, "BG girls group", {0, 1, 2, 3, 15, 16, 17, 18}, 150, 70, girls(false));
        addNumbered(a, "BG fangirls dissuaded", {0, 1, 2, 3, 15, 16, 17, 18}, 150, 70, girls(true));
        writeSheet(a, "weeb/bgFreaks");
    }
    // The school's nightmare: a red, shaking version, drawn at native size and scaled by six
    // about its middle; 50 pixels of ground and sky either side of the school reach the edges of
    // the camera's view on either character.
    constexpr int kEvilW = 440, kEvilH = 220;
    auto evil = [](cairo_t* cr, int i) {
        // A backdrop filling its frame: the ground's dashes run out of its sides and are cut there.
        cairo_rectangle(cr, 0, 0, kEvilW, kEvilH);
        cairo_clip(cr);
        pixelated(cr);
        rect(cr, 0, 0, kEvilW, kEvilH, 0x200810);
        const double shake = i % 2 ? 2 : 0, x0 = (kEvilW - 340) / 2 + shake;
        rect(cr, x0 + 60, 50, 220, 80, 0x501828);
        polygon(cr, {{x0 + 50, 52}, {x0 + 170, 24}, {x0 + 290, 52}}, 0x300818);
        for (int k = 0; k < 7; ++k) rect(cr, x0 + 72 + k * 30, 64, 16, 14, i == 2 ? 0xF03040 : 0xA01828);
        rect(cr, 0, 150, kEvilW, 70, 0x401020);
        for (int k = 0; k < 13; ++k) rect(cr, k * 36 + (i * 5) % 36, 170 + (k % 3) * 12, 20, 3, 0x602030);
    };
    write("weeb/animatedEvilSchool_low", kEvilW, kEvilH, [&](cairo_t* cr) { evil(cr, 0); });
    {
        art::Atlas a;
        a.addAnimation("background 2", 3, kEvilW, kEvilH, [&](cairo_t* cr, int i, int) { evil(cr, i); });
        writeSheet(a, "weeb/animatedEvilSchool");
    }
    {
        art::Atlas a;
        a.addAnimation("BG freaks glitch instance", 4, 150, 70, [](cairo_t* cr, int i, int) {
            pixelated(cr);
            for (int g = 0; g < 3; ++g) {
                art::Look l;
                l.hairStyle = art::Hair::Long;
                l.hair = 0x200010;
                l.skin = 0x905060;
                l.top = l.bottom = 0x401020;
                l.dress = true;
                art::Pose p;
                p.eyes = art::Eyes::Wide;
                p.mouth = art::Mouth::Shout;
                p.lean = (i % 2 ? 3 : -3) * (g % 2 ? 1 : -1);
                art::drawFigure(cr, l, p, 30 + g * 45 + (i == 1 ? 3 : 0), 68, 30, 1);
            }
        });
        writeSheet(a, "weeb/bgGhouls");
    }
}

// ---- "tank": a battlefield

void tankman(cairo_t* cr, double x, double foot, double h, const art::Pose& p, int facing, unsigned top = 0x4A5A30) {
    art::Look l;
    l.top = top;
    l.bottom = 0x3A4424;
    l.shoes = 0x1A1A14;
    l.hat = art::Hat::Beret;
    l.hatColor = 0x202020;
    l.held = art::Held::Gun;
    art::drawFigure(cr, l, p, x, foot, h, facing);
}

void tank() {
    write("tankSky", 2400, 1400, [](cairo_t* cr) { bands(cr, 2400, 1400, 0xE8B078, 0xF8E0B0, 5); });
    write("tankClouds", 2400, 500, [](cairo_t* cr) {
        for (int i = 0; i < 8; ++i) ellipse(cr, 150 + i * 300, 200 + (i % 3) * 60, 200, 60, 0xFFF0E0, 0.8);
    });
    write("tankMountains", 2000, 700, [](cairo_t* cr) {
        polygon(cr,
                {{0, 700},
                 {0, 450},
                 {300, 200},
                 {600, 420},
                 {900, 150},
                 {1300, 430},
                 {1650, 220},
                 {2000, 400},
                 {2000, 700}},
                0xB08868);
    });
    write("tankBuildings", 2000, 800, [](cairo_t* cr) { skyline(cr, 2000, 800, 200, 420, 0x9A7A60, 0x7A5A48, 5); });
    write("tankRuins", 2000, 900, [](cairo_t* cr) {
        polygon(cr,
                {{0, 900},
                 {0, 620},
                 {200, 560},
                 {260, 640},
                 {520, 600},
                 {700, 660},
                 {1100, 610},
                 {1300, 540},
                 {1400, 640},
                 {1700, 600},
                 {2000, 640},
                 {2000, 900}},
                0x8A6A50);
    });
    auto smoke = [](double dir) {
        return [dir](cairo_t* cr, int i, int) {
            for (int k = 0; k < 6; ++k)
                ellipse(cr, 400 + dir * (k * 40 - 100) + i * 10 * dir, 785 - k * 130, 140 + k * 20, 110, 0xC8B8A8,
                        0.45);
        };
    };
    {
        art::Atlas a;
        a.addAnimation("SmokeBlurLeft", 2, 800, 900, smoke(1));
        writeSheet(a, "smokeLeft");
    }
    {
        art::Atlas a;
        a.addAnimation("SmokeRight", 2, 800, 900, smoke(-1));
        writeSheet(a, "smokeRight");
    }
    {
        art::Atlas a;
        a.addAnimation("watchtower gradient color", 2, 400, 800, [](cairo_t* cr, int i, int) {
            rect(cr, 60, 200, 20, 600, 0x6A5040);
            rect(cr, 320, 200, 20, 600, 0x6A5040);
            rect(cr, 40, 120, 320, 100, 0x8A6A50);
            polygon(cr, {{20, 130}, {200, 40}, {380, 130}}, 0x5A4030);
            art::Pose p;
            p.frontArm = i ? 0 : 20;
            tankman(cr, 200, 205, 120, p, 1);
        });
        writeSheet(a, "tankWatchtower");
    }
    {
        art::Atlas a;
        a.addAnimation("BG tank w lighting", 2, 700, 400, [](cairo_t* cr, int i, int) {
            art::roundedRect(cr, 40, 200, 620, 140, 40);
            art::fillAndOutline(cr, 0x5A6A3A, 0x1A1A10, 6);
            art::roundedRect(cr, 200, 110, 280, 110, 30);
            art::fillAndOutline(cr, 0x6A7A48, 0x1A1A10, 6);
            rect(cr, 470, 150, 220, 26, 0x3A4424);
            for (int k = 0; k < 6; ++k) ellipse(cr, 110 + k * 96, 330, 36, 36, 0x2A2A20);
            for (int k = 0; k < 6; ++k) ellipse(cr, 110 + k * 96 + (i ? 12 : 0), 330, 10, 10, 0x6A6A60);
            ellipse(cr, 300, 150, 24, 14, 0xFFF0B0, i ? 1 : 0.5);
        });
        writeSheet(a, "tankRolling");
    }
    write("tankGround", 2400, 1400, [](cairo_t* cr) {
        polygon(cr, {{0, 1400}, {0, 820}, {500, 760}, {1200, 740}, {1900, 770}, {2400, 830}, {2400, 1400}}, 0xC89868);
        polygon(cr, {{0, 1400}, {0, 980}, {800, 930}, {1700, 950}, {2400, 1000}, {2400, 1400}}, 0xB08050);
    });
    // The soldiers who run across and are shot, numbered as the prop picks them.
    {
        art::Atlas a;
        a.addAnimation("tankman running", 4, 300, 300, [](cairo_t* cr, int i, int) {
            art::Pose p;
            p.lean = 6;
            p.legSpread = i % 2 ? 10 : -4;
            p.crouch = i % 2 ? 3 : 0;
            p.frontArm = i % 2 ? 20 : 60;
            p.backArm = i % 2 ? 150 : 110;
            tankman(cr, 150, 290, 260, p, -1);
        });
        // Shot, he falls backwards from where he ran: straight, or first sinking at the knees. The
        // frames share the running ones' top left (his feet stay put) and are larger to the right
        // and below, where he falls.
        for (int shot = 1; shot <= 2; ++shot) {
            a.addAnimation("John Shot " + std::to_string(shot), 3, 410, 330, [shot](cairo_t* cr, int i, int) {
                art::Pose p;
                p.eyes = art::Eyes::Dead;
                p.mouth = art::Mouth::Shout;
                p.frontArm = shot == 1 ? 230 : 200;
                p.backArm = shot == 1 ? 300 : 160;
                p.crouch = shot == 1 ? 0 : 8 * i;
                cairo_translate(cr, 150, 290);
                cairo_rotate(cr, i * (shot == 1 ? 0.5 : 0.4));
                cairo_translate(cr, -150, -290);
                tankman(cr, 150, 290, 260, p, -1);
                if (i == 0) ellipse(cr, 150, 170, 30, 30, 0xC01020, 0.8);
            });
        }
        writeSheet(a, "tankmanKilled1");
    }
    // The crowd in front of the stage.
    struct Front {
        const char* key;
        const char* prefix;
        int count;
    };
    const Front fronts[] = {{"tank0", "fg", 2}, {"tank1", "fg", 3}, {"tank2", "foreground", 2},
                            {"tank4", "fg", 2}, {"tank5", "fg", 2}, {"tank3", "fg", 3}};
    unsigned seed = 1;
    for (const Front& f : fronts) {
        art::Atlas a;
        unsigned s = seed++;
        a.addAnimation(f.prefix, 2, 520, 420, [s, n = f.count](cairo_t* cr, int i, int) {
            for (int k = 0; k < n; ++k) {
                art::Pose p;
                p.crouch = (i + k) % 2 ? 5 : 0;
                p.frontArm = (i + k) % 2 ? 250 : 270;
                p.mouth = art::Mouth::Shout;
                tankman(cr, 100 + k * 320 / n + (s % 3) * 20, 410, 345, p, k % 2 ? -1 : 1, 0x2A3418);
            }
        });
        writeSheet(a, f.key);
    }
}

}  // namespace

// ---- "rooftop": the story's roof under the saucer, built by its stage script
//
// No set-up in the game knows this stage: its script (stages/rooftop.lua) places the pictures,
// which are drawn small and scaled up by the script (flat shapes keep their edges).

// The saucer over the roof, 640 by 300: a hull, a glass dome and a ring of lights.
void saucer(cairo_t* cr) {
    polygon(cr, {{250, 150}, {390, 150}, {470, 300}, {170, 300}}, 0xC8F4FF, 0.18);  // the light under it
    ellipse(cr, 320, 110, 140, 100, 0x9FE8FF);
    ellipse(cr, 290, 80, 40, 26, 0xE8FBFF, 0.7);
    ellipse(cr, 320, 160, 310, 62, 0x1B1B2F);
    ellipse(cr, 320, 156, 302, 56, 0x7A7F8C);
    ellipse(cr, 320, 142, 290, 24, 0x9CA2B0);
    for (int i = 0; i < 9; ++i) {
        const double x = 70 + i * 62.5, y = 166 + 14 * std::sin((i - 4) * 0.35);
        ellipse(cr, x, y, 13, 11, i % 2 ? 0xFFE45C : 0x7CFF5A);
    }
}

void rooftop(const std::string& root) {
    write("rooftop/sky", 800, 450, [](cairo_t* cr) {
        bands(cr, 800, 450, 0x0E0A26, 0x3E2C78, 8);
        unsigned seed = 29;
        auto next = [&seed](unsigned range) {
            seed = seed * 1103515245u + 12345u;
            return ((seed >> 16) & 0x7FFF) % range;
        };
        for (int k = 0; k < 60; ++k) {
            const double x = next(800), y = next(300), r = 1 + next(2) * 0.6;
            ellipse(cr, x, y, r, r, 0xFFF6C8);
        }
    });
    write("rooftop/city", 1000, 300,
          [](cairo_t* cr) { skyline(cr, 1000, 300, 90, 260, 0x161230, 0xFFE45C, 11, 0.75); });
    write("rooftop/saucer", 640, 300, saucer);
    // The beam, from the saucer's belly to the roof: pulsed by the script on each beat.
    write("rooftop/beam", 200, 400, [](cairo_t* cr) {
        polygon(cr, {{70, 0}, {130, 0}, {200, 400}, {0, 400}}, 0xC8F4FF, 0.45);
        polygon(cr, {{88, 0}, {112, 0}, {150, 400}, {50, 400}}, 0xFFFFFF, 0.35);
    });
    // The roof reaches past the screen's right edge with the camera on the player (at 1300 it
    // ended 40 pixels short).
    write("rooftop/roof", 1600, 220, [](cairo_t* cr) {
        rect(cr, 0, 0, 1600, 220, 0x2C2838);
        rect(cr, 0, 0, 1600, 12, 0x4A4458);  // the far parapet
        for (int i = 0; i < 17; ++i) rect(cr, i * 96 + 30, 40 + (i % 3) * 40, 60, 4, 0x24202E);
        // Vents and a cooling unit along the far edge, clear of where the singers stand.
        for (double x : {90.0, 1190.0}) {
            rect(cr, x, 8, 26, 22, 0x5A546A);
            rect(cr, x - 4, 4, 34, 6, 0x6A647A);
        }
        art::roundedRect(cr, 560, 6, 150, 30, 4);
        art::fillAndOutline(cr, 0x4E485E, 0x1A1624, 2);
        for (int i = 0; i < 5; ++i) rect(cr, 572 + i * 28, 12, 16, 18, 0x3A3448);
    });
    art::writeText(root + "/assets/stages/rooftop.lua",
                   R"(-- The rooftop under the saucer: a night sky, the city below and the saucer over the roof. Its
-- beam flares and it rises and sinks with the beat. Written by make_stage_assets.
local saucerY = 30

function onCreate()
	makeLuaSprite('rooftopSky', 'rooftop/sky', -800, -450)
	scaleObject('rooftopSky', 3, 3)
	setScrollFactor('rooftopSky', 0.1, 0.1)
	addLuaSprite('rooftopSky', false)

	makeLuaSprite('rooftopCity', 'rooftop/city', -700, 120)
	scaleObject('rooftopCity', 2, 2)
	setScrollFactor('rooftopCity', 0.35, 0.35)
	addLuaSprite('rooftopCity', false)

	makeLuaSprite('rooftopSaucer', 'rooftop/saucer', 200, saucerY)
	setScrollFactor('rooftopSaucer', 0.6, 0.6)
	addLuaSprite('rooftopSaucer', false)

	if not lowQuality then
		makeLuaSprite('rooftopBeam', 'rooftop/beam', 320, saucerY + 170)
		scaleObject('rooftopBeam', 2, 2)
		setScrollFactor('rooftopBeam', 0.6, 0.6)
		setProperty('rooftopBeam.alpha', 0.4)
		addLuaSprite('rooftopBeam', false)
	end

	makeLuaSprite('rooftopRoof', 'rooftop/roof', -900, 800)
	scaleObject('rooftopRoof', 2, 2)
	addLuaSprite('rooftopRoof', false)
end

local up = false
function onBeatHit()
	up = not up
	doTweenY('rooftopBob', 'rooftopSaucer', saucerY + (up and -16 or 16), crochet / 1000, 'sineInOut')
	if not lowQuality then
		setProperty('rooftopBeam.alpha', 0.75)
		doTweenAlpha('rooftopBeamFade', 'rooftopBeam', 0.4, crochet / 1000, 'quadOut')
	end
end
)");
}

int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_stage_assets", [](const std::string& root) {
        gImages = root + "/assets/images";
        // Slots put the characters' feet on each stage's floor (750 below the slot).
        const StageFile files[] = {
            {"stage", 0.9, false, {770, 100}, {400, 130}, {100, 100}},
            {"spooky", 1.05, false, {770, 50}, {400, 60}, {100, 50}},
            {"zudavo", 1.05, false, {770, 60}, {400, 40}, {100, 60}},
            {"limo", 0.9, false, {1030, -175}, {440, -150}, {100, -95}},
            {"mall", 0.8, false, {970, 0}, {400, 20}, {0, 0}},
            {"mallEvil", 1.05, false, {970, 0}, {400, 20}, {100, 0}},
            {"school", 1.05, true, {970, 70}, {580, 20}, {100, 70}},
            {"zovoraVado", 1.05, true, {970, 70}, {580, 20}, {100, 70}},
            {"tank", 0.9, false, {810, 100}, {400, 40}, {20, 100}},
            {"rooftop", 0.9, false, {770, 100}, {400, 130}, {100, 100}},
        };
        for (const StageFile& f : files) writeStageFile(root, f);
        theatre();
        spooky();
        zudavo();
        limo();
        mall();
        school();
        tank();
        rooftop(root);
    });
}
