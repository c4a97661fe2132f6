// Writes the letter atlas of the sprite-font text: assets/images/alphabet.png with its frame list
// assets/images/alphabet.xml (make_alphabet_assets <repository root>).
//
// Every character of the letter table comes in two styles: bold (the menus' chunky white letters
// with a thick dark outline, letters drawn as capitals) and plain (simple dark letters; letters
// have a lowercase and an uppercase form). Each is three frames that wobble a little, named as the
// letter sprites look them up: "<stem> <style>0000".. where the stem is the character itself or its
// name ("question", "period", ...). Glyphs come from DejaVu Sans through Cairo, so the output is
// the same on every run with the same fonts.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assets/art/Atlas.h"

namespace {

constexpr int kFrames = 3;
constexpr double kBoldSize = 64;      // capital height about 47 px, 55 px with the outline
constexpr double kPlainSize = 52;     // capital height about 38 px
constexpr double kOutline = 4;        // half the stroke: what the outline adds on each side
constexpr double kWobbleTurn = 0.03;  // radians, either way
constexpr int kMargin = 4;            // room for the wobble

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

// Frames of one glyph: the frame is the glyph's ink box plus the outline and the wobble margin, so
// the sprite font's offsets and bottom alignment see the glyph itself.
void addGlyph(art::Atlas& atlas, const std::string& prefix, const std::string& text, const Style& style) {
    cairo_text_extents_t ink = measure(text, style);
    double pad = (style.bold ? kOutline : 0) + kMargin;
    int width = int(std::ceil(ink.width + 2 * pad));
    int height = int(std::ceil(ink.height + 2 * pad));
    if (width < 4) width = 4;
    if (height < 4) height = 4;
    atlas.addAnimation(prefix, kFrames, width, height, [=](cairo_t* cr, int index, int) {
        // A fixed turn and nudge per frame: the letters shiver in place as the animation loops.
        static const double turns[kFrames] = {0, kWobbleTurn, -kWobbleTurn};
        static const double nudges[kFrames][2] = {{0, 0}, {0.7, -0.5}, {-0.6, 0.6}};
        cairo_translate(cr, width / 2.0 + nudges[index][0], height / 2.0 + nudges[index][1]);
        cairo_rotate(cr, turns[index]);
        cairo_translate(cr, -ink.width / 2 - ink.x_bearing, -ink.height / 2 - ink.y_bearing);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, style.size);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, text.c_str());
        if (style.bold) {
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            art::fillAndOutline(cr, 0xFFFFFF, 0x111111, 2 * kOutline);
            // The outline is drawn over the fill's edge; fill again so the letter keeps its full body.
            cairo_move_to(cr, 0, 0);
            cairo_text_path(cr, text.c_str());
            art::setColor(cr, 0xFFFFFF);
            cairo_fill(cr);
        } else {
            art::setColor(cr, 0x1C1A24);
            cairo_fill(cr);
        }
    });
}

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_alphabet_assets <repository root>\n");
        return 2;
    }
    const Style bold{true, kBoldSize};
    const Style plain{false, kPlainSize};
    try {
        art::Atlas atlas;
        for (char c = 'a'; c <= 'z'; ++c) {
            std::string letter(1, c);
            addGlyph(atlas, letter + " bold", upper(letter), bold);
            addGlyph(atlas, letter + " lowercase", letter, plain);
            addGlyph(atlas, letter + " uppercase", upper(letter), plain);
        }
        for (char c = '0'; c <= '9'; ++c) {
            std::string digit(1, c);
            addGlyph(atlas, digit + " bold", digit, bold);
            addGlyph(atlas, digit + " normal", digit, plain);
        }
        for (const Symbol& s : kSymbols) {
            addGlyph(atlas, std::string(s.stem) + " bold", s.key, bold);
            addGlyph(atlas, std::string(s.stem) + " normal", s.key, plain);
        }
        atlas.write(std::string(argv[1]) + "/assets/images", "alphabet");
        std::printf("%zu frames\n", atlas.frameCount());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_alphabet_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
