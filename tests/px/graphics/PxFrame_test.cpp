// Frames: the cached matrices, the matrix of every turn and flip, painting turned regions back,
// clipped and cut frames, and sorting by the number in the names.
#include "px/graphics/frames/PxFrame.h"

#include <gtest/gtest.h>

#include "GraphicsTestFixture.h"

namespace px::test {
namespace {

// Adds a transparent 64 by 64 graphic as the parent of the frames; a side of 64 makes the texture
// fractions exact in binary.
class PxFrameTest : public GraphicsTest {
protected:
    void SetUp() override {
        // Must run first: it installs the bitmap cache and the render method the graphic is
        // created under.
        GraphicsTest::SetUp();
        parent = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(64, 64, true, 0), std::string("parent"));
    }
    PxFrame::Ref makeFrame(double fx, double fy, double fw, double fh, double ox, double oy, double sw, double sh,
                           int32_t angle = 0) {
        auto f = rt::make<PxFrame>(parent.get(), angle);
        f->set_frame(PxRect::get(fx, fy, fw, fh));
        f->offset->set(ox, oy);
        f->sourceSize->set(sw, sh);
        // Last on purpose, as the matrices are worked out from the rectangle and offset set above.
        f->cacheFrameMatrix();
        return f;
    }
    // The displayed image: pixel (x, y) tells its coordinates.
    static uint32_t shown(int x, int y) { return coord(x, y); }
    // Compares every pixel. The size is asserted first and ends the helper if wrong, so no pixel
    // outside the bitmap is read.
    void expectImage(const gfx::BitmapData& b, int w, int h, const std::function<uint32_t(int, int)>& expected) {
        ASSERT_EQ(b.get_width(), w);
        ASSERT_EQ(b.get_height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(b.getPixel32(x, y), expected(x, y)) << "at " << x << "," << y;
    }
    PxGraphic::Ref parent;
};

using M = PxFrame::Matrix6;

TEST_F(PxFrameTest, CachedMatricesForEveryStoredAngle) {
    // frame (5, 7, 10, 20), offset (3, 4)
    struct Case {
        int32_t angle;
        M tile, blit;
    } cases[] = {
        {0, {1, 0, 0, 1, 3, 4}, {1, 0, 0, 1, -2, -3}},
        {90, {0, 1, -1, 0, 23, 4}, {0, 1, -1, 0, 30, -1}},
        {-90, {0, -1, 1, 0, 3, 14}, {0, -1, 1, 0, -4, 19}},
    };
    for (auto& c : cases) {
        auto f = makeFrame(5, 7, 10, 20, 3, 4, 40, 40, c.angle);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(f->tileMatrix[size_t(i)], c.tile[size_t(i)]) << "angle " << c.angle << " tile " << i;
            EXPECT_EQ(f->blitMatrix[size_t(i)], c.blit[size_t(i)]) << "angle " << c.angle << " blit " << i;
        }
    }
}

TEST_F(PxFrameTest, PrepareMatrixTurnsAndMirrorsWithinTheUntrimmedImage) {
    // sourceSize (10.7, 20.2): turns move by the unrounded size, mirrors by the truncated one.
    auto f = makeFrame(0, 0, 10, 20, 0, 0, 10.7, 20.2);
    // Where the point (3, 5) must land. Turning by 90 gives (20.2 - 5, 3) = (15.2, 3), and a
    // mirror in x after it gives 20 - 15.2 = 4.8. Turning by -90 gives (5, 10.7 - 3) = (5, 7.7),
    // and a mirror in y gives 10 - 7.7 = 2.3.
    struct Case {
        int32_t rotation;
        bool flipX, flipY;
        double x, y;
    } cases[] = {
        {0, false, false, 3, 5},     {0, true, false, 7, 5},      {0, false, true, 3, 15},
        {0, true, true, 7, 15},      {90, false, false, 15.2, 3}, {90, true, false, 4.8, 3},
        {90, false, true, 15.2, 7},  {90, true, true, 4.8, 7},    {-90, false, false, 5, 7.7},
        {-90, true, false, 15, 7.7}, {-90, false, true, 5, 2.3},  {-90, true, true, 15, 2.3},
    };
    PxMatrix m;
    for (auto& c : cases) {
        // The same matrix serves all twelve cases, so each call has to overwrite it completely
        // rather than add to it.
        f->prepareMatrix(m, c.rotation, c.flipX, c.flipY);
        EXPECT_NEAR(m.transformX(3, 5), c.x, 1e-9) << c.rotation << c.flipX << c.flipY;
        EXPECT_NEAR(m.transformY(3, 5), c.y, 1e-9) << c.rotation << c.flipX << c.flipY;
    }
}

TEST_F(PxFrameTest, StoredMirrorsCancelRequestedOnesAndBlitRenderingIsIdentity) {
    auto f = makeFrame(0, 0, 10, 10, 3, 4, 10.9, 10);
    PxMatrix m;
    f->prepareMatrix(m);
    EXPECT_TRUE(m.equals(PxMatrix(1, 0, 0, 1, 3, 4)));

    // The frame is now stored mirrored. Asking for a mirror cancels that and gives the plain
    // offset matrix, while asking for none yields a mirror.
    f->flipX = true;
    f->prepareMatrix(m, 0, true, false);
    EXPECT_TRUE(m.equals(PxMatrix(1, 0, 0, 1, 3, 4)));
    f->prepareMatrix(m, 0, false, false);
    // Mirrored within the truncated width: 10.9 counts as 10, so the shift is 10 - 3 = 7.
    EXPECT_TRUE(m.equals(PxMatrix(-1, 0, 0, 1, 10 - 3, 4)));

    // A global switch; the shared fixture turns it off again after the test.
    PxG::renderBlit = true;
    f->prepareMatrix(m, 90, true, true);
    EXPECT_TRUE(m.isIdentity());
}

TEST_F(PxFrameTest, UvFollowsTheFrameRectangle) {
    auto f = rt::make<PxFrame>(parent.get());
    // The uv rectangle keeps edges, not sizes: width is the right edge and height the bottom edge,
    // as fractions of 64. For (16, 32, 16, 32) that is (16 + 16) / 64 = 0.5 and (32 + 32) / 64 =
    // 1.
    f->set_frame(PxRect::get(0, 0, 32, 16));
    EXPECT_EQ(f->uv->x, 0);
    EXPECT_EQ(f->uv->width, 0.5);
    EXPECT_EQ(f->uv->height, 0.25);
    f->set_frame(PxRect::get(16, 32, 16, 32));
    EXPECT_EQ(f->uv->x, 0.25);
    EXPECT_EQ(f->uv->y, 0.5);
    EXPECT_EQ(f->uv->width, 0.5);
    EXPECT_EQ(f->uv->height, 1);
    // Clearing the frame leaves the last uv as it was.
    f->set_frame(nullptr);
    EXPECT_EQ(f->frame, nullptr);
    EXPECT_EQ(f->uv->height, 1);
}

// Stores the 6 x 4 image `shown` in the parent at (2, 3), turned as `angle` says, and returns
// a frame of it.
PxFrame::Ref storeTurned(PxFrameTest& t, PxGraphic& parent, int32_t angle) {
    gfx::BitmapData& p = *parent.bitmap;
    const int dw = 6, dh = 4;
    if (angle == 90) {  // stored (i, j) = shown(h - 1 - j, i), region 4 x 6
        // Pixels run through the turned region, 4 wide and 6 high. Its first pixel holds shown (5,
        // 0), the image's top right corner.
        for (int j = 0; j < dw; ++j)
            for (int i = 0; i < dh; ++i) p.setPixel32(2 + i, 3 + j, GraphicsTest::coord(dw - 1 - j, i));
    } else {  // -90: stored (i, j) = shown(j, w - 1 - i)
        // Turned the other way, the first stored pixel holds shown (0, 3), the bottom left corner.
        for (int j = 0; j < dw; ++j)
            for (int i = 0; i < dh; ++i) p.setPixel32(2 + i, 3 + j, GraphicsTest::coord(j, dh - 1 - i));
    }
    (void)t;
    auto f = rt::make<PxFrame>(&parent, angle);
    // The rectangle has the stored size, 4 by 6, while sourceSize below has the upright size, 6 by
    // 4. Giving both the same order would describe another image.
    f->set_frame(PxRect::get(2, 3, dh, dw));
    f->sourceSize->set(dw, dh);
    f->cacheFrameMatrix();
    return f;
}

TEST_F(PxFrameTest, PaintingTurnedRegionsShowsTheImageUpright) {
    for (int32_t angle : {90, -90}) {
        // Each pass overwrites the same region of the parent, so a frame has to be painted before
        // the next one is stored.
        auto f = storeTurned(*this, *parent, angle);
        auto painted = f->paint();
        expectImage(*painted, 6, 4, shown);
    }
}

TEST_F(PxFrameTest, PaintRotatedAndFlippedTurnsTheUprightImage) {
    auto src = coordBitmap(6, 4);
    // Copied away from the parent's corner, so that painting which ignored the frame's position
    // would show empty pixels.
    parent->bitmap->copyPixels(*src, gfx::Rectangle(0, 0, 6, 4), gfx::Point(10, 20));
    auto f = makeFrame(10, 20, 6, 4, 0, 0, 6, 4);
    expectImage(*f->paintRotatedAndFlipped(nullptr, nullptr, 0, true), 6, 4,
                [](int x, int y) { return shown(5 - x, y); });
    expectImage(*f->paintRotatedAndFlipped(nullptr, nullptr, 0, false, true), 6, 4,
                [](int x, int y) { return shown(x, 3 - y); });
    // Turned +90: shown (i, j) lands at (h - 1 - j, i) of a 4 x 6 bitmap.
    expectImage(*f->paintRotatedAndFlipped(nullptr, nullptr, 90), 4, 6, [](int x, int y) { return shown(y, 3 - x); });
    // The size is swapped for this turn too; the top left pixel now comes from shown (5, 0).
    expectImage(*f->paintRotatedAndFlipped(nullptr, nullptr, -90), 4, 6, [](int x, int y) { return shown(5 - y, x); });
}

TEST_F(PxFrameTest, PaintPlacesTrimmedRegionsAndMergesOnRequest) {
    auto src = coordBitmap(3, 2);
    parent->bitmap->copyPixels(*src, gfx::Rectangle(0, 0, 3, 2), gfx::Point(0, 0));
    // A 3 by 2 region at (1, 2) of a 5 by 5 image: the rest of the painted result must be
    // transparent.
    auto f = makeFrame(0, 0, 3, 2, 1, 2, 5, 5);
    expectImage(*f->paint(), 5, 5,
                [](int x, int y) { return x >= 1 && x < 4 && y >= 2 && y < 4 ? shown(x - 1, y - 2) : 0u; });

    auto target = rt::make<gfx::BitmapData>(8, 8, true, 0xFF0000FF);
    // The region lands at this point plus its offset, (2 + 1, 2 + 2) = (3, 4), while (2, 2)
    // belongs to the trimmed border.
    gfx::Point at(2, 2);
    f->paint(target, &at, true);
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target->getPixel32(3, 4), shown(0, 0));
    EXPECT_EQ(target->getPixel32(2, 2), 0xFF0000FFu);  // the trimmed border keeps what was there
    f->paint(target, &at, false);
    EXPECT_EQ(target->getPixel32(2, 2), 0u);  // without merging the untrimmed area is cleared first
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF0000FFu);

    // Too small for the 5 by 5 image, so paint returns another bitmap, and with the last flag set
    // it disposes of this one. A caller must go on with the returned bitmap.
    auto wrongSize = rt::make<gfx::BitmapData>(2, 2);
    auto replaced = f->paint(wrongSize, nullptr, false, true);
    EXPECT_NE(replaced, wrongSize);
    EXPECT_TRUE(wrongSize->isDisposed());
}

TEST_F(PxFrameTest, ClipToKeepsThePartInsideAndLeavesTheCallersRectangle) {
    // Within the 12 by 10 image the region covers x 2 to 10 and y 1 to 7. Clipping to 5 by 4 from
    // the corner leaves x 2 to 5 and y 1 to 4, so 3 by 3 pixels are kept from the region's own
    // corner.
    auto f = makeFrame(10, 20, 8, 6, 2, 1, 12, 10);
    f->name = "clip";
    auto r = PxRect::get(0, 0, 5, 4);
    auto c = f->clipTo(r);
    EXPECT_EQ(c->type, PxFrame::REGULAR);
    EXPECT_TRUE(c->frame->equals(PxRect::weak(10, 20, 3, 3)));
    EXPECT_EQ(c->offset->x, 2);
    EXPECT_EQ(c->offset->y, 1);
    EXPECT_EQ(c->name, f->name);
    EXPECT_TRUE(r->equals(PxRect::weak(0, 0, 5, 4)));

    auto outside = PxRect::get(100, 100, 5, 5);
    // Passing the earlier result reuses it, so its old rectangle and offset must be replaced, not
    // merely its type.
    auto e = f->clipTo(outside, c);
    EXPECT_EQ(e, c);
    EXPECT_EQ(e->type, PxFrame::EMPTY);
    EXPECT_TRUE(e->frame->equals(PxRect::weak(0, 0, 0, 0)));
    EXPECT_EQ(e->offset->x, 0);
    EXPECT_EQ(e->sourceSize->x, 12);
    EXPECT_EQ(e->name, std::optional<std::string>("clip"));
    EXPECT_TRUE(outside->equals(PxRect::weak(100, 100, 5, 5)));
}

TEST_F(PxFrameTest, ClippingATurnedRegionCutsTheRightStoredPixels) {
    auto f = storeTurned(*this, *parent, 90);
    // The clip is given in upright coordinates. Columns 0 to 2 are stored in rows 5 down to 3 and
    // rows 0 to 1 in columns 0 to 1, so the cut starts at (2 + 0, 3 + 3) and is 2 by 3.
    auto c = f->clipTo(PxRect::get(0, 0, 3, 2));
    EXPECT_TRUE(c->frame->equals(PxRect::weak(2, 6, 2, 3)));
    expectImage(*c->paint(), 6, 4, [](int x, int y) { return x < 3 && y < 2 ? shown(x, y) : 0u; });

    auto g = storeTurned(*this, *parent, -90);
    auto d = g->clipTo(PxRect::get(2, 1, 4, 3));
    // Pixels outside the clip become transparent, but the image keeps its full 6 by 4 size.
    expectImage(*d->paint(), 6, 4, [](int x, int y) { return x >= 2 && y >= 1 ? shown(x, y) : 0u; });
}

TEST_F(PxFrameTest, SubFramesMeasureFromTheTrimmedCornerButKeepTheWholeOffset) {
    auto f = makeFrame(0, 0, 10, 10, -2, 5, 10, 20);
    // The y of 8 lies 3 below the offset of 5, so the cut starts at 3. The negative x offset does
    // not shift the cut, which stays at 4, but it is carried over to the new frame.
    auto s = f->subFrameTo(PxRect::get(4, 8, 4, 4));
    EXPECT_TRUE(s->frame->equals(PxRect::weak(4, 3, 4, 4)));
    EXPECT_EQ(s->offset->x, -2);
    EXPECT_EQ(s->offset->y, 0);
    EXPECT_EQ(s->sourceSize->x, 4);
    EXPECT_EQ(s->name, std::nullopt);

    auto b = makeFrame(0, 0, 16, 16, 0, 0, 16, 16);
    b->name = "tile";
    // The border is taken from both sides: 16 - 2 * 1 = 14 wide and 16 - 2 * 2 = 12 high.
    auto bordered = b->setBorderTo(PxPoint::get(1, 2));
    EXPECT_TRUE(bordered->frame->equals(PxRect::weak(1, 2, 14, 12)));
    EXPECT_EQ(bordered->name, std::optional<std::string>("tile"));
}

TEST_F(PxFrameTest, CopiesCarryGeometryButNotDuration) {
    auto f = makeFrame(1, 2, 3, 4, 5, 6, 7, 8, 90);
    f->flipY = true;
    f->duration = 0.5;
    f->name = "n";
    auto fresh = f->copyTo();
    EXPECT_EQ(fresh->duration, 0);
    EXPECT_EQ(fresh->angle, 90);
    EXPECT_TRUE(fresh->flipY);
    EXPECT_TRUE(fresh->frame->equals(PxRect::weak(1, 2, 3, 4)));
    // The copy has its own rectangle, so changing one frame's region does not move the other's.
    EXPECT_NE(fresh->frame, f->frame);
    EXPECT_EQ(fresh->blitMatrix, f->blitMatrix);
    auto target = rt::make<PxFrame>(parent.get());
    // An existing target keeps its own duration of 2, although the source has 0.5.
    target->duration = 2;
    f->copyTo(target);
    EXPECT_EQ(target->duration, 2);
    EXPECT_EQ(target->name, std::optional<std::string>("n"));
}

TEST_F(PxFrameTest, SortsByTheNumberBetweenPrefixAndPostfixKeepingTies) {
    auto named = [&](const char* n) {
        auto f = rt::make<PxFrame>(parent.get());
        f->name = n;
        return f;
    };
    // The numbers are lengths to cut from both ends: "run10.png" with 3 and 4 leaves "10". The
    // last row orders -3, 7, 12 and 26: a leading blank is skipped, letters after the digits are
    // ignored and 0x1A is read as hexadecimal.
    struct Case {
        std::vector<const char*> names;
        int32_t prefix, postfix;
        std::vector<const char*> expected;
    } cases[] = {
        {{"walk10", "walk2", "walk1"}, 4, 0, {"walk1", "walk2", "walk10"}},
        {{"run10.png", "run9.png", "run1.png"}, 3, 4, {"run1.png", "run9.png", "run10.png"}},
        {{"walkb", "walka", "walk"}, 4, 0, {"walkb", "walka", "walk"}},  // no digits: all 0, stable
        {{"w0x1A", "w 12", "w007b", "w-3"}, 1, 0, {"w-3", "w007b", "w 12", "w0x1A"}},
    };
    for (auto& c : cases) {
        std::vector<PxFrame::Ref> frames;
        for (auto* n : c.names) frames.push_back(named(n));
        PxFrame::sort(frames, c.prefix, c.postfix);
        std::vector<std::string> got, want(c.expected.begin(), c.expected.end());
        for (auto& f : frames) got.push_back(*f->name);
        EXPECT_EQ(got, want);
    }
    // The result is a sign, as for any comparison function. Below, the differing prefixes a and b
    // are cut off and both names read as 2, so they tie.
    EXPECT_LT(PxFrame::sortByName(*named("a1"), *named("a2"), 1, 0), 0);
    EXPECT_EQ(PxFrame::sortByName(*named("a2"), *named("b2"), 1, 0), 0);
}

TEST_F(PxFrameTest, TextShowsTheName) {
    auto f = rt::make<PxFrame>(parent.get());
    f->name = "walk0001";
    EXPECT_EQ(f->toString(), "(name: walk0001)");
    // Destroying clears the name, the sizes and the parent, yet the text can still be asked for
    // and shows null.
    f->destroy();
    EXPECT_EQ(f->toString(), "(name: null)");
    EXPECT_EQ(f->sourceSize, nullptr);
    EXPECT_EQ(f->get_parent(), nullptr);
}

}  // namespace
}  // namespace px::test
