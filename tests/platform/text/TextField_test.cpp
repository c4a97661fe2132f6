// Text field layout (gutters, auto-size, wrapping, alignment), format ranges by code point, and
// drawing into a bitmap and onto the display list. Uses Debian's DejaVu fonts, which the registry falls back to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/display/DisplayRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/NullBackend.h"
#include "platform/gfx/Renderer.h"
#include "platform/text/TextField.h"

using namespace text;

namespace {

rt::Ref<TextField> field(const std::string& font, double size, const std::string& s) {
    auto tf = rt::make<TextField>();
    tf->set_defaultTextFormat(rt::make<TextFormat>(font, size, 0xFFFFFFu));
    tf->set_text(s);
    return tf;
}

// The advance of one character of a monospaced font, measured through the field itself.
double monoAdvance(double size) {
    auto tf = field("DejaVu Sans Mono", size, "0123456789");
    return tf->get_textWidth() / 10;
}

}  // namespace

TEST(TextField, AutoSizeAddsTheGutters) {
    struct Case {
        const char* font;
        double size;
        const char* text;
    } cases[] = {
        {"VCR OSD Mono", 16, "Hello"},
        {"Nokia Cellphone FC Small", 8, "Score: 0 | Misses: 0"},
        {"DejaVu Serif", 32, "two\nlines"},
        {"no such font", 12, "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto tf = field(c.font, c.size, c.text);
        tf->set_autoSize(TextFieldAutoSize::LEFT);
        EXPECT_GT(tf->get_textWidth(), 0);
        EXPECT_DOUBLE_EQ(tf->get_width(), tf->get_textWidth() + 4);
        EXPECT_DOUBLE_EQ(tf->get_height(), tf->get_textHeight() + 4);
    }
    // autoSize NONE keeps the box whatever the text.
    auto fixed = field("DejaVu Sans", 12, "a rather long line of text");
    fixed->set_width(50);
    fixed->set_height(20);
    EXPECT_EQ(fixed->get_width(), 50);
    EXPECT_EQ(fixed->get_height(), 20);
    EXPECT_GT(fixed->get_textWidth(), 50);
}

TEST(TextField, AutoSizeCenterAndRightKeepTheirEdge) {
    auto c = field("DejaVu Sans", 12, "abc");
    c->set_x(100);
    c->set_width(200);
    c->set_autoSize(TextFieldAutoSize::CENTER);
    double w = c->get_width();
    EXPECT_DOUBLE_EQ(c->get_x() + w / 2, 200);
    auto r = field("DejaVu Sans", 12, "abc");
    r->set_x(100);
    r->set_width(200);
    r->set_autoSize(TextFieldAutoSize::RIGHT);
    double rw = r->get_width();  // lays out, which moves x
    EXPECT_DOUBLE_EQ(r->get_x() + rw, 300);
}

TEST(TextField, WrapsAtWidthMinusTheGutters) {
    const double a = monoAdvance(20);
    ASSERT_GT(a, 5);
    struct Case {
        const char* text;
        int charsPerLine;
        int lines;
        const char* secondLine;
    } cases[] = {
        {"aaaa bbbb cccc dddd", 10, 2, "cccc dddd"},
        {"aaaa bbbb cccc dddd", 9, 2, "cccc dddd"},  // the space after "bbbb" may hang over
        {"aaaa bbbb cccc dddd", 8, 4, "bbbb "},
        {"abcdefghijklmnop", 5, 4, "fghij"},  // one word wider than a line breaks anywhere
        {"one\ntwo three", 20, 2, "two three"},
        {"a\r\n\nb", 20, 3, ""},
        {"trailing\n", 20, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto tf = field("DejaVu Sans Mono", 20, c.text);
        tf->set_wordWrap(true);
        tf->set_width(4 + a * c.charsPerLine);
        EXPECT_EQ(tf->get_numLines(), c.lines);
        if (tf->get_numLines() > 1) {
            EXPECT_EQ(tf->getLineText(1), c.secondLine);
        }
    }
    // Without wordWrap only line breaks count.
    auto tf = field("DejaVu Sans Mono", 20, "aaaa bbbb cccc dddd");
    tf->set_width(4 + a * 5);
    EXPECT_EQ(tf->get_numLines(), 1);
}

TEST(TextField, NumLinesAndHeightFollowATextChangeAtOnce) {
    auto tf = field("DejaVu Sans", 14, "a\nb\nc");
    EXPECT_EQ(tf->get_numLines(), 3);
    double three = tf->get_textHeight();
    tf->set_text("a");
    EXPECT_EQ(tf->get_numLines(), 1);
    double one = tf->get_textHeight();
    EXPECT_NEAR(three, 3 * one, 0.01);
    tf->set_text(" ");
    EXPECT_DOUBLE_EQ(tf->get_textHeight(), one);
    tf->set_text("");
    EXPECT_EQ(tf->get_textHeight(), 0);
    EXPECT_EQ(tf->get_numLines(), 1);
    // Leading goes between lines, not after the last.
    auto led = field("DejaVu Sans", 14, "a\nb\nc");
    auto fmt = rt::make<TextFormat>();
    fmt->leading = 5;
    led->setTextFormat(fmt);
    EXPECT_NEAR(led->get_textHeight(), three + 10, 0.01);
}

TEST(TextField, TextColorColoursTheWholeTextAndTextSetLater) {
    auto tf = field("DejaVu Sans", 12, "ab");
    auto red = rt::make<TextFormat>();
    red->color = 0xFF0000;
    tf->setTextFormat(red, 0, 1);
    tf->set_textColor(0xFF00FF00u);  // the alpha byte is not part of a text colour
    EXPECT_EQ(tf->get_textColor(), 0x00FF00u);
    EXPECT_EQ(tf->getTextFormat(-1, -1)->color, 0x00FF00u);
    tf->set_text("abc");
    EXPECT_EQ(tf->getTextFormat(-1, -1)->color, 0x00FF00u);
}

TEST(TextField, FormatRangesCountCodePoints) {
    auto tf = field("DejaVu Sans", 12, "años bueno");
    ASSERT_EQ(tf->get_length(), 10);
    auto red = rt::make<TextFormat>();
    red->color = 0xFF0000;
    tf->setTextFormat(red, 1, 3);  // "ño"
    EXPECT_EQ(tf->getTextFormat(1, 3)->color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat(0, 1)->color, 0xFFFFFFu);
    EXPECT_EQ(tf->getTextFormat(3, 4)->color, 0xFFFFFFu);  // 's', although 'ñ' is two bytes
    EXPECT_FALSE(tf->getTextFormat(0, 3)->color.has_value());

    struct Case {
        int begin, end;
        const char* colored;  // 'x' where the range applies
    } cases[] = {
        {-1, -1, "xxxxxxxxxx"}, {2, -1, "..x......."},  {2, 2, ".........."},
        {8, 100, "........xx"}, {20, 25, ".........."}, {3, 1, ".........."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.begin) + "," + std::to_string(c.end));
        auto t = field("DejaVu Sans", 12, "años bueno");
        t->setTextFormat(red, c.begin, c.end);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(t->getTextFormat(i, i + 1)->color, c.colored[i] == 'x' ? 0xFF0000u : 0xFFFFFFu) << i;
        }
    }
}

TEST(TextField, AFormatChangesOnlyWhatItSets) {
    auto tf = rt::make<TextField>();
    auto base = rt::make<TextFormat>("DejaVu Sans", 20.0, 0x00FF00u);
    base->bold = true;
    tf->set_defaultTextFormat(base);
    tf->set_text("keep bold");
    auto onlyColor = rt::make<TextFormat>();
    onlyColor->color = 0x0000FF;
    tf->setTextFormat(onlyColor, 0, 4);
    auto got = tf->getTextFormat(0, 4);
    EXPECT_EQ(got->bold, true);
    EXPECT_EQ(got->size, 20.0);
    EXPECT_EQ(got->font, "DejaVu Sans");
    EXPECT_EQ(got->color, 0x0000FFu);
    // A later default format merges too, and a new text takes it whole.
    auto italic = rt::make<TextFormat>();
    italic->italic = true;
    tf->set_defaultTextFormat(italic);
    EXPECT_EQ(tf->get_defaultTextFormat()->bold, true);
    tf->set_text("new");
    EXPECT_EQ(tf->getTextFormat()->italic, true);
    EXPECT_EQ(tf->getTextFormat()->color, 0x00FF00u);
}

TEST(TextField, AlignsLinesInsideTheGutters) {
    const double a = monoAdvance(20);
    struct Case {
        TextFormatAlign align;
        double firstX;  // in advances of free space: 0 left, 0.5 centre, 1 right
    } cases[] = {{TextFormatAlign::LEFT, 0}, {TextFormatAlign::CENTER, 0.5}, {TextFormatAlign::RIGHT, 1}};
    for (const auto& c : cases) {
        auto tf = field("DejaVu Sans Mono", 20, "ab");
        tf->set_width(4 + 10 * a);
        auto f = rt::make<TextFormat>();
        f->align = c.align;
        tf->setTextFormat(f);
        EXPECT_NEAR(tf->getLineMetrics(0)->x, 2 + c.firstX * 8 * a, 0.01);
    }
    // Justify stretches every wrapped line but a paragraph's last.
    auto j = field("DejaVu Sans Mono", 20, "aa bb cc dd ee");
    j->set_wordWrap(true);
    j->set_width(4 + 10 * a);
    auto f = rt::make<TextFormat>();
    f->align = TextFormatAlign::JUSTIFY;
    j->setTextFormat(f);
    ASSERT_EQ(j->get_numLines(), 2);
    EXPECT_NEAR(j->getLineMetrics(0)->width, 10 * a, 0.01);
    EXPECT_NEAR(j->getLineMetrics(1)->width, 5 * a, 0.01);
}

TEST(TextField, DrawsAntiAliasedInsideItsBox) {
    auto tf = field("DejaVu Sans", 24, "Wg");
    tf->set_autoSize(TextFieldAutoSize::LEFT);
    auto red = rt::make<TextFormat>();
    red->color = 0xFF0000;
    tf->setTextFormat(red, 1, 2);
    int w = int(std::ceil(tf->get_width())), h = int(std::ceil(tf->get_height()));
    gfx::BitmapData bmp(w + 20, h + 20, true, 0);
    gfx::Matrix m;
    m.translate(10, 10);
    uint64_t before = bmp.version();
    bmp.draw(*tf, &m);
    EXPECT_GT(bmp.version(), before);
    int opaque = 0, partial = 0, reds = 0, whites = 0;
    for (int y = 0; y < bmp.get_height(); ++y) {
        for (int x = 0; x < bmp.get_width(); ++x) {
            uint32_t p = bmp.getPixel32(x, y);
            uint32_t alpha = p >> 24;
            if (!alpha) continue;
            EXPECT_TRUE(x >= 10 && y >= 10 && x < 10 + w && y < 10 + h) << x << "," << y;
            (alpha == 255 ? opaque : partial)++;
            if ((p & 0xFFFFFF) == 0xFF0000) ++reds;
            if ((p & 0xFFFFFF) == 0xFFFFFF) ++whites;
        }
    }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(partial, 5);  // anti-aliased edges
    EXPECT_GT(reds, 10);
    EXPECT_GT(whites, 10);
    // A field smaller than its text shows only its own box.
    auto clipped = field("DejaVu Sans", 24, "Wide text here");
    clipped->set_width(30);
    clipped->set_height(30);
    gfx::BitmapData small(100, 100, true, 0);
    small.draw(*clipped);
    for (int y = 0; y < 100; ++y) {
        for (int x = 30; x < 100; ++x) ASSERT_EQ(small.getPixel32(x, y), 0u);
    }
}

TEST(TextField, IsADisplayObjectThatRedrawsItsPictureOnlyWhenItChanged) {
    auto tf = field("DejaVu Sans", 12, "abc");
    tf->set_width(40);
    tf->set_height(20);
    tf->set_x(5);
    tf->set_y(6);
    auto holder = rt::make<display::Sprite>();
    holder->set_x(10);
    holder->set_y(10);
    holder->addChild(tf);
    // Its bounds are its box, placed by its own position and its parent's.
    gfx::Rectangle b = tf->getBounds(nullptr);
    EXPECT_EQ(b.x, 15);
    EXPECT_EQ(b.y, 16);
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(b.height, 20);

    gfx::NullBackend backend;
    gfx::Renderer renderer(backend);
    display::DisplayRenderer dr(renderer);
    // One frame: the field's one quad; the texture it drew with and the filter.
    auto frame = [&] {
        backend.clearRecords();
        renderer.beginFrame(100, 100);
        dr.render(*holder);
        renderer.endFrame();
        EXPECT_EQ(backend.records.size(), 1u);
        return backend.records.empty() ? gfx::NullBackend::Record{} : backend.records[0];
    };
    const uint64_t first = frame().textureId;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(frame().textureId, first) << "nothing changed: the same picture";
    struct Case {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"text", [&] { tf->set_text("abd"); }},
        {"format", [&] { tf->setTextFormat(rt::make<TextFormat>(std::nullopt, 14.0, 0xFF0000u)); }},
        {"colour alone", [&] { tf->setTextFormat(rt::make<TextFormat>(std::nullopt, std::nullopt, 0x0000FFu)); }},
        {"size", [&] { tf->set_width(50); }},
        {"background", [&] { tf->background = true; }},
        {"background colour", [&] { tf->backgroundColor = 0x00FF00; }},
        {"border", [&] { tf->border = true; }},
    };
    uint64_t last = first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        const uint64_t now = frame().textureId;
        EXPECT_NE(now, last);
        last = now;
        EXPECT_EQ(frame().textureId, now);
    }
    // Upright text is drawn unfiltered; turned text filtered.
    EXPECT_EQ(frame().filter, gfx::TextureFilter::NEAREST);
    tf->set_rotation(30);
    EXPECT_EQ(frame().filter, gfx::TextureFilter::LINEAR);
}

// Caret geometry on a monospaced font, so that every boundary is a multiple of one advance from
// the gutter; "é" and "€" are one code point each, of two and three bytes.
TEST(TextField, CaretGeometryCountsCodePoints) {
    const double a = monoAdvance(16);
    auto tf = field("DejaVu Sans Mono", 16, "aé€b\nxy");
    const double g = TextField::kGutter;

    auto box = tf->getCharBoundaries(2);  // "€"
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x, g + 2 * a, 0.01);
    EXPECT_NEAR(box->width, a, 0.01);
    EXPECT_NEAR(box->y, g, 0.01);
    EXPECT_GT(box->height, 0);
    EXPECT_FALSE(tf->getCharBoundaries(4));  // the line break
    EXPECT_FALSE(tf->getCharBoundaries(7));  // past the end
    EXPECT_FALSE(tf->getCharBoundaries(-1));
    auto second = tf->getCharBoundaries(6);  // "y" on the second line
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->x, g + a, 0.01);
    EXPECT_GT(second->y, box->y + box->height - 0.01);

    const double y1 = box->y + box->height / 2, y2 = second->y + second->height / 2;
    struct Point {
        double x, y;
        int charIndex, caretIndex;
    } points[] = {
        {g + 0.4 * a, y1, 0, 0},    // left half of "a"
        {g + 2.7 * a, y1, 2, 3},    // right half of "€"
        {g + 3.2 * a, y1, 3, 3},    // left half of "b"
        {g + 9 * a, y1, -1, 4},     // right of the first line: its end, before the break
        {g + 0.9 * a, y2, 5, 6},    // right half of "x"
        {g + 9 * a, y2, -1, 7},     // the text's end
        {g + 1.2 * a, -50, -1, 1},  // above the text: the first line
        {g + 0.2 * a, 500, -1, 5},  // below it: the last line
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(tf->getCharIndexAtPoint(p.x, p.y), p.charIndex);
        EXPECT_EQ(tf->getCaretIndexAtPoint(p.x, p.y), p.caretIndex);
    }

    struct Caret {
        int index;
        double x;
        bool secondLine;
    } carets[] = {{0, g, false}, {3, g + 3 * a, false}, {4, g + 4 * a, false},
                  {5, g, true},  {7, g + 2 * a, true},  {99, g + 2 * a, true}};
    for (const Caret& c : carets) {
        SCOPED_TRACE(c.index);
        auto r = tf->getCaretBounds(c.index);
        EXPECT_NEAR(r->x, c.x, 0.01);
        EXPECT_NEAR(r->y, c.secondLine ? second->y : box->y, 0.01);
        EXPECT_EQ(r->width, 0);
    }

    // An empty field still has a caret at the gutter, one line high.
    auto empty = field("DejaVu Sans Mono", 16, "");
    EXPECT_NEAR(empty->getCaretBounds(0)->x, g, 0.01);
    EXPECT_GT(empty->getCaretBounds(0)->height, 0);
    EXPECT_EQ(empty->getCaretIndexAtPoint(40, 5), 0);
}

// A stamp past its dot bound stops walking the text there: its work is that of the dots it may
// keep, not of every glyph of a long text. The same text stamped whole walks it all.
TEST(TextField, AStampPastItsBoundStopsWalkingTheText) {
    std::string s;
    while (s.size() < 16000) s += "Score 12345 misses 7 rating 98.5% ";
    auto tf = field("DejaVu Sans", 16, s);
    tf->set_wordWrap(true);
    tf->set_width(1280);
    tf->set_height(tf->get_textHeight() + 4);

    TextField::Stamp stamp;
    const uint64_t before = tf->tracedWork();
    tf->stamp(stamp, 0, 0);
    const uint64_t whole = tf->tracedWork() - before;
    ASSERT_TRUE(stamp.whole);
    ASSERT_GT(stamp.dots.size(), size_t(100000));

    const size_t bound = 1000;
    const uint64_t start = tf->tracedWork();
    tf->stamp(stamp, 0, 0, bound);
    const uint64_t cut = tf->tracedWork() - start;
    EXPECT_FALSE(stamp.whole);
    EXPECT_TRUE(stamp.dots.empty());
    // The dots it may keep, at most a few glyphs' boxes and the lines before: far below the whole walk.
    EXPECT_LT(cut, uint64_t(bound) * 4);
    EXPECT_LT(cut * 100, whole);
}
