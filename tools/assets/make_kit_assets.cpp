// Writes the widget kit's button, tab and check-box images under assets/embedded/px/px-ui/img/
// (compiled into the program), drawn with Cairo; make_ui_assets writes the kit's box, thin button,
// list row and drop-down images beside them:
//   button.png         the kit button: normal, highlight, pressed frames of 18 x 18 stacked
//   tab.png            the selected tab's three states (18 x 18 frames, open at the bottom)
//   tab_back.png       an unselected tab's three states
//   check_box.png      the empty check box (16 x 16)
//   check_mark.png     the tick drawn over it (16 x 16)
// The buttons and tabs are sliced at 6,6,11,11. Drawn with the shared art helpers (tools/assets/art);
// every run writes the same bytes.
//
// Usage: make_kit_assets <repository root>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assets/art/Atlas.h"

namespace {

std::string gRoot;

void writePng(const std::string& name, int w, int h, const art::DrawFn& draw) {
    art::writeImage(gRoot + "/assets/embedded/px/px-ui/img/" + name, w, h, draw);
}

// Three 18 x 18 states stacked: each a face shaded from `top` to `bottom` with an outline. A tab
// reaches past its frame's bottom, clipped there, so its lower edge stays open.
struct Face {
    unsigned top, bottom, outline;
};
void drawStates(const std::string& name, const Face (&faces)[3], double lineWidth, bool tab) {
    const int s = 18;
    writePng(name, s, s * 3, [&](cairo_t* cr) {
        for (int i = 0; i < 3; ++i) {
            const Face& f = faces[i];
            double y = i * s;
            cairo_save(cr);
            cairo_rectangle(cr, 0, y, s, s);
            cairo_clip(cr);
            cairo_pattern_t* grad = cairo_pattern_create_linear(0, y, 0, y + s);
            cairo_pattern_add_color_stop_rgb(grad, 0, ((f.top >> 16) & 255) / 255.0, ((f.top >> 8) & 255) / 255.0,
                                             (f.top & 255) / 255.0);
            cairo_pattern_add_color_stop_rgb(grad, 1, ((f.bottom >> 16) & 255) / 255.0, ((f.bottom >> 8) & 255) / 255.0,
                                             (f.bottom & 255) / 255.0);
            double inset = lineWidth / 2;
            art::roundedRect(cr, inset, y + inset, s - lineWidth, s - lineWidth + (tab ? 8 : 0), 4);
            cairo_set_source(cr, grad);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(grad);
            art::setColor(cr, f.outline);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_kit_assets <repository root>\n");
        return 2;
    }
    gRoot = argv[1];
    try {
        const Face button[3] = {
            {0xF2F2F2, 0xC4C4CA, 0x50505A}, {0xFFFFFF, 0xD8DCEA, 0x3050A0}, {0xB4B4BA, 0xD0D0D6, 0x30303A}};
        drawStates("button.png", button, 2, false);
        const Face tab[3] = {
            {0xE6E6EC, 0xD6D6DC, 0x3C3C46}, {0xF2F2F8, 0xD6D6DC, 0x3050A0}, {0xD6D6DC, 0xD6D6DC, 0x3C3C46}};
        drawStates("tab.png", tab, 2, true);
        const Face tabBack[3] = {
            {0xA0A0AA, 0x86868E, 0x3C3C46}, {0xB8B8C2, 0x9A9AA4, 0x3050A0}, {0x86868E, 0x86868E, 0x3C3C46}};
        drawStates("tab_back.png", tabBack, 2, true);
        writePng("check_box.png", 16, 16, [](cairo_t* cr) {
            art::roundedRect(cr, 1, 1, 14, 14, 2);
            art::fillAndOutline(cr, 0xFFFFFF, 0x3C3C46, 2);
        });
        writePng("check_mark.png", 16, 16, [](cairo_t* cr) {
            art::setColor(cr, 0x1E8C3C);
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_move_to(cr, 4, 8.5);
            cairo_line_to(cr, 7, 11.5);
            cairo_line_to(cr, 12.5, 4.5);
            cairo_stroke(cr);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_kit_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
