// Sprite-font text: the letter each character becomes, rows and line breaks, spaces and word wrap,
// bold and plain, alignment, scaling, menu-item motion and rewriting. The fixture atlas has known
// frame sizes: bold 40 x 50, lowercase 30 x 40, uppercase 36 x 60, plain digits 30 x 60, plain
// symbols 20 x 40, bold symbols 20 x 30; "# normal" and "$ bold" are missing.
#include "source/menus/Alphabet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "runtime/Path.h"
#include "source/MenuTree_support.h"
#include "source/menus/AttachedText.h"
#include "source/menus/TypedAlphabet.h"

namespace game {
namespace {

using testing::MenuTreeTest;

class AlphabetTest : public MenuTreeTest {
protected:
    static std::vector<double> xs(const Alphabet& text) {
        std::vector<double> out;
        for (auto& l : text.letters) out.push_back(l->x);
        return out;
    }
    static std::string anim(const AlphaCharacter& c) {
        return c.animation->get_curAnim() ? c.animation->get_name().value_or("") : "";
    }
};

TEST_F(AlphabetTest, EachCharacterPlaysItsLetterWithItsOffset) {
    struct Case {
        const char* character;
        bool bold;
        const char* animation;
        double offsetX, offsetY;
    };
    const Case cases[] = {
        {"a", false, "a lowercase", 0, 0},
        {"B", false, "b uppercase", 0, 0},
        {"B", true, "b bold", 0, 0},
        {"7", false, "7 normal", 0, 0},
        {"?", false, "question normal", 0, 0},
        {"?", true, "question bold", 0, 4},
        {",", false, "comma normal", 0, -6},
        {"+", false, "+ normal", 0, 7},
        {"+", true, "+ bold", 0, -12},
        {".", true, "period bold", 0, -44},
        {".", false, "period normal", 0, 0},
        {"\"", false, "quote normal", 0, 32},
        {"\"", true, "quote bold", 0, 0},
        {"\xE2\x9D\x9D", true, "start quote bold", 0, -5},
        {"_", false, "_ normal", 0, 0},
        {"#", false, "question normal", 0, 0},         // no "# normal" frames: the question mark
        {"$", true, "question bold", 0, 0},            // no "$ bold" frames
        {"\xC3\xA9", false, "question normal", 0, 0},  // not in the table: the entry of "?"
    };
    auto owner = rt::make<Alphabet>(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.character) + (c.bold ? " bold" : ""));
        auto letter = rt::make<AlphaCharacter>(0, 0, c.character, c.bold, owner);
        EXPECT_EQ(anim(*letter), c.animation);
        EXPECT_EQ(letter->letterOffset, (std::vector<double>{c.offsetX, c.offsetY}));
        EXPECT_TRUE(letter->animation->get_curAnim()->looped);
        EXPECT_EQ(letter->animation->get_curAnim()->frameRate, 24);
    }
    EXPECT_TRUE(AlphaCharacter::isTypeAlphabet("Zed"));
    EXPECT_FALSE(AlphaCharacter::isTypeAlphabet(""));
    EXPECT_FALSE(AlphaCharacter::isTypeAlphabet("7a"));
    EXPECT_EQ(AlphaCharacter::allLetters().size(), 66u);
}

TEST_F(AlphabetTest, PlainLettersSitOnALineBoldOnesDoNot) {
    auto owner = rt::make<Alphabet>(0, 0);
    // Lowercase frames are 40 high, uppercase 60: both bottoms end 110 below y.
    EXPECT_EQ(rt::make<AlphaCharacter>(0, 0, "a", false, owner)->offset->y, -70);
    EXPECT_EQ(rt::make<AlphaCharacter>(0, 0, "A", false, owner)->offset->y, -50);
    EXPECT_EQ(rt::make<AlphaCharacter>(0, 0, "a", true, owner)->offset->y, 0);

    // A new atlas keeps the letter's animation and takes the parent's scale.
    auto letter = rt::make<AlphaCharacter>(0, 0, "a", false, owner);
    letter->alignOffset = 5;
    owner->scaleX = 2;
    letter->set_image("alphabet");
    EXPECT_EQ(anim(*letter), "a lowercase");
    EXPECT_EQ(letter->scale->x, 2);
    EXPECT_EQ(letter->get_width(), 60);
    EXPECT_EQ(letter->alignOffset, 0);

    // An atlas that is not there leaves the letter without frames, not broken.
    letter->set_image("no such atlas");
    EXPECT_EQ(letter->animation->get_curAnim(), nullptr);
    letter->update(0.1);
}

TEST_F(AlphabetTest, RowsAndLineBreaks) {
    struct Case {
        const char* text;
        size_t letters;
        int32_t rows;
    };
    const Case cases[] = {
        {"", 0, 0},   {"a", 1, 1},     {"a\n", 1, 2}, {"\na", 1, 2},
        {"\n", 0, 1}, {"a\\nb", 2, 2}, {"   ", 0, 0}, {"\xC3\xA9", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = rt::make<Alphabet>(0, 0, c.text);
        EXPECT_EQ(text->letters.size(), c.letters);
        EXPECT_EQ(text->rows, c.rows);
    }
    auto escaped = rt::make<Alphabet>(0, 0, "a\\nb");
    EXPECT_EQ(escaped->text, "a\nb");
    EXPECT_EQ(escaped->letters[1]->row, 1);
    EXPECT_EQ(escaped->letters[1]->y, 85);
}

TEST_F(AlphabetTest, SpacesAdvanceAndCarryOver) {
    struct Case {
        const char* text;
        bool bold;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"ab", false, {0, 32}},   // 30 wide plus a gap of 2
        {"a b", false, {0, 60}},  // one space: 28
        {"a  b", false, {0, 88}},
        {"ab  ", false, {0, 32}},     // trailing spaces move nothing
        {"a \nb", false, {0, 28}},    // the pending space carries over the line feed
        {"ab", true, {0, 40}},        // bold: no gap
        {"a_b", true, {0, 68}},       // "_" is a space in bold
        {"a_b", false, {0, 32, 54}},  // and a letter in plain text
        {"a\xC3\xA9"
         "b",
         false,
         {0, 32}},  // a character outside the table leaves no gap
        {"a \xC3\xA9"
         "b",
         false,
         {0, 60}},  // nor ends the pending spaces
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xs(*rt::make<Alphabet>(0, 0, c.text, c.bold)), c.xs);
    }
    // Letters join the group at its position.
    EXPECT_EQ(xs(*rt::make<Alphabet>(100, 50, "ab")), (std::vector<double>{100, 132}));
}

TEST_F(AlphabetTest, PlainTextWrapsAtAWordGapPastTheLimit) {
    // 0.65 x 1280 = 832: 26 letters of 32 end at 832, 25 at 800.
    const std::string a26(26, 'a'), a25(25, 'a'), a27(27, 'a');
    auto wraps = rt::make<Alphabet>(0, 0, a26 + " b");
    EXPECT_EQ(wraps->letters.back()->x, 0);
    EXPECT_EQ(wraps->letters.back()->row, 1);
    EXPECT_EQ(wraps->rows, 2);

    auto stays = rt::make<Alphabet>(0, 0, a25 + " b");
    EXPECT_EQ(stays->letters.back()->x, 828);
    EXPECT_EQ(stays->rows, 1);

    EXPECT_EQ(rt::make<Alphabet>(0, 0, a27)->rows, 1);               // one long word never wraps
    EXPECT_EQ(rt::make<Alphabet>(0, 0, a26 + " b", true)->rows, 1);  // nor does bold text
}

TEST_F(AlphabetTest, LongTextsWrapIntoRows) {
    std::string words;
    for (int i = 0; i < 500; ++i) words += "abcd ";
    auto text = rt::make<Alphabet>(0, 0, words);
    ASSERT_EQ(text->letters.size(), 2000u);
    int32_t lastRow = 0;
    for (auto& letter : text->letters) {
        EXPECT_LT(letter->x, 832 + 4 * 32);  // a word starts before the limit or on a new row
        EXPECT_EQ(letter->y, letter->row * 85);
        lastRow = letter->row;
    }
    EXPECT_EQ(text->rows, lastRow + 1);
    EXPECT_GT(text->rows, 50);
}

TEST_F(AlphabetTest, RowsAlignByTheirOwnWidth) {
    auto text = rt::make<Alphabet>(0, 0, "ab\nabc");  // row widths 64 and 96
    struct Case {
        Alignment alignment;
        double row0, row1;
    };
    const Case cases[] = {{Alignment::CENTERED, 32, 48}, {Alignment::RIGHT, 64, 96}, {Alignment::LEFT, 0, 0}};
    for (const auto& c : cases) {
        text->set_alignment(c.alignment);
        EXPECT_EQ(text->letters[0]->offset->x, c.row0);
        EXPECT_EQ(text->letters[4]->offset->x, c.row1);
        EXPECT_EQ(text->letters[4]->alignOffset, c.row1);
    }
    struct Word {
        const char* word;
        Alignment alignment;
    };
    const Word words[] = {{" Center ", Alignment::CENTERED}, {"CENTERED", Alignment::CENTERED},
                          {"right", Alignment::RIGHT},       {"RIGHT\t", Alignment::RIGHT},
                          {"middle", Alignment::LEFT},       {"", Alignment::LEFT}};
    for (const auto& w : words) {
        text->setAlignmentFromString(w.word);
        EXPECT_EQ(text->alignment, w.alignment) << w.word;
    }
    // Alignment by name runs the setter.
    rt::setField(rt::Value(text), "alignment", rt::EnumTraits<Alignment>::info().createByIndex(2));
    EXPECT_EQ(text->letters[0]->offset->x, 64);
}

TEST_F(AlphabetTest, ScalingResizesLettersInPlace) {
    auto text = rt::make<Alphabet>(0, 0, "ab\nb");
    text->set_alignment(Alignment::RIGHT);
    text->set_scaleX(1);  // the same value changes nothing, not even the draw offsets
    EXPECT_EQ(text->letters[0]->offset->x, 64);

    text->set_scaleX(2);
    EXPECT_EQ(text->letters[1]->get_width(), 60);
    EXPECT_EQ(text->letters[1]->x, 64);
    EXPECT_EQ(text->letters[0]->offset->x, -15);  // the hitbox update drops the alignment shift
    EXPECT_EQ(text->letters[0]->alignOffset, 64);

    text->set_scaleY(2);  // 80 high: centring gives -20, the bottom line 30 more
    EXPECT_EQ(text->letters[2]->y, 170);
    EXPECT_EQ(text->letters[2]->offset->y, -50);
    EXPECT_EQ(text->scaleY, 2);
    EXPECT_EQ(text->letters[2]->scale->x, 2);
}

TEST_F(AlphabetTest, MenuItemsGlideToTheirSlot) {
    auto item = rt::make<Alphabet>(0, 0, "ab");
    item->targetY = -1;
    item->update(1.0 / 60);
    item->snapToPosition();
    EXPECT_EQ(item->x, 0);  // not a menu item: no motion, no snapping

    item->isMenuItem = true;
    item->update(1.0 / 60);
    EXPECT_NEAR(item->x, -20 * 0.16, 1e-9);
    EXPECT_NEAR(item->y, -156 * 0.16, 1e-9);
    EXPECT_NEAR(item->letters[1]->x, 32 - 20 * 0.16, 1e-9);
    item->update(1 / 9.6);
    EXPECT_EQ(item->x, -20);
    EXPECT_EQ(item->y, -156);

    item->targetY = 2;
    item->changeX = false;
    item->snapToPosition();
    EXPECT_EQ(item->x, -20);
    EXPECT_NEAR(item->y, 312, 1e-9);
}

TEST_F(AlphabetTest, RewritingReplacesLettersWithoutGrowing) {
    auto text = rt::make<Alphabet>(10, 0, "abc");
    text->set_alpha(0.5);
    auto old = text->letters[0];
    for (int i = 0; i < 100; ++i) text->set_text(i % 2 ? "abcdef" : "xy");
    EXPECT_EQ(text->get_length(), 6);  // the last text written, nothing left of the others
    EXPECT_FALSE(old->exists);
    EXPECT_EQ(text->letters[1]->x, 42);
    EXPECT_EQ(text->letters[1]->alpha, 0.5);

    // Writing the text by name runs the setter.
    rt::setField(rt::Value(text), "text", rt::Value("abcd"));
    EXPECT_EQ(text->letters.size(), 4u);
}

// Whatever writes a text's position, in code or by name, plainly or as a property, the letters
// move with it: something placed from the position (a check box beside a row) lands beside the
// letters, not on them.
TEST_F(AlphabetTest, TheLettersFollowEveryWriteOfThePosition) {
    struct Kind {
        const char* name;
        rt::Ref<Alphabet> (*make)();
    };
    const Kind kinds[] = {
        {"Alphabet", [] { return rt::make<Alphabet>(10, 20, "ab", true); }},
        {"AttachedText", [] { return rt::Ref<Alphabet>(rt::make<AttachedText>("ab", 0, 0, true)); }},
        {"TypedAlphabet", [] { return rt::Ref<Alphabet>(rt::make<TypedAlphabet>(10, 20, "ab", 0.05, true)); }},
    };
    struct Write {
        const char* how;
        bool y;
        void (*write)(Alphabet&, double);
    };
    const Write writes[] = {
        {"set_x", false, [](Alphabet& a, double v) { a.set_x(v); }},
        {"set_y", true, [](Alphabet& a, double v) { a.set_y(v); }},
        {"x by name", false, [](Alphabet& a, double v) { rt::setField(rt::Value(&a), "x", rt::Value(v)); }},
        {"y by name", true, [](Alphabet& a, double v) { rt::setField(rt::Value(&a), "y", rt::Value(v)); }},
        {"plain x by name", false,
         [](Alphabet& a, double v) { rt::setField(rt::Value(&a), "x", rt::Value(v), rt::NullMode::Strict, true); }},
        {"plain y by name", true,
         [](Alphabet& a, double v) { rt::setField(rt::Value(&a), "y", rt::Value(v), rt::NullMode::Strict, true); }},
        {"x by path", false, [](Alphabet& a, double v) { rt::setPath(rt::Value(&a), "x", rt::Value(v)); }},
    };
    for (const Kind& kind : kinds)
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + w.how);
            rt::Ref<Alphabet> text = kind.make();
            ASSERT_EQ(text->letters.size(), 2u);
            auto along = [&](const px::PxObject& o) { return w.y ? o.y : o.x; };
            std::vector<double> before;
            for (auto& l : text->letters) before.push_back(along(*l) - along(*text));
            w.write(*text, along(*text) + 110);
            for (size_t i = 0; i < text->letters.size(); ++i)
                EXPECT_DOUBLE_EQ(along(*text->letters[i]) - along(*text), before[i]) << "letter " << i;
            EXPECT_EQ(rt::getField(rt::Value(text), w.y ? "y" : "x").asFloat(), along(*text));
        }
}

}  // namespace
}  // namespace game
