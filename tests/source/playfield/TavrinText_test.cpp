// The game-font text: its defaults, the outline switch and the mod's copy of the font.
#include "source/play/TavrinText.h"

#include <gtest/gtest.h>

#include "Playfield_support.h"
#include "source/data/Paths.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class TavrinTextTest : public PlayfieldTest {};

TEST_F(TavrinTextTest, WhiteOutlinedTextInTheGameFont) {
    // Size and outline are left out here, so the checks that follow cover the defaults.
    auto text = rt::make<TavrinText>(0, 0, 0, std::string("Hello"));
    EXPECT_EQ(text->x, 0);
    EXPECT_EQ(text->get_size(), 16);
    EXPECT_EQ(text->borderStyle, px::PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(text->get_borderSize(), 1);
    // The cast allows a comparison with an unsigned literal. Opaque black has its top bit set and
    // would be negative as a signed 32-bit number.
    EXPECT_EQ(uint32_t(text->get_borderColor()), 0xFF000000u);
    EXPECT_EQ(Paths::font(TavrinText::FONT_FILE), "assets/fonts/vcr.ttf");

    auto plain = rt::make<TavrinText>(5, 6, 100, std::string("Hi"), 24, false);
    EXPECT_EQ(plain->get_size(), 24);
    EXPECT_EQ(plain->borderStyle, px::PxTextBorderStyle::NONE);

    // The mod directory is static, so it is emptied again below. Otherwise later lookups would
    // still go to this mod.
    Paths::currentModDirectory = "fontmod";
    EXPECT_EQ(Paths::font(TavrinText::FONT_FILE), "mods/fontmod/fonts/vcr.ttf");
    Paths::currentModDirectory = "";
}

}  // namespace
}  // namespace game
