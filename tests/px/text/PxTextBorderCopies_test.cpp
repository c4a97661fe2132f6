// A text's border copies plotted from one render of the field give the very pixels that drawing
// the field once for each copy gives: every border style, whole and fractional sizes, qualities,
// translucent borders, centred and multi-line texts, and texts whose copies fall off the bitmap.
// Uses Debian's DejaVu fonts, which the font registry finds by family name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../FreshBitmapCache.h"
#include "platform/gfx/BitmapData.h"
#include "platform/text/TextField.h"
#include "px/PxG.h"
#include "px/text/PxText.h"

namespace {

struct DrawEachBorderCopy {
    DrawEachBorderCopy() { px::PxText::copiesFromOneRender = false; }
    ~DrawEachBorderCopy() { px::PxText::copiesFromOneRender = true; }
};

class PxTextBorderCopiesTest : public ::testing::Test {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
    }
    void TearDown() override { px::PxG::renderTile = false; }
};

struct BorderLook {
    const char* name;
    std::string text;
    const char* font;
    int size;
    double fieldWidth;
    const char* align;
    px::PxTextBorderStyle style;
    int32_t color;
    double borderSize, quality;
};

std::vector<uint32_t> drawnWithBorder(const BorderLook& c) {
    auto t = rt::make<px::PxText>(0, 0, c.fieldWidth, c.text, c.size);
    t->setFormat(std::string(c.font), c.size, int32_t(0xFFFFFFFF), std::string(c.align), c.style, c.color);
    t->set_borderSize(c.borderSize);
    t->set_borderQuality(c.quality);
    t->regenGraphic();
    const gfx::BitmapData& b = *t->graphic->bitmap;
    std::vector<uint32_t> out{uint32_t(b.get_width()), uint32_t(b.get_height())};
    for (int y = 0; y < b.get_height(); ++y)
        for (int x = 0; x < b.get_width(); ++x) out.push_back(b.getPixel32(x, y));
    t->destroy();
    return out;
}

TEST_F(PxTextBorderCopiesTest, CopiesFromOneRenderMatchEachCopyDrawnOnItsOwn) {
    using S = px::PxTextBorderStyle;
    const std::string score = "Score: 12345 | Misses: 7 | Rating: 98.5%";
    const BorderLook cases[] = {
        {"outline 1", score, "DejaVu Sans", 20, 0, "left", S::OUTLINE, int32_t(0xFF000000), 1, 1},
        {"outline 2, centred in a wide field", score, "DejaVu Sans", 16, 500, "center", S::OUTLINE, int32_t(0xFF000000),
         2, 1},
        {"outline 1.25 (between pixels)", score, "DejaVu Sans", 20, 0, "left", S::OUTLINE, int32_t(0xFF000000), 1.25,
         1},
        {"outline 3 at quality 0.5", "Wg\nqy", "DejaVu Sans Mono", 32, 0, "right", S::OUTLINE, int32_t(0xFF102030), 3,
         0.5},
        {"fast outline 2", score, "DejaVu Sans", 18, 0, "left", S::OUTLINE_FAST, int32_t(0xFFFF0000), 2, 1},
        {"fast outline 1.5", "ÅÄÖ åäö", "DejaVu Serif", 24, 0, "left", S::OUTLINE_FAST, int32_t(0xFF00FF00), 1.5, 1},
        {"shadow 4 rings", "Shadowed", "DejaVu Sans", 24, 0, "left", S::SHADOW, int32_t(0xFF000000), 4, 1},
        {"shadow 2.5", "Shadowed", "DejaVu Sans", 24, 0, "left", S::SHADOW, int32_t(0xFF000000), 2.5, 1},
        {"translucent outline 2", score, "DejaVu Sans", 20, 0, "left", S::OUTLINE, int32_t(0x80FF0000), 2, 1},
        {"a border wider than the text", "i", "DejaVu Sans", 12, 0, "left", S::OUTLINE, int32_t(0xFF000000), 40, 0.1},
        {"the text's own colour as the border", "same", "DejaVu Sans", 20, 0, "left", S::OUTLINE, int32_t(0xFFFFFFFF),
         1, 1},
    };
    for (const BorderLook& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> fromOneRender = drawnWithBorder(c);
        std::vector<uint32_t> eachCopy;
        {
            DrawEachBorderCopy reference;
            eachCopy = drawnWithBorder(c);
        }
        ASSERT_EQ(fromOneRender.size(), eachCopy.size());
        ASSERT_GT(fromOneRender.size(), 2u);
        size_t differ = 0, firstDiffer = 0;
        for (size_t i = 0; i < eachCopy.size(); ++i) {
            if (fromOneRender[i] == eachCopy[i]) continue;
            if (differ++ == 0) firstDiffer = i;
        }
        EXPECT_EQ(differ, 0u) << "first at pixel " << (firstDiffer >= 2 ? firstDiffer - 2 : firstDiffer);
        // The border is there at all: some pixel has its colour.
        bool bordered = false;
        for (size_t i = 2; i < eachCopy.size(); ++i)
            bordered |= (eachCopy[i] & 0xFFFFFF) == (uint32_t(c.color) & 0xFFFFFF) && (eachCopy[i] >> 24) != 0;
        EXPECT_TRUE(bordered);
    }
}

// A stamp holds at most the dots it is allowed: past them it keeps none and says it is not whole,
// and the border's copies are then drawn one by one.
TEST_F(PxTextBorderCopiesTest, AStampPastItsBoundKeepsNothing) {
    auto t = rt::make<px::PxText>(0, 0, 0, "Score: 12345", 20);
    text::TextField::Stamp stamp;
    t->textField->stamp(stamp, 1, 1);
    EXPECT_TRUE(stamp.whole);
    const size_t dots = stamp.dots.size();
    ASSERT_GT(dots, 10u);
    t->textField->stamp(stamp, 1, 1, dots);
    EXPECT_TRUE(stamp.whole);
    EXPECT_EQ(stamp.dots.size(), dots);
    t->textField->stamp(stamp, 1, 1, dots - 1);
    EXPECT_FALSE(stamp.whole);
    EXPECT_TRUE(stamp.dots.empty());
    EXPECT_EQ(stamp.dots.capacity(), 0u);
    t->destroy();
}

}  // namespace
