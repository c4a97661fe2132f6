// Finding fonts by family name, file name and asset id, with Debian fonts as stand-ins.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/Font.h"
#include "platform/text/FontFace.h"

using namespace text;
namespace fs = std::filesystem;

TEST(FontRegistry, GameFontNamesFindStandIns) {
    struct Case {
        const char* name;
        bool bold;
        const char* family;
        bool faceBold;
    } cases[] = {
        {"VCR OSD Mono", false, "DejaVu Sans Mono", false},
        {"vcr.ttf", false, "DejaVu Sans Mono", false},
        {"assets/fonts/vcr.ttf", false, "DejaVu Sans Mono", false},
        {"Nokia Cellphone FC Small", false, "DejaVu Sans", false},
        {"Monsterrat", false, "DejaVu Sans", false},
        {"Pixel Arial 11 Bold", false, "Liberation Sans", true},
        {"pixel.otf", false, "Liberation Sans", true},
        {"Not A Font We Have", false, "DejaVu Sans", false},
        {"DejaVu Sans", true, "DejaVu Sans", true},
        {"", false, "DejaVu Sans", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = FontRegistry::find(c.name, c.bold, false);
        ASSERT_NE(m.face, nullptr);
        EXPECT_EQ(m.face->family(), c.family);
        EXPECT_EQ(m.face->isBold(), c.faceBold);
        EXPECT_FALSE(m.synthBold);
    }
}

TEST(FontRegistry, FindsFilesInSearchFoldersButNotOutside) {
    fs::path dir = fs::path(testing::TempDir()) / "fontsearch";
    fs::create_directories(dir / "fonts");
    auto serif = FontRegistry::find("DejaVu Serif", false, false);
    ASSERT_TRUE(serif.face);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", dir / "fonts" / "mine.ttf",
                  fs::copy_options::overwrite_existing);
    FontRegistry::addSearchDir((dir / "fonts").string());
    EXPECT_FALSE(FontRegistry::isRegistered("mine.ttf"));
    auto m = FontRegistry::find("mine.ttf", false, false);
    ASSERT_TRUE(m.face);
    EXPECT_EQ(m.face->family(), "DejaVu Serif");
    EXPECT_TRUE(FontRegistry::isRegistered("mine.ttf"));
    // A name that climbs out of the search folder is not opened.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir / "outside.ttf",
                  fs::copy_options::overwrite_existing);
    auto out = FontRegistry::find("../outside.ttf", false, false);
    EXPECT_FALSE(FontRegistry::isRegistered("outside.ttf"));
    EXPECT_EQ(out.face->family(), "DejaVu Sans");
    fs::remove_all(dir);
}

TEST(FontRegistry, MissingStylesAreDrawnAndRegisteredFontsReportTheirFamily) {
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
