// Finding fonts by family name, file name and asset id, with Debian fonts as stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/Font.h"
#include "platform/text/FontFace.h"

using namespace text;
namespace fs = std::filesystem;

namespace {
// The fonts and search folders a test adds stay registered for the rest of the process: the test
// forgets them when it ends.
struct ForgetFontsAfter {
    ~ForgetFontsAfter() { FontRegistry::reset(); }
};
}  // namespace

// The game's names find faces that look like them: a pixel face for the pixel fonts (the bold one
// thickened, the face having no bold), a terminal face for the video display's monospaced font.
TEST(FontRegistry, GameFontNamesFindStandIns) {
    struct Case {
        const char* name;
        bool bold;
        const char* family;
        bool faceBold;
        bool synthBold;
    } cases[] = {
        {"VCR OSD Mono", false, "Terminus (TTF)", false, false},
        {"vcr.ttf", false, "Terminus (TTF)", false, false},
        {"assets/fonts/vcr.ttf", false, "Terminus (TTF)", false, false},
        {"Nokia Cellphone FC Small", false, "DotGothic16", false, false},
        {"Monsterrat", false, "DejaVu Sans", false, false},
        {"Pixel Arial 11 Bold", false, "DotGothic16", false, true},
        {"pixel.otf", false, "DotGothic16", false, true},
        {"Not A Font We Have", false, "DejaVu Sans", false, false},
        {"DejaVu Sans", true, "DejaVu Sans", true, false},
        {"", false, "DejaVu Sans", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = FontRegistry::find(c.name, c.bold, false);
        ASSERT_NE(m.face, nullptr);
        EXPECT_EQ(m.face->family(), c.family);
        EXPECT_EQ(m.face->isBold(), c.faceBold);
        EXPECT_EQ(m.synthBold, c.synthBold);
    }
}

TEST(FontRegistry, FindsFilesInSearchFoldersButNotOutside) {
    ForgetFontsAfter forget;
    fs::path dir = fs::path(testing::TempDir()) / "fontsearch";
    fs::create_directories(dir / "fonts");
    auto serif = FontRegistry::find("DejaVu Serif", false, false);
    ASSERT_TRUE(serif.face);
    // The registry keeps what it found for the whole process: each run finds a name of its own.
    static int run = 0;
    const std::string mine = "mine" + std::to_string(run++) + ".ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", dir / "fonts" / mine,
                  fs::copy_options::overwrite_existing);
    FontRegistry::addSearchDir((dir / "fonts").string());
    EXPECT_FALSE(FontRegistry::isRegistered(mine));
    auto m = FontRegistry::find(mine, false, false);
    ASSERT_TRUE(m.face);
    EXPECT_EQ(m.face->family(), "DejaVu Serif");
    EXPECT_TRUE(FontRegistry::isRegistered(mine));
    // A name that climbs out of the search folder is not opened.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir / "outside.ttf",
                  fs::copy_options::overwrite_existing);
    auto out = FontRegistry::find("../outside.ttf", false, false);
    EXPECT_FALSE(FontRegistry::isRegistered("outside.ttf"));
    EXPECT_EQ(out.face->family(), "DejaVu Sans");
    fs::remove_all(dir);
}

TEST(FontRegistry, MissingStylesAreDrawnAndRegisteredFontsReportTheirFamily) {
    ForgetFontsAfter forget;
    auto f = Font::fromFile("/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
                            "assets/fonts/narrow.ttf");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fontName, "Liberation Sans Narrow");
    EXPECT_EQ(FontRegistry::familyOf("assets/fonts/narrow.ttf"), "Liberation Sans Narrow");
    auto m = FontRegistry::find("Liberation Sans Narrow", true, true);
    ASSERT_TRUE(m.face);
    EXPECT_TRUE(m.synthBold);
    EXPECT_TRUE(m.synthItalic);
    EXPECT_FALSE(Font::fromBytes(std::make_shared<const Bytes>(Bytes{1, 2, 3}), "junk.ttf"));
}
