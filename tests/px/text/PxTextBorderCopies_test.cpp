// A text's border copies plotted from one render of the field give the very pixels that drawing
// the field once for each copy gives: every border style, whole and fractional sizes, qualities,
// translucent borders, centred and multi-line texts, and texts whose copies fall off the bitmap.
// Uses Debian's DejaVu fonts, which the font registry finds by family name.
#include <gtest/gtest.h>

#include <optional>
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

std::string longText(size_t chars) {
    std::string s;
    while (s.size() < chars) s += "Score 12345 misses 7 rating 98.5% lorem ipsum dolor sit amet ";
    s.resize(chars);
    return s;
}

bool hasColour(const gfx::BitmapData& b, uint32_t rgb) {
    for (int y = 0; y < b.get_height(); ++y)
        for (int x = 0; x < b.get_width(); ++x) {
            const uint32_t p = b.getPixel32(x, y);
            if ((p >> 24) != 0 && (p & 0xFFFFFF) == rgb) return true;
        }
    return false;
}

// A long text with a huge border: its copies stop once their work would pass the bound (the
// first ring always drawn), where every ring of it once made 1,600 copies of a 4,000-character
// text; it still has a border. So too when each copy draws the field (as past the stamp's bound).
TEST_F(PxTextBorderCopiesTest, AHugeBorderOfALongTextIsBoundedInWork) {
    using S = px::PxTextBorderStyle;
    struct Case {
        S style;
        int32_t copiesPerRing;
        bool drawEach;
    } cases[] = {{S::OUTLINE, 8, false}, {S::OUTLINE_FAST, 4, false}, {S::SHADOW, 1, false}, {S::OUTLINE, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.style)) + (c.drawEach ? " each copy drawn" : ""));
        std::optional<DrawEachBorderCopy> drawEach;
        if (c.drawEach) drawEach.emplace();
        auto t = rt::make<px::PxText>(0, 0, 1280, longText(4000), 32);
        t->setFormat(std::string("DejaVu Sans"), 32, int32_t(0xFFFFFFFF), std::string("left"), c.style,
                     int32_t(0xFF000000));
        t->set_borderSize(200);
        t->set_borderQuality(1);
        t->regenGraphic();
        EXPECT_LE(t->borderWork(), px::PxText::kMaxBorderWork);
        EXPECT_GE(t->borderCopies(), c.copiesPerRing);
        EXPECT_LT(t->borderCopies(), 200 * c.copiesPerRing);
        EXPECT_TRUE(hasColour(*t->graphic->bitmap, 0x000000));
        t->destroy();
    }
}

// Copies that plot next to nothing (one dot of a text, most of them past a bitmap far narrower than
// its field) are each priced at kBorderCopyWork at least: tens of thousands of rings stop at the
// bound's count of copies, where copies priced at their own few dots would all be drawn.
TEST_F(PxTextBorderCopiesTest, CheapCopiesArePricedAtTheLeastACopyCosts) {
    auto t = rt::make<px::PxText>(0, 0, 100000, ".", 12);
    t->setFormat(std::string("DejaVu Sans"), 12, int32_t(0xFFFFFFFF), std::string("left"),
                 px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    t->set_borderSize(40000);
    t->set_borderQuality(1);
    t->regenGraphic();
    const int64_t most = int64_t(px::PxText::kMaxBorderWork / px::PxText::kBorderCopyWork);
    EXPECT_LE(t->borderCopies(), most);
    EXPECT_GE(t->borderCopies(), most - 16);
    EXPECT_LE(t->borderWork(), px::PxText::kMaxBorderWork);
    t->destroy();
}

// Ordinary outlined texts (score lines, up to a few pixels of border, and the heaviest ordinary
// texts of a few hundred characters) get every ring they ask for, in the very pixels of each copy
// drawn on its own.
TEST_F(PxTextBorderCopiesTest, OrdinaryBordersKeepEveryRing) {
    using S = px::PxTextBorderStyle;
    const std::string score = "Score: 12345 | Misses: 7 | Rating: 98.5%";
    struct Case {
        std::string text;
        int size;
        double fieldWidth;
        S style;
        double borderSize;
        int32_t copies;
    } cases[] = {
        {score, 20, 0, S::OUTLINE, 1, 8},      {score, 20, 0, S::OUTLINE, 2, 16},
        {score, 16, 0, S::OUTLINE, 3, 24},     {score, 20, 0, S::OUTLINE_FAST, 2, 8},
        {score, 20, 0, S::SHADOW, 2, 2},       {longText(600), 24, 1280, S::OUTLINE, 3, 24},
        {"Week 7", 64, 0, S::OUTLINE, 12, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " " + std::to_string(c.borderSize));
        const BorderLook look{"",     c.text,  "DejaVu Sans",       c.size,       c.fieldWidth,
                              "left", c.style, int32_t(0xFF000000), c.borderSize, 1};
        auto t = rt::make<px::PxText>(0, 0, c.fieldWidth, c.text, c.size);
        t->setFormat(std::string("DejaVu Sans"), c.size, int32_t(0xFFFFFFFF), std::string("left"), c.style,
                     int32_t(0xFF000000));
        t->set_borderSize(c.borderSize);
        t->regenGraphic();
        EXPECT_EQ(t->borderCopies(), c.copies);
        t->destroy();
        std::vector<uint32_t> eachCopy;
        {
            DrawEachBorderCopy reference;
            eachCopy = drawnWithBorder(look);
        }
        EXPECT_EQ(drawnWithBorder(look), eachCopy);
    }
}

// A small stamp (a HUD text's) is kept from one render to the next; one past kKeptStampDots (a
// long text's) is let go after each render, however many dots a stamp may hold while it is used.
TEST_F(PxTextBorderCopiesTest, OnlyASmallStampIsKeptBetweenRenders) {
    struct Case {
        std::string text;
        int size;
        double fieldWidth;
        bool kept;
    } cases[] = {
        {"Score: 12345 | Misses: 7", 20, 0, true},
        {longText(1500), 32, 1280, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        auto t = rt::make<px::PxText>(0, 0, c.fieldWidth, c.text, c.size);
        t->setFormat(std::string("DejaVu Sans"), c.size, int32_t(0xFFFFFFFF), std::string("left"),
                     px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->set_borderSize(2);
        // The stamp the border uses: whole, and on the side of the kept bound the case is about.
        text::TextField::Stamp probe;
        t->textField->stamp(probe, 0, 0);
        ASSERT_TRUE(probe.whole);
        ASSERT_EQ(probe.dots.size() <= size_t(1) << 16, c.kept) << probe.dots.size();
        t->regenGraphic();
        EXPECT_EQ(t->borderCopies(), 16);
        if (c.kept) {
            EXPECT_GE(t->keptStampDots(), probe.dots.size());
        } else {
            EXPECT_EQ(t->keptStampDots(), 0u);
        }
        t->destroy();
    }
}

}  // namespace
