// Writes the sheet of the texture-atlas test export, tests/fixtures/animateatlas/character/spritemap.png:
// a 32 x 16 sheet whose regions (named in the export's spritemap.json beside it) are solid colours
// and whose unused pixels are grey, so a region cut at the wrong place shows grey in a test.
//   red     (0, 0, 8, 8)
//   green   (8, 0, 8, 4)
//   blue    (16, 0, 4, 8), stored turned: its first four rows blue, its last four yellow
//
// Usage: make_atlas_fixture <repository root>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "runtime/Files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_atlas_fixture <repository root>\n");
        return 2;
    }
    try {
        gfx::BitmapData sheet(32, 16, true, 0xFF808080);
        sheet.fillRect(gfx::Rectangle(0, 0, 8, 8), 0xFFFF0000);
        sheet.fillRect(gfx::Rectangle(8, 0, 8, 4), 0xFF00FF00);
        sheet.fillRect(gfx::Rectangle(16, 0, 4, 4), 0xFF0000FF);
        sheet.fillRect(gfx::Rectangle(16, 4, 4, 4), 0xFFFFFF00);
        std::string path = std::string(argv[1]) + "/tests/fixtures/animateatlas/character/spritemap.png";
        auto png = sheet.encodePNG();
        rt::Files::writeBytes(path, png);
        std::printf("%s: %zu bytes\n", path.c_str(), png.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_atlas_fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
