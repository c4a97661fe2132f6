// Writes the play screen's and the dialogue's art under assets/images/ (and the editors' small kit
// images under assets/embedded/), all drawn here with Cairo so every run writes the same bytes:
//   NOTE_assets, HURTNOTE_assets            note and receptor skins (atlas)
//   noteSplashes, HURTnoteSplashes          hit splashes (atlas)
//   pixelUI/NOTE_assets[ENDS], pixelUI/HURTNOTE_assets[ENDS]   pixel-stage skins (grids)
//   sick, good, bad, shit, combo, num0-9, ready, set, go     pop-ups and countdown
//   pixelUI/<same>-pixel, pixelUI/date-pixel                  their pixel-stage forms
//   healthBar, timeBar, checkboxanim, achievements/<name>, glimrey
//   speech_bubble, dialogue/<portrait>      speech-bubble dialogue
//   weeb/pixelUI/dialogueBox-*, weeb/pixelUI/hand_textbox, weeb/senpaiPortrait, weeb/bfPortrait,
//   weeb/spiritFaceForward, weeb/senpaiCrazy   pixel dialogue and the school intro
//   eventArrow, chart_quant                 chart editor
//   assets/embedded/px/px-ui/img/{box,button_thin,dropdown_mark,invis,hilight}   widget kit
//
// Usage: make_ui_assets <repository root> [--check]
// With --check nothing is written: the files on disk are compared with what would be written.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Number.h"
#include "tools/assets/art/Atlas.h"

namespace {

std::string gImages;    // <root>/assets/images
std::string gEmbedded;  // <root>/assets/embedded

constexpr unsigned kOutline = 0x1B1B2F;
constexpr unsigned kWhite = 0xFFFFFF;

// Lane colours, in lane order left, down, up, right.
const char* const kColourNames[4] = {"purple", "blue", "green", "red"};
const unsigned kLaneColours[4] = {0xC24B99, 0x00C8FF, 0x12FA05, 0xF9393F};
const unsigned kHurtColours[4] = {0x3A1020, 0x3A1020, 0x3A1020, 0x3A1020};
// Rotation of the up-pointing arrow for each lane.
const double kLaneAngles[4] = {-M_PI / 2, M_PI, 0, M_PI / 2};

unsigned mix(unsigned a, unsigned b, double t) {
    auto ch = [&](int s) {
        double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
        return unsigned(rt::roundToInt(v)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// An arrow pointing up, centred on the origin, `size` across.
void arrowPath(cairo_t* cr, double size) {
    const double pts[][2] = {{0, -0.46},    {0.44, 0.0},  {0.18, 0.0}, {0.18, 0.44},
                             {-0.18, 0.44}, {-0.18, 0.0}, {-0.44, 0.0}};
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0][0] * size, pts[0][1] * size);
    for (int i = 1; i < 7; ++i) cairo_line_to(cr, pts[i][0] * size, pts[i][1] * size);
    cairo_close_path(cr);
}

void drawArrow(cairo_t* cr, double cx, double cy, double size, double angle, unsigned fill, unsigned outline,
               double line, double alpha = 1.0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    arrowPath(cr, size);
    art::setColor(cr, fill, alpha);
    cairo_fill_preserve(cr);
    art::setColor(cr, outline, alpha);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- note skins

// Head notes, hold pieces and ends, and (for the normal skin) the receptors' three looks.
void noteSkin(const std::string& name, const unsigned* colours, bool receptors, bool hurt) {
    art::Atlas atlas;
    for (int lane = 0; lane < 4; ++lane) {
        unsigned c = colours[lane];
        double angle = kLaneAngles[lane];
        std::string col = kColourNames[lane];
        atlas.add(col + "0000", 150, 150, [=](cairo_t* cr) {
            drawArrow(cr, 75, 75, 136, angle, c, kOutline, 8);
            drawArrow(cr, 75, 75, 70, angle, mix(c, kWhite, hurt ? 0.15 : 0.55), mix(c, kWhite, 0.3), 2);
            if (hurt) {
                // A cross on the dark arrow says "do not hit".
                cairo_set_line_width(cr, 9);
                art::setColor(cr, 0xFF3355);
                cairo_move_to(cr, 55, 55);
                cairo_line_to(cr, 95, 95);
                cairo_move_to(cr, 95, 55);
                cairo_line_to(cr, 55, 95);
                cairo_stroke(cr);
            }
        });
        atlas.add(col + " hold piece0000", 50, 44, [=](cairo_t* cr) {
            cairo_rectangle(cr, 9, 0, 32, 44);
            art::setColor(cr, c);
            cairo_fill(cr);
            cairo_rectangle(cr, 17, 0, 8, 44);
            art::setColor(cr, mix(c, kWhite, 0.5));
            cairo_fill(cr);
        });
        atlas.add(col + " hold end0000", 50, 64, [=](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, 9, 0);
            cairo_line_to(cr, 41, 0);
            cairo_line_to(cr, 41, 46);
            cairo_arc(cr, 25, 46, 16, 0, M_PI);
            cairo_close_path(cr);
            art::setColor(cr, c);
            cairo_fill(cr);
            cairo_rectangle(cr, 17, 0, 8, 44);
            art::setColor(cr, mix(c, kWhite, 0.5));
            cairo_fill(cr);
        });
        if (!receptors) continue;
        static const char* const kDirs[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
        static const char* const kLower[4] = {"left", "down", "up", "right"};
        atlas.add(std::string("arrow") + kDirs[lane] + "0000", 150, 150,
                  [=](cairo_t* cr) { drawArrow(cr, 75, 75, 136, angle, 0x87A3AD, 0x2E3A40, 8); });
        // Pressed: the grey arrow sinks and takes a dim lane colour.
        atlas.addAnimation(std::string(kLower[lane]) + " press", 3, 150, 150, [=](cairo_t* cr, int i, int) {
            double size = 124 + 4 * i;
            drawArrow(cr, 75, 75, size, angle, mix(0x87A3AD, c, 0.35 + 0.1 * i), 0x2E3A40, 8);
        });
        // Confirm: the arrow lights up in its colour with a ring flashing out of it, to just inside
        // the frame.
        atlas.addAnimation(std::string(kLower[lane]) + " confirm", 4, 220, 220, [=](cairo_t* cr, int i, int) {
            double ring = 80 + 8 * i;
            cairo_arc(cr, 110, 110, ring, 0, 2 * M_PI);
            art::setColor(cr, mix(c, kWhite, 0.6), 0.55 - 0.12 * i);
            cairo_set_line_width(cr, 14 - 2 * i);
            cairo_stroke(cr);
            drawArrow(cr, 110, 110, 148 - 3 * i, angle, mix(c, kWhite, 0.25 - 0.06 * i), kWhite, 8);
        });
    }
    atlas.write(gImages, name);
}

// Two variants per lane of a short burst: droplets flying out and fading.
void splashSkin(const std::string& name, const unsigned* colours) {
    art::Atlas atlas;
    for (int variant = 1; variant <= 2; ++variant) {
        for (int lane = 0; lane < 4; ++lane) {
            unsigned c = colours[lane];
            int rays = variant == 1 ? 8 : 6;
            double turn = variant == 1 ? 0 : M_PI / 6;
            atlas.addAnimation("note splash " + std::string(kColourNames[lane]) + " " + std::to_string(variant), 4, 220,
                               220, [=](cairo_t* cr, int i, int count) {
                                   double t = double(i + 1) / count;
                                   double reach = 30 + 70 * t;
                                   double r = 22 * (1 - 0.6 * t);
                                   for (int k = 0; k < rays; ++k) {
                                       double a = turn + 2 * M_PI * k / rays + 0.15 * i;
                                       cairo_arc(cr, 110 + reach * std::cos(a), 110 + reach * std::sin(a), r, 0,
                                                 2 * M_PI);
                                       art::setColor(cr, mix(c, kWhite, 0.3 * t), 1 - 0.6 * t);
                                       cairo_fill(cr);
                                   }
                                   cairo_arc(cr, 110, 110, 26 * (1 - t) + 4, 0, 2 * M_PI);
                                   art::setColor(cr, kWhite, 1 - t);
                                   cairo_fill(cr);
                               });
        }
    }
    atlas.write(gImages, name);
}

// ---- pixel-stage art: drawn without smoothing at the size the stage scales up by 6

void crisp(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// A 17-pixel arrow cell of the 4 by 5 pixel note sheet.
void pixelArrow(cairo_t* cr, double angle, unsigned fill, unsigned outline) {
    cairo_save(cr);
    cairo_translate(cr, 8.5, 8.5);
    cairo_rotate(cr, angle);
    arrowPath(cr, 15);
    art::setColor(cr, outline);
    cairo_fill(cr);
    arrowPath(cr, 10);
    art::setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void pixelNoteSheets(const std::string& name, const unsigned* colours) {
    // Rows: receptor at rest, note head, pressed, confirm (two frames); a column per lane.
    art::writeGrid(gImages + "/pixelUI/" + name + ".png", 17, 17, 4, 20, [&](cairo_t* cr, int cell, int) {
        crisp(cr);
        const int lane = cell % 4, row = cell / 4;
        const unsigned c = colours[lane];
        const double a = kLaneAngles[lane];
        switch (row) {
            case 0:
                pixelArrow(cr, a, 0x87A3AD, 0x2E3A40);
                break;
            case 1:
                pixelArrow(cr, a, c, kOutline);
                break;
            case 2:
                pixelArrow(cr, a, mix(0x87A3AD, c, 0.4), 0x2E3A40);
                break;
            case 3:
                pixelArrow(cr, a, mix(c, kWhite, 0.3), kWhite);
                break;
            default:
                pixelArrow(cr, a, mix(c, kWhite, 0.6), kWhite);
        }
    });
    // Row 0: hold piece, row 1: hold end; 7 by 6 cells. The piece runs to its top and bottom (the
    // game stacks it along the hold), the end from its top (where the piece meets it).
    art::writeGrid(gImages + "/pixelUI/" + name + "ENDS.png", 7, 6, 4, 8, [&](cairo_t* cr, int cell, int) {
        crisp(cr);
        art::setColor(cr, colours[cell % 4]);
        if (cell < 4) {
            cairo_rectangle(cr, 1, 0, 5, 6);
        } else {
            cairo_rectangle(cr, 1, 0, 5, 4);
            cairo_rectangle(cr, 2, 4, 3, 1);
        }
        cairo_fill(cr);
    });
}

// Text drawn at pixel size with a one-pixel dark border, for the pixel pop-ups.
void pixelText(cairo_t* cr, const std::string& text, double w, double h, double size, unsigned fill) {
    crisp(cr);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx || dy) art::centredText(cr, text, w / 2 + dx, h / 2 + dy, size, kOutline);
        }
    }
    art::centredText(cr, text, w / 2, h / 2, size, fill);
}

// ---- pop-ups

struct Word {
    const char* key;
    const char* text;
    unsigned colour;
};

void popUps() {
    const Word ratings[] = {{"sick", "SICK!!", 0x5CF2FF},
                            {"good", "GOOD!", 0x7CFF5A},
                            {"bad", "BAD", 0xFFB347},
                            {"shit", "TRASH", 0xB0B0B0},
                            {"combo", "COMBO", 0xFFE45C}};
    for (const Word& w : ratings) {
        art::writeImage(gImages + "/" + w.key + ".png", 400, 150, [&](cairo_t* cr) {
            cairo_translate(cr, 200, 75);
            cairo_rotate(cr, -0.06);
            art::centredText(cr, w.text, 0, 0, art::fittedSize(cr, w.text, 92, 370), w.colour, kOutline, 9);
        });
        art::writeImage(gImages + "/pixelUI/" + w.key + "-pixel.png", 60, 18,
                        [&](cairo_t* cr) { pixelText(cr, w.text, 60, 18, 11, w.colour); });
    }
    for (int d = 0; d <= 9; ++d) {
        std::string digit = std::to_string(d);
        art::writeImage(gImages + "/num" + digit + ".png", 90, 110,
                        [&](cairo_t* cr) { art::centredText(cr, digit, 45, 55, 96, kWhite, kOutline, 8); });
        art::writeImage(gImages + "/pixelUI/num" + digit + "-pixel.png", 10, 12,
                        [&](cairo_t* cr) { pixelText(cr, digit, 10, 12, 10, kWhite); });
    }
    const Word countdown[] = {{"ready", "READY?", 0x7DF9FF}, {"set", "SET", 0xFFE45C}, {"go", "GO!", 0xFF5C8A}};
    const char* pixelKeys[] = {"ready-pixel", "set-pixel", "date-pixel"};
    for (int i = 0; i < 3; ++i) {
        const Word& w = countdown[i];
        art::writeImage(gImages + "/" + w.key + ".png", 560, 240, [&](cairo_t* cr) {
            art::centredText(cr, w.text, 280, 120, art::fittedSize(cr, w.text, 150, 530), w.colour, kOutline, 12);
        });
        art::writeImage(gImages + "/pixelUI/" + pixelKeys[i] + ".png", 70, 26,
                        [&](cairo_t* cr) { pixelText(cr, w.text, 70, 26, 16, w.colour); });
    }
}

// ---- HUD frames, check box, achievements, loading picture

// A bar's frame: the bar is drawn four pixels inside it. With `whiteInside` the part the bar
// covers is white, so a tint colours it (the character editor shows a health colour that way)
// while the rim stays dark.
void barFrame(const std::string& key, int w, int h, bool whiteInside) {
    art::writeImage(gImages + "/" + key + ".png", w, h, [&](cairo_t* cr) {
        art::roundedRect(cr, 1, 1, w - 2, h - 2, 4);
        art::fillAndOutline(cr, 0x000000, 0x3A3A4A, 2);
        if (!whiteInside) return;
        cairo_rectangle(cr, 4, 4, w - 8, h - 8);
        art::setColor(cr, kWhite);
        cairo_fill(cr);
    });
}

void checkbox() {
    art::Atlas atlas;
    // Each look is drawn at its draw offset inside its frame, so the box stays put when the
    // animations (and their offsets) change.
    auto box = [](cairo_t* cr, double ox, double oy, double tick) {
        art::roundedRect(cr, ox + 4, oy + 4, 102, 102, 14);
        art::fillAndOutline(cr, 0xFFFFFF, 0x1B1B2F, 8);
        if (tick <= 0) return;
        // The tick grows along its stroke: down to the corner, then up the long side.
        double x0 = ox + 22, y0 = oy + 56, x1 = ox + 48, y1 = oy + 86, x2 = ox + 100, y2 = oy + 14;
        cairo_move_to(cr, x0, y0);
        double first = std::min(1.0, tick * 2);
        cairo_line_to(cr, x0 + (x1 - x0) * first, y0 + (y1 - y0) * first);
        if (tick > 0.5) {
            double second = (tick - 0.5) * 2;
            cairo_line_to(cr, x1 + (x2 - x1) * second, y1 + (y2 - y1) * second);
        }
        art::setColor(cr, 0x21C45A);
        cairo_set_line_width(cr, 16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
    atlas.add("checkbox0000", 120, 122, [=](cairo_t* cr) { box(cr, 0, 2, 0); });
    atlas.addAnimation("checkbox anim0", 4, 154, 145,
                       [=](cairo_t* cr, int i, int count) { box(cr, 34, 25, double(i + 1) / count); });
    atlas.addAnimation("checkbox anim reverse", 4, 145, 148,
                       [=](cairo_t* cr, int i, int count) { box(cr, 25, 28, 1 - double(i + 1) / count); });
    atlas.add("checkbox finish0000", 123, 132, [=](cairo_t* cr) { box(cr, 3, 12, 1); });
    atlas.write(gImages, "checkboxanim");
}

struct Badge {
    const char* name;
    const char* glyph;
    unsigned colour;
};

void achievements() {
    const Badge badges[] = {
        {"morvel_klast_play", "MK", 0xFF77AA},
        {"week1_nomiss", "1", 0x9271FD},
        {"week2_nomiss", "2", 0x223344},
        {"week3_nomiss", "3", 0x94FF5C},
        {"week4_nomiss", "4", 0xF76BA8},
        {"week5_nomiss", "5", 0xA0D8FF},
        {"week6_nomiss", "6", 0xFFAA6F},
        {"week7_nomiss", "7", 0xF6B604},
        {"ur_bad", "X", 0x7A4A3A},
        {"ur_good", "100", 0xFFD700},
        {"roadkill_enthusiast", "RIP", 0xAA3333},
        {"oversinging", "~", 0x66CCFF},
        {"hype", "!!", 0xFF5533},
        {"two_keys", "2K", 0x33CC99},
        {"toastie", "T", 0xD9A066},
        {"debugger", "{}", 0x55DD55},
        {"lockedachievement", "?", 0x555566},
    };
    for (const Badge& b : badges) {
        art::writeImage(gImages + "/achievements/" + b.name + ".png", 150, 150, [&](cairo_t* cr) {
            art::roundedRect(cr, 5, 5, 140, 140, 26);
            art::fillAndOutline(cr, b.colour, kOutline, 8);
            cairo_arc(cr, 75, 75, 46, 0, 2 * M_PI);
            art::setColor(cr, kWhite, 0.25);
            cairo_fill(cr);
            art::centredText(cr, b.glyph, 75, 75, std::string(b.glyph).size() > 2 ? 36 : 56, kWhite, kOutline, 5);
        });
    }
}

void loadingPicture() {
    art::writeImage(gImages + "/glimrey.png", 360, 360, [](cairo_t* cr) {
        art::setColor(cr, 0x2A1F4A);
        cairo_paint(cr);
        cairo_arc(cr, 180, 150, 110, 0, 2 * M_PI);
        art::setColor(cr, 0xF9CF51);
        cairo_fill(cr);
        drawArrow(cr, 110, 150, 70, -M_PI / 2, kLaneColours[0], kOutline, 5);
        drawArrow(cr, 160, 150, 70, M_PI, kLaneColours[1], kOutline, 5);
        drawArrow(cr, 205, 150, 70, 0, kLaneColours[2], kOutline, 5);
        drawArrow(cr, 250, 150, 70, M_PI / 2, kLaneColours[3], kOutline, 5);
        art::centredText(cr, "LOADING", 180, 305, 44, kWhite, kOutline, 4);
    });
}

// ---- speech-bubble dialogue

// The speech bubble. The box draws every frame at one place (70, 370) and scale (0.9) with a
// fixed draw offset per kind: (10, 10) for the normal bubbles, (50, 75) for the loud one and
// (50, 40) for the loud middle one, each 10 pixels less in y when flipped for a left speaker.
// The frames are sized so that with those offsets every kind's body covers the same screen
// area, the one the box's text is typed in (x 175 onwards, rows wrapping past 65% of the screen,
// from y 408 for long texts): a frame's top left lands at 70 - ox + 0.05 w, 370 - oy + 0.05 h,
// and a body centred across its frame stays put when flipped.
struct BubbleFrame {
    int w, h;
    double bodyTop;  // the body's top edge in frame pixels
};
constexpr double kBodyW = 1220, kBodyH = 281;
constexpr BubbleFrame kNormalBubble{1260, 300, 14};        // centre (630, 154.5): screen (690, 514)
constexpr BubbleFrame kLoudBubble{1340, 438, 78.5};        // offset (50, 75): the same centre
constexpr BubbleFrame kLoudMiddleBubble{1340, 368, 43.5};  // offset (50, 40): the same centre

// The loud body: a rectangle with spikes out of every side, one every 60 pixels or so.
void spikyBody(cairo_t* cr, double x0, double y0, double x1, double y1, double spikeX, double spikeY) {
    struct Side {
        double ax, ay, bx, by, nx, ny;
    };
    const Side sides[] = {{x0, y0, x1, y0, 0, -spikeY},
                          {x1, y0, x1, y1, spikeX, 0},
                          {x1, y1, x0, y1, 0, spikeY},
                          {x0, y1, x0, y0, -spikeX, 0}};
    cairo_new_path(cr);
    for (const Side& side : sides) {
        const double length = std::hypot(side.bx - side.ax, side.by - side.ay);
        const int pieces = std::max(1, int(std::lround(length / 60)));
        for (int k = 0; k < pieces; ++k) {
            const double t0 = double(k) / pieces, tm = (k + 0.5) / pieces;
            cairo_line_to(cr, side.ax + (side.bx - side.ax) * t0, side.ay + (side.by - side.ay) * t0);
            cairo_line_to(cr, side.ax + (side.bx - side.ax) * tm + side.nx,
                          side.ay + (side.by - side.ay) * tm + side.ny);
        }
    }
    cairo_close_path(cr);
}

void bubble(cairo_t* cr, bool centre, bool angry, double grow, double wobble) {
    const BubbleFrame& f = !angry ? kNormalBubble : centre ? kLoudMiddleBubble : kLoudBubble;
    const double cx = f.w / 2.0, cy = f.bodyTop + kBodyH / 2;
    const double w = kBodyW * grow, h = kBodyH * grow;
    const double top = cy - h / 2;
    auto body = [&] {
        if (angry) {
            // The spikes above and below stay inside the frame at their longest (wobbling by 3).
            const double room = ((f.h - kBodyH) / 2 - 6) / 1.18;
            const double spike = (1 + 0.06 * wobble) * grow;
            spikyBody(cr, cx - w / 2, top, cx + w / 2, top + h, 36 * spike, std::min(60.0, room) * spike);
        } else {
            // Wobbles upwards: below the body there is only room for its outline.
            cairo_new_path(cr);
            art::roundedRect(cr, cx - w / 2, top - wobble, w, h, 40 * grow);
        }
    };
    // The tail points up at the speaker: a right one when not flipped (a left speaker's box is
    // flipped), the middle one from the middle. The box's place leaves it only the frame's top.
    bool tail = !angry && grow > 0.6;
    const double tx = centre ? cx : f.w - 300;
    auto tailPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, tx - 40, top + 24);
        cairo_line_to(cr, centre ? tx : tx + 50, 6);  // the outline round the tip stays in the frame
        cairo_line_to(cr, tx + 40, top + 24);
        cairo_close_path(cr);
    };
    // Both outlines first, then both fills, so the seam between tail and bubble disappears.
    art::setColor(cr, 0x000000);
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    body();
    cairo_stroke(cr);
    if (tail) {
        tailPath();
        cairo_stroke(cr);
    }
    art::setColor(cr, kWhite);
    body();
    cairo_fill(cr);
    if (tail) {
        tailPath();
        cairo_fill(cr);
    }
}

void speechBubble() {
    art::Atlas atlas;
    struct Kind {
        const char* loop;
        const char* open;
        bool centre, angry;
    };
    const Kind kinds[] = {
        {"speech bubble normal", "Speech Bubble Normal Open", false, false},
        {"AHH speech bubble", "speech bubble loud open", false, true},
        {"speech bubble middle", "Speech Bubble Middle Open", true, false},
        {"AHH Speech Bubble middle", "speech bubble Middle loud open", true, true},
    };
    for (const Kind& k : kinds) {
        const BubbleFrame& f = !k.angry ? kNormalBubble : k.centre ? kLoudMiddleBubble : kLoudBubble;
        atlas.addAnimation(k.loop, 2, f.w, f.h,
                           [k](cairo_t* cr, int i, int) { bubble(cr, k.centre, k.angry, 1, i == 0 ? 0 : 3); });
        atlas.addAnimation(k.open, 3, f.w, f.h, [k](cairo_t* cr, int i, int count) {
            bubble(cr, k.centre, k.angry, 0.4 + 0.6 * double(i + 1) / count, 0);
        });
    }
    atlas.write(gImages, "speech_bubble");
}

// A portrait: head and shoulders, mouth open or closed, an expression.
struct Face {
    unsigned skin, hair, shirt;
    bool longHair;
};

void portrait(cairo_t* cr, const Face& f, int expression, bool mouthOpen) {
    // A bust: the shoulders run out of the frame's bottom and are cut there.
    cairo_rectangle(cr, 0, 0, 420, 420);
    cairo_clip(cr);
    // Shoulders.
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 420);
    cairo_curve_to(cr, 70, 300, 350, 300, 360, 420);
    cairo_close_path(cr);
    art::fillAndOutline(cr, f.shirt, kOutline, 6);
    if (f.longHair) {
        art::roundedRect(cr, 95, 90, 230, 260, 90);
        art::fillAndOutline(cr, f.hair, kOutline, 6);
    }
    cairo_arc(cr, 210, 190, 110, 0, 2 * M_PI);
    art::fillAndOutline(cr, f.skin, kOutline, 6);
    // Hair on top.
    cairo_new_path(cr);
    cairo_arc(cr, 210, 175, 114, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(cr);
    art::fillAndOutline(cr, f.hair, kOutline, 6);
    // Eyes; expression 1 = happy (arcs), 2 = angry (slanted brows).
    for (int side = -1; side <= 1; side += 2) {
        double ex = 210 + side * 40;
        if (expression == 1) {
            cairo_arc(cr, ex, 200, 14, M_PI, 2 * M_PI);
            art::setColor(cr, kOutline);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        } else {
            cairo_arc(cr, ex, 195, 12, 0, 2 * M_PI);
            art::setColor(cr, kOutline);
            cairo_fill(cr);
        }
        if (expression == 2) {
            cairo_move_to(cr, ex - side * 22, 160);
            cairo_line_to(cr, ex + side * 18, 176);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
    }
    // Mouth: open (talking) or a closed line.
    if (mouthOpen) {
        cairo_save(cr);
        cairo_translate(cr, 210, 250);
        cairo_scale(cr, 1, 0.7);
        cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
        cairo_restore(cr);
        art::fillAndOutline(cr, 0x7A1F2B, kOutline, 4);
    } else {
        if (expression == 1)
            cairo_arc(cr, 210, 238, 24, 0.15 * M_PI, 0.85 * M_PI);
        else {
            cairo_move_to(cr, 188, 250);
            cairo_line_to(cr, 232, 250);
        }
        art::setColor(cr, kOutline);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

// A portrait atlas with a talking (mouth moving) and an idle animation per expression, and the
// portrait file that names them.
void dialoguePortrait(const std::string& portraitName, const std::string& image, const std::string& label,
                      const Face& face, const std::string& side,
                      const std::vector<std::pair<std::string, int>>& exprs) {
    art::Atlas atlas;
    std::string animations;
    for (const auto& [anim, expression] : exprs) {
        int e = expression;
        std::string talk = label + " " + anim + " talk";
        std::string idle = label + " " + anim + " idle";
        atlas.addAnimation(talk, 2, 420, 420, [=](cairo_t* cr, int i, int) { portrait(cr, face, e, i == 0); });
        atlas.add(idle + "0000", 420, 420, [=](cairo_t* cr) { portrait(cr, face, e, false); });
        if (!animations.empty()) animations += ",\n";
        animations += "\t\t{\n\t\t\t\"anim\": \"" + anim + "\",\n\t\t\t\"loop_name\": \"" + talk +
                      "\",\n\t\t\t\"loop_offsets\": [0, 0],\n\t\t\t\"idle_name\": \"" + idle +
                      "\",\n\t\t\t\"idle_offsets\": [0, 0]\n\t\t}";
    }
    atlas.write(gImages + "/dialogue", image);
    art::writeText(
        gImages + "/dialogue/" + portraitName + ".json",
        "{\n\t\"image\": \"" + image + "\",\n\t\"dialogue_pos\": \"" + side +
            "\",\n\t\"no_antialiasing\": false,\n\t\"position\": [0, 0],\n\t\"scale\": 1,\n\t\"animations\": [\n" +
            animations + "\n\t]\n}\n");
}

// ---- pixel dialogue

// The pixel text box, 230 by 122 with the box in the lower part; `open` from 0 to 1 unfolds it.
void pixelBox(cairo_t* cr, double open, unsigned fill, unsigned border, bool jagged, double shake) {
    crisp(cr);
    // Centred on row 92 of a 122-row frame: at the box's place and scale (y 45, 5.4 times) the
    // whole box stays on a 720-pixel screen.
    double h = 56 * open, top = 92 - h / 2 + shake;
    cairo_rectangle(cr, 12, top, 206, std::max(2.0, h));
    art::setColor(cr, border);
    cairo_fill(cr);
    cairo_rectangle(cr, 15, top + 3, 200, std::max(0.0, h - 6));
    art::setColor(cr, fill);
    cairo_fill(cr);
    if (jagged && open >= 1) {
        // Seventeen spikes, centred over the box's top: each spike lies over the box.
        art::setColor(cr, border);
        for (int x = 13; x + 12 <= 217; x += 12) {
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + 6, top - 6);
            cairo_line_to(cr, x + 12, top);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
}

void pixelDialogue() {
    struct BoxKind {
        const char* image;
        const char* prefix;
        int frames;
        unsigned fill, border;
        bool jagged;
    };
    const BoxKind boxes[] = {
        {"dialogueBox-pixel", "Text Box Appear instance 1", 5, 0xF8E8D0, 0x8A4B3A, false},
        {"dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH instance 1", 5, 0xF8E8D0, 0xC0303A, true},
        {"dialogueBox-evil", "Spirit Textbox spawn instance 1", 12, 0x2A0A12, 0x9A1020, false},
    };
    for (const BoxKind& b : boxes) {
        art::Atlas atlas;
        atlas.addAnimation(b.prefix, b.frames, 230, 122, [b](cairo_t* cr, int i, int count) {
            double open = std::min(1.0, double(i + 1) / (count - 1 > 0 ? count - 1 : 1));
            double shake = b.jagged && i % 2 == 1 ? -2 : 0;  // up: below the box there is no room
            pixelBox(cr, open, b.fill, b.border, b.jagged, shake);
        });
        atlas.write(gImages + "/weeb/pixelUI", b.image);
    }
    art::writeImage(gImages + "/weeb/pixelUI/hand_textbox.png", 10, 8, [](cairo_t* cr) {
        crisp(cr);
        cairo_rectangle(cr, 0, 2, 7, 5);
        cairo_rectangle(cr, 7, 3, 3, 2);
        art::setColor(cr, 0x8A4B3A);
        cairo_fill(cr);
        cairo_rectangle(cr, 1, 3, 5, 3);
        art::setColor(cr, 0xFFFFFF);
        cairo_fill(cr);
    });
    // Portraits slide up into place as they enter.
    auto pixelHead = [](cairo_t* cr, double x, double rise, unsigned skin, unsigned hair, unsigned shirt) {
        crisp(cr);
        double y = 40 + rise;
        cairo_rectangle(cr, x - 20, y + 26, 40, 14);
        art::setColor(cr, shirt);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 14, y, 28, 28);
        art::setColor(cr, skin);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 16, y - 4, 32, 9);
        art::setColor(cr, hair);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 7, y + 12, 3, 4);
        cairo_rectangle(cr, x + 4, y + 12, 3, 4);
        art::setColor(cr, kOutline);
        cairo_fill(cr);
    };
    art::Atlas senpai;
    senpai.addAnimation("Senpai Portrait Enter", 4, 230, 130, [=](cairo_t* cr, int i, int count) {
        pixelHead(cr, 60, 24.0 * (count - 1 - i) / (count - 1), 0xFFD9B3, 0xF2C12E, 0x6A4BB8);
    });
    senpai.write(gImages + "/weeb", "senpaiPortrait");
    art::Atlas bf;
    bf.addAnimation("Boyfriend portrait enter", 4, 230, 130, [=](cairo_t* cr, int i, int count) {
        pixelHead(cr, 170, 24.0 * (count - 1 - i) / (count - 1), 0xFFD9B3, 0x3FA7D6, 0xE03C50);
    });
    bf.write(gImages + "/weeb", "bfPortrait");
    // The school intro's crazed face: the smile stretches, the eyes go wide and the face shakes
    // before it bursts.
    art::Atlas crazy;
    crazy.addAnimation("Senpai Pre Explosion", 8, 72, 72, [](cairo_t* cr, int i, int count) {
        crisp(cr);
        double t = double(i) / (count - 1);
        double shake = (i % 2 == 0 ? -1 : 1) * std::floor(3 * t);
        cairo_translate(cr, shake, 0);
        cairo_rectangle(cr, 12, 12, 48, 52);
        art::setColor(cr, mix(0xFFD9B3, 0xFF6070, 0.6 * t));
        cairo_fill(cr);
        cairo_rectangle(cr, 10, 6, 52, 12);
        art::setColor(cr, 0xF2C12E);
        cairo_fill(cr);
        double eye = 4 + std::floor(5 * t);
        cairo_rectangle(cr, 22, 30, eye, eye);
        cairo_rectangle(cr, 44, 30, eye, eye);
        art::setColor(cr, kOutline);
        cairo_fill(cr);
        cairo_rectangle(cr, 24 - std::floor(6 * t), 50, 24 + std::floor(12 * t), 3 + std::floor(4 * t));
        art::setColor(cr, 0x7A1F2B);
        cairo_fill(cr);
    });
    crazy.write(gImages + "/weeb", "senpaiCrazy");
    art::writeImage(gImages + "/weeb/spiritFaceForward.png", 64, 64, [](cairo_t* cr) {
        crisp(cr);
        cairo_rectangle(cr, 8, 6, 48, 54);
        art::setColor(cr, 0xE8E0F0);
        cairo_fill(cr);
        cairo_rectangle(cr, 16, 22, 10, 10);
        cairo_rectangle(cr, 38, 22, 10, 10);
        cairo_rectangle(cr, 24, 42, 16, 8);
        art::setColor(cr, 0x200010);
        cairo_fill(cr);
        cairo_rectangle(cr, 19, 25, 4, 4);
        cairo_rectangle(cr, 41, 25, 4, 4);
        art::setColor(cr, 0xFF2040);
        cairo_fill(cr);
    });
}

// ---- chart editor

void editorArt() {
    art::writeImage(gImages + "/eventArrow.png", 40, 40, [](cairo_t* cr) {
        art::roundedRect(cr, 2, 2, 36, 36, 6);
        art::fillAndOutline(cr, 0xB0B0C0, kOutline, 3);
        art::centredText(cr, "E", 20, 20, 24, kWhite, kOutline, 2);
    });
    // One frame per snap value of the editor (4th to 192nd notes), coloured from coarse to fine.
    const int snaps[] = {4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
    art::Atlas quant;
    for (int i = 0; i < 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "chart_quant%04d", i);
        unsigned c = mix(0xF9393F, 0x3F7BF9, i / 10.0);
        std::string label = std::to_string(snaps[i]);
        quant.add(name, 48, 24, [=](cairo_t* cr) {
            art::roundedRect(cr, 2, 2, 44, 20, 6);
            art::fillAndOutline(cr, c, kOutline, 2);
            art::centredText(cr, label, 24, 12, 14, kWhite);
        });
    }
    quant.write(gImages, "chart_quant");
}

// ---- the widget kit's small images (compiled into the program from assets/embedded/)

void kitImages() {
    const std::string dir = gEmbedded + "/px/px-ui/img";
    // A panel: light fill with a one-pixel border (sliced at 1, 1, 14, 14).
    art::writeImage(dir + "/box.png", 16, 16, [](cairo_t* cr) {
        art::setColor(cr, 0x6A6A7A);
        cairo_paint(cr);
        cairo_rectangle(cr, 1, 1, 14, 14);
        art::setColor(cr, 0xF2F2F6);
        cairo_fill(cr);
    });
    // A thin button in its three states, one 18 by 18 frame each: normal, highlighted, pressed.
    art::writeImage(dir + "/button_thin.png", 18, 54, [](cairo_t* cr) {
        const unsigned fills[3] = {0xE0E0E8, 0xF6F6FF, 0xB8B8C8};
        for (int k = 0; k < 3; ++k) {
            cairo_rectangle(cr, 0, 18 * k, 18, 18);
            art::setColor(cr, 0x6A6A7A);
            cairo_fill(cr);
            cairo_rectangle(cr, 1, 18 * k + 1, 16, 16);
            art::setColor(cr, fills[k]);
            cairo_fill(cr);
        }
    });
    art::writeImage(dir + "/dropdown_mark.png", 10, 6, [](cairo_t* cr) {
        art::fillPolygon(cr, {{0, 0}, {10, 0}, {5, 6}}, 0x2B2B3A);
    });
    // Drop-down rows: nothing at rest, a soft highlight under the pointer (sliced at 1, 1, 3, 3).
    art::writeImage(dir + "/invis.png", 5, 5, [](cairo_t*) {});
    art::writeImage(dir + "/hilight.png", 5, 5, [](cairo_t* cr) {
        art::setColor(cr, 0x5C8AFF, 0.45);
        cairo_paint(cr);
    });
}

}  // namespace

int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_ui_assets", [](const std::string& root) {
        gImages = root + "/assets/images";
        gEmbedded = root + "/assets/embedded";
        noteSkin("NOTE_assets", kLaneColours, true, false);
        noteSkin("HURTNOTE_assets", kHurtColours, false, true);
        splashSkin("noteSplashes", kLaneColours);
        const unsigned hurtSplash[4] = {0x8A1030, 0x8A1030, 0x8A1030, 0x8A1030};
        splashSkin("HURTnoteSplashes", hurtSplash);
        pixelNoteSheets("NOTE_assets", kLaneColours);
        pixelNoteSheets("HURTNOTE_assets", kHurtColours);
        popUps();
        barFrame("healthBar", 601, 19, true);
        barFrame("timeBar", 400, 19, false);
        checkbox();
        achievements();
        loadingPicture();
        speechBubble();
        dialoguePortrait("bf", "bfDialogue", "BF", {0xFFD9B3, 0x3FA7D6, 0xE03C50, false}, "right",
                         {{"normal", 0}, {"happy", 1}});
        dialoguePortrait("gf", "gfDialogue", "GF", {0xFFD9B3, 0xB8322F, 0xD94A8C, true}, "center",
                         {{"normal", 0}, {"happy", 1}});
        dialoguePortrait("dad", "dadDialogue", "DAD", {0xE6C9F0, 0x2B2140, 0x6A4BB8, true}, "left",
                         {{"normal", 0}, {"angry", 2}});
        pixelDialogue();
        editorArt();
        kitImages();
    });
}
