// Single-frame collections over a 32 x 32 bitmap made here.
#include "px/graphics/frames/PxImageFrame.h"

#include <gtest/gtest.h>

#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

using px::BitmapFrontEnd;
using px::PxFrame;
using px::PxImageFrame;
using px::PxPoint;
using px::PxRect;

namespace {

// Checks collections that hold one frame each and when a request gets an existing one back instead
// of a new one. SetUp caches one graphic whose pixels encode their own position, and the tests ask
// for regions, empty frames, borders and a padded copy of it. Sharing is tested by comparing
// pointers, so the cache must start empty in each test. The pixel pattern is what lets the padding
// test tell which source pixel was copied.
struct ImageFrameFixture : ::testing::Test {
    px::PxGraphic::Ref g;
    void SetUp() override {
        BitmapFrontEnd::instance().reset();
        // Each pixel tells where it is: 0xFF00xxyy.
        auto bitmap = rt::make<gfx::BitmapData>(32, 32, true, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) bitmap->setPixel32(x, y, 0xFF000000u | uint32_t(x << 8) | uint32_t(y));
        g = BitmapFrontEnd::instance().addBitmap(bitmap, false, "square");
    }
    void TearDown() override { BitmapFrontEnd::instance().reset(); }
};

void expectRect(const PxRect& r, double x, double y, double w, double h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST_F(ImageFrameFixture, EqualRegionsShareOneCollection) {
    auto whole = PxImageFrame::fromGraphic(g.get());
    ASSERT_TRUE(whole);
    // The same pointer three ways: by graphic, by key and through the graphic itself.
    EXPECT_EQ(PxImageFrame::fromGraphic(g.get()).get(), whole.get());
    EXPECT_EQ(PxImageFrame::fromImage("square").get(), whole.get());
    EXPECT_EQ(g->get_imageFrame().get(), whole.get());
    expectRect(*whole->get_frame()->frame, 0, 0, 32, 32);
    EXPECT_EQ(whole->get_frame()->sourceSize->x, 32);

    auto part = PxImageFrame::fromGraphic(g.get(), PxRect::get(8, 8, 16, 16));
    EXPECT_NE(part.get(), whole.get());
    EXPECT_EQ(PxImageFrame::fromGraphic(g.get(), PxRect::get(8, 8, 16, 16)).get(), part.get());
    // Differences of 1e-8 are within the tolerance and find the shared collection; 1e-6 on the
    // next line is too much and makes another.
    EXPECT_EQ(PxImageFrame::fromRectangle(g, PxRect::get(8 + 1e-8, 8, 16, 16 - 1e-8)).get(), part.get());
    EXPECT_NE(PxImageFrame::fromRectangle(g, PxRect::get(8 + 1e-6, 8, 16, 16)).get(), part.get());
    EXPECT_FALSE(PxImageFrame::fromImage("no such image"));
    // A missing source is answered with null, not with an exception.
    EXPECT_FALSE(PxImageFrame::fromGraphic(nullptr));
}

TEST_F(ImageFrameFixture, AZeroSizedRegionReachesTheEdgeAndIsNeverShared) {
    auto region = PxRect::get(8, 8, 0, 0);
    auto first = PxImageFrame::fromGraphic(g.get(), region);
    // A size of 0 means as far as the edge: 32 - 8 = 24 each way.
    expectRect(*first->get_frame()->frame, 8, 8, 24, 24);
    expectRect(*region, 8, 8, 24, 24);  // the caller's rectangle is filled in
    // The frame has a rectangle of its own: the caller's can change freely.
    region->set(0, 0, 1, 1);
    expectRect(*first->get_frame()->frame, 8, 8, 24, 24);
    auto second = PxImageFrame::fromGraphic(g.get(), PxRect::get(8, 8, 0, 0));
    // Both regions end up as 8, 8, 24, 24, and yet a second collection is made. Code that asks
    // with a zero size repeatedly gets a new one each time.
    EXPECT_NE(second.get(), first.get());
}

TEST_F(ImageFrameFixture, EmptyFramesAreMatchedBySizeOnly) {
    auto empty = PxImageFrame::fromEmptyFrame(g.get(), PxRect::get(0, 0, 10, 20));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get_frame()->type, PxFrame::EMPTY);
    // The position differs, 5, 5 instead of 0, 0, but an empty frame shows no pixels and only its
    // size is compared.
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(g.get(), PxRect::get(5, 5, 10, 20)).get(), empty.get());
    EXPECT_NE(PxImageFrame::fromEmptyFrame(g.get(), PxRect::get(0, 0, 10, 21)).get(), empty.get());
    EXPECT_FALSE(PxImageFrame::findFrame(g.get(), PxRect::get(0, 0, 0, 0)));
    EXPECT_FALSE(PxImageFrame::fromEmptyFrame(g.get(), nullptr));
}

TEST_F(ImageFrameFixture, FromFrameTakesOnlyTheRectangle) {
    auto atlas = px::PxAtlasFrames::fromSparrow(g, R"(<TextureAtlas>
        <SubTexture name="t" x="4" y="6" width="10" height="12" frameX="-2" frameY="-3" frameWidth="20" frameHeight="20" rotated="true"/>
    </TextureAtlas>)");
    // The source frame is trimmed and turned, and none of that is carried over: the image has the
    // region's own 10 x 12 as source size, no offset, no angle and no name.
    auto image = PxImageFrame::fromFrame(atlas->frames[0]);
    const PxFrame& f = *image->get_frame();
    expectRect(*f.frame, 4, 6, 10, 12);
    EXPECT_EQ(f.sourceSize->x, 10);
    EXPECT_EQ(f.sourceSize->y, 12);
    EXPECT_EQ(f.offset->x, 0);
    EXPECT_EQ(f.angle, 0);
    EXPECT_FALSE(f.name);
    // The new collection is found again by its rectangle.
    EXPECT_EQ(PxImageFrame::fromFrame(atlas->frames[0]).get(), image.get());
}

TEST_F(ImageFrameFixture, AddBorderLeavesTheBorderOut) {
    auto whole = PxImageFrame::fromGraphic(g.get());
    auto bordered = whole->addBorder(PxPoint::get(2, 2));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->border->x, 2);
    // addBorder hands back the general collection type, so a cast is needed to reach the single
    // frame.
    auto* image = dynamic_cast<PxImageFrame*>(bordered.get());
    ASSERT_TRUE(image);
    // Two pixels go from each side: 32 - 2 * 2 = 28.
    expectRect(*image->get_frame()->frame, 2, 2, 28, 28);
    EXPECT_TRUE(image->equals(PxRect::get(2, 2, 28, 28), PxPoint::get(2, 2)));
    // The rectangle matches and the border does not; equals needs both.
    EXPECT_FALSE(image->equals(PxRect::get(2, 2, 28, 28), PxPoint::get(0, 0)));
}

TEST_F(ImageFrameFixture, PaddedBitmapRepeatsTheEdgePixels) {
    auto image = PxImageFrame::fromBitmapAddSpacesAndBorders(g, PxPoint::get(2, 1), PxRect::get(4, 4, 8, 8));
    ASSERT_TRUE(image);
    px::PxGraphic* padded = image->get_parent();
    ASSERT_TRUE(padded);
    // The border is added on both sides: 8 + 2 * 2 = 12 across and 8 + 2 * 1 = 10 down.
    EXPECT_EQ(padded->width, 12);
    EXPECT_EQ(padded->height, 10);
    // Region and border are both part of the key, so another padding of the same picture gets a
    // graphic of its own.
    EXPECT_EQ(padded->key, "square_Region:4_4_8_8_Border:2_1");
    struct Case {
        int x, y;
        uint32_t pixel;
    };
    // Inside: the region; the border copies the nearest edge pixel.
    for (auto c : {Case{2, 1, 0xFF000404}, Case{0, 0, 0xFF000404}, Case{11, 9, 0xFF000B0B}, Case{5, 0, 0xFF000704}}) {
        // A padded pixel maps back to the region's start plus its place less the border, held
        // within the region. For 5, 0 that is x = 4 + 5 - 2 = 7 and y = 4 + 0 - 1 = 3, held at 4,
        // hence 0704.
        EXPECT_EQ(padded->bitmap->getPixel32(c.x, c.y), c.pixel) << c.x << "," << c.y;
    }
    // The frame starts inside the border and covers only the original 8 x 8.
    expectRect(*image->get_frame()->frame, 2, 1, 8, 8);
    // The padded graphic is cached under its key and found again.
    auto again = PxImageFrame::fromBitmapAddSpacesAndBorders(g, PxPoint::get(2, 1), PxRect::get(4, 4, 8, 8));
    EXPECT_EQ(again->get_parent(), padded);
}

}  // namespace
