// Art for the game's default asset tree, drawn with Cairo: sprite atlases (a packed PNG sheet plus the
// sprite-atlas XML the game's frame loader reads) and single images. Every generator of game art builds
// on this, so sheets are packed and written the same way and the output is the same on every run.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace art {

// Draws one picture into a cleared w x h surface (origin top-left, units are pixels).
using DrawFn = std::function<void(cairo_t* cr)>;
// Draws frame `index` of `count` of an animation.
using FrameFn = std::function<void(cairo_t* cr, int index, int count)>;

// How PNG files are compressed: Fast through the engine's bitmap encoder, Small through libpng
// (adaptive row filters and zlib), several times smaller for large flat-coloured pictures. Both
// hold the same pixels and give the same bytes on every run.
enum class Png { Fast, Small };

class Atlas {
public:
    // One frame under its full name as the sheet lists it (e.g. "arrowLEFT").
    void add(const std::string& name, int width, int height, DrawFn draw);
    // `count` frames named prefix0000, prefix0001, ... (the numbering the animation loader sorts by).
    void addAnimation(const std::string& prefix, int count, int width, int height, FrameFn draw);
    // A frame listed under `name` that shows the same pixels as the frame `source` (added before or
    // after); animations that repeat a pose then cost no sheet space.
    void addAlias(const std::string& name, const std::string& source);

    // Packs and draws every frame; writes <dir>/<name>.png and <dir>/<name>.xml. Directories are created.
    // A frame that draws past its rectangle is refused (the error names it and says by how much), so
    // nothing is cut at a frame's edge unseen; a frame meant to be cut there clips itself.
    void write(const std::string& dir, const std::string& name, Png png = Png::Fast) const;

    size_t frameCount() const { return frames_.size(); }

private:
    struct Frame {
        std::string name;
        int width = 0;
        int height = 0;
        DrawFn draw;
        int x = 0;
        int y = 0;
    };
    std::vector<Frame> frames_;
    std::vector<std::pair<std::string, std::string>> aliases_;  // name, source
};

// Where a drawing put its ink (alpha above a small threshold), in pixels of its frame: columns
// [left, right) and rows [top, bottom). It may lie past the frame's edges.
struct Extent {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    // Grows to cover `other` too.
    void add(const Extent& other);
};

// The extent of what `draw` inks when drawn into a width x height frame, looked for up to half
// the frame's size (and 8 pixels more) past each edge.
Extent inkExtent(int width, int height, const DrawFn& draw);

// Moves the drawing, as little as it can, so that ink covering `ink` lies inside a width x height
// frame with `clearance` pixels free on every side; scales it down about its middle only when it
// is larger than that room. Does nothing to a drawing that already fits.
void fitInto(cairo_t* cr, const Extent& ink, int width, int height, int clearance);

// Draws `count` cells of cellWidth x cellHeight, `columns` to a row (cell i at column i % columns,
// row i / columns), each as an atlas draws a frame (a cell that draws past its rectangle is
// refused), and writes them as one PNG at `path`: the sheets the game cuts into a grid by size.
void writeGrid(const std::string& path, int cellWidth, int cellHeight, int columns, int count, const FrameFn& draw,
               Png png = Png::Fast);

// Draws a single image and writes it as PNG at `path` (directories are created).
void writeImage(const std::string& path, int width, int height, const DrawFn& draw, Png png = Png::Fast);
// Writes a text file at `path` (directories are created); prints what was written.
void writeText(const std::string& path, const std::string& text);

// Check mode: nothing is written; each file that would be written is compared with the one on disk
// and the paths that differ (or are missing) are collected. Generators use it for "--check".
void setCheckOnly(bool on);
const std::vector<std::string>& differingFiles();

// A generator's main: reads "<repository root> [--check]", runs `generate` with the root, reports
// errors and (in check mode) the differing files. Returns the process exit code.
int runGenerator(int argc, char** argv, const char* name, const std::function<void(const std::string& root)>& generate);

// ---- drawing helpers shared by the generators

// Sets the source colour from 0xRRGGBB and an alpha.
void setColor(cairo_t* cr, unsigned rgb, double alpha = 1.0);
// Adds a rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the current path with `fill`, then strokes it with `outline` at `lineWidth` (0 = no outline).
void fillAndOutline(cairo_t* cr, unsigned fill, unsigned outline, double lineWidth);
// Fills the closed polygon through `points` with `rgb` at `alpha`.
void fillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, unsigned rgb,
                 double alpha = 1.0);
// Draws `text` centred on (cx, cy) in a bold sans face (Debian's DejaVu through fontconfig) at `size`
// pixels, filled with `fill` and outlined with `outline` at `lineWidth` (0 = no outline).
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, unsigned fill,
                 unsigned outline = 0, double lineWidth = 0);
// The width `centredText` gives `text` at `size`.
double textWidth(cairo_t* cr, const std::string& text, double size);
// `size`, or smaller so that `text` is at most `room` wide.
double fittedSize(cairo_t* cr, const std::string& text, double size, double room);

}  // namespace art
