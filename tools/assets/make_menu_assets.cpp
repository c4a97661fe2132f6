// Writes the title screen's and the menus' art under assets/images/, drawn here with Cairo so every
// run writes the same bytes:
//   logoBumpin, gfDanceTitle, titleEnter, menuBG, menuDesat, partnerLogo     title screen
//   main_menu, tablet_hand                                                    main menu
//   pelwickstorymenu/{backgroundsky,buildingandufo,blackbox,textstuff}        story screen
//   campaign_menu_UI_assets, storymenu/<week>, menubackgrounds/menu_<bg>,
//   Menu_Tracks, menudifficulties/<difficulty>                                story menu
//   menucharacters/Menu_<Name> with menucharacters/<name>.json                menu characters
//   cutscenes/{ugh,guns,stress,stress2,stressGF}, cutscenes/stressPico/       week 7's story cutscenes
//   credits/<icon>                                                            credits icons
// and the example mod's week title and stage pictures under mods/PelwickExample/images/.
//
// Usage: make_menu_assets <repository root> [--check]
// With --check nothing is written: the files on disk are compared with what would be written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Number.h"
#include "tools/assets/art/Atlas.h"

namespace {

std::string gImages;  // <root>/assets/images
std::string gRoot;

constexpr unsigned kOutline = 0x1B1B2F;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr int kWeekTitleWidth = 380;  // see the story menu's titles

void paint(cairo_t* cr, unsigned rgb) {
    art::setColor(cr, rgb);
    cairo_paint(cr);
}

void rect(cairo_t* cr, double x, double y, double w, double h, unsigned rgb, double alpha = 1) {
    cairo_rectangle(cr, x, y, w, h);
    art::setColor(cr, rgb, alpha);
    cairo_fill(cr);
}

void disc(cairo_t* cr, double x, double y, double r, unsigned fill, unsigned outline = kOutline, double line = 0) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    art::fillAndOutline(cr, fill, outline, line);
}

// A flying saucer centred on (x, y), `w` wide.
void saucer(cairo_t* cr, double x, double y, double w, unsigned hull, unsigned dome) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -w * 0.08, w * 0.2, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    art::fillAndOutline(cr, dome, kOutline, w * 0.02);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.28);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, w / 2, 0, 2 * M_PI);
    cairo_restore(cr);
    art::fillAndOutline(cr, hull, kOutline, w * 0.02);
    for (int k = -2; k <= 2; ++k) disc(cr, k * w * 0.16, w * 0.02, w * 0.03, 0xFFF27A);
    cairo_restore(cr);
}

// ---- title screen

void titleScreen() {
    // The logo bumps on the beat: big on the first frame, settling back over the next three.
    art::Atlas logo;
    logo.addAnimation("LOGO VS GLOAM PELWICK BRISALO instancia", 4, 640, 460, [](cairo_t* cr, int i, int count) {
        double s = 1.0 + 0.06 * double(count - 1 - i) / (count - 1);
        cairo_translate(cr, 320, 230);
        cairo_scale(cr, s, s);
        saucer(cr, 0, 40, 560, 0x6A4BB8, 0x9FE8FF);
        cairo_rotate(cr, -0.05);
        art::centredText(cr, "MORVEL KLAST", 0, -140, 64, 0xFFE45C, kOutline, 8);
        art::centredText(cr, "TAVRIN'", 0, -68, 64, 0xFF7AB8, kOutline, 8);
        art::centredText(cr, "GLOAM PELWICK", 0, 140, 58, kWhite, kOutline, 8);
    });
    logo.write(gImages, "logoBumpin");

    // The title dancer riding a battered saucer: frames 0-14 sway left and back, 15-29 right and
    // back, 30 is the rest pose. Equal poses share their pixels.
    art::Atlas dancer;
    auto pose = [](cairo_t* cr, double lean, double bob) {
        cairo_translate(cr, 200, 330 + bob);
        saucer(cr, 0, 0, 330, 0x7A7F8C, 0x9FE8FF);
        // A crack across the hull.
        cairo_move_to(cr, -60, -6);
        cairo_line_to(cr, -40, 8);
        cairo_line_to(cr, -20, -2);
        art::setColor(cr, kOutline);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_rotate(cr, lean);
        // Body, head, hair, arms up on the lean side.
        art::roundedRect(cr, -38, -190, 76, 120, 30);
        art::fillAndOutline(cr, 0xD94A8C, kOutline, 6);
        disc(cr, 0, -230, 48, 0xFFD9B3, kOutline, 6);
        cairo_new_path(cr);
        cairo_arc(cr, 0, -236, 52, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        art::fillAndOutline(cr, 0xB8322F, kOutline, 6);
        disc(cr, -16, -228, 6, kOutline);
        disc(cr, 16, -228, 6, kOutline);
        for (int side = -1; side <= 1; side += 2) {
            double lift = side * lean > 0 ? -70 : 10;
            cairo_move_to(cr, side * 34, -170);
            cairo_line_to(cr, side * 80, -150 + lift);
            art::setColor(cr, 0xFFD9B3);
            cairo_set_line_width(cr, 16);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    };
    auto frameName = [](int i) {
        char name[64];
        std::snprintf(name, sizeof name, "ufo hecho mierda%04d", i);
        return std::string(name);
    };
    constexpr int kLevels = 6;
    std::vector<std::string> firstOfLevel(2 * kLevels + 1);
    for (int i = 0; i <= 30; ++i) {
        // Lean rises and falls over each half; the level picks one of the drawn poses.
        double phase = i == 30 ? 0 : std::sin(M_PI * double(i % 15) / 14);
        int level = rt::roundToInt(phase * kLevels) * (i >= 15 && i < 30 ? 1 : -1);
        std::string& first = firstOfLevel[size_t(level + kLevels)];
        if (!first.empty()) {
            dancer.addAlias(frameName(i), first);
            continue;
        }
        first = frameName(i);
        double lean = 0.05 * level;
        double bob = -3.0 * std::abs(level);
        dancer.add(first, 400, 420, [=](cairo_t* cr) { pose(cr, lean, bob); });
    }
    dancer.write(gImages, "gfDanceTitle");

    // "Press Enter": the screen tints the idle text itself; pressing flashes it.
    art::Atlas enter;
    auto enterText = [](cairo_t* cr, unsigned fill) {
        art::centredText(cr, "PRESS ENTER TO BEGIN", 500, 50, art::fittedSize(cr, "PRESS ENTER TO BEGIN", 64, 960),
                         fill, kOutline, 6);
    };
    enter.add("ENTER IDLE0000", 1000, 100, [=](cairo_t* cr) { enterText(cr, kWhite); });
    enter.addAnimation("ENTER PRESSED", 2, 1000, 100,
                       [=](cairo_t* cr, int i, int) { enterText(cr, i == 0 ? kWhite : 0x33FFFF); });
    enter.add("ENTER FREEZE0000", 1000, 100, [=](cairo_t* cr) { enterText(cr, kWhite); });
    enter.write(gImages, "titleEnter");

    // Menu backdrops: flat diagonal bands; the desaturated one is tinted by the screens.
    auto bands = [](unsigned a, unsigned b) {
        return [a, b](cairo_t* cr) {
            paint(cr, a);
            art::setColor(cr, b);
            for (int k = -8; k < 20; k += 2) {
                cairo_move_to(cr, k * 120, 0);
                cairo_line_to(cr, k * 120 + 120, 0);
                cairo_line_to(cr, k * 120 + 120 - 720, 720);
                cairo_line_to(cr, k * 120 - 720, 720);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        };
    };
    art::writeImage(gImages + "/menuBG.png", 1280, 720, bands(0xFDE871, 0xF9CF51));
    art::writeImage(gImages + "/menuDesat.png", 1280, 720, bands(0xE8E8E8, 0xD2D2D2));

    art::writeImage(gImages + "/partnerLogo.png", 400, 240, [](cairo_t* cr) {
        saucer(cr, 200, 100, 300, 0x3FA7D6, 0xC8F4FF);
        art::centredText(cr, "PELWICK WORKS", 200, 200, 36, kWhite, kOutline, 4);
    });
}

// ---- main menu

void mainMenu() {
    art::Atlas items;
    struct Item {
        const char* letter;
        const char* label;
        unsigned colour;
    };
    const Item list[] = {{"s", "STORY MODE", 0xFFE45C},
                         {"f", "FREEPLAY", 0x7CFF5A},
                         {"o", "OPTIONS", 0x5CF2FF},
                         {"c", "CREDITS", 0xFF7AB8}};
    for (const Item& it : list) {
        // Labels shrink to fit their frame (with room for the outline).
        items.add(std::string(it.letter) + "_unselected0000", 440, 100, [=](cairo_t* cr) {
            art::centredText(cr, it.label, 220, 50, art::fittedSize(cr, it.label, 56, 400), 0xC8C8D8, kOutline, 5);
        });
        // Selected: the label lights up in its colour and pulses.
        items.addAnimation(std::string(it.letter) + "_selected", 2, 460, 110, [=](cairo_t* cr, int i, int) {
            art::centredText(cr, it.label, 230, 55, art::fittedSize(cr, it.label, i == 0 ? 60 : 63, i == 0 ? 410 : 424),
                             it.colour, kOutline, 7);
        });
    }
    items.write(gImages, "main_menu");

    // A hand holding the tablet the buttons sit on; on enter the thumb taps and the tablet tips
    // towards the viewer. The enter frames are drawn at the screen's (317, 208) offset.
    art::Atlas hand;
    // The tablet is wide and tall enough for the four buttons placed on it (x 295 to 790, y 120 to
    // 535 on screen, with the hand's sprite at 175, 75).
    auto tablet = [](cairo_t* cr, double ox, double oy, double tip, double thumb) {
        cairo_save(cr);
        cairo_translate(cr, ox + 340, oy + 300);
        cairo_scale(cr, 1 + tip, 1 + tip);
        cairo_translate(cr, -340, -300);
        art::roundedRect(cr, 40, 20, 600, 540, 36);
        art::fillAndOutline(cr, 0x2B2B3A, kOutline, 8);
        art::roundedRect(cr, 70, 50, 540, 480, 14);
        art::fillAndOutline(cr, 0x3C4A7A, kOutline, 0);
        // Hand under the tablet and a thumb over its edge.
        art::roundedRect(cr, 260, 520, 170, 90, 40);
        art::fillAndOutline(cr, 0xFFD9B3, kOutline, 6);
        art::roundedRect(cr, 230, 490 - thumb, 60, 90, 30);
        art::fillAndOutline(cr, 0xFFD9B3, kOutline, 6);
        cairo_restore(cr);
    };
    hand.addAnimation("anim_static", 2, 680, 660, [=](cairo_t* cr, int i, int) { tablet(cr, 0, i * 3, 0, 0); });
    hand.addAnimation("anim_enter", 4, 680 + 317, 660 + 208, [=](cairo_t* cr, int i, int) {
        tablet(cr, 317, 208, 0.02 * i, i < 2 ? 30.0 * i : 60 - 20.0 * (i - 2));
    });
    hand.write(gImages, "tablet_hand");
}

// ---- story screen and story menu

void storyScreen() {
    const std::string dir = gImages + "/pelwickstorymenu";
    art::writeImage(dir + "/backgroundsky.png", 1280, 720, [](cairo_t* cr) {
        const unsigned sky[] = {0x140F2E, 0x1E1747, 0x2A2060, 0x3A2A78, 0x4E3590};
        for (int k = 0; k < 5; ++k) rect(cr, 0, k * 144, 1280, 144, sky[k]);
        for (int k = 0; k < 40; ++k) disc(cr, (k * 397) % 1280, (k * 151) % 420, 2 + k % 3, 0xFFF6C8);
    });
    art::writeImage(dir + "/buildingandufo.png", 640, 720, [](cairo_t* cr) {
        rect(cr, 80, 420, 180, 300, 0x0E0B1E);
        rect(cr, 300, 360, 140, 360, 0x120E26);
        for (int y = 450; y < 700; y += 40) {
            rect(cr, 110, y, 30, 20, 0xFFE45C, 0.8);
            rect(cr, 190, y, 30, 20, 0xFFE45C, 0.5);
        }
        saucer(cr, 480, 180, 220, 0x7A7F8C, 0x9FE8FF);
        // The saucer's beam.
        art::fillPolygon(cr, {{440, 210}, {520, 210}, {600, 420}, {360, 420}}, 0xC8F4FF, 0.25);
    });
    art::writeImage(dir + "/blackbox.png", 160, 160, [](cairo_t* cr) { rect(cr, 0, 0, 80, 80, 0x000000, 0.35); });
    art::writeImage(dir + "/textstuff.png", 640, 160,
                    [](cairo_t* cr) { art::centredText(cr, "GLOAM PELWICK", 320, 80, 56, kWhite, 0, 0); });
}

void storyMenu() {
    art::Atlas ui;
    ui.add("lock0000", 60, 74, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, 30, 30, 18, M_PI, 2 * M_PI);
        art::setColor(cr, 0xB8B8C8);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
        art::roundedRect(cr, 6, 30, 48, 40, 8);
        art::fillAndOutline(cr, 0xF2C12E, kOutline, 5);
        disc(cr, 30, 48, 6, kOutline);
    });
    auto arrow = [](cairo_t* cr, bool right, double inset, unsigned fill) {
        cairo_new_path(cr);
        double a = right ? 6 + inset : 54 - inset, b = right ? 54 - inset : 6 + inset;
        cairo_move_to(cr, a, 8 + inset);
        cairo_line_to(cr, b, 42);
        cairo_line_to(cr, a, 76 - inset);
        cairo_close_path(cr);
        art::fillAndOutline(cr, fill, kOutline, 6);
    };
    ui.add("arrow left0000", 60, 84, [=](cairo_t* cr) { arrow(cr, false, 0, kWhite); });
    ui.add("arrow push left0000", 60, 84, [=](cairo_t* cr) { arrow(cr, false, 6, 0xC8C8D8); });
    ui.add("arrow right0000", 60, 84, [=](cairo_t* cr) { arrow(cr, true, 0, kWhite); });
    ui.add("arrow push right0000", 60, 84, [=](cairo_t* cr) { arrow(cr, true, 6, 0xC8C8D8); });
    ui.write(gImages, "campaign_menu_UI_assets");

    const std::pair<const char*, const char*> weeks[] = {
        {"tutorial", "TUTORIAL"}, {"week1", "WEEK 1"}, {"week2", "WEEK 2"},
        {"week3", "WEEK 3"},      {"week4", "WEEK 4"}, {"week5", "WEEK 5"},
        {"week6", "WEEK 6"},      {"week7", "WEEK 7"}, {"pelwick", "GLOAM PELWICK"}};
    // The story menu centres the first title and puts the difficulty selector right of it (the
    // right arrow 446 pixels past its right edge), so a title is at most kWeekTitleWidth wide.
    for (const auto& [file, label] : weeks) {
        art::writeImage(gImages + "/storymenu/" + file + ".png", kWeekTitleWidth, 100, [&](cairo_t* cr) {
            art::centredText(cr, label, kWeekTitleWidth / 2.0, 50, art::fittedSize(cr, label, 72, kWeekTitleWidth - 24),
                             kWhite, kOutline, 6);
        });
    }
    art::writeImage(gImages + "/Menu_Tracks.png", 300, 60,
                    [](cairo_t* cr) { art::centredText(cr, "TRACKS", 150, 30, 44, 0xE55777, 0, 0); });
    const std::pair<const char*, unsigned> difficulties[] = {
        {"easy", 0x7CFF5A}, {"normal", 0xFFE45C}, {"hard", 0xFF4A5C}};
    for (const auto& [name, colour] : difficulties) {
        std::string label = name;
        for (char& c : label) c = char(std::toupper(static_cast<unsigned char>(c)));
        art::writeImage(gImages + "/menudifficulties/" + name + ".png", 300, 90, [&](cairo_t* cr) {
            art::centredText(cr, label, 150, 45, art::fittedSize(cr, label, 64, 276), colour, kOutline, 6);
        });
    }

    // Week backgrounds for the yellow band (1280 by 386): a sky, a ground and the week's landmark.
    struct Scene {
        const char* name;
        unsigned sky, ground;
        int kind;
    };
    const Scene scenes[] = {{"stage", 0x3A2A40, 0x6B4A32, 0},  {"week2", 0x1A1630, 0x2A2A2A, 1},
                            {"zudavo", 0x4E3590, 0x222233, 2}, {"week4", 0xFF9E6B, 0x4A4A55, 3},
                            {"week5", 0x1F2E5A, 0xF2F6FF, 4},  {"school", 0x9FD8FF, 0x7CCB5A, 5},
                            {"tank", 0xF2C27A, 0xC89A5A, 6},   {"rooftop", 0x1E1747, 0x2C2838, 7}};
    for (const Scene& s : scenes) {
        art::writeImage(gImages + "/menubackgrounds/menu_" + s.name + ".png", 1280, 386, [&](cairo_t* cr) {
            paint(cr, s.sky);
            rect(cr, 0, 300, 1280, 86, s.ground);
            switch (s.kind) {
                case 0:  // curtains and a speaker stack
                    rect(cr, 0, 0, 160, 300, 0x8A1F2B);
                    rect(cr, 1120, 0, 160, 300, 0x8A1F2B);
                    rect(cr, 560, 200, 160, 100, 0x222222);
                    break;
                case 1:  // a crooked house under a moon
                    disc(cr, 1050, 80, 50, 0xF2F2D0);
                    rect(cr, 400, 150, 320, 150, 0x3A2F4A);
                    art::fillPolygon(cr, {{380, 150}, {560, 40}, {740, 150}}, 0x2A2040);
                    break;
                case 2:  // a skyline with lit windows
                    for (int k = 0; k < 10; ++k) {
                        double h = 120 + (k * 53) % 140;
                        rect(cr, k * 130, 300 - h, 110, h, 0x151528);
                        rect(cr, k * 130 + 20, 300 - h + 20, 20, 16, 0xFFE45C, 0.9);
                    }
                    break;
                case 3:  // a road with its stripes
                    for (int k = 0; k < 8; ++k) rect(cr, k * 170, 336, 90, 10, 0xF2F2F2);
                    disc(cr, 200, 90, 60, 0xFFE45C);
                    break;
                case 4:  // a decorated tree in the snow
                    art::fillPolygon(cr, {{640, 30}, {760, 300}, {520, 300}}, 0x1E7A3A);
                    for (int k = 0; k < 6; ++k) disc(cr, 580 + k * 22, 120 + (k % 3) * 50, 9, 0xF9393F);
                    break;
                case 5:  // a school building
                    rect(cr, 380, 120, 520, 180, 0xF2E2C8);
                    rect(cr, 600, 60, 80, 60, 0xF2E2C8);
                    for (int k = 0; k < 6; ++k) rect(cr, 410 + k * 80, 160, 40, 40, 0x6FB8E0);
                    break;
                case 6:  // dunes and a watchtower
                    rect(cr, 1000, 80, 30, 220, 0x6A4A32);
                    rect(cr, 960, 60, 110, 40, 0x6A4A32);
                    disc(cr, 300, 420, 260, 0xD9AE6A);
                    break;
                case 7:  // a roof under the saucer, the city's windows below
                    for (int k = 0; k < 10; ++k) {
                        double h = 60 + (k * 37) % 90;
                        rect(cr, k * 130, 300 - h, 110, h, 0x120E26);
                        rect(cr, k * 130 + 30, 300 - h + 16, 18, 14, 0xFFE45C, 0.8);
                    }
                    art::fillPolygon(cr, {{600, 110}, {680, 110}, {760, 300}, {520, 300}}, 0xC8F4FF, 0.25);
                    saucer(cr, 640, 90, 300, 0x7A7F8C, 0x9FE8FF);
                    break;
            }
        });
    }
}

// ---- figures: the menu characters and the cutscenes' speakers

struct Pose {
    int mouth = 0;  // 0 closed, 1 half open, 2 open
    int arm = 0;    // 0 down, 1 raised, 2 pointing high
    int turn = 0;   // head turned away from the viewer by 0..4 steps
    bool angry = false;
    bool glow = false;  // eyes lit red
    int bob = 0;        // pixels lower
    std::string key() const {
        return std::to_string(mouth) + std::to_string(arm) + std::to_string(turn) + (angry ? "a" : "") +
               (glow ? "g" : "") + std::to_string(bob);
    }
};

struct Look {
    unsigned skin, hair, top, legs;
    bool helmet, longHair;
};

// A figure speaking, in a 420 by 460 frame.
void speaker(cairo_t* cr, const Look& l, const Pose& p) {
    cairo_translate(cr, 210, 40 + p.bob);
    art::roundedRect(cr, -48, 260, 40, 140, 14);
    art::fillAndOutline(cr, l.legs, kOutline, 6);
    art::roundedRect(cr, 8, 260, 40, 140, 14);
    art::fillAndOutline(cr, l.legs, kOutline, 6);
    // The left arm hangs; the right one rises with the speech.
    const double handX[3] = {100, 150, 170}, handY[3] = {280, 140, 30};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 26);
    art::setColor(cr, l.skin);
    cairo_move_to(cr, -60, 170);
    cairo_line_to(cr, -95, 280);
    cairo_move_to(cr, 60, 170);
    cairo_line_to(cr, handX[p.arm], handY[p.arm]);
    cairo_stroke(cr);
    art::roundedRect(cr, -66, 140, 132, 150, 36);
    art::fillAndOutline(cr, l.top, kOutline, 7);
    if (l.longHair) {
        art::roundedRect(cr, -78, 20, 156, 170, 60);
        art::fillAndOutline(cr, l.hair, kOutline, 7);
    }
    disc(cr, 0, 80, 68, l.skin, kOutline, 7);
    if (p.turn > 0) {
        // Turning away, the back of the head comes round from the right.
        cairo_save(cr);
        cairo_arc(cr, 0, 80, 64, 0, 2 * M_PI);
        cairo_clip(cr);
        rect(cr, 68 - 34.0 * p.turn, 0, 140, 160, l.hair);
        cairo_restore(cr);
    }
    double shift = -10.0 * p.turn;  // eyes and mouth slide as the head turns away
    if (l.helmet) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 70, 76, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        art::fillAndOutline(cr, l.hair, kOutline, 7);
        art::roundedRect(cr, -86, 62, 172, 16, 8);
        art::fillAndOutline(cr, l.hair, kOutline, 5);
    } else {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 70, 72, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        art::fillAndOutline(cr, l.hair, kOutline, 7);
    }
    if (p.turn < 4) {
        unsigned eye = p.glow ? 0xE0102A : kOutline;
        disc(cr, -24 + shift, 96, 8, eye);
        disc(cr, 24 + shift, 96, 8, eye);
        if (p.angry) {
            cairo_move_to(cr, -40 + shift, 76);
            cairo_line_to(cr, -12 + shift, 86);
            cairo_move_to(cr, 40 + shift, 76);
            cairo_line_to(cr, 12 + shift, 86);
            art::setColor(cr, kOutline);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, shift, 124);
        cairo_scale(cr, 1, p.mouth == 0 ? 0.15 : p.mouth == 1 ? 0.45 : 0.9);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
        cairo_restore(cr);
        art::fillAndOutline(cr, 0x7A1F2B, kOutline, 4);
    }
}

// ---- menu characters

struct Figure {
    const char* file;   // menu character file name
    const char* image;  // atlas under menucharacters/
    const char* label;  // frame-name word
    unsigned skin, hair, top, legs;
    bool longHair;
    bool confirm;  // has a cheering animation for the week start
    bool flipX;
    double scale;
};

// A menu character: the speaker figure at three quarters size in a 320 by 360 frame; `bob` lowers
// it, `cheer` raises an arm with an open mouth.
void figure(cairo_t* cr, const Figure& f, double bob, bool cheer) {
    cairo_scale(cr, 0.76, 0.76);
    Pose pose;
    pose.bob = rt::roundToInt(bob / 0.76);
    if (cheer) {
        pose.arm = 2;
        pose.mouth = 2;
    }
    speaker(cr, {f.skin, f.hair, f.top, f.legs, false, f.longHair}, pose);
}

void menuCharacters() {
    const Figure figures[] = {
        {"bf", "Menu_BF", "BF", 0xFFD9B3, 0x3FA7D6, 0xE03C50, 0x2B4A9A, false, true, false, 1},
        {"gf", "Menu_GF", "GF", 0xFFD9B3, 0xB8322F, 0xD94A8C, 0x2B2B3A, true, false, false, 1},
        {"dad", "Menu_Dad", "Dad", 0xE6C9F0, 0x2B2140, 0x6A4BB8, 0x3A2F4A, true, false, false, 1},
        {"spooky", "Menu_Spooky", "Spooky", 0xF2F2F2, 0xFF8A1F, 0x4A3A2A, 0x2A2A2A, false, false, false, 1},
        {"pico", "Menu_Pico", "Pico", 0xFFD9B3, 0xFF8A4A, 0x3FAF5A, 0x2B2B3A, false, false, true, 1},
        {"mom", "Menu_Mom", "Mom", 0xFFE0CC, 0x2A1F3A, 0xC23A5A, 0x1A1A2A, true, false, false, 1},
        {"parents-christmas", "Menu_Parents", "Parents", 0xFFE0CC, 0x2A1F3A, 0xD9262F, 0xF2F2F2, true, false, false, 1},
        {"senpai", "Menu_Senpai", "Senpai", 0xFFD9B3, 0xF2C12E, 0x6A4BB8, 0x2B2B3A, false, false, false, 1},
        {"tankman", "Menu_Tankman", "Tankman", 0xFFD9B3, 0x3A3A2A, 0x6B7A3A, 0x3A3A2A, false, false, false, 1},
        {"vorrel", "Menu_Vorrel", "Vorrel", 0x8FD86A, 0x8FD86A, 0x8C94A8, 0x4A5068, false, false, false, 1},
    };
    for (const Figure& f : figures) {
        art::Atlas atlas;
        std::string idle = std::string("M ") + f.label + " Idle";
        // Idle: a bounce on the beat, down and back up.
        atlas.addAnimation(idle, 4, 320, 360, [f](cairo_t* cr, int i, int) {
            const double bob[] = {0, 10, 6, 2};
            figure(cr, f, bob[i], false);
        });
        std::string confirm = idle;
        if (f.confirm) {
            confirm = std::string("M ") + f.label + " HEY";
            atlas.addAnimation(confirm, 3, 320, 360,
                               [f](cairo_t* cr, int i, int) { figure(cr, f, i == 0 ? 6 : 0, true); });
        }
        atlas.write(gImages + "/menucharacters", f.image);
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", f.scale);
        art::writeText(gImages + "/menucharacters/" + f.file + ".json",
                       std::string("{\n\t\"image\": \"") + f.image + "\",\n\t\"scale\": " + scale +
                           ",\n\t\"position\": [0, 0],\n\t\"idle_anim\": \"" + idle + "\",\n\t\"confirm_anim\": \"" +
                           confirm + "\",\n\t\"flipX\": " + (f.flipX ? "true" : "false") + "\n}\n");
    }
}

// ---- story cutscenes: week 7's talking commander and the turning girlfriend

// Frames prefix0000.. from the poses; equal poses share their pixels.
void addPosed(art::Atlas& atlas, const std::string& prefix, const std::vector<Pose>& poses, const Look& look) {
    std::vector<std::pair<std::string, std::string>> drawn;  // pose key, frame name
    for (size_t i = 0; i < poses.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%04d", int(i));
        std::string name = prefix + number;
        const Pose& p = poses[i];
        auto same = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.first == p.key(); });
        if (same != drawn.end()) {
            atlas.addAlias(name, same->second);
            continue;
        }
        drawn.emplace_back(p.key(), name);
        atlas.add(name, 420, 460, [look, p](cairo_t* cr) { speaker(cr, look, p); });
    }
}

// The stress cutscene's Pico comes as a texture-atlas export (images/cutscenes/stressPico/: the
// timeline, the sprite map and its sheet): the label "Pico Badass" plays a graphic symbol whose
// frames show him raising his arm and calling out.
void stressPicoExport(const std::string& dir) {
    const Look pico = {0xFFD9B3, 0xFF8A4A, 0x3FAF5A, 0x2B2B3A, false, false};
    std::vector<Pose> poses(4);
    poses[1].arm = 1;
    poses[2].arm = 2;
    poses[2].mouth = 1;
    poses[3].arm = 2;
    poses[3].mouth = 2;
    poses[3].angry = true;
    const int w = 420, h = 460;
    art::writeImage(dir + "/spritemap.png", w * 2, h * 2, [&](cairo_t* cr) {
        for (int k = 0; k < 4; ++k) {
            cairo_save(cr);
            cairo_translate(cr, (k % 2) * w, (k / 2) * h);
            speaker(cr, pico, poses[size_t(k)]);
            cairo_restore(cr);
        }
    });
    std::string sprites;
    for (int k = 0; k < 4; ++k) {
        sprites += std::string(k ? ",\n" : "") + "\t{\"SPRITE\": {\"name\": \"pico" + std::to_string(k) +
                   "\", \"x\": " + std::to_string((k % 2) * w) + ", \"y\": " + std::to_string((k / 2) * h) +
                   ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + ", \"rotated\": false}}";
    }
    art::writeText(dir + "/spritemap.json",
                   "{\"ATLAS\": {\"SPRITES\": [\n" + sprites +
                       "\n]},\n\"meta\": {\"app\": \"make_menu_assets\", \"version\": \"1\", \"image\": "
                       "\"spritemap.png\", \"format\": \"RGBA8888\", \"size\": {\"w\": " +
                       std::to_string(w * 2) + ", \"h\": " + std::to_string(h * 2) + "}, \"resolution\": \"1\"}\n}\n");
    // Eight frames: the rest pose held, then each raised pose for two frames.
    const int sequence[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    std::string frames;
    for (int i = 0; i < 8; ++i) {
        frames += std::string(i ? ",\n" : "") + "\t\t\t\t\t\t\t\t{\"index\": " + std::to_string(i) +
                  ", \"duration\": 1, \"elements\": [{\"ATLAS_SPRITE_instance\": {\"name\": \"pico" +
                  std::to_string(sequence[i]) + "\", \"Position\": {\"x\": 0, \"y\": 0}}}]}";
    }
    art::writeText(dir + "/Animation.json",
                   "{\n\t\"ANIMATION\": {\n\t\t\"SYMBOL_name\": \"Pico Cutscene\",\n\t\t\"TIMELINE\": {\"LAYERS\": [\n"
                   "\t\t\t{\"Layer_name\": \"pico\", \"Frames\": [\n"
                   "\t\t\t\t{\"index\": 0, \"duration\": 8, \"name\": \"Pico Badass\", \"elements\": [\n"
                   "\t\t\t\t\t{\"SYMBOL_Instance\": {\"SYMBOL_name\": \"Pico Moves\", \"Instance_Name\": \"pico\", "
                   "\"symbolType\": \"graphic\", \"firstFrame\": 0, \"loop\": \"playonce\", "
                   "\"transformationPoint\": {\"x\": 0, \"y\": 0}, \"Matrix3D\": {\"m00\": 1, \"m11\": 1, "
                   "\"m22\": 1, \"m33\": 1, \"m30\": 0, \"m31\": 0}}}\n"
                   "\t\t\t\t]}\n\t\t\t]}\n\t\t]}\n\t},\n"
                   "\t\"SYMBOL_DICTIONARY\": {\"Symbols\": [\n"
                   "\t\t{\"SYMBOL_name\": \"Pico Moves\", \"TIMELINE\": {\"LAYERS\": [\n"
                   "\t\t\t{\"Layer_name\": \"body\", \"Frames\": [\n" +
                       frames + "\n\t\t\t]}\n\t\t]}}\n\t]},\n\t\"metadata\": {\"framerate\": 24}\n}\n");
}

// A talking sequence: the mouth runs through `mouths`, the arm and mood stay.
std::vector<Pose> talking(const std::vector<int>& mouths, int arm, bool angry) {
    std::vector<Pose> out;
    for (size_t i = 0; i < mouths.size(); ++i) {
        Pose p;
        p.mouth = mouths[i];
        p.arm = arm;
        p.angry = angry;
        p.bob = mouths[i] == 2 ? 4 : 0;
        out.push_back(p);
    }
    return out;
}

void cutscenes() {
    const Look commander = {0xFFD9B3, 0x4A5A2A, 0x6B7A3A, 0x3A3A2A, true, false};
    const Look girlfriend = {0xFFD9B3, 0xB8322F, 0xD94A8C, 0x2B2B3A, false, true};
    const std::vector<int> chatter = {0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 0};
    const std::string dir = gImages + "/cutscenes";
    {
        art::Atlas ugh;
        addPosed(ugh, "TANK TALK 1 P1", talking(chatter, 0, false), commander);
        addPosed(ugh, "TANK TALK 1 P2", talking({2, 1, 2, 2, 1, 2, 0}, 2, true), commander);
        ugh.write(dir, "ugh");
    }
    {
        // "Tight bars": the commander nods along with his arm up.
        art::Atlas guns;
        std::vector<Pose> poses = talking(chatter, 1, false);
        for (size_t i = 0; i < poses.size(); ++i) poses[i].bob = i % 2 == 0 ? 0 : 8;
        addPosed(guns, "TANK TALK 2", poses, commander);
        guns.write(dir, "guns");
    }
    for (const char* name : {"stress", "stress2"}) {
        art::Atlas stress;
        std::vector<Pose> poses = talking(chatter, 1, true);
        for (size_t i = 0; i < poses.size(); ++i) poses[i].arm = i % 4 < 2 ? 1 : 2;  // waving his point
        addPosed(stress, "TANK TALK 3", poses, commander);
        stress.write(dir, name);
    }
    {
        // The girlfriend turns her head away, then round again with glowing eyes.
        art::Atlas gf;
        std::vector<Pose> away, back;
        for (int t = 0; t <= 4; ++t) {
            Pose p;
            p.turn = t;
            away.push_back(p);
        }
        for (int t = 4; t >= 0; --t) {
            Pose p;
            p.turn = t;
            p.angry = t < 4;
            p.glow = p.angry;
            p.mouth = t == 0 ? 2 : 0;
            back.push_back(p);
        }
        addPosed(gf, "GF STARTS TO TURN PART 1", away, girlfriend);
        addPosed(gf, "GF STARTS TO TURN PART 2", back, girlfriend);
        gf.write(dir, "stressGF");
    }
    stressPicoExport(dir + "/stressPico");
}

// ---- credits icons

void creditsIcons() {
    const std::pair<const char*, unsigned> icons[] = {
        {"pelwick", 0x6A4BB8}, {"art", 0xFF7AB8}, {"music", 0x3FA7D6}, {"code", 0x3FAF5A}, {"mods", 0xF2C12E}};
    for (const auto& [name, colour] : icons) {
        std::string label(1, char(std::toupper(static_cast<unsigned char>(name[0]))));
        art::writeImage(gImages + "/credits/" + name + ".png", 100, 100, [&](cairo_t* cr) {
            disc(cr, 50, 50, 44, colour, kOutline, 6);
            art::centredText(cr, label, 50, 50, 52, kWhite, kOutline, 4);
        });
    }
}

// ---- the example mod's pictures

void exampleMod() {
    // The mod's week shows its own title in the story menu.
    art::writeImage(
        gRoot + "/mods/PelwickExample/images/storymenu/exampleweek.png", kWeekTitleWidth, 100, [](cairo_t* cr) {
            art::centredText(cr, "EXAMPLE", kWeekTitleWidth / 2.0, 50,
                             art::fittedSize(cr, "EXAMPLE", 72, kWeekTitleWidth - 24), 0xC8A8FF, kOutline, 6);
        });
    const std::string dir = gRoot + "/mods/PelwickExample/images/examplestage";
    // Wide enough for the camera on the player at the smallest zoom the tutorial swings to (the
    // picture starts at x -600, moves at a fifth of the camera's speed and is scaled by three).
    art::writeImage(dir + "/sky.png", 880, 360, [](cairo_t* cr) {
        const unsigned sky[] = {0x1E1747, 0x2A2060, 0x4E3590, 0x8A4BB8};
        for (int k = 0; k < 4; ++k) rect(cr, 0, k * 90, 880, 90, sky[k]);
        disc(cr, 520, 70, 36, 0xFFF6C8);
    });
    art::writeImage(dir + "/floor.png", 640, 120, [](cairo_t* cr) {
        paint(cr, 0x3A2F4A);
        for (int k = 0; k < 8; ++k) rect(cr, k * 80, 0, 40, 120, 0x4A3D5E);
    });
}

}  // namespace

int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_menu_assets", [](const std::string& root) {
        gRoot = root;
        gImages = gRoot + "/assets/images";
        titleScreen();
        mainMenu();
        storyScreen();
        storyMenu();
        menuCharacters();
        cutscenes();
        creditsIcons();
        exampleMod();
    });
}
