// Text sprites: sizes and auto-size, word wrap, when the bitmap is rendered and replaced, colour
// and alpha, the three border styles' pixels, format ranges and markup over non-ASCII text.
// Uses Debian's DejaVu fonts, which the font registry finds by family name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "../FreshBitmapCache.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxText.h"
#include "px/text/PxTextAlign.h"
#include "px/text/PxTextFormat.h"
#include "px/text/PxTextFormatMarkerPair.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Path.h"

using px::PxText;
using px::PxTextBorderStyle;
using px::PxTextFormat;
using px::PxTextFormatMarkerPair;

namespace {

constexpr const char* kMono = "DejaVu Sans Mono";
constexpr uint32_t kRed = 0xFFFF0000u;

class PxTextTest : public ::testing::Test {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
    }
    void TearDown() override { px::PxG::renderTile = false; }

    // A text in the monospaced font, so widths follow from the character count.
    static rt::Ref<PxText> mono(const std::string& s, double fieldWidth = 0, int size = 16) {
        auto t = rt::make<PxText>(0, 0, fieldWidth, s, size);
        t->set_font(std::string(kMono));
        return t;
    }
    static gfx::BitmapData& pixels(PxText& t) {
        t.regenGraphic();
        return *t.graphic->bitmap;
    }
    static uint64_t version(PxText& t) { return pixels(t).version(); }
    // A bold, large text has solid pixels whose neighbours are empty.
    static rt::Ref<PxText> boldLetters() {
        auto t = mono("HIL", 0, 32);
        t->set_bold(true);
        return t;
    }
};

rt::Ref<PxTextFormat> red() {
    return rt::make<PxTextFormat>(int32_t(0xFF0000));
}

// The text colour of each character after the last regeneration.
uint32_t colorAt(PxText& t, int i) {
    return t.textField->getTextFormat(i, i + 1)->color.value_or(0xDEAD);
}

// The size and pixels of the bitmap a text shows.
std::vector<uint32_t> shown(const PxText& t) {
    const gfx::BitmapData& b = *t.graphic->bitmap;
    std::vector<uint32_t> out{uint32_t(b.get_width()), uint32_t(b.get_height())};
    out.insert(out.end(), b.data(), b.data() + size_t(b.get_width()) * size_t(b.get_height()));
    return out;
}

std::vector<std::pair<int, int>> rangesOf(const PxText& t) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : t._formatRanges) out.emplace_back(r->start(), r->end());
    return out;
}

// ---- size and auto-size

TEST_F(PxTextTest, BitmapSizeFollowsTheTextOrTheField) {
    // No text: `text` is empty while the field shows one space, one line tall.
    auto empty = rt::make<PxText>(0, 0, 0, std::nullopt, 16);
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(empty->textField->get_text(), " ");
    EXPECT_EQ(empty->frameHeight, int(std::ceil(empty->textField->get_textHeight())) + PxText::VERTICAL_GUTTER);

    // Field width 0: no wrapping, as wide as the text plus the field's gutters.
    auto wide = mono("Score: 1234 | Misses: 0");
    EXPECT_FALSE(wide->get_wordWrap());
    EXPECT_TRUE(wide->get_autoSize());
    EXPECT_EQ(wide->get_width(), std::ceil(wide->textField->get_textWidth() + 4));
    EXPECT_EQ(wide->textField->get_numLines(), 1);

    // Field width 200: wraps at 200 and the bitmap is 200 wide.
    auto boxed = mono("a long line of words that cannot fit in two hundred pixels", 200);
    EXPECT_TRUE(boxed->get_wordWrap());
    EXPECT_FALSE(boxed->get_autoSize());
    EXPECT_EQ(boxed->get_width(), 200);
    EXPECT_GT(boxed->textField->get_numLines(), 1);

    // Auto height: 4 pixels below the rounded-up text height; a fixed field height is exact.
    EXPECT_EQ(boxed->get_height(), std::ceil(boxed->textField->get_textHeight()) + 4);
    boxed->set_fieldHeight(50);
    EXPECT_EQ(boxed->get_height(), 50);
    EXPECT_EQ(boxed->graphic->bitmap->get_height(), 50);
    boxed->set_fieldHeight(0);
    EXPECT_EQ(boxed->get_height(), std::ceil(boxed->textField->get_textHeight()) + 4);

    // The empty text later keeps the height it had and is redrawn empty.
    double before = wide->get_height();
    wide->set_text("");
    EXPECT_EQ(wide->get_height(), before);
    auto& bmp = pixels(*wide);
    for (int y = 0; y < bmp.get_height(); ++y) {
        for (int x = 0; x < bmp.get_width(); ++x) ASSERT_EQ(bmp.getPixel32(x, y), 0u) << x << "," << y;
    }
}

TEST_F(PxTextTest, SizeAfterATextChangeIsTheNewSizeWithoutADraw) {
    auto t = mono("12");
    double two = t->get_width();
    const double oneRow = t->get_height();
    t->set_text("12345");
    double five = t->get_width();
    double advance = (five - two) / 3;
    EXPECT_GT(advance, 5);
    EXPECT_EQ(five, std::ceil(t->textField->get_textWidth() + 4));
    // Through the registry too, as scripts read it.
    EXPECT_EQ(rt::getField(rt::Value(t), "width").asFloat(), five);
    // A text set by name is measured at once as well, rows included.
    rt::setField(rt::Value(t), "text", rt::Value("1\n2\n3"));
    EXPECT_GT(rt::getField(rt::Value(t), "height").asFloat(), 2.5 * oneRow);
    EXPECT_EQ(t->get_height(), std::ceil(t->textField->get_textHeight() + 4));
}

// A size read needs the layout, not the pixels: after each kind of change every size read gives
// the changed text's figures at once and renders nothing; the next draw renders once, the very
// pixels and sizes of a text made with that look, and a second draw renders nothing.
TEST_F(PxTextTest, ASizeReadRendersNothingAndTheDrawRendersOnce) {
    struct Change {
        const char* what;
        std::function<void(PxText&)> apply;
    } changes[] = {
        {"a longer text", [](PxText& t) { t.set_text("Score: 123456 | Misses: 7"); }},
        {"more lines", [](PxText& t) { t.set_text("Score\n0\n1"); }},
        {"a larger size", [](PxText& t) { t.set_size(40); }},
        {"the largest size", [](PxText& t) { t.set_size(512); }},
        {"a field width", [](PxText& t) { t.set_fieldWidth(52); }},
        {"a thicker outline", [](PxText& t) { t.set_borderSize(3); }},
    };
    struct Read {
        const char* what;
        std::function<double(PxText&)> read;
    } reads[] = {
        {"width", [](PxText& t) { return t.get_width(); }},
        {"height", [](PxText& t) { return t.get_height(); }},
        {"the hitbox",
         [](PxText& t) {
             t.updateHitbox();
             return t.offset->x + t.origin->y + t.get_width();
         }},
        {"rotated bounds", [](PxText& t) { return t.getRotatedBounds()->height; }},
        {"the frame's size after a width",
         [](PxText& t) {
             t.get_width();
             return double(t.frameWidth) + 10000.0 * t.frameHeight;
         }},
        {"the field's lines", [](PxText& t) { return t.textField->get_textHeight(); }},
    };
    auto made = [](const Change& c) {
        auto t = mono("Score: 0");
        t->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->regenGraphic();
        c.apply(*t);
        return t;
    };
    for (const Change& c : changes) {
        auto reference = made(c);
        reference->regenGraphic();
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.what);
            auto t = made(c);
            const int renders = t->renderCount();
            EXPECT_EQ(r.read(*t), r.read(*reference));
            EXPECT_EQ(t->renderCount(), renders);
            t->draw();
            EXPECT_EQ(t->renderCount(), renders + 1);
            EXPECT_EQ(std::make_pair(t->frameWidth, t->frameHeight),
                      std::make_pair(reference->frameWidth, reference->frameHeight));
            EXPECT_EQ(std::make_pair(t->get_width(), t->get_height()),
                      std::make_pair(reference->get_width(), reference->get_height()));
            EXPECT_EQ(shown(*t), shown(*reference));
            t->draw();
            EXPECT_EQ(t->renderCount(), renders + 1);
        }
    }
}

// What reads the pixels gets them drawn at once, once, after a change of size that a size read
// already showed (its bitmap then blank): the pixels, the frame's pixels, a stamp of the text.
TEST_F(PxTextTest, APixelReadAfterASizeReadRendersOnce) {
    auto canvas = rt::make<px::PxSprite>();
    canvas->makeGraphic(400, 100, 0, true);
    struct Read {
        const char* what;
        std::function<void(PxText&)> read;
    } reads[] = {
        {"pixels", [](PxText& t) { t.get_pixels(); }},
        {"the frame's pixels", [](PxText& t) { t.drawFrame(); }},
        {"a stamp", [&](PxText& t) { canvas->stamp(&t); }},
    };
    auto reference = mono("Score: 123456");
    reference->regenGraphic();
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        auto t = mono("Score: 0");
        t->regenGraphic();
        t->set_text("Score: 123456");
        t->get_width();
        const int renders = t->renderCount();
        r.read(*t);
        EXPECT_EQ(t->renderCount(), renders + 1);
        EXPECT_EQ(shown(*t), shown(*reference));
        t->draw();
        EXPECT_EQ(t->renderCount(), renders + 1);
    }
}

TEST_F(PxTextTest, WordWrapLineCounts) {
    // The monospaced advance, measured: a field fits `n` characters per line.
    auto probe = mono("0123456789");
    const double advance = probe->textField->get_textWidth() / 10;
    auto widthFor = [&](int chars) { return chars * advance + 4 + 0.5; };
    struct Case {
        const char* text;
        int charsPerLine;
        int lines;
    } cases[] = {
        {"aaaa aaaa aaaa aaaa aaaa", 9, 3},                           // two words per line
        {"aaaa aaaa aaaa aaaa aaaa", 14, 2},                          // three, then two
        {"aaaa aaaa aaaa aaaa aaaa", 24, 1},                          // everything fits
        {"aaaaaaaaaa", 4, 3},                                         // one word longer than a line breaks inside
        {"one\ntwo\nthree", 40, 3},                                   // line feeds always break
        {"wrap here\nand\n\nthere", 5, 5},                            // feeds, an empty line, and a wrap
        {"\u00e4\u00f6\u00fc\u00e4 \u00f6\u00fc\u00e4\u00f6", 5, 2},  // non-ASCII letters count as one each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = mono(c.text, widthFor(c.charsPerLine));
        EXPECT_EQ(t->textField->get_numLines(), c.lines);
        // The bitmap holds every line.
        auto m = t->textField->getLineMetrics(0);
        EXPECT_GE(t->get_height(), c.lines * (m->ascent + m->descent));
    }
    // Without wrapping, the same long text is one line.
    auto unwrapped = mono("aaaa aaaa aaaa aaaa aaaa", widthFor(9));
    unwrapped->set_wordWrap(false);
    EXPECT_EQ(unwrapped->textField->get_numLines(), 1);
}

// ---- when the bitmap is rendered and replaced

TEST_F(PxTextTest, RegeneratesOnlyWhatChangedAndUploadsOnlyNewPixels) {
    auto t = mono("Score: 0");
    t->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    t->set_bold(false);  // an unset flag differs from both values; now it is set
    t->regenGraphic();
    int renders = t->renderCount();
    uint64_t v = version(*t);

    struct Step {
        const char* what;
        std::function<void(PxText&)> change;
        bool renders;
        bool newPixels;
    } steps[] = {
        {"same text", [](PxText& x) { x.set_text("Score: 0"); }, false, false},
        {"same bold", [](PxText& x) { x.set_bold(false); }, false, false},
        {"same word wrap", [](PxText& x) { x.set_wordWrap(false); }, false, false},
        {"same colour, other alpha", [](PxText& x) { x.set_color(int32_t(0x80FFFFFF)); }, false, false},
        {"same border style", [](PxText& x) { x.set_borderStyle(PxTextBorderStyle::OUTLINE); }, false, false},
        {"same size", [](PxText& x) { x.set_size(16); }, true, false},
        {"forced frame", [](PxText& x) { x.drawFrame(true); }, true, false},
        {"new text, same width", [](PxText& x) { x.set_text("Score: 1"); }, true, true},
        {"new colour", [](PxText& x) { x.set_color(0x00FF00); }, true, true},
        {"border colour", [](PxText& x) { x.set_borderColor(int32_t(0xFF0000FF)); }, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        px::PxGraphic* before = t->graphic.get();
        s.change(*t);
        t->regenGraphic();
        EXPECT_EQ(t->renderCount(), renders + (s.renders ? 1 : 0));
        EXPECT_EQ(t->graphic.get(), before);  // the size did not change: the bitmap is reused
        EXPECT_EQ(version(*t) != v, s.newPixels);
        renders = t->renderCount();
        v = version(*t);
    }
}

TEST_F(PxTextTest, ASizeChangeMakesANewCachedBitmapAndReleasesTheOld) {
    auto& cache = px::BitmapFrontEnd::instance();
    auto t = rt::make<PxText>(0, 0, 0, std::string("1"), 16);
    EXPECT_EQ(t->graphic->key, std::optional<std::string>("text"));
    rt::Ref<px::PxGraphic> first = t->graphic;
    t->set_text("100");
    t->regenGraphic();
    ASSERT_NE(t->graphic, first);
    ASSERT_TRUE(t->graphic->key);
    EXPECT_EQ(t->graphic->key->rfind("text", 0), 0u);
    EXPECT_NE(*t->graphic->key, "text");
    EXPECT_FALSE(cache.checkCache("text"));  // the first bitmap left the cache
    EXPECT_TRUE(cache.checkCache(*t->graphic->key));
    // A second text now gets the plain key again, as it is free.
    auto other = rt::make<PxText>(0, 0, 0, std::string("x"), 16);
    EXPECT_EQ(other->graphic->key, std::optional<std::string>("text"));
}

TEST_F(PxTextTest, FramesAssignedFromOutsideAreNotRenderedOver) {
    auto t = mono("abc");
    auto sheet = rt::make<gfx::BitmapData>(8, 8, true, 0xFF00FF00u);
    t->set_frames(px::BitmapFrontEnd::instance().add(rt::Value(sheet))->get_imageFrame());
    EXPECT_FALSE(t->_regen);
    t->draw();
    EXPECT_EQ(t->graphic->bitmap, sheet);
}

// ---- colour, alpha and alignment

TEST_F(PxTextTest, ColourLivesInTheFormatAndAlphaOnlyChangesAreIgnored) {
    auto t = mono("MMM");
    t->set_color(int32_t(0x80FF0000));
    EXPECT_EQ(t->color, int32_t(0x80FF0000));
    EXPECT_EQ(t->_defaultFormat->color, 0xFF0000u);
    auto& bmp = pixels(*t);
    // Solid text pixels are opaque red: the alpha byte does not fade the text.
    int solid = 0;
    for (int y = 0; y < bmp.get_height(); ++y) {
        for (int x = 0; x < bmp.get_width(); ++x) {
            uint32_t p = bmp.getPixel32(x, y);
            if ((p >> 24) == 0xFF) {
                ++solid;
                EXPECT_EQ(p, kRed);
            }
        }
    }
    EXPECT_GT(solid, 10);
    EXPECT_FALSE(t->useColorTransform);
    // The same red with another alpha changes nothing, not even the stored colour.
    t->set_color(int32_t(0xFFFF0000));
    EXPECT_EQ(t->color, int32_t(0x80FF0000));
    EXPECT_FALSE(t->_regen);

    t->set_alpha(0.5);
    EXPECT_TRUE(t->useColorTransform);
    EXPECT_EQ(t->colorTransform->alphaMultiplier, 0.5);
    EXPECT_EQ(t->colorTransform->redMultiplier, 1);
    EXPECT_EQ(t->colorTransform->greenMultiplier, 1);
    t->set_alpha(1);
    EXPECT_FALSE(t->useColorTransform);
    EXPECT_EQ(t->colorTransform->alphaMultiplier, 1);
}

TEST_F(PxTextTest, AlignmentReadsBackAsOneOfTheFourNames) {
    auto t = mono("x", 100);
    for (auto [in, out] : std::vector<std::pair<const char*, const char*>>{
             {"center", "center"}, {"right", "right"}, {"justify", "justify"}, {"middle", "left"}, {"", "left"}}) {
        t->set_alignment(std::string(in));
        EXPECT_EQ(t->get_alignment(), out) << in;
    }
    t->set_alignment(std::nullopt);
    EXPECT_EQ(t->get_alignment(), "left");
}

TEST_F(PxTextTest, SetFormatThroughTheRegistry) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.text.PxText");
    ASSERT_TRUE(cls);
    std::vector<rt::Value> args{rt::Value(10), rt::Value(20), rt::Value(0), rt::Value("hi"), rt::Value(24)};
    rt::Value made(cls->construct(args));
    auto* t = made.as<PxText>();
    ASSERT_TRUE(t);
    std::vector<rt::Value> format{rt::Value(kMono),
                                  rt::Value(20),
                                  rt::Value(int32_t(0xFFFF8800)),
                                  rt::Value("center"),
                                  rt::toValue(PxTextBorderStyle::OUTLINE),
                                  rt::Value(int32_t(0xFF000000))};
    rt::callMethod(made, "setFormat", format);
    EXPECT_EQ(t->get_size(), 20);
    EXPECT_EQ(t->get_font(), kMono);
    EXPECT_EQ(t->get_alignment(), "center");
    EXPECT_EQ(t->borderStyle, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(t->_defaultFormat->color, 0xFF8800u);
    rt::setField(made, "text", rt::Value("changed"));
    EXPECT_EQ(t->textField->get_text(), "changed");
    EXPECT_TRUE(t->_regen);
}

TEST_F(PxTextTest, DestroyReturnsTheShadowPointAndDropsTheField) {
    auto t = mono("bye");
    rt::Ref<px::PxPoint> shadow = t->shadowOffset;
    t->destroy();
    EXPECT_TRUE(shadow->isInPool());
    EXPECT_FALSE(t->textField);
    EXPECT_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
    t->set_text("still safe");
    t->draw();
    EXPECT_EQ(t->text, "still safe");
}

// ---- borders

TEST_F(PxTextTest, BorderSettersMarkOnlyVisibleChanges) {
    auto t = mono("B");
    t->regenGraphic();
    t->set_borderColor(int32_t(0x80FF0000));  // style NONE: nothing to redraw, but the flag follows
    EXPECT_FALSE(t->_regen);
    EXPECT_TRUE(t->_hasBorderAlpha);
    t->set_borderSize(3);
    EXPECT_FALSE(t->_regen);
    t->set_borderStyle(PxTextBorderStyle::SHADOW);
    EXPECT_TRUE(t->_regen);
    t->regenGraphic();
    t->set_borderQuality(0.5);
    EXPECT_TRUE(t->_regen);

    struct {
        double in, out;
    } quality[] = {{2, 1}, {-1, 0}, {0.25, 0.25}};
    for (auto q : quality) EXPECT_EQ(t->set_borderQuality(q.in), q.out);

    // The border never grows the bitmap.
    auto plain = mono("B");
    EXPECT_EQ(t->get_width(), plain->get_width());
    EXPECT_EQ(t->get_height(), plain->get_height());
}

using Offsets = std::vector<std::pair<int, int>>;

Offsets ring(int d, bool diagonalOnly) {
    if (diagonalOnly) return {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
    return {{-d, -d}, {0, -d}, {d, -d}, {d, 0}, {d, d}, {0, d}, {-d, d}, {-d, 0}};
}

// Checks every pixel the plain text leaves empty: it is the border colour where a copy at one
// of the offsets brings a solid text pixel, and empty where no copy brings any ink. Pixels at
// the edges of glyphs (partly covered) are left out.
void expectCopiesAt(const gfx::BitmapData& plain, const gfx::BitmapData& bordered, const Offsets& offsets,
                    uint32_t border, int textDx = 0, int textDy = 0) {
    auto at = [&](int x, int y) { return plain.getPixel32(x, y) >> 24; };
    int covered = 0, empty = 0;
    for (int y = 0; y < plain.get_height(); ++y) {
        for (int x = 0; x < plain.get_width(); ++x) {
            if (at(x - textDx, y - textDy) != 0) continue;
            bool solid = false, any = false;
            for (auto [dx, dy] : offsets) {
                uint32_t a = at(x - dx, y - dy);
                solid = solid || a == 0xFF;
                any = any || a != 0;
            }
            if (solid) {
                ++covered;
                ASSERT_EQ(bordered.getPixel32(x, y), border) << x << "," << y;
            } else if (!any) {
                ++empty;
                ASSERT_EQ(bordered.getPixel32(x, y), 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(covered, 10);
    EXPECT_GT(empty, 10);
}

TEST_F(PxTextTest, BorderStylesPutTheirCopiesWhereTheyBelong) {
    auto plainText = boldLetters();
    gfx::BitmapData& plain = pixels(*plainText);

    struct Case {
        const char* name;
        PxTextBorderStyle style;
        double size, quality;
        Offsets offsets;
    } cases[] = {
        {"outline 1", PxTextBorderStyle::OUTLINE, 1, 1, ring(1, false)},
        {"fast outline 1", PxTextBorderStyle::OUTLINE_FAST, 1, 1, ring(1, true)},
        {"shadow 1", PxTextBorderStyle::SHADOW, 1, 1, {{1, 1}}},
        {"shadow 3 rings", PxTextBorderStyle::SHADOW, 3, 1, {{1, 1}, {2, 2}, {3, 3}}},
        {"outline 2", PxTextBorderStyle::OUTLINE, 2, 1,
         [] {
             Offsets o = ring(1, false);
             for (auto p : ring(2, false)) o.push_back(p);
             return o;
         }()},
        {"outline 2 at half quality: one ring at 2", PxTextBorderStyle::OUTLINE, 2, 0.5, ring(2, false)},
        {"fast outline below one pixel: one ring at the size", PxTextBorderStyle::OUTLINE_FAST, 0.5, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = boldLetters();
        t->setBorderStyle(c.style, int32_t(kRed), c.size, c.quality);
        gfx::BitmapData& bordered = pixels(*t);
        ASSERT_EQ(bordered.get_width(), plain.get_width());
        // Where the plain text is solid, the text is drawn over its border.
        for (int y = 0; y < plain.get_height(); ++y) {
            for (int x = 0; x < plain.get_width(); ++x) {
                if ((plain.getPixel32(x, y) >> 24) == 0xFF) {
                    ASSERT_EQ(bordered.getPixel32(x, y), 0xFFFFFFFFu);
                }
            }
        }
        if (!c.offsets.empty()) expectCopiesAt(plain, bordered, c.offsets, kRed);
    }
}

TEST_F(PxTextTest, ShadowOffsetMovesTheTextAwayFromItsShadow) {
    auto plainText = boldLetters();
    gfx::BitmapData& plain = pixels(*plainText);

    auto t = boldLetters();
    t->setBorderStyle(PxTextBorderStyle::SHADOW, int32_t(kRed));
    t->shadowOffset->set(2, 0);
    gfx::BitmapData& bordered = pixels(*t);
    // The text stands at (-1, 1), its shadow at (1, 1).
    for (int y = 0; y < plain.get_height(); ++y) {
        for (int x = 0; x < plain.get_width(); ++x) {
            if ((plain.getPixel32(x + 1, y - 1) >> 24) == 0xFF) {
                ASSERT_EQ(bordered.getPixel32(x, y), 0xFFFFFFFFu);
            }
        }
    }
    expectCopiesAt(plain, bordered, {{1, 1}}, kRed, -1, 1);
}

TEST_F(PxTextTest, ATranslucentBorderIsFadedOnceAsAWhole) {
    auto plainText = boldLetters();
    gfx::BitmapData& plain = pixels(*plainText);
    auto t = boldLetters();
    t->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(0x80FF0000));
    gfx::BitmapData& bordered = pixels(*t);
    ASSERT_TRUE(t->_borderPixels);
    // Overlapping copies would darken each other if each were faded on its own; faded as one
    // layer, every covered pixel has the border's alpha.
    expectCopiesAt(plain, bordered, ring(1, false), 0x80FF0000u);
    // And again when the bitmap is reused.
    t->set_text("HIL");
    t->drawFrame(true);
    expectCopiesAt(plain, pixels(*t), ring(1, false), 0x80FF0000u);
}

TEST_F(PxTextTest, OverlappingCopiesBlendAsTheGeneralBlendWould) {
    // The field stores solid pixels, pixels over empty ones and pixels over their own colour
    // without the general blend; drawn as LAYER it always blends. Both must agree exactly.
    auto t = boldLetters();
    auto draw = [&](gfx::BlendMode mode) {
        auto b = rt::make<gfx::BitmapData>(t->frameWidth, t->frameHeight, true, 0);
        gfx::Matrix m;
        for (auto [dx, dy, rgb] : std::vector<std::tuple<double, double, uint32_t>>{
                 {-1, -1, 0xFF0000}, {0, -1, 0xFF0000}, {1, 0, 0xFF0000}, {0, 1, 0x00FF00}, {0, 0, 0xFFFFFF}}) {
            t->textField->setTextFormat(rt::make<text::TextFormat>(std::nullopt, std::nullopt, rgb));
            m.identity();
            m.translate(dx, dy);
            b->draw(*t->textField, &m, nullptr, mode);
        }
        return b;
    };
    auto fast = draw(gfx::BlendMode::NORMAL);
    auto general = draw(gfx::BlendMode::LAYER);
    int partial = 0;
    for (int y = 0; y < fast->get_height(); ++y) {
        for (int x = 0; x < fast->get_width(); ++x) {
            ASSERT_EQ(fast->getPixel32(x, y), general->getPixel32(x, y)) << x << "," << y;
            uint32_t a = fast->getPixel32(x, y) >> 24;
            partial += a != 0 && a != 255;
        }
    }
    EXPECT_GT(partial, 10);
}

TEST_F(PxTextTest, AHugeBorderDoesNotStallTheFrame) {
    auto same = [](gfx::BitmapData& a, gfx::BitmapData& b) {
        if (a.get_width() != b.get_width() || a.get_height() != b.get_height()) return false;
        for (int y = 0; y < a.get_height(); ++y) {
            for (int x = 0; x < a.get_width(); ++x) {
                if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
            }
        }
        return true;
    };
    // A billion rings one pixel apart: those past the bitmap are skipped, which changes nothing
    // against a border just wider than the bitmap.
    auto huge = mono("x");
    huge->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(kRed), 1e9, 1);
    auto start = std::chrono::steady_clock::now();
    gfx::BitmapData& hugePixels = pixels(*huge);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    auto wide = mono("x");
    wide->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(kRed), 100, 1);
    EXPECT_TRUE(same(hugePixels, pixels(*wide)));
    // One shadow a billion pixels out misses the bitmap, and the text is moved back to its place.
    auto far = mono("x");
    far->setBorderStyle(PxTextBorderStyle::SHADOW, int32_t(kRed), 1e9, 1e-9);
    auto plain = mono("x");
    EXPECT_TRUE(same(pixels(*far), pixels(*plain)));
    // A size that is not a number draws no border.
    auto nan = mono("x");
    nan->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(kRed), std::nan(""), 1);
    EXPECT_TRUE(same(pixels(*nan), pixels(*plain)));
}

// ---- format ranges

TEST_F(PxTextTest, RangesApplyInOrderAndAreCutToTheText) {
    auto t = mono("0123456789");
    auto r = red();
    auto green = rt::make<PxTextFormat>(int32_t(0x00FF00));
    auto boldOnly = rt::make<PxTextFormat>(std::nullopt, true);
    t->addFormat(r, 3, 100);
    t->addFormat(green, 5, 7);
    t->addFormat(r, 12, 15);  // after the text: skipped, with every later range
    t->addFormat(green, 14, 20);
    t->addFormat(boldOnly, 0, 2);
    t->regenGraphic();
    const uint32_t white = 0xFFFFFF;
    uint32_t expected[] = {white, white, white, 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(colorAt(*t, i), expected[i]) << i;
    // A format with only bold keeps the default font, size and colour.
    auto f = t->textField->getTextFormat(0, 2);
    EXPECT_EQ(f->bold, std::optional<bool>(true));
    EXPECT_EQ(f->font, std::optional<std::string>(kMono));
    EXPECT_EQ(f->size, std::optional<double>(16));
    EXPECT_EQ(t->textField->getTextFormat(2, 3)->bold, std::optional<bool>(false));

    // Equal starts: the one added later wins.
    auto u = mono("abc");
    u->addFormat(r, 0, 3);
    u->addFormat(green, 0, 3);
    u->regenGraphic();
    EXPECT_EQ(colorAt(*u, 1), 0x00FF00u);
    // No positions: the whole text.
    auto w = mono("abc");
    w->addFormat(r);
    w->regenGraphic();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colorAt(*w, i), 0xFF0000u);
}

TEST_F(PxTextTest, RemoveFormatCutsRanges) {
    struct Case {
        std::optional<int> start, end;
        std::vector<std::pair<int, int>> left;
    } cases[] = {
        {3, 6, {{0, 3}, {6, 10}}}, {0, 4, {{4, 10}}}, {6, 10, {{0, 6}}},     {0, 10, {}},
        {10, 12, {{0, 10}}},       {-5, 20, {}},      {std::nullopt, 4, {}},
    };
    for (const auto& c : cases) {
        auto t = mono("0123456789");
        auto r = red();
        auto other = red();
        t->addFormat(other, 2, 8);
        t->addFormat(r, 0, 10);
        t->removeFormat(r, c.start, c.end);
        auto ranges = rangesOf(*t);
        // The other format's range is untouched.
        auto it = std::find(ranges.begin(), ranges.end(), std::make_pair(2, 8));
        ASSERT_NE(it, ranges.end());
        ranges.erase(it);
        EXPECT_EQ(ranges, c.left) << (c.start ? *c.start : -99) << " " << (c.end ? *c.end : -99);
    }
}

TEST_F(PxTextTest, LeadingIsWrittenIntoTheFormat) {
    auto f = rt::make<PxTextFormat>();
    EXPECT_EQ(f->get_leading(), 0);
    f->set_leading(4);
    EXPECT_EQ(f->get_leading(), 4);
    EXPECT_EQ(f->format->leading, std::optional<double>(4));
    EXPECT_FALSE(f->format->color);
    EXPECT_FALSE(f->format->bold);
}

// ---- markup

TEST_F(PxTextTest, MarkupRangesCountCodePoints) {
    auto r = red();
    auto boldOnly = rt::make<PxTextFormat>(std::nullopt, true);
    auto star = rt::make<PxTextFormatMarkerPair>(r, "*");
    auto under = rt::make<PxTextFormatMarkerPair>(boldOnly, "_");
    auto arrows = rt::make<PxTextFormatMarkerPair>(r, "\u00bb\u00bb");
    struct Case {
        const char* input;
        std::vector<rt::Ref<PxTextFormatMarkerPair>> rules;
        const char* text;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {"a *b* c", {star}, "a b c", {{2, 3}}},
        {"*x* and *y*", {star}, "x and y", {{0, 1}, {6, 7}}},
        {"a *b", {star}, "a b", {{2, -1}}},
        {"*a* _b_", {star, under}, "a b", {{0, 1}, {2, 3}}},
        {"*a* _b_", {under, star}, "a b", {{0, 1}, {2, 3}}},
        {"a\u00f1os *x*", {star}, "a\u00f1os x", {{5, 6}}},
        {"\u65e5\u672c *\u8a9e*!", {star}, "\u65e5\u672c \u8a9e!", {{3, 4}}},
        {"\u00bb\u00bbgr\u00fc\u00df\u00bb\u00bb \u00e9t\u00e9", {arrows}, "gr\u00fc\u00df \u00e9t\u00e9", {{0, 4}}},
        {"\u00e9 *\u00e9* _\u00e9\u00e9_ *\u00e9*",
         {star, under},
         "\u00e9 \u00e9 \u00e9\u00e9 \u00e9",
         {{2, 3}, {4, 6}, {7, 8}}},
        {"no markers", {star}, "no markers", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto t = mono("old");
        t->addFormat(r, 0, 1);
        t->applyMarkup(c.input, c.rules);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(rangesOf(*t), c.ranges);
    }

    // The ranges reach the field at the right characters: in 'años *x*' only the x is red.
    auto t = mono("");
    t->applyMarkup("a\u00f1os *x* y", {star});
    t->regenGraphic();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(colorAt(*t, i), i == 5 ? 0xFF0000u : 0xFFFFFFu) << i;
    // An unclosed part formats the one character after its marker.
    t->applyMarkup("\u00fc *\u00e4\u00f6", {star});
    t->regenGraphic();
    EXPECT_EQ(colorAt(*t, 1), 0xFFFFFFu);
    EXPECT_EQ(colorAt(*t, 2), 0xFF0000u);
    EXPECT_EQ(colorAt(*t, 3), 0xFFFFFFu);
}

TEST_F(PxTextTest, MarkupWithoutUsableRules) {
    auto r = red();
    auto t = mono("keep");
    t->addFormat(r, 0, 2);
    // No rules: text and ranges stay.
    t->applyMarkup("*x*", {});
    EXPECT_EQ(t->text, "keep");
    EXPECT_EQ(rangesOf(*t).size(), 1u);
    // An empty marker matches nothing and removes nothing (it would match at every position).
    auto empty = rt::make<PxTextFormatMarkerPair>(r, "");
    t->applyMarkup("a*b", {empty});
    EXPECT_EQ(t->text, "a*b");
    EXPECT_TRUE(rangesOf(*t).empty());
    // A rule without a format still loses its markers, and shifts no other rule's ranges.
    auto noFormat = rt::make<PxTextFormatMarkerPair>(nullptr, "#");
    auto star = rt::make<PxTextFormatMarkerPair>(r, "*");
    t->applyMarkup("#a# *b*", {noFormat, star});
    EXPECT_EQ(t->text, "a b");
    EXPECT_EQ(rangesOf(*t), (std::vector<std::pair<int, int>>{{4, 5}}));
    // Rules reach the text through the registry as arrays of marker pairs.
    auto arr = rt::make<rt::Array>();
    arr->items.push_back(rt::Value(star));
    arr->items.push_back(rt::Value());
    std::vector<rt::Value> args{rt::Value("x *y*"), rt::Value(arr)};
    rt::callMethod(rt::Value(t), "applyMarkup", args);
    EXPECT_EQ(t->text, "x y");
    EXPECT_EQ(rangesOf(*t), (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST(PxTextAlign, MapsToAndFromTheFieldsAlignment) {
    using text::TextFormatAlign;
    EXPECT_EQ(px::PxTextAlign::toOpenFL(std::string("justify")), TextFormatAlign::JUSTIFY);
    EXPECT_EQ(px::PxTextAlign::toOpenFL(std::string("CENTER")), TextFormatAlign::LEFT);
    EXPECT_EQ(px::PxTextAlign::toOpenFL(std::nullopt), TextFormatAlign::LEFT);
    EXPECT_EQ(px::PxTextAlign::fromOpenFL(TextFormatAlign::END), "left");
    EXPECT_EQ(px::PxTextAlign::fromOpenFL(TextFormatAlign::RIGHT), "right");
}

// A text stamped into a run-time atlas draws from the atlas's bitmap; an atlas without room
// leaves its frames, and a later text change renders again.
TEST_F(PxTextTest, StampOnAtlasUsesTheAtlasFrameOrKeepsItsOwn) {
    auto fits = mono("stamp");
    auto atlas = rt::make<px::PxAtlas>(std::string("text_atlas"));
    ASSERT_TRUE(fits->stampOnAtlas(atlas.get()));
    EXPECT_EQ(fits->frames->parent.get(), atlas->get_graphic().get());
    const int renders = fits->renderCount();
    fits->draw();
    EXPECT_EQ(fits->renderCount(), renders);  // the stamped frame is not drawn over

    auto tooBig = mono("a text far wider than the atlas may grow");
    auto small = rt::make<px::PxAtlas>(std::string("small_atlas"), false, 1, false, px::PxPoint::get(16, 16),
                                       px::PxPoint::get(32, 32));
    tooBig->regenGraphic();
    auto before = tooBig->frames;
    EXPECT_FALSE(tooBig->stampOnAtlas(small.get()));
    EXPECT_EQ(tooBig->frames, before);
    EXPECT_TRUE(small->nodes.empty());
    atlas->destroy();
    small->destroy();
}

}  // namespace
