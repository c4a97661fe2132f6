// Writes the widget kit's images under assets/embedded/px/px-ui/img/ (compiled into the program),
// drawn with Cairo:
//   box.png            16 x 16 panel box (1-pixel border; sliced 1,1,14,14)
//   button.png         the kit button: normal, highlight, pressed frames of 18 x 18 stacked
//   button_thin.png    the same states with a thin flat face (the drop-down's arrow button)
//   tab.png            the selected tab's three states (18 x 18 frames, open at the bottom)
//   tab_back.png       an unselected tab's three states
//   dropdown_mark.png  the drop-down's arrow (10 x 6)
//   hilight.png        the highlighted row of a list (4 x 4, sliced 1,1,3,3)
//   invis.png          a transparent 4 x 4 (a list row at rest)
//   check_box.png      the empty check box (16 x 16)
//   check_mark.png     the tick drawn over it (16 x 16)
// The buttons and tabs are sliced at 6,6,11,11. Every run writes the same bytes.
//
// Usage: make_ui_assets <repository root>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "runtime/Exception.h"

namespace {

std::string gRoot;

// Runs a Cairo drawing on a transparent w x h surface and returns its straight-alpha pixels.
rt::Ref<gfx::BitmapData> paint(int w, int h, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto out = rt::make<gfx::BitmapData>(w, h, true, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            auto unpremultiply = [a](uint32_t c) { return a ? std::min(255u, (c * 255 + a / 2) / a) : 0u; };
            uint32_t r = unpremultiply((p >> 16) & 255), g = unpremultiply((p >> 8) & 255), b = unpremultiply(p & 255);
            out->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

void writePng(const std::string& name, const gfx::BitmapData& b) {
    std::string rel = "px/px-ui/img/" + name;
    std::string path = gRoot + "/assets/embedded/" + rel;
    auto bytes = b.encodePNG();
    std::ofstream out(path, std::ios::binary);
    if (!out) rt::throwError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s: %zu bytes\n", rel.c_str(), bytes.size());
}

void rgb(cairo_t* cr, uint32_t c, double alpha = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, alpha);
}

// A rounded box with its outline inside the pixel grid; `openBottom` leaves the lower corners square.
void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r, bool openBottom = false) {
    const double q = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -q, 0);
    if (openBottom) {
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
    } else {
        cairo_arc(cr, x + w - r, y + h - r, r, 0, q);
        cairo_arc(cr, x + r, y + h - r, r, q, 2 * q);
    }
    cairo_arc(cr, x + r, y + r, r, 2 * q, 3 * q);
    cairo_close_path(cr);
}

// Three 18 x 18 states stacked: each a face with a darker outline and a light top line.
struct Face {
    uint32_t top, bottom, outline;
};
rt::Ref<gfx::BitmapData> states(const Face (&faces)[3], double lineWidth, bool tab) {
    const int s = 18;
    return paint(s, s * 3, [&](cairo_t* cr) {
        for (int i = 0; i < 3; ++i) {
            const Face& f = faces[i];
            double y = i * s;
            cairo_pattern_t* grad = cairo_pattern_create_linear(0, y, 0, y + s);
            cairo_pattern_add_color_stop_rgb(grad, 0, ((f.top >> 16) & 255) / 255.0, ((f.top >> 8) & 255) / 255.0,
                                             (f.top & 255) / 255.0);
            cairo_pattern_add_color_stop_rgb(grad, 1, ((f.bottom >> 16) & 255) / 255.0, ((f.bottom >> 8) & 255) / 255.0,
                                             (f.bottom & 255) / 255.0);
            double inset = lineWidth / 2;
            roundedBox(cr, inset, y + inset, s - lineWidth, s - (tab ? inset : lineWidth), 4, tab);
            cairo_set_source(cr, grad);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(grad);
            rgb(cr, f.outline);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_ui_assets <repository root>\n");
        return 2;
    }
    gRoot = argv[1];
    try {
        writePng("box.png", *paint(16, 16, [](cairo_t* cr) {
                     rgb(cr, 0x3C3C46);
                     cairo_paint(cr);
                     rgb(cr, 0xD6D6DC);
                     cairo_rectangle(cr, 1, 1, 14, 14);
                     cairo_fill(cr);
                 }));
        const Face button[3] = {
            {0xF2F2F2, 0xC4C4CA, 0x50505A}, {0xFFFFFF, 0xD8DCEA, 0x3050A0}, {0xB4B4BA, 0xD0D0D6, 0x30303A}};
        writePng("button.png", *states(button, 2, false));
        const Face thin[3] = {
            {0xE8E8EC, 0xE8E8EC, 0x6E6E78}, {0xF6F8FF, 0xF6F8FF, 0x3050A0}, {0xC8C8CE, 0xC8C8CE, 0x3C3C46}};
        writePng("button_thin.png", *states(thin, 1, false));
        const Face tab[3] = {
            {0xE6E6EC, 0xD6D6DC, 0x3C3C46}, {0xF2F2F8, 0xD6D6DC, 0x3050A0}, {0xD6D6DC, 0xD6D6DC, 0x3C3C46}};
        writePng("tab.png", *states(tab, 2, true));
        const Face tabBack[3] = {
            {0xA0A0AA, 0x86868E, 0x3C3C46}, {0xB8B8C2, 0x9A9AA4, 0x3050A0}, {0x86868E, 0x86868E, 0x3C3C46}};
        writePng("tab_back.png", *states(tabBack, 2, true));
        writePng("dropdown_mark.png", *paint(10, 6, [](cairo_t* cr) {
                     rgb(cr, 0x282830);
                     cairo_move_to(cr, 0, 0);
                     cairo_line_to(cr, 10, 0);
                     cairo_line_to(cr, 5, 6);
                     cairo_close_path(cr);
                     cairo_fill(cr);
                 }));
        writePng("hilight.png", *paint(4, 4, [](cairo_t* cr) {
                     rgb(cr, 0x2A5CB8);
                     cairo_paint(cr);
                 }));
        writePng("invis.png", *paint(4, 4, [](cairo_t*) {}));
        writePng("check_box.png", *paint(16, 16, [](cairo_t* cr) {
                     roundedBox(cr, 1, 1, 14, 14, 2);
                     rgb(cr, 0xFFFFFF);
                     cairo_fill_preserve(cr);
                     rgb(cr, 0x3C3C46);
                     cairo_set_line_width(cr, 2);
                     cairo_stroke(cr);
                 }));
        writePng("check_mark.png", *paint(16, 16, [](cairo_t* cr) {
                     rgb(cr, 0x1E8C3C);
                     cairo_set_line_width(cr, 2.5);
                     cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                     cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                     cairo_move_to(cr, 4, 8.5);
                     cairo_line_to(cr, 7, 11.5);
                     cairo_line_to(cr, 12.5, 4.5);
                     cairo_stroke(cr);
                 }));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_ui_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
