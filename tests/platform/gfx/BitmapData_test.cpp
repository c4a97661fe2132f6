/*
 * Checks the in-memory bitmap through its public calls: small pictures are made, changed, and read
 * back pixel by pixel against 0xAARRGGBB values worked out by hand or by a second route. The later
 * tests turn to image files. Two helpers write PNG and BMP bytes in memory, a third saves them to
 * a temporary file, and stb_image decodes the same PNG bytes as the yardstick. The last tests
 * follow state that outlives a single bitmap: the installed decoder hook, the count of bytes held
 * for mods and the stack of open charges. They put that state back before they end, so the tests
 * can run in any order.
 */
#include "platform/gfx/BitmapData.h"

#include <gtest/gtest.h>

#include <png.h>
#include <stb_image.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/ScriptMemory.h"

using gfx::BitmapData;
using gfx::BlendMode;
using gfx::ColorTransform;
using gfx::Matrix;
using gfx::Point;
using gfx::Rectangle;

TEST(BitmapData, FillReadsBackExactlyAndOnlyInsideTheRect) {
    auto bmp = rt::make<BitmapData>(4, 3, true, 0);
    // The rectangle reaches down to row 5 of a picture three rows high, so it is cut to columns 1
    // and 2 of rows 1 and 2. Columns 0 and 3 on either side have to stay 0.
    bmp->fillRect(Rectangle(1, 1, 2, 5), 0x80FF0000);
    EXPECT_EQ(bmp->getPixel32(1, 1), 0x80FF0000u);
    EXPECT_EQ(bmp->getPixel32(2, 2), 0x80FF0000u);
    EXPECT_EQ(bmp->getPixel(2, 2), 0xFF0000u);
    EXPECT_EQ(bmp->getPixel32(0, 1), 0u);
    EXPECT_EQ(bmp->getPixel32(3, 1), 0u);

    // An opaque bitmap keeps alpha 255 whatever is written.
    auto opaque = rt::make<BitmapData>(2, 2, false, 0x00123456);
    // The alpha given to the constructor was 00 and the one given to setPixel32 below is 10, yet
    // both read back as FF: the constructor and the setter each have to force it.
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u);
    opaque->setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(opaque->getPixel32(1, 1), 0xFFABCDEFu);
}

TEST(BitmapData, ReadsOutsideGiveZeroAndWritesOutsideAreIgnored) {
    auto bmp = rt::make<BitmapData>(3, 3, true, 0xFFFFFFFF);
    uint64_t v = bmp->version();
    // The points lie one step past each edge, then far off. The INT32_MIN and INT32_MAX pair is
    // there because an index worked out as y * width + x before the range check would overflow.
    const int outside[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {100000, 5}, {INT32_MIN, INT32_MAX}};
    for (auto& p : outside) {
        EXPECT_EQ(bmp->getPixel32(p[0], p[1]), 0u);
        EXPECT_EQ(bmp->getPixel(p[0], p[1]), 0u);
        bmp->setPixel32(p[0], p[1], 0x12345678);
        bmp->setPixel(p[0], p[1], 0x345678);
    }
    // A write that changes nothing must not raise the version, or whoever compares versions would
    // take the picture for a changed one.
    EXPECT_EQ(bmp->version(), v);
    // A check on the flat index alone would let some outside writes land inside: (3, 0) in a
    // picture three wide is index 3, which is pixel (0, 1). Reading all nine pixels shows that
    // none wrapped round.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bmp->getPixel32(x, y), 0xFFFFFFFFu);
    bmp->setPixel(1, 1, 0x00FF00);
    EXPECT_GT(bmp->version(), v);
    EXPECT_EQ(bmp->getPixel32(1, 1), 0xFF00FF00u);
}

TEST(BitmapData, DisposeReadsZeroByZeroAndIgnoresOperations) {
    auto bmp = rt::make<BitmapData>(8, 8, true, 0xFF00FF00);
    bmp->dispose();
    EXPECT_EQ(bmp->get_width(), 0);
    EXPECT_EQ(bmp->get_height(), 0);
    EXPECT_TRUE(bmp->isDisposed());
    EXPECT_EQ(bmp->getPixel32(0, 0), 0u);
    // From here each call uses the disposed bitmap as the target or as the source. None may throw,
    // and as a source it must leave the other picture's white pixel alone.
    bmp->fillRect(Rectangle(0, 0, 8, 8), 0xFFFFFFFF);
    bmp->setPixel32(0, 0, 1);
    auto other = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    bmp->copyPixels(*other, other->get_rect(), Point());
    bmp->draw(*other);
    other->copyPixels(*bmp, Rectangle(0, 0, 8, 8), Point());
    EXPECT_EQ(other->getPixel32(0, 0), 0xFFFFFFFFu);
    // A second dispose is allowed, and cloning a disposed bitmap gives another one zero pixels
    // wide instead of an error.
    bmp->dispose();
    EXPECT_EQ(bmp->clone()->get_width(), 0);
}

TEST(BitmapData, CloneIsADistinctCopy) {
    auto a = rt::make<BitmapData>(2, 2, true, 0x11223344);
    auto b = a->clone();
    EXPECT_NE(a.get(), b.get());
    // The ids differ as well as the pointers, so anything keyed by id keeps the two pictures
    // apart. The writes below go to the copy only, and the source keeps its colour.
    EXPECT_NE(a->id(), b->id());
    b->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(a->getPixel32(0, 0), 0x11223344u);
    EXPECT_EQ(b->getPixel32(1, 1), 0x11223344u);
}

TEST(BitmapData, CopyPixelsReplacesOrMergesAlpha) {
    struct Case {
        uint32_t src, dst;
        bool merge;
        uint32_t expected;
    };
    // Merging is source-over on colours not multiplied by alpha. In the last row both alphas are
    // 128: 128 + 128 * 127 / 255 is about 192, or C0. The source's share of that is 128 / 192, so
    // red is 255 * 2 / 3 = 170 (AA) and blue takes the remaining 85 (55).
    const Case cases[] = {
        {0x80FF0000, 0xFF0000FF, false, 0x80FF0000},  // replace keeps the source's alpha
        {0x80FF0000, 0xFF0000FF, true, 0xFF80007F},   // half red over opaque blue
        {0x00FF0000, 0xFF0000FF, true, 0xFF0000FF},   // transparent source leaves the destination
        {0x00FF0000, 0xFF0000FF, false, 0x00FF0000},
        {0xFF00FF00, 0x800000FF, true, 0xFF00FF00},  // opaque source replaces
        {0x80FF0000, 0x00000000, true, 0x80FF0000},  // over nothing is the source
        {0x80FF0000, 0x800000FF, true, 0xC0AA0055},  // both half: alpha 0.75, red 2/3
    };
    for (const auto& c : cases) {
        auto src = rt::make<BitmapData>(2, 2, true, c.src);
        auto dst = rt::make<BitmapData>(2, 2, true, c.dst);
        // Only source pixel (0, 0) is copied, and it goes to (1, 0). Destination pixel (0, 0) is
        // therefore a control that must keep its colour.
        dst->copyPixels(*src, Rectangle(0, 0, 1, 1), Point(1, 0), nullptr, nullptr, c.merge);
        EXPECT_EQ(dst->getPixel32(1, 0), c.expected) << std::hex << c.src << " " << c.dst << " " << c.merge;
        EXPECT_EQ(dst->getPixel32(0, 0), c.dst);
    }
}

TEST(BitmapData, CopyPixelsClipsToBothBitmaps) {
    auto src = rt::make<BitmapData>(4, 4, true, 0);
    // The low byte holds the pixel's own position, as in 0xFF000023 for x 3, y 2, so a copy
    // shifted by one row or column shows up as a wrong value.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->setPixel32(x, y, 0xFF000000u | uint32_t(y * 16 + x));
    struct Case {
        Rectangle rect;
        Point at;
        // destination pixel -> expected source (x, y), or -1 for untouched
        int dx, dy, sx, sy;
    };
    // Cutting one side of the copy has to move the other side too. With the source rectangle at
    // (-2, -2), two columns and two rows fall away, so source (0, 0) lands on (2, 2) and not on
    // (0, 0). With the destination point at (-3, -1), destination (0, 0) shows source (3, 1).
    const Case cases[] = {
        {Rectangle(-2, -2, 4, 4), Point(0, 0), 2, 2, 0, 0},  // source rect hangs off the top-left
        {Rectangle(-2, -2, 4, 4), Point(0, 0), 0, 0, -1, -1},
        {Rectangle(0, 0, 4, 4), Point(-3, -1), 0, 0, 3, 1},  // destination point off the top-left
        {Rectangle(2, 2, 10, 10), Point(1, 1), 2, 2, 3, 3},  // larger than the source
        {Rectangle(2, 2, 10, 10), Point(1, 1), 3, 3, -1, -1},
        {Rectangle(0, 0, 4, 4), Point(3, 3), 3, 3, 0, 0},  // runs off the bottom-right
    };
    for (const auto& c : cases) {
        auto dst = rt::make<BitmapData>(4, 4, true, 0x11111111);
        dst->copyPixels(*src, c.rect, c.at);
        uint32_t want = c.sx < 0 ? 0x11111111u : src->getPixel32(c.sx, c.sy);
        EXPECT_EQ(dst->getPixel32(c.dx, c.dy), want) << c.dx << "," << c.dy;
    }
    // Overlapping copy within one bitmap reads the original pixels.
    auto self = src->clone();
    // A plain loop from the top left would overwrite (1, 1) with (0, 0) before copying (1, 1) on
    // to (2, 2), and the first colour would smear down the diagonal.
    self->copyPixels(*self, Rectangle(0, 0, 3, 3), Point(1, 1));
    EXPECT_EQ(self->getPixel32(2, 2), src->getPixel32(1, 1));
    EXPECT_EQ(self->getPixel32(3, 3), src->getPixel32(2, 2));
}

TEST(BitmapData, CopyPixelsWithAlphaBitmapMasksTheSource) {
    auto src = rt::make<BitmapData>(2, 1, true, 0xFFFF0000);
    auto mask = rt::make<BitmapData>(2, 1, true, 0);
    mask->setPixel32(0, 0, 0x80000000);
    mask->setPixel32(1, 0, 0xFF000000);
    auto dst = rt::make<BitmapData>(2, 1, true, 0);
    Point origin;
    // The mask's alpha scales the source's: FF * 80 / FF gives 80 for the left pixel, and FF
    // leaves the right one as it was. The mask is black, but only its alpha counts, so the result
    // stays pure red. Merging over an empty picture adds nothing of its own.
    dst->copyPixels(*src, src->get_rect(), Point(), mask.get(), &origin, true);
    EXPECT_EQ(dst->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFFFF0000u);
}

TEST(BitmapData, CopyChannelMovesOneChannel) {
    auto src = rt::make<BitmapData>(1, 1, true, 0x40C08020);
    struct Case {
        int from, to;
        uint32_t expected;
    };
    // The source holds alpha 40, red C0, green 80 and blue 20. Two of the results have a colour
    // under alpha 0, which must read back unchanged and not be lost as invisible.
    const Case cases[] = {
        {gfx::BitmapDataChannel::RED, gfx::BitmapDataChannel::ALPHA, 0xC0000000},
        {gfx::BitmapDataChannel::ALPHA, gfx::BitmapDataChannel::BLUE, 0x00000040},
        {gfx::BitmapDataChannel::GREEN, gfx::BitmapDataChannel::RED, 0x00800000},
        {3, gfx::BitmapDataChannel::RED, 0x00000000},  // not a single channel: nothing
    };
    for (const auto& c : cases) {
        auto dst = rt::make<BitmapData>(1, 1, true, 0);
        dst->copyChannel(*src, src->get_rect(), Point(), c.from, c.to);
        EXPECT_EQ(dst->getPixel32(0, 0), c.expected) << c.from << "->" << c.to;
    }
}

TEST(BitmapData, ColorTransformClampsEachChannel) {
    struct Case {
        ColorTransform ct;
        uint32_t in, expected;
    };
    // Each channel becomes value * multiplier + offset, and only the result is held to 0..255. In
    // the second row red is 192 + 100 = 292, cut to FF, and green is 128 - 100 = 28, or 1C. In the
    // fifth, alpha falls below zero and becomes 0 while the colour under it stays 102030.
    const Case cases[] = {
        {ColorTransform(2, 2, 2, 2), 0x80906010, 0xFFFFC020},
        {ColorTransform(1, 1, 1, 1, 100, -100, 0, 0), 0xFFC08020, 0xFFFF1C20},
        {ColorTransform(1, 1, 1, 1, 0, -200, 0, 0), 0xFFC08020, 0xFFC00020},
        {ColorTransform(0, 0, 0, 1, 300, 300, 300, 0), 0x80000000, 0x80FFFFFF},
        {ColorTransform(1, 1, 1, 0.5, 0, 0, 0, -200), 0xFF102030, 0x00102030},
        {ColorTransform(-1, 1, 1, 1), 0xFF102030, 0xFF002030},
    };
    for (const auto& c : cases) {
        auto bmp = rt::make<BitmapData>(2, 1, true, c.in);
        bmp->colorTransform(Rectangle(0, 0, 1, 1), c.ct);
        EXPECT_EQ(bmp->getPixel32(0, 0), c.expected) << std::hex << c.in;
        EXPECT_EQ(bmp->getPixel32(1, 0), c.in);  // outside the rectangle
        // A large rectangle, cut to its own part of the picture: the same results.
        auto large = rt::make<BitmapData>(40, 40, true, c.in);
        // The right and bottom edges are exclusive: 33 columns and rows from 0 end at (32, 32),
        // and column 33 and row 33 keep the input colour.
        large->colorTransform(Rectangle(0, 0, 33, 33), c.ct);
        EXPECT_EQ(large->getPixel32(0, 0), c.expected) << std::hex << c.in;
        EXPECT_EQ(large->getPixel32(32, 32), c.expected) << std::hex << c.in;
        EXPECT_EQ(large->getPixel32(33, 0), c.in);
        EXPECT_EQ(large->getPixel32(0, 33), c.in);
    }
    // Every value of every channel, on a transparent and on an opaque picture.
    for (bool transparent : {true, false}) {
        for (const auto& c : cases) {
            // Row y runs one channel through 0..255 from left to right while the next channel runs
            // down from 255 to 0. Row 3 sweeps alpha and wraps round to blue, so column 16 there
            // is 0x100000EF.
            auto all = rt::make<BitmapData>(256, 4, transparent, 0);
            for (int x = 0; x < 256; ++x)
                for (int y = 0; y < 4; ++y)
                    all->setPixel32(x, y, uint32_t(x) << (8 * y) | uint32_t(255 - x) << (8 * ((y + 1) % 4)));
            // The wanted values come from applying the transform to one pixel at a time. They must
            // be collected before the call below, which changes the same bitmap in place. On an
            // opaque picture the transformed alpha is replaced by FF.
            std::vector<uint32_t> want;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 256; ++x) {
                    const uint32_t p = c.ct.apply(all->getPixel32(x, y));
                    want.push_back(transparent ? p : p | 0xFF000000u);
                }
            all->colorTransform(all->get_rect(), c.ct);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ(all->getPixel32(x, y), want[size_t(y * 256 + x)]) << x << "," << y << " " << transparent;
        }
    }
}

TEST(BitmapData, GetAndSetPixelsUseArgbBytes) {
    auto bmp = rt::make<BitmapData>(3, 2, true, 0);
    bmp->setPixel32(1, 0, 0x11223344);
    bmp->setPixel32(2, 1, 0xAABBCCDD);
    auto bytes = bmp->getPixels(Rectangle(1, 0, 2, 2));
    // Four pixels of four bytes, row by row, alpha first. Pixel (2, 1) is the second of the second
    // row, so it starts at byte (1 * 2 + 1) * 4 = 12. Copying 32-bit words straight from a
    // little-endian machine's memory would put 44 first instead of 11.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(bytes[12], 0xAA);
    EXPECT_EQ(bytes[15], 0xDD);
    auto copy = rt::make<BitmapData>(3, 2, true, 0);
    copy->setPixels(Rectangle(1, 0, 2, 2), bytes);
    EXPECT_EQ(copy->getPixel32(2, 1), 0xAABBCCDDu);
    // Short data stops without touching the rest.
    copy->setPixels(Rectangle(0, 0, 3, 2), std::vector<uint8_t>{1, 2, 3, 4, 5});
    // Five bytes hold one whole pixel and a quarter of the next. The spare byte is dropped, so (1,
    // 0) keeps the colour set earlier.
    EXPECT_EQ(copy->getPixel32(0, 0), 0x01020304u);
    EXPECT_EQ(copy->getPixel32(1, 0), 0x11223344u);
    EXPECT_TRUE(bmp->getPixels(Rectangle(5, 5, 2, 2)).empty());
}

TEST(BitmapData, DrawBitmapExactTranslationAndQuarterTurn) {
    auto src = rt::make<BitmapData>(3, 2, true, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src->setPixel32(x, y, 0xFF000000u | uint32_t((y + 1) * 16 + x + 1));

    auto moved = rt::make<BitmapData>(6, 6, true, 0);
    // The matrix only moves the picture by whole pixels, to (2, 3). Smoothing is on in the draw
    // below, and with such a move it must not blend neighbouring pixels.
    Matrix shift(1, 0, 0, 1, 2, 3);
    moved->draw(*src, &shift, nullptr, BlendMode::NORMAL, nullptr, true);
    EXPECT_EQ(moved->getPixel32(2, 3), src->getPixel32(0, 0));
    EXPECT_EQ(moved->getPixel32(4, 4), src->getPixel32(2, 1));
    EXPECT_EQ(moved->getPixel32(1, 3), 0u);

    // A quarter turn clockwise about the origin, then moved back into view: (x, y) -> (1 - y, x).
    for (bool smoothing : {false, true}) {
        auto turned = rt::make<BitmapData>(2, 3, true, 0);
        Matrix m;
        m.rotate(std::numbers::pi / 2);
        // The shift is 2, the source's height, and not 1, because the turn moves pixel areas and
        // not just corners: row y, spanning y to y + 1, ends up between -y - 1 and -y, and adding
        // 2 makes that column 1 - y. As pi / 2 is not exact in a double, the matrix may hold tiny
        // values where zeros belong, and the result must still be exact with smoothing on or off.
        m.translate(2, 0);
        turned->draw(*src, &m, nullptr, BlendMode::NORMAL, nullptr, smoothing);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(turned->getPixel32(1 - y, x), src->getPixel32(x, y)) << x << "," << y << " " << smoothing;
    }
}

TEST(BitmapData, DrawAppliesColourTransformBlendAndClip) {
    auto src = rt::make<BitmapData>(4, 4, true, 0xFF404040);
    auto dst = rt::make<BitmapData>(4, 4, true, 0xFF808080);
    ColorTransform half(1, 1, 1, 0.5);
    Rectangle clip(0, 0, 2, 4);
    dst->draw(*src, nullptr, &half, BlendMode::NORMAL, &clip);
    // Half of 40 over half of 80 is 60. Column 3 lies outside the clip, which is two pixels wide,
    // and keeps 808080.
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF606060u);
    EXPECT_EQ(dst->getPixel32(3, 0), 0xFF808080u);

    struct Case {
        BlendMode mode;
        uint32_t src, dst, expected;
    };
    // The channels are worked out one by one and held to a byte: ADD gives 80 + 90 = 110, cut to
    // FF, and SUBTRACT takes the source from the destination, 90 - 40 = 50. ERASE lowers only the
    // destination's alpha and keeps its colour, so 123456 remains under alpha 0. INVERT gives 255
    // minus the destination and ignores the source's black.
    const Case cases[] = {
        {BlendMode::ADD, 0xFF808080, 0xFF909090, 0xFFFFFFFF},
        {BlendMode::SUBTRACT, 0xFF404040, 0xFF909090, 0xFF505050},
        {BlendMode::MULTIPLY, 0xFF808080, 0xFFFF0000, 0xFF800000},
        {BlendMode::SCREEN, 0xFF000000, 0xFF336699, 0xFF336699},
        {BlendMode::DIFFERENCE, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00},
        {BlendMode::ERASE, 0xFF000000, 0xFF123456, 0x00123456},
        {BlendMode::INVERT, 0xFF000000, 0xFF00FF00, 0xFFFF00FF},
    };
    for (const auto& c : cases) {
        auto s = rt::make<BitmapData>(1, 1, true, c.src);
        auto d = rt::make<BitmapData>(1, 1, true, c.dst);
        d->draw(*s, nullptr, nullptr, c.mode);
        EXPECT_EQ(d->getPixel32(0, 0), c.expected) << gfx::blendModeName(c.mode);
    }
}

TEST(BitmapData, PngRoundTripAndBrokenData) {
    auto bmp = rt::make<BitmapData>(3, 2, true, 0);
    bmp->setPixel32(0, 0, 0x80FF0000);
    bmp->setPixel32(2, 1, 0xFF00FF00);
    auto png = bmp->encodePNG();
    ASSERT_FALSE(png.empty());
    auto back = BitmapData::fromBytes(png.data(), png.size());
    EXPECT_EQ(back->get_width(), 3);
    EXPECT_EQ(back->get_height(), 2);
    EXPECT_EQ(back->getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(back->getPixel32(2, 1), 0xFF00FF00u);

    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes hold a complete header
    // with a valid size but no pixels. The decoder must fail on the missing data and not hand back
    // an empty picture.
    std::vector<uint8_t> broken(png.begin(), png.begin() + 40);
    const std::vector<uint8_t> inputs[] = {broken, {1, 2, 3}, {}};
    for (const auto& in : inputs) {
        try {
            BitmapData::fromBytes(in.data(), in.size());
            ADD_FAILURE() << "broken data decoded";
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot decode image"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(BitmapData::fromFile("/nonexistent/none.png"), rt::Exception);
    EXPECT_THROW(rt::make<BitmapData>(-1, 4), rt::Exception);
    // 100000 * 100000 is ten billion pixels, more than a 32-bit count can hold, so the size has to
    // be refused before it is multiplied in that type.
    EXPECT_THROW(rt::make<BitmapData>(100000, 100000), rt::Exception);
}

namespace {

// A PNG of the given layout written by libpng: every sample a pattern of its position, so each
// channel, row and column differs.
std::vector<uint8_t> pngOf(int w, int h, int colorType, int depth, bool interlaced, bool withTrns = false) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where the call then gives nonzero.
    // The caller gets an empty vector, which the layout test rejects before it decodes anything.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    int channels = colorType == PNG_COLOR_TYPE_RGBA         ? 4
                   : colorType == PNG_COLOR_TYPE_RGB        ? 3
                   : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                            : 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Sixteen entries, each with its own colour and alpha: entry 15 is red 240, green 15, blue
        // 105, alpha 255. The palette and its alpha have to be set before png_write_info, which
        // writes those chunks.
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            palette[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
            alpha[i] = png_byte(i * 17);
        }
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 16, nullptr);
    } else if (withTrns) {
        png_color_16 key{};
        key.gray = 1;
        key.red = key.green = key.blue = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Rows are padded to whole bytes: 13 pixels of 2-bit grey are 26 bits, so 4 bytes.
    size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(size_t(h), std::vector<png_byte>(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) rows[size_t(y)][i] = png_byte((i * 37 + size_t(y) * 91) % 256);
        // An index past the 16 palette entries would make the file invalid. At depth 8 the mask
        // keeps it within 0..15. At depth 4 two indices share a byte and neither can exceed 15, so
        // the byte stays as it is.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            for (size_t i = 0; i < rowBytes; ++i) rows[size_t(y)][i] &= depth == 8 ? 0x0F : 0xFF;
        pointers.push_back(rows[size_t(y)].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What stb_image makes of the same bytes, as 0xAARRGGBB.
std::vector<uint32_t> stbPixels(const std::vector<uint8_t>& file) {
    int w = 0, h = 0, comp = 0;
    // The last argument asks for four channels whatever the file holds. If decoding fails the
    // pointer is null, the loop does not run and an empty vector comes back, which cannot match a
    // decoded picture.
    unsigned char* rgba = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &comp, 4);
    std::vector<uint32_t> out;
    for (int i = 0; rgba && i < w * h; ++i) {
        const unsigned char* p = rgba + i * 4;
        out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    stbi_image_free(rgba);
    return out;
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = testing::TempDir() + name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned. A file of the same name is overwritten.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

}  // namespace

// Images read from files as the game reads them: every PNG layout decodes to the pixels the
// other decoder gives (16-bit channels cut to their high byte), and a header naming a size past
// the limits is refused before the file is read.
TEST(BitmapData, ImageFilesOfEveryLayoutDecodeAndOversizedOnesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } layouts[] = {
        {"8-bit RGBA", pngOf(13, 7, PNG_COLOR_TYPE_RGBA, 8, false)},
        {"16-bit RGBA", pngOf(13, 7, PNG_COLOR_TYPE_RGBA, 16, false)},
        {"8-bit RGB", pngOf(13, 7, PNG_COLOR_TYPE_RGB, 8, false)},
        {"16-bit RGB with a transparent colour", pngOf(9, 5, PNG_COLOR_TYPE_RGB, 16, false, true)},
        {"8-bit grey and alpha", pngOf(13, 7, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false)},
        {"2-bit grey", pngOf(13, 7, PNG_COLOR_TYPE_GRAY, 2, false)},
        {"4-bit palette with alpha", pngOf(13, 7, PNG_COLOR_TYPE_PALETTE, 4, false)},
        {"interlaced 8-bit RGBA", pngOf(13, 7, PNG_COLOR_TYPE_RGBA, 8, true)},
        {"interlaced 16-bit grey", pngOf(11, 9, PNG_COLOR_TYPE_GRAY, 16, true)},
    };
    for (auto& c : layouts) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        auto bmp = BitmapData::fromFile(writeTemp("bitmap_layout.png", c.bytes));
        std::vector<uint32_t> got(bmp->data(), bmp->data() + size_t(bmp->get_width()) * size_t(bmp->get_height()));
        EXPECT_EQ(got, stbPixels(c.bytes));
    }

    // Refused: sizes named in the header, data that is not an image, a cut-off file, a FIFO.
    std::vector<uint8_t> huge = pngOf(4, 4, PNG_COLOR_TYPE_RGBA, 8, false);
    // The width is stored big-endian at byte 16, after the 8-byte signature and the chunk's length
    // and type: 0x4E20 is 20000. The chunk's checksum is not redone, so a decoder that checked it
    // first would give some other reason than the size.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x4E, huge[19] = 0x20;  // 20000 wide
    huge.resize(huge.size() + (1 << 20), 0);                       // far more bytes than the head
    std::vector<uint8_t> ok = pngOf(64, 64, PNG_COLOR_TYPE_RGBA, 8, false);
    struct Refusal {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } refusals[] = {
        {"a header 20000 pixels wide", huge, "too large"},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, "Cannot decode image"},
        {"a cut-off file", std::vector<uint8_t>(ok.begin(), ok.begin() + long(ok.size() / 2)), "Cannot decode image"},
        {"an empty file", {}, "Cannot decode image"},
    };
    for (auto& r : refusals) {
        SCOPED_TRACE(r.name);
        std::string path = writeTemp("bitmap_refused.png", r.bytes);
        try {
            BitmapData::fromFile(path);
            ADD_FAILURE() << "decoded";
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(r.reason), std::string::npos) << e.what();
            // The message has to name the file as well as the reason, so that a user can tell
            // which image failed.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::string fifo = testing::TempDir() + "bitmap_fifo.png";
    // mkfifo fails if the name already exists, for instance after an interrupted run. Opening a
    // FIFO for reading waits for a writer, and there is none here, so a load that simply opened it
    // would hang the test instead of throwing.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(BitmapData::fromFile(fifo), rt::Exception);
    std::remove(fifo.c_str());
}

// The fuzz targets put a cache in front of decoding: every load from bytes or from a file reaches
// it, and what it gives (or raises) is what the load gives.
TEST(BitmapData, AnInstalledDecoderTakesEveryLoad) {
    auto bmp = rt::make<BitmapData>(2, 1, true, 0xFF112233);
    const std::vector<uint8_t> png = bmp->encodePNG();
    const std::string file = testing::TempDir() + "bitmap_decoder_test.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    int calls = 0;
    // The decoder is shared by the whole program and the lambda below refers to a local counter.
    // This object is declared after the counter, so it is destroyed first and removes the hook
    // while the counter still exists, even if the test leaves early.
    struct Restore {
        ~Restore() { BitmapData::decoder = nullptr; }
    } restore;
    BitmapData::decoder = [&calls](const uint8_t* data, size_t size, bool transparent) {
        ++calls;
        if (size < 8) rt::throwError("refused by the decoder");
        // It calls decode and not fromBytes, because fromBytes would come back to this hook and
        // never end.
        return BitmapData::decode(data, size, transparent);
    };
    EXPECT_EQ(BitmapData::fromBytes(png.data(), png.size())->getPixel32(1, 0), 0xFF112233u);
    EXPECT_EQ(BitmapData::fromFile(file)->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(calls, 2);
    const uint8_t shortData[] = {1, 2, 3};
    EXPECT_THROW(BitmapData::fromBytes(shortData, sizeof shortData), rt::Exception);

    BitmapData::decoder = nullptr;
    EXPECT_EQ(BitmapData::fromBytes(png.data(), png.size())->get_width(), 2);
    // Three calls: the two loads above and the refused one, which is counted before it throws. The
    // load made after the hook was removed does not add to them.
    EXPECT_EQ(calls, 3);
    std::remove(file.c_str());
}

TEST(BitmapData, LockAndUnlockKeepCountingVersions) {
    auto bmp = rt::make<BitmapData>(2, 2);
    uint64_t v0 = bmp->version();
    bmp->lock();
    bmp->setPixel32(0, 0, 0);
    EXPECT_TRUE(bmp->isLocked());
    bmp->unlock();
    EXPECT_FALSE(bmp->isLocked());
    // The version is compared only after unlock, so the test asks that a change made under the
    // lock is counted by then, not at which moment.
    EXPECT_GT(bmp->version(), v0);
}

namespace {

// A 24-bit BMP of w x h (rows bottom up, padded to four bytes): an image only the other decoder reads.
std::vector<uint8_t> bmpOf(int w, int h) {
    // Rounds up to a multiple of four: 13 pixels take 39 bytes and are padded to 40, while the 20
    // used below take exactly 60.
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = uint32_t(54 + row * h);
    std::vector<uint8_t> out(size, 0x40);
    // Writes the low byte first, as BMP fields are stored. The pixels start at byte 54, after a
    // 14-byte file header and a 40-byte info header. They need no writing of their own, since the
    // buffer was filled with 40 and is a plain grey.
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B', out[1] = 'M';
    put(2, size, 4), put(6, 0, 4), put(10, 54, 4);
    put(14, 40, 4), put(18, uint32_t(w), 4), put(22, uint32_t(h), 4), put(26, 1, 2), put(28, 24, 2);
    put(30, 0, 4), put(34, uint32_t(row * h), 4), put(38, 2835, 4), put(42, 2835, 4), put(46, 0, 4), put(50, 0, 4);
    return out;
}

}  // namespace

// Bitmaps made while a charge is open count until they are disposed or freed, whichever way they
// are made; one that would take the count past the bound is refused, naming the image, before its
// pixels are asked for; bitmaps made outside every charge count for nothing and are never refused.
TEST(BitmapData, ChargedBitmapsCountUntilReleasedAndPastTheBoundAreRefused) {
    // Room for 1000 pixels (4 bytes each) past what is held already.
    const int64_t base = rt::ModMemory::used();
    rt::ModMemory::LimitScope limit(base + 4000);
    const std::vector<uint8_t> png = pngOf(20, 10, PNG_COLOR_TYPE_RGBA, 8, false);
    const std::string file = writeTemp("bitmap_charged.png", png);
    const std::vector<uint8_t> bmp = bmpOf(20, 10);
    // This source is made before any charge is opened, so the clone case shows that the open
    // charge decides and not the bitmap copied from.
    const auto plain = rt::make<BitmapData>(20, 10, true, 0);
    const struct Maker {
        const char* name;
        std::function<rt::Ref<BitmapData>()> make;
    } makers[] = {
        {"constructed", [] { return rt::make<BitmapData>(20, 10, true, 0); }},
        {"cloned", [&] { return plain->clone(); }},
        {"a PNG decoded", [&] { return BitmapData::fromBytes(png.data(), png.size()); }},
        {"a BMP decoded", [&] { return BitmapData::fromBytes(bmp.data(), bmp.size()); }},
        {"a file read", [&] { return BitmapData::fromFile(file); }},
    };
    const std::string refusal = "Image mods/m/images/a.png (20 x 10) refused: mods' data would hold more than " +
                                rt::ModMemory::describe(base + 4000);
    for (const Maker& maker : makers) {
        SCOPED_TRACE(maker.name);
        rt::Ref<BitmapData> kept, disposed;
        {
            // The charge ends with this block, but the two bitmaps go on counting: 20 * 10 * 4 =
            // 800 bytes each, 1600 together. Disposing one gives back its 800 at once, though a
            // reference to it remains, and dropping the last reference to the other gives back the
            // rest.
            BitmapData::ModCharge charge("mods/m/images/a.png");
            kept = maker.make();
            disposed = maker.make();
        }
        EXPECT_EQ(kept->get_width(), 20);
        EXPECT_EQ(kept->modCharge(), 800);
        EXPECT_EQ(rt::ModMemory::used(), base + 1600);
        disposed->dispose();
        EXPECT_EQ(disposed->modCharge(), 0);
        EXPECT_EQ(rt::ModMemory::used(), base + 800);
        kept = nullptr;
        EXPECT_EQ(rt::ModMemory::used(), base);

        // 900 pixels held: 200 more would pass the room for 1000.
        rt::Ref<BitmapData> filler;
        {
            BitmapData::ModCharge charge("mods/m/images/a.png");
            // 30 * 30 * 4 = 3600 bytes fit within the 4000, but another 800 would make 4400. The
            // exception reports the 800 that were asked for, not the total, and the refused image
            // must leave the count at 3600.
            filler = rt::make<BitmapData>(30, 30, true, 0);
            try {
                maker.make();
                ADD_FAILURE() << "not refused";
            } catch (const BitmapData::PixelsRefused& e) {
                EXPECT_EQ(std::string(e.what()), refusal);
                EXPECT_EQ(e.bytes(), 800);
            }
        }
        EXPECT_EQ(rt::ModMemory::used(), base + 3600);
        // Outside every charge nothing counts and nothing is refused.
        rt::Ref<BitmapData> free = maker.make();
        EXPECT_EQ(free->modCharge(), 0);
        // This one needs 40000 bytes, ten times the whole room, and is still made because no
        // charge is open.
        EXPECT_EQ(rt::make<BitmapData>(100, 100, true, 0)->modCharge(), 0);
        EXPECT_EQ(rt::ModMemory::used(), base + 3600);
    }
    // The filler went out of scope at the end of the last round. Any bytes still counted here
    // would have leaked from one of the five ways of making a bitmap.
    EXPECT_EQ(rt::ModMemory::used(), base);
    std::remove(file.c_str());
}

// Charges nest and the innermost decides; a charge after a source charges only what is made from
// a charged one; with none open, what an expression script makes is charged as the script's.
TEST(BitmapData, TheInnermostChargeDecidesWhatIsCharged) {
    using Charge = BitmapData::ModCharge;
    const auto uncharged = rt::make<BitmapData>(2, 2, true, 0);
    rt::Ref<BitmapData> charged;
    {
        Charge charge("mods/m/images/sheet.png");
        charged = rt::make<BitmapData>(2, 2, true, 0);
    }
    // The cases with a source depend on this one being charged. If it were not, they would test
    // the same thing as the uncharged source.
    ASSERT_GT(charged->modCharge(), 0);
    auto budget = rt::make<rt::MemoryBudget>();
    // The name a bitmap made now is charged under ("-": none), checked against what it counts.
    auto seen = [] {
        // A 3 x 3 bitmap takes 36 bytes, so the count on a real bitmap is compared with what
        // current() claims. The name is copied into a string because the charges it belongs to end
        // when the calling case returns.
        const std::string_view* name = Charge::current();
        EXPECT_EQ(rt::make<BitmapData>(3, 3, true, 0)->modCharge(), name ? 36 : 0);
        return name ? std::string(*name) : std::string("-");
    };
    const Charge::Nothing nothing;
    const struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* under;
    } cases[] = {
        {"no charge", [&] { return seen(); }, "-"},
        {"a charge",
         [&] {
             Charge a("a");
             return seen();
         },
         "a"},
        {"nothing inside a charge",
         [&] {
             Charge a("a");
             Charge none(nothing);
             return seen();
         },
         "-"},
        {"a charge inside nothing",
         [&] {
             Charge none(nothing);
             Charge b("b");
             return seen();
         },
         "b"},
        {"an uncharged source inside a charge",
         [&] {
             Charge a("a");
             // A charge made from a source that is not charged changes nothing: the outer "a"
             // stays in force. It does not act like Nothing, which would have given "-". With a
             // charged source, in the next case, it takes effect even inside Nothing.
             Charge b(uncharged.get(), "b");
             return seen();
         },
         "a"},
        {"a charged source inside nothing",
         [&] {
             Charge none(nothing);
             Charge b(charged.get(), "b");
             return seen();
         },
         "b"},
        {"an expression script",
         [&] {
             // The script's budget is only a fallback for when no charge is open. The two cases
             // after this one show that both Nothing and a named charge take precedence over it.
             rt::MemoryBudget::Scope script(budget.get());
             return seen();
         },
         "from an expression script"},
        {"nothing inside an expression script",
         [&] {
             rt::MemoryBudget::Scope script(budget.get());
             Charge none(nothing);
             return seen();
         },
         "-"},
        {"a charge inside an expression script",
         [&] {
             rt::MemoryBudget::Scope script(budget.get());
             Charge a("a");
             return seen();
         },
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.under);
        // By now the case's own charges are gone, innermost first, as locals are destroyed in
        // reverse order. None may stay open, or it would decide the result of the next case.
        EXPECT_EQ(Charge::current(), nullptr);
    }
}
