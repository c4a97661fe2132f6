/*
 * Draws named frames with cairo, packs them into one sheet and writes it as a PNG with an XML list
 * of their rectangles; grids and single images are written the same way without a list. Every
 * atlas frame and grid cell is first drawn on a larger surface of its own, so that ink past its
 * edge is found and the whole output refused. All output ends in writeBytes, which either writes a
 * file or, in check mode, compares it with the one on disk. runGenerator sets that mode before
 * generating and turns the outcome into an exit code.
 */
#include "tools/assets/art/Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "platform/gfx/BitmapData.h"
#include "runtime/Exception.h"

namespace art {

namespace {

// Empty pixels to the right of and below each frame, which keep neighbours on an atlas sheet from
// touching.
constexpr int kPadding = 2;
// Limits the width chosen for packing; only a single frame wider than this can exceed it.
constexpr int kMaxSheetWidth = 4096;

void ensureParent(const std::string& path) {
    // A bare file name has an empty parent, so there is no directory to create.
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

// Both variables are shared by every writer in the process. setCheckOnly sets the mode and empties
// the list; writeBytes fills it.
bool gCheckOnly = false;
std::vector<std::string> gDiffering;

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (gCheckOnly) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The open test matters by itself: a missing file reads as no bytes and would otherwise
        // match an empty output.
        if (!in.is_open() || onDisk != bytes) gDiffering.push_back(path);
        return;
    }
    ensureParent(path);
    std::ofstream out(path, std::ios::binary);
    if (!out) rt::throwError("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

// Cairo keeps premultiplied ARGB; the bitmap and PNG want straight alpha.
std::vector<uint8_t> encode(cairo_surface_t* surface) {
    // Drawing may still be pending; cairo asks for a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto bitmap = rt::make<gfx::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed four times the width, so rows are found through
        // it. Each pixel is a native 32-bit value, which puts alpha in the top byte on any byte
        // order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Fully transparent pixels have no colour to recover, and dividing by their alpha
            // would be a division by zero.
            if (a == 0) {
                bitmap->setPixel32(x, y, 0);
                continue;
            }
            // Divides the alpha out, with a / 2 added to round to nearest: c = 64 at a = 128 gives
            // (16320 + 64) / 128 = 128. The cap covers a channel larger than its alpha.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            uint32_t r = un((p >> 16) & 0xFF), g = un((p >> 8) & 0xFF), b = un(p & 0xFF);
            bitmap->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return bitmap->encodePNG();
}

// Cairo delivers the PNG in pieces, in order; `closure` is the vector that gathers them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> encode(cairo_surface_t* surface, Png png) {
    // The fast choice goes through the bitmap's encoder. Otherwise cairo writes the PNG and
    // converts to straight alpha itself.
    if (png == Png::Fast) return encode(surface);
    std::vector<uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        rt::throwError("PNG encoding failed");
    return bytes;
}

// Alpha above this is ink; fainter pixels are the soft fringe of a shape that stops short.
constexpr int kInkAlpha = 24;

// Room looked at around a frame for ink drawn past it.
int roomAround(int width, int height) {
    // A 100 x 40 frame gets 100 / 2 + 8 = 58 pixels on each side. Ink beyond that distance is not
    // measured.
    return std::max(width, height) / 2 + 8;
}

// Draws `draw` for a width x height frame onto a surface of its own with `room` pixels around the
// frame on every side, so that what it draws past the frame is kept. The caller destroys it.
cairo_surface_t* drawWithRoom(int width, int height, int room, const DrawFn& draw, const std::string& what) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width + 2 * room, height + 2 * room);
    cairo_t* cr = cairo_create(surface);
    // Puts the frame's corner at (room, room), so `draw` works in frame coordinates and can reach
    // negative ones.
    cairo_translate(cr, room, room);
    draw(cr);
    // A cairo context keeps its first error, so one check covers the whole drawing. It has to be
    // read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        rt::throwError("drawing " + what + " failed: " + cairo_status_to_string(status));
    }
    cairo_surface_flush(surface);
    return surface;
}

// The ink of a surface made by drawWithRoom, in pixels of its frame.
Extent inkOf(cairo_surface_t* surface, int room) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The bounds start inside out, so the first ink pixel sets all four. Right and bottom are one
    // past the last ink pixel, hence right stays 0 only if no ink was found.
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            if (int(row[x] >> 24) <= kInkAlpha) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    if (right == 0) return {};
    // With room 58, ink that starts at surface column 50 has left = -8: eight pixels outside the
    // frame.
    return {left - room, top - room, right - room, bottom - room};
}

// How far `ink` runs past a width x height frame ("right edge by 9 px, bottom edge by 2 px");
// empty when it stays inside.
std::string pastEdges(const Extent& ink, int width, int height) {
    if (ink.empty()) return "";
    std::string out;
    auto side = [&](const char* name, int by) {
        if (by > 0) out += (out.empty() ? "" : ", ") + std::string(name) + " edge by " + std::to_string(by) + " px";
    };
    side("left", -ink.left);
    side("top", -ink.top);
    // The right edge is exclusive, so ink that fills a 100 pixel frame exactly has right = 100 and
    // runs past it by 0.
    side("right", ink.right - width);
    side("bottom", ink.bottom - height);
    return out;
}

// Draws one frame at (x, y) of `sheet`; a frame that draws past its rectangle adds a line to
// `refused` instead of being cut there unseen.
void drawFrame(cairo_surface_t* sheet, int x, int y, int width, int height, const DrawFn& draw, const std::string& name,
               std::string& refused) {
    // Refusals are gathered instead of thrown, so one run names every offending frame; the caller
    // throws once all are drawn.
    const int room = roomAround(width, height);
    cairo_surface_t* own = drawWithRoom(width, height, room, draw, name);
    std::string past = pastEdges(inkOf(own, room), width, height);
    if (!past.empty())
        refused +=
            "\n  " + name + " (" + std::to_string(width) + " x " + std::to_string(height) + ") draws past its " + past;
    cairo_t* cr = cairo_create(sheet);
    // SOURCE copies the pixels with their alpha instead of blending them. The source is shifted
    // back by `room` to line up the frame's corner, and the rectangle keeps the surrounding room
    // off the sheet.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, own, x - room, y - room);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(own);
}

// Made for attribute values in double quotes, so an apostrophe can stay as it is.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void setCheckOnly(bool on) {
    gCheckOnly = on;
    gDiffering.clear();
}

// This is the live list, not a copy: the next setCheckOnly empties it.
const std::vector<std::string>& differingFiles() {
    return gDiffering;
}

// Returns 2 for wrong arguments, 1 when generating throws or a checked file differs, and 0
// otherwise. Outside check mode the list of differences stays empty.
int runGenerator(int argc, char** argv, const char* name,
                 const std::function<void(const std::string& root)>& generate) {
    bool check = argc == 3 && std::string(argv[2]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s <repository root> [--check]\n", name);
        return 2;
    }
    setCheckOnly(check);
    try {
        generate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    for (const auto& path : gDiffering) std::fprintf(stderr, "differs: %s\n", path.c_str());
    return gDiffering.empty() ? 0 : 1;
}

// Nothing is drawn yet. `draw` runs in write, so whatever it captured by reference must live until
// then.
void Atlas::add(const std::string& name, int width, int height, DrawFn draw) {
    if (width <= 0 || height <= 0) rt::throwError("frame " + name + " has no size");
    frames_.push_back({name, width, height, std::move(draw)});
}

// The index is padded to four digits: prefix "run" with count 3 gives run0000, run0001 and
// run0002. Each frame holds its own copy of `draw`, since it is called after this method has
// returned.
void Atlas::addAnimation(const std::string& prefix, int count, int width, int height, FrameFn draw) {
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        add(prefix + number, width, height, [draw, i, count](cairo_t* cr) { draw(cr, i, count); });
    }
}

// The source is looked up only in write, so an alias may be added before its frame. It must name a
// frame, not another alias.
void Atlas::addAlias(const std::string& name, const std::string& source) {
    aliases_.emplace_back(name, source);
}

void Atlas::write(const std::string& dir, const std::string& name, Png png) const {
    if (frames_.empty()) rt::throwError("atlas " + name + " has no frames");
    // Shelf packing, tallest first (ties keep insertion order) so the layout never depends on the run.
    std::vector<size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return frames_[a].height > frames_[b].height; });
    double area = 0;
    int widest = 0;
    for (const auto& f : frames_) {
        area += double(f.width + kPadding) * double(f.height + kPadding);
        widest = std::max(widest, f.width + kPadding);
    }
    // Aims at a sheet slightly wider than square: four 98 x 98 frames cover 40000 padded pixels,
    // so the width is about 1.1 * 200 = 220. The lower bound lets the widest frame fit, and the
    // inner max keeps the bounds in the order std::clamp requires.
    int sheetWidth = std::clamp(int(std::ceil(std::sqrt(area) * 1.1)), widest, std::max(widest, kMaxSheetWidth));

    // Positions go into a copy that keeps the order of adding, so the XML follows that order while
    // packing goes by height.
    std::vector<Frame> placed = frames_;
    int x = 0, y = 0, shelf = 0, used = 0;
    for (size_t i : order) {
        Frame& f = placed[i];
        // A frame that does not fit starts a new shelf below the tallest one so far. In the
        // example above the third frame would need 200 + 100 > 220, so it goes to x = 0, y = 100.
        if (x + f.width + kPadding > sheetWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.width + kPadding;
        shelf = std::max(shelf, f.height + kPadding);
        // The sheet is made only as wide as the fullest shelf, which may be less than sheetWidth.
        used = std::max(used, x);
    }
    int sheetHeight = y + shelf;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, used, sheetHeight);
    std::string refused;
    try {
        for (const Frame& f : placed) drawFrame(surface, f.x, f.y, f.width, f.height, f.draw, f.name, refused);
    } catch (...) {
        // The surface is a plain C handle, so it has to be released by hand before the exception
        // goes on.
        cairo_surface_destroy(surface);
        throw;
    }
    // The refusal comes before any write, so files from an earlier run stay untouched.
    if (!refused.empty()) {
        cairo_surface_destroy(surface);
        rt::throwError("atlas " + name + ": frames draw past their rectangles (they would be cut there):" + refused);
    }
    auto bytes = encode(surface, png);
    cairo_surface_destroy(surface);
    writeBytes(dir + "/" + name + ".png", bytes);

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + escapeXml(name) + ".png\">\n";
    for (const Frame& f : placed) {
        xml += "\t<SubTexture name=\"" + escapeXml(f.name) + "\" x=\"" + std::to_string(f.x) + "\" y=\"" +
               std::to_string(f.y) + "\" width=\"" + std::to_string(f.width) + "\" height=\"" +
               std::to_string(f.height) + "\"/>\n";
    }
    for (const auto& [alias, source] : aliases_) {
        // An alias costs no pixels: its entry repeats the rectangle of its source.
        auto it = std::find_if(placed.begin(), placed.end(), [&](const Frame& f) { return f.name == source; });
        if (it == placed.end()) rt::throwError("alias " + alias + " names no frame " + source);
        xml += "\t<SubTexture name=\"" + escapeXml(alias) + "\" x=\"" + std::to_string(it->x) + "\" y=\"" +
               std::to_string(it->y) + "\" width=\"" + std::to_string(it->width) + "\" height=\"" +
               std::to_string(it->height) + "\"/>\n";
    }
    xml += "</TextureAtlas>\n";
    writeText(dir + "/" + name + ".xml", xml);
}

// An empty extent has no real position, so it is skipped on either side; otherwise its edges would
// stretch the union.
void Extent::add(const Extent& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left), top = std::min(top, other.top);
    right = std::max(right, other.right), bottom = std::max(bottom, other.bottom);
}

// The result is in frame coordinates and may be negative or exceed the size. It is empty when no
// pixel is above kInkAlpha.
Extent inkExtent(int width, int height, const DrawFn& draw) {
    const int room = roomAround(width, height);
    cairo_surface_t* own = drawWithRoom(width, height, room, draw, "a measured drawing");
    Extent ink = inkOf(own, room);
    cairo_surface_destroy(own);
    return ink;
}

// Changes the matrix of `cr` for what is drawn next, so `ink` must be measured from that same
// drawing. It only shrinks or moves, never enlarges.
void fitInto(cairo_t* cr, const Extent& ink, int width, int height, int clearance) {
    if (ink.empty()) return;
    const double roomW = width - 2.0 * clearance, roomH = height - 2.0 * clearance;
    const double inkW = ink.right - ink.left, inkH = ink.bottom - ink.top;
    const double scale = std::min({1.0, roomW / inkW, roomH / inkH});
    const double cx = (ink.left + ink.right) / 2.0, cy = (ink.top + ink.bottom) / 2.0;
    // The ink's place once scaled about its middle, then the least move that brings it inside.
    auto shift = [scale](double low, double high, double mid, double from, double to) {
        const double l = mid - (mid - low) * scale, h = mid + (high - mid) * scale;
        return l < from ? from - l : h > to ? to - h : 0.0;
    };
    const double dx = shift(ink.left, ink.right, cx, clearance, width - clearance);
    const double dy = shift(ink.top, ink.bottom, cy, clearance, height - clearance);
    if (scale == 1 && dx == 0 && dy == 0) return;
    // Cairo applies the last call to the points first: the ink's middle goes to the origin, is
    // scaled there, then moves to its shifted place.
    cairo_translate(cr, cx + dx, cy + dy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -cx, -cy);
}

// Cells run row by row with no padding and no XML, so a reader has to know the cell size and the
// number of columns.
void writeGrid(const std::string& path, int cellWidth, int cellHeight, int columns, int count, const FrameFn& draw,
               Png png) {
    if (cellWidth <= 0 || cellHeight <= 0 || columns <= 0 || count <= 0) rt::throwError("grid " + path + " is empty");
    // Rounds up: 10 cells in 4 columns need 13 / 4 = 3 rows. A grid with fewer cells than columns
    // is only as wide as its cells.
    const int rows = (count + columns - 1) / columns;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cellWidth * std::min(columns, count), cellHeight * rows);
    std::string refused;
    try {
        for (int i = 0; i < count; ++i)
            drawFrame(
                surface, (i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight,
                [&draw, i, count](cairo_t* cr) { draw(cr, i, count); }, "cell " + std::to_string(i), refused);
    } catch (...) {
        cairo_surface_destroy(surface);
        throw;
    }
    if (!refused.empty()) {
        cairo_surface_destroy(surface);
        rt::throwError(path + ": cells draw past their rectangles (they would be cut there):" + refused);
    }
    auto bytes = encode(surface, png);
    cairo_surface_destroy(surface);
    writeBytes(path, bytes);
}

// Unlike frames and cells, a single image may draw past its edges; the surface simply cuts it
// there.
void writeImage(const std::string& path, int width, int height, const DrawFn& draw, Png png) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        rt::throwError("drawing " + path + " failed");
    }
    auto bytes = encode(surface, png);
    cairo_surface_destroy(surface);
    writeBytes(path, bytes);
}

// Going through writeBytes makes check mode cover text files too.
void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads 0xRRGGBB: 0xFF8000 gives red 1.0, green 128 / 255 and blue 0. Higher bits are ignored.
void setColor(cairo_t* cr, unsigned rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side, so the corners cannot overlap: 40 x 10 with
    // radius 8 uses 5 and gets round ends.
    double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path cairo would join the previous current point to the first arc with a
    // line. The four arcs are joined by straight sides, and the caller fills or strokes the
    // result.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, unsigned rgb, double alpha) {
    cairo_new_path(cr);
    // On an empty path the first cairo_line_to acts as a move, so the first point needs no special
    // case.
    for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    setColor(cr, rgb, alpha);
    cairo_fill(cr);
}

void fillAndOutline(cairo_t* cr, unsigned fill, unsigned outline, double lineWidth) {
    setColor(cr, fill);
    if (lineWidth <= 0) {
        cairo_fill(cr);
        return;
    }
    // A plain fill would clear the path, which the outline still needs.
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

namespace {

// Drawing and measuring both select the font here, so a measured width holds for the text drawn
// later.
void selectTextFace(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

}  // namespace

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, unsigned fill,
                 unsigned outline, double lineWidth) {
    cairo_save(cr);
    selectTextFace(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_new_path(cr);
    // Centres the ink box, not the pen position: with cx = 50, width 20 and x_bearing 2 the pen
    // starts at 38 and the ink runs from 40 to 60.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (lineWidth > 0) {
        // Outline first and wide, so the fill keeps its full letter shapes.
        setColor(cr, outline);
        // A stroke is centred on the letter's edge and the fill covers its inner half, so doubling
        // the width leaves lineWidth visible outside.
        cairo_set_line_width(cr, lineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Measures the ink alone, without side bearings or any outline.
double textWidth(cairo_t* cr, const std::string& text, double size) {
    cairo_save(cr);
    selectTextFace(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.width;
}

// Only shrinks, taking width as proportional to size: size 40 with width 200 in a room of 150
// gives 30.
double fittedSize(cairo_t* cr, const std::string& text, double size, double room) {
    double width = textWidth(cr, text, size);
    return width > room ? size * room / width : size;
}

}  // namespace art
