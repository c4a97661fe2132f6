// Writes the letter atlas of the sprite-font text: assets/images/alphabet.png with its frame list
// assets/images/alphabet.xml (make_alphabet_assets <repository root>).
//
// Every character of the letter table comes in two styles: bold (the menus' chunky white letters
// with a thick dark outline, letters drawn as capitals, a little narrower than the face) and plain
// (simple black letters; letters have a lowercase and an uppercase form). Each is three frames that
// wobble a little, named as the letter sprites look them up: "<stem> <style>0000".. where the stem
// is the character itself or its name ("question", "period", ...). Glyphs come from DejaVu Sans
// through Cairo, so the output is the same on every run with the same fonts.
//
// The sprite font stands every plain letter on the bottom of its frame. So that letters with a
// descender (g, j, p, q, y) hang below the line instead of standing raised on it, each plain frame
// reaches the same depth below its letter's baseline: the deepest descender of the plain letters.
// Symbols rest on the bottom of their ink as before (the letter table's offsets are made for
// that), that depth below it.
// make_alphabet_assets <repository root> [--check] (--check compares with the committed files).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assets/art/Atlas.h"

namespace {

constexpr int kFrames = 3;
constexpr double kBoldSize = 64;      // capital height about 47 px, 55 px with the outline
constexpr double kBoldNarrow = 0.88;  // bold glyphs drawn this wide, so a menu row fits the screen
constexpr double kPlainSize = 52;     // capital height about 38 px
constexpr double kOutline = 4;        // half the stroke: what the outline adds on each side
constexpr double kWobbleTurn = 0.03;  // radians, either way
constexpr int kMargin = 3;            // room for the wobble (under 2 px at a letter's corners)

struct Symbol {
    const char* key;   // as written in text (UTF-8)
    const char* stem;  // frame-name stem
};

// The letter table's symbols in its order; the letters and digits come first and are their own stems.
const Symbol kSymbols[] = {
    {"&", "&"},
    {"(", "("},
    {")", ")"},
    {"*", "*"},
    {"+", "+"},
    {"-", "-"},
    {"<", "<"},
    {">", ">"},
    {"'", "apostrophe"},
    {"\"", "quote"},
    {"!", "exclamation"},
    {"?", "question"},
    {".", "period"},
    {"\xE2\x9D\x9D", "start quote"},
    {"\xE2\x9D\x9E", "end quote"},
    {"_", "_"},
    {"#", "#"},
    {"$", "$"},
    {"%", "%"},
    {":", ":"},
    {";", ";"},
    {"@", "@"},
    {"[", "["},
    {"]", "]"},
    {"^", "^"},
    {",", "comma"},
    {"\\", "back slash"},
    {"/", "forward slash"},
    {"|", "|"},
    {"~", "~"},
};

struct Style {
    bool bold;
    double size;
};

cairo_text_extents_t measure(const std::string& text, const Style& style) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return extents;
}

// How a glyph stands in its frame: what it rests on, and how far the frame reaches below that.
struct Footing {
    bool baseline = false;  // a letter or digit rests on its baseline, a symbol on its ink's bottom
    double depth = 0;       // the frame's bottom this far below the resting line, less the margin
};

// Frames of one glyph: the glyph's ink box plus the outline and the wobble margin, and below it
// room down to the footing's depth, so the sprite font's offsets and bottom alignment see the
// glyph itself and every plain glyph of a row shares one line.
void addGlyph(art::Atlas& atlas, const std::string& prefix, const std::string& text, const Style& style,
              const Footing& footing = {}) {
    cairo_text_extents_t ink = measure(text, style);
    const double narrow = style.bold ? kBoldNarrow : 1;
    const double pad = (style.bold ? kOutline : 0) + kMargin;
    const double inkWidth = ink.width * narrow;
    // Below the ink: from its bottom (or the baseline it may pass) to the footing's depth.
    const double inkBottom = ink.y_bearing + ink.height;  // below the baseline when positive
    const double rest = footing.baseline ? 0 : inkBottom;
    const double below = pad + std::max(0.0, rest + footing.depth - inkBottom);
    int width = int(std::ceil(inkWidth + 2 * pad));
    int height = int(std::ceil(ink.height + pad + below));
    if (width < 4) width = 4;
    if (height < 4) height = 4;
    // The ink's centre in the frame: `pad` from the left and the top.
    const double cx = pad + inkWidth / 2, cy = pad + ink.height / 2;
    atlas.addAnimation(prefix, kFrames, width, height, [=](cairo_t* cr, int index, int) {
        // A fixed turn and nudge per frame: the letters shiver in place as the animation loops.
        static const double turns[kFrames] = {0, kWobbleTurn, -kWobbleTurn};
        static const double nudges[kFrames][2] = {{0, 0}, {0.7, -0.5}, {-0.6, 0.6}};
        // The glyph's outline as a path; the drawing that follows keeps the frame's own scale, so
        // the outline's stroke is as wide on every side.
        auto glyphPath = [&] {
            cairo_save(cr);
            cairo_translate(cr, cx + nudges[index][0], cy + nudges[index][1]);
            cairo_rotate(cr, turns[index]);
            cairo_scale(cr, narrow, 1);
            cairo_translate(cr, -ink.width / 2 - ink.x_bearing, -ink.height / 2 - ink.y_bearing);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                   style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, style.size);
            cairo_move_to(cr, 0, 0);
            cairo_text_path(cr, text.c_str());
            cairo_restore(cr);
        };
        glyphPath();
        if (style.bold) {
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            art::fillAndOutline(cr, 0xFFFFFF, 0x111111, 2 * kOutline);
            // The outline is drawn over the fill's edge; fill again so the letter keeps its full body.
            glyphPath();
            art::setColor(cr, 0xFFFFFF);
            cairo_fill(cr);
        } else {
            art::setColor(cr, 0x000000);
            cairo_fill(cr);
        }
    });
}

// How far the plain letters and digits reach below their baseline at the deepest.
double plainDescent(const Style& plain) {
    double deepest = 0;
    auto see = [&](const std::string& glyph) {
        cairo_text_extents_t ink = measure(glyph, plain);
        deepest = std::max(deepest, ink.y_bearing + ink.height);
    };
    for (char c = 'a'; c <= 'z'; ++c) {
        see(std::string(1, c));
        see(std::string(1, char(c - 'a' + 'A')));
    }
    for (char c = '0'; c <= '9'; ++c) see(std::string(1, c));
    return std::ceil(deepest);
}

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_alphabet_assets", [](const std::string& root) {
        const Style bold{true, kBoldSize};
        const Style plain{false, kPlainSize};
        const double depth = plainDescent(plain);
        const Footing letter{true, depth}, symbol{false, depth};
        art::Atlas atlas;
        for (char c = 'a'; c <= 'z'; ++c) {
            std::string name(1, c);
            addGlyph(atlas, name + " bold", upper(name), bold);
            addGlyph(atlas, name + " lowercase", name, plain, letter);
            addGlyph(atlas, name + " uppercase", upper(name), plain, letter);
        }
        for (char c = '0'; c <= '9'; ++c) {
            std::string digit(1, c);
            addGlyph(atlas, digit + " bold", digit, bold);
            addGlyph(atlas, digit + " normal", digit, plain, letter);
        }
        for (const Symbol& s : kSymbols) {
            addGlyph(atlas, std::string(s.stem) + " bold", s.key, bold);
            addGlyph(atlas, std::string(s.stem) + " normal", s.key, plain, symbol);
        }
        atlas.write(root + "/assets/images", "alphabet");
        std::printf("%zu frames\n", atlas.frameCount());
    });
}
