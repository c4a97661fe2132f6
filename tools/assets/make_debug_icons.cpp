// Draws the debugger's icon pictures into assets/embedded/classes/ (compiled into the program), one
// PNG per icon class, named after its resource key: small pixel pictures, white on transparent
// unless a letter below says otherwise.
//
// Usage: make_debug_icons <repository root> [--check]
#include <cairo.h>

#include <string>
#include <vector>

#include "tools/assets/art/Atlas.h"

namespace {

// One row a line; '.' transparent, '#' white, 'l' light grey, 'w'/'k' white/black at alpha 166,
// and the emblem's colours: 'g' green, 'y' yellow, 'r' red, 'b' blue, 'c' cyan.
struct Icon {
    // Becomes the file name stem as it stands, so it must be unique: two entries with the same key
    // would be written to the same path.
    const char* key;
    // Rows run top to bottom and must number at least one, because the first row also sets the
    // picture's width. Keep the rows of one icon equally long: a shorter row leaves its right end
    // transparent, and the end of a longer one falls outside the picture.
    std::vector<const char*> rows;
};

// Paints one picture cell as a unit square at column x, row y, in the colour its letter stands
// for.
void pixel(cairo_t* cr, char c, int x, int y) {
    // Starting from opaque white lets each case set only what differs: '#' changes nothing and 'w'
    // only the alpha.
    double r = 1, g = 1, b = 1, a = 1;
    switch (c) {
        case '.':
            // Leaves before any drawing, so the cell keeps what the surface already holds.
            return;
        case '#':
            break;
        case 'l':
            r = g = b = 0.8;
            break;
        case 'w':
            a = 166.0 / 255;
            // Written over 255 so that the 8-bit alpha comes out as 166, about 65 percent.
            break;
        case 'k':
            // The colour has to be cleared as well; the alpha alone would give the same
            // translucent white as 'w'.
            r = g = b = 0;
            a = 166.0 / 255;
            break;
        case 'g':
            r = 0.2;
            g = 0.8;
            b = 0.2;
            break;
        case 'y':
            r = 1;
            g = 0.85;
            b = 0.1;
            break;
        case 'r':
            r = 0.9;
            g = 0.15;
            b = 0.15;
            break;
        case 'b':
            r = 0.15;
            g = 0.35;
            b = 0.95;
            break;
        case 'c':
            r = 0.1;
            g = 0.85;
            b = 0.9;
            break;
        // An unknown letter is not rejected: it keeps the starting values and shows as opaque
        // white, just like '#'.
        default:
            break;
    }
    // Cairo expects colour that is not yet multiplied by alpha and does that itself, so 'w' passes
    // 1, 1, 1 with its alpha.
    cairo_set_source_rgba(cr, r, g, b, a);
    // Whole-number corners make the square cover one pixel exactly, so antialiasing does not blur
    // it into its neighbours.
    cairo_rectangle(cr, x, y, 1, 1);
    // Filling also clears the path. If the path were kept, the next call would repaint this square
    // in its own colour.
    cairo_fill(cr);
}

// An 11 x 11 plus sign centred on column 5, row 5. Two entries of ICONS copy it, so a change here
// alters both pictures. It must stay above ICONS, since globals in one file are initialised in the
// order they are defined.
const std::vector<const char*> CROSS = {
    ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....", "###########",
    ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....",
};

// Adding an entry is enough to get another PNG. Sizes may differ between icons, as each is
// measured from its own rows: the close button is 8 x 8, the window handle 10 x 10.
const std::vector<Icon> ICONS = {
    {"px_system_debug__PxDebugger_GraphicPx",
     {"yyyy....rrrr", "yyyyy..rrrrr", "yyyy.gg.rrrr", "yyy.gggg.rrr", "...gggggg...", "..gggggggg..", "..gggggggg..",
      "...gggggg...", "bbb.gggg.ccc", "bbbb.gg.cccc", "bbbbb..ccccc", "bbbb....cccc"}},
    {"px_system_debug__PxDebugger_GraphicDrawDebug",
     {"...########", "..#.....##.", ".#.....#.#.", "########..#", "#......#..#", "#......#..#", "#......#..#",
      "#......#.#.", "#......###.", "#......##..", "########..."}},
    {"px_system_debug_GraphicLog",
     {"...........", "###########", "...........", "###########", "...........", "###########", "...........",
      "###########", "...........", "###########", "..........."}},
    {"px_system_debug_GraphicStats",
     {"........###", "........###", "........###", "....###.###", "....###.###", "....###.###", "###.###.###",
      "###.###.###", "###.###.###", "###.###.###", "###.###.###"}},
    {"px_system_debug_GraphicWatch",
     {"..####.....", ".#....#....", "#......#...", "#......#...", "#......#...", "#......#...", ".#....#....",
      "..####.#...", "........#..", ".........#.", "..........#"}},
    {"px_system_debug_GraphicBitmapLog",
     {"..........#", ".........##", "........##.", ".......##..", "......##...", ".....##....", "..###.#....",
      ".#####.....", "######.....", "#####......", "###........"}},
    {"px_system_debug_GraphicConsole",
     {"...........", "##.........", ".##........", "..##.......", "...##......", "....##.....", "...##......",
      "..##.......", ".##........", "##.........", "..........."}},
    {"px_system_debug_GraphicArrowLeft",
     {".........#.", ".......###.", ".....#####.", "...#######.", ".#########.", "##########.", ".#########.",
      "...#######.", ".....#####.", ".......###.", ".........#."}},
    {"px_system_debug_GraphicArrowRight",
     {".#.........", ".###.......", ".#####.....", ".#######...", ".#########.", ".##########", ".#########.",
      ".#######...", ".#####.....", ".###.......", ".#........."}},
    {"px_system_debug_GraphicCloseButton",
     {"##....##", ".##..##.", "..####..", "...##...", "...##...", "..####..", ".##..##.", "##....##"}},
    {"px_system_debug_GraphicInteractive",
     {".........##", "........###", ".......###.", "......###..", ".....###...", "....###....", "...###.....",
      "..###......", ".###.......", ".##........", "#.........."}},
    {"px_system_debug__Window_GraphicWindowHandle",
     {".........w", "........wk", ".......wkw", "......wkwk", ".....wkwkw", "....wkwkwk", "...wkwkwkw", "..wkwkwkwk",
      ".wkwkwkwkw", "wkwkwkwkwk"}},
    {"px_system_debug_stats__Stats_GraphicMinimizeButton",
     {"#........#", ".#......#.", "..##..##..", "..##..##..", "..........", "..........", "..##..##..", "..##..##..",
      ".#......#.", "#........#"}},
    {"px_system_debug_stats__Stats_GraphicMaximizeButton",
     {"###....###", "##......##", "#.#....#.#", "...#..#...", "..........", "..........", "...#..#...", "#.#....#.#",
      "##......##", "###....###"}},
    {"px_system_debug_interaction_tools_GraphicCursorCross", CROSS},
    {"px_system_debug_interaction_tools__Mover_GraphicMoverTool",
     {".....#.....", "....###....", "...#.#.#...", ".....#.....", ".#...#...#.", "###########", ".#...#...#.",
      ".....#.....", "...#.#.#...", "....###....", ".....#....."}},
    {"px_system_debug_interaction_tools__Eraser_GraphicEraserTool",
     {"......l....", ".....lll...", "....lllll..", "...lllllll.", "..lllllllll", ".l.lllllll.", "l...lllll..",
      ".l...lll...", "..l...l....", "...l.l.....", "....l......"}},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformTool",
     {"###.....###", "#########.#", "###.....###", ".#.......#.", ".#.......#.", ".#.......#.", ".#.......#.",
      ".#.......#.", "###.....###", "#.#######.#", "###.....###"}},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault", CROSS},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleX",
     {"..........", "..........", "..#....#..", ".##....##.", "##########", "##########", ".##....##.", "..#....#..",
      "..........", ".........."}},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleY",
     {"....##....", "...####...", "..######..", "....##....", "....##....", "....##....", "....##....", "..######..",
      "...####...", "....##...."}},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY",
     {"#####.....", "###.......", "###.......", "#..#......", "#...#.....", ".....#...#", "......#..#", ".......###",
      ".......###", ".....#####"}},
    {"px_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate",
     {"...####...", "..#....#.#", ".#......##", "#.....####", "#.........", "#.........", "#........#", ".#......#.",
      "..#....#..", "...####..."}},
};

}  // namespace

// The callback only draws and writes; the exit status is whatever runGenerator returns.
int main(int argc, char** argv) {
    return art::runGenerator(argc, argv, "make_debug_icons", [](const std::string& root) {
        for (const Icon& icon : ICONS) {
            const int height = int(icon.rows.size());
            // Only the first row is measured: "##....##" gives a width of 8.
            const int width = int(std::string(icon.rows[0]).size());
            // The root needs no trailing slash, as the joined part begins with one. The key
            // px_system_debug_GraphicLog ends up in
            // assets/embedded/classes/px_system_debug_GraphicLog.png below it.
            art::writeImage(root + "/assets/embedded/classes/" + icon.key + ".png", width, height,
                            [&icon](cairo_t* cr) {
                                // The inner loop ends at the row's terminating zero, not at the
                                // width. For "##....##" it calls pixel for x = 0 to 7, of which
                                // the four dots return at once and four squares are filled.
                                for (size_t y = 0; y < icon.rows.size(); ++y)
                                    for (size_t x = 0; icon.rows[y][x]; ++x) pixel(cr, icon.rows[y][x], int(x), int(y));
                            });
        }
    });
}
