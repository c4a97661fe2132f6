// The glyph cache of every face: held to its byte bound however many distinct glyphs and sizes
// texts draw, charged to mods' memory byte for byte, letting go of a size when the last text using
// it goes, and still drawing every glyph when neither the cache nor mods' memory has room left.
// A field's characters are charged when the field is a mod's. FreeType and DejaVu, for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "platform/text/TextField.h"
#include "runtime/ModMemory.h"
#include "runtime/Text.h"

using namespace text;

namespace {

// `count` distinct characters from `first` on, in rows of `perRow`.
std::string distinct(uint32_t first, int count, int perRow = 40) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % perRow == 0) s += '\n';
        s += rt::utf8Encode({first + uint32_t(i)});
    }
    return s;
}

rt::Ref<TextField> fieldOf(double size, const std::string& s) {
    auto tf = rt::make<TextField>();
    tf->set_defaultTextFormat(rt::make<TextFormat>(std::string("DejaVu Sans"), size, 0xFFFFFFu));
    tf->set_autoSize(TextFieldAutoSize::LEFT);
    tf->set_text(s);
    return tf;
}

// Draws the field into a bitmap of its box (at most 4096 a side); the inked pixels.
int64_t drawInk(TextField& tf) {
    int w = std::min(4096, int(std::ceil(tf.get_width()))), h = std::min(4096, int(std::ceil(tf.get_height())));
    auto bitmap = rt::make<gfx::BitmapData>(std::max(w, 1), std::max(h, 1), true, 0);
    bitmap->draw(tf);
    int64_t ink = 0;
    for (int y = 0; y < bitmap->get_height(); ++y)
        for (int x = 0; x < bitmap->get_width(); ++x) ink += (bitmap->getPixel32(x, y) >> 24) != 0;
    return ink;
}

struct CacheLimit {
    explicit CacheLimit(int64_t bytes) : saved(FontFace::cacheLimit) { FontFace::cacheLimit = bytes; }
    ~CacheLimit() { FontFace::cacheLimit = saved; }
    int64_t saved;
};

}  // namespace

TEST(GlyphCache, HeldToItsBoundChargedToModsMemoryAndGivenBackWhenTheTextGoes) {
    struct Case {
        const char* what;
        double size;
        uint32_t first;
        int count;
        int64_t limit;
    } cases[] = {
        // Latin, Greek and Cyrillic letters DejaVu has, large: far more than the bound.
        {"distinct glyphs at 300 px", 300, 0x100, 300, int64_t(2) << 20},
        // Characters no installed font has: each still a glyph of its own (the missing-glyph box).
        {"characters no font has at 512 px", 512, 0x4E00, 300, int64_t(4) << 20},
        {"many small glyphs, overheads only", 12, 0x100, 1200, int64_t(64) << 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheLimit bound(c.limit);
        const int64_t cacheBefore = FontFace::cacheBytes(), usedBefore = rt::ModMemory::used();
        {
            auto tf = fieldOf(c.size, distinct(c.first, c.count));
            EXPECT_GT(drawInk(*tf), 0);
            EXPECT_LE(FontFace::cacheBytes(), c.limit);
            EXPECT_GT(FontFace::cacheBytes(), cacheBefore);
            // The cache's bytes are what it has charged.
            EXPECT_EQ(rt::ModMemory::used() - usedBefore, FontFace::cacheBytes() - cacheBefore);
        }
        // No text uses the size any more: its glyphs are let go, and their charge with them.
        EXPECT_EQ(FontFace::cacheBytes(), cacheBefore);
        EXPECT_EQ(rt::ModMemory::used(), usedBefore);
    }
}

// Past the bound the least recently used glyphs make room: a text drawn once the cache is full
// gets its glyphs cached in place of the older text's oldest, its own go with it, and the older
// text's newest glyphs are the ones still cached. A cache that never let a glyph go would leave
// the newer text uncached and the older one whole.
TEST(GlyphCache, TheLeastRecentlyUsedGlyphsMakeRoomForTheNewest) {
    const int64_t before = FontFace::cacheBytes();
    CacheLimit bound(before + (int64_t(2) << 20));
    // 300 glyphs of about 15 KB in rows of 20, all inside the drawn box: more than the bound.
    auto older = fieldOf(150, distinct(0x100, 300, 20));
    EXPECT_GT(drawInk(*older), 0);
    const int64_t full = FontFace::cacheBytes() - before;
    EXPECT_GT(full, (int64_t(3) << 20) / 2);
    auto newer = fieldOf(151, distinct(0x400, 40, 20));
    EXPECT_GT(drawInk(*newer), 0);
    EXPECT_LE(FontFace::cacheBytes(), FontFace::cacheLimit);
    newer = nullptr;
    const int64_t olderLeft = FontFace::cacheBytes() - before;
    // The newer text's glyphs took room (about 600 KB) and went with it.
    EXPECT_LT(olderLeft, full - (int64_t(256) << 10));
    // Its last row, drawn last, is still cached: drawing it again adds nothing.
    auto lastRow = fieldOf(150, distinct(0x100 + 280, 20, 20));
    EXPECT_GT(drawInk(*lastRow), 0);
    EXPECT_EQ(FontFace::cacheBytes() - before, olderLeft);
    // Its first row went first: drawing it again caches it anew.
    auto firstRow = fieldOf(150, distinct(0x100, 20, 20));
    EXPECT_GT(drawInk(*firstRow), 0);
    EXPECT_GT(FontFace::cacheBytes() - before, olderLeft);
    older = lastRow = firstRow = nullptr;
    EXPECT_EQ(FontFace::cacheBytes(), before);
}

TEST(GlyphCache, ASizeNoTextUsesGoesAndAResizedTextHoldsOnlyItsSize) {
    const int64_t before = FontFace::cacheBytes();
    auto tf = fieldOf(20, "Score: 123456 | Misses: 7");
    int64_t oneSize = 0;
    for (int size = 20; size <= 500; size += 40) {
        auto f = rt::make<TextFormat>();
        f->size = double(size);
        tf->set_defaultTextFormat(f);
        tf->setTextFormat(f);
        EXPECT_GT(drawInk(*tf), 0);
        oneSize = std::max(oneSize, FontFace::cacheBytes() - before);
    }
    // Only the size in use is held: that of the last size drawn, not of the 13 drawn.
    const int64_t held = FontFace::cacheBytes() - before;
    EXPECT_GT(held, 0);
    EXPECT_LE(held, oneSize);
    auto glyphsOfLast = fieldOf(500, "Score: 123456 | Misses: 7");
    drawInk(*glyphsOfLast);
    EXPECT_EQ(FontFace::cacheBytes() - before, held);  // the same size: nothing more
    tf = nullptr;
    glyphsOfLast = nullptr;
    EXPECT_EQ(FontFace::cacheBytes(), before);
}

TEST(GlyphCache, GlyphsAreStillDrawnWhenNothingHasRoom) {
    const std::string s = distinct(0x100, 80);
    const int64_t expected = drawInk(*fieldOf(64, s));
    struct Case {
        const char* what;
        bool cacheFull, memoryFull;
    } cases[] = {{"no room in the cache", true, false}, {"no room in mods' memory", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = FontFace::cacheBytes();
        CacheLimit bound(c.cacheFull ? before : FontFace::kMaxCacheBytes);
        rt::ModMemory::LimitScope memory(c.memoryFull ? rt::ModMemory::used() : rt::ModMemory::kMaxBytes);
        EXPECT_EQ(drawInk(*fieldOf(64, s)), expected);
        EXPECT_LE(FontFace::cacheBytes(), before);
    }
}

TEST(GlyphCache, AModsFieldIsChargedForItsCharactersAndRefusedPastTheBound) {
    const int64_t usedBefore = rt::ModMemory::used();
    rt::Ref<TextField> tf;
    {
        gfx::BitmapData::ModCharge charge("from a test");
        tf = rt::make<TextField>();
    }
    EXPECT_EQ(tf->modCharge(), "from a test");
    tf->set_text(std::string(10000, 'a'));
    EXPECT_GE(tf->chargedBytes(), 10000 * 100);
    EXPECT_EQ(rt::ModMemory::used() - usedBefore, tf->chargedBytes());
    {
        rt::ModMemory::LimitScope tight(rt::ModMemory::used() + 1000 * 1000);
        EXPECT_THROW(tf->set_text(std::string(100000, 'b')), rt::ModMemory::Refused);
        EXPECT_EQ(tf->get_length(), 10000);  // left as it was
        EXPECT_THROW(tf->appendText(std::string(100000, 'b')), rt::ModMemory::Refused);
        EXPECT_EQ(tf->get_length(), 10000);
        tf->set_text("short");  // less is always allowed
    }
    EXPECT_EQ(tf->get_length(), 5);
    tf = nullptr;
    EXPECT_EQ(rt::ModMemory::used(), usedBefore);
    // The game's own fields are not charged.
    auto own = rt::make<TextField>();
    own->set_text(std::string(10000, 'a'));
    EXPECT_EQ(own->chargedBytes(), 0);
}
