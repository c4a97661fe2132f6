// Bitmap utilities: weighted merges and their clipping of the caller's rectangle and point,
// comparisons, colour replacement inside an area, sheets with spaces and extended borders, and
// rotation sheets.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/BitmapData.h"
#include "px/math/PxRect.h"
#include "px/util/PxBitmapDataUtil.h"

using U = px::PxBitmapDataUtil;

namespace {

rt::Ref<gfx::BitmapData> filled(int w, int h, uint32_t c) {
    return rt::make<gfx::BitmapData>(w, h, true, c);
}

TEST(PxBitmapDataUtilTest, MergeWeightsAndClipping) {
    struct Case {
        int32_t weight;
        uint32_t want;
    };
    // Source red 200, destination red 100 (other channels equal).
    for (Case c : {Case{256, 0xFFC80000u}, Case{0, 0xFF640000u}, Case{128, 0xFF960000u}}) {
        auto src = filled(4, 4, 0xFFC80000u), dst = filled(4, 4, 0xFF640000u);
        gfx::Rectangle r(0, 0, 4, 4);
        gfx::Point p(0, 0);
        U::merge(src.get(), &r, dst.get(), &p, c.weight, c.weight, c.weight, c.weight);
        EXPECT_EQ(dst->getPixel32(2, 2), c.want) << c.weight;
    }
    EXPECT_EQ(U::mergeColorComponent(255, 0, 128), 127);

    auto src = filled(30, 10, 0xFFFFFFFFu), dst = filled(40, 10, 0xFF000000u);
    gfx::Rectangle r(-5, 0, 20, 10);
    gfx::Point p(10, 0);
    U::merge(src.get(), &r, dst.get(), &p, 256, 256, 256, 256);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, 15);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(dst->getPixel32(14, 5), 0xFF000000u);
    EXPECT_EQ(dst->getPixel32(15, 5), 0xFFFFFFFFu);
    EXPECT_EQ(dst->getPixel32(29, 5), 0xFFFFFFFFu);
    EXPECT_EQ(dst->getPixel32(30, 5), 0xFF000000u);

    auto untouched = filled(10, 10, 0xFF000000u);
    gfx::Rectangle all(0, 0, 10, 10);
    gfx::Point beyond(10, 0);
    U::merge(src.get(), &all, untouched.get(), &beyond, 256, 256, 256, 256);
    EXPECT_EQ(untouched->getPixel32(9, 0), 0xFF000000u);
}

TEST(PxBitmapDataUtilTest, CompareAndDiffs) {
    auto a = filled(10, 10, 0xFF102030u);
    EXPECT_EQ(U::compare(a.get(), a.get()).asInt(), 0);
    EXPECT_EQ(U::compare(a.get(), filled(12, 10, 0).get()).asInt(), -3);
    EXPECT_EQ(U::compare(a.get(), filled(10, 12, 0).get()).asInt(), -4);
    EXPECT_EQ(U::compare(a.get(), a->clone().get()).asInt(), 0);

    auto b = a->clone();
    b->setPixel32(1, 1, 0xFF203040u);
    b->setPixel32(2, 2, 0x80102030u);
    auto a2 = a->clone();
    a2->setPixel32(2, 2, 0xFF102030u);
    rt::Value result = U::compare(a.get(), b.get());
    auto* diff = dynamic_cast<gfx::BitmapData*>(result.object());
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->getPixel32(1, 1), 0xFFF0F0F0u);
    EXPECT_EQ(diff->getPixel32(0, 0), 0u);
    // Only alpha differs: 0xFF against 0x80.
    EXPECT_EQ(diff->getPixel32(2, 2), 0x7FFFFFFFu);
    rt::Value reverse = U::compare(b.get(), a.get());
    EXPECT_EQ(dynamic_cast<gfx::BitmapData*>(reverse.object())->getPixel32(2, 2), 0x81FFFFFFu);

    EXPECT_EQ(U::getDiff(3, 5), 254);
    EXPECT_EQ(U::getDiff(5, 3), 2);
    EXPECT_EQ(U::getMemorySize(filled(100, 50, 0).get()), 20000);
}

TEST(PxBitmapDataUtilTest, ReplaceColorInsideTheArea) {
    auto b = filled(4, 3, 0xFF000000u);
    EXPECT_FALSE(U::replaceColor(b.get(), int32_t(0xFFFFFFFF), 0).has_value());
    auto noFetch = U::replaceColor(b.get(), int32_t(0xFF000000), int32_t(0xFF0000FF));
    ASSERT_TRUE(noFetch.has_value());
    EXPECT_TRUE(noFetch->empty());

    auto c = filled(4, 3, 0xFF000000u);
    c->setPixel32(3, 0, 0xFFFF0000u);
    c->setPixel32(0, 2, 0xFFFF0000u);
    auto found = U::replaceColor(c.get(), int32_t(0xFFFF0000), int32_t(0xFF00FF00), true);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0]->x, 3);  // row order
    EXPECT_EQ((*found)[1]->y, 2);

    // The area is searched only where it overlaps the bitmap; outside it nothing changes.
    auto d = filled(6, 6, 0xFF000000u);
    auto inArea =
        U::replaceColor(d.get(), int32_t(0xFF000000), int32_t(0xFFFFFFFF), true, px::PxRect::get(4, 4, 10, 10));
    EXPECT_EQ(inArea->size(), 4u);
    EXPECT_EQ(d->getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(d->getPixel32(3, 5), 0xFF000000u);
    auto outside = U::replaceColor(d.get(), int32_t(0xFF000000), 0, true, px::PxRect::get(-20, -20, 5, 5));
    EXPECT_TRUE(outside->empty());
}

TEST(PxBitmapDataUtilTest, SpacesAndBordersCopyEdgePixels) {
    // Two 16 x 16 frames, each with a distinct colour and a marked top-left corner.
    auto sheet = filled(32, 16, 0xFF0000FFu);
    sheet->fillRect(gfx::Rectangle(16, 0, 16, 16), 0xFF00FF00u);
    sheet->setPixel32(0, 0, 0xFFFF0000u);
    auto out =
        U::addSpacesAndBorders(sheet.get(), px::PxPoint::get(16, 16), px::PxPoint::get(2, 2), px::PxPoint::get(1, 1));
    EXPECT_EQ(out->get_width(), 38);
    EXPECT_EQ(out->get_height(), 18);
    EXPECT_EQ(out->getPixel32(1, 1), 0xFFFF0000u);    // first frame at x 1
    EXPECT_EQ(out->getPixel32(0, 0), 0xFFFF0000u);    // the corner takes the frame's corner pixel
    EXPECT_EQ(out->getPixel32(17, 5), 0xFF0000FFu);   // right border of frame one
    EXPECT_EQ(out->getPixel32(18, 5), 0u);            // spacing stays empty
    EXPECT_EQ(out->getPixel32(20, 5), 0xFF00FF00u);   // left border of frame two
    EXPECT_EQ(out->getPixel32(21, 17), 0xFF00FF00u);  // bottom border
    EXPECT_EQ(out->getPixel32(37, 0), 0xFF00FF00u);
}

TEST(PxBitmapDataUtilTest, RotationSheets) {
    struct Case {
        int rotations;
        bool autoBuffer;
        int width, height;
    };
    const Case cases[] = {{16, false, 80, 80}, {16, true, 120, 120}, {10, false, 80, 60}, {0, false, 20, 20}};
    auto brush = filled(10, 20, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        auto sheet = U::generateRotations(brush.get(), c.rotations, false, c.autoBuffer);
        EXPECT_EQ(sheet->get_width(), c.width) << c.rotations;
        EXPECT_EQ(sheet->get_height(), c.height) << c.rotations;
    }
    // The first cell is unturned (10 wide around the centre), the fifth a quarter turn (20 wide).
    auto sheet = U::generateRotations(brush.get(), 16);
    EXPECT_EQ(sheet->getPixel32(5, 10), 0xFFFFFFFFu);
    EXPECT_EQ(sheet->getPixel32(2, 10), 0u);
    EXPECT_EQ(sheet->getPixel32(1, 30), 0xFFFFFFFFu);
}

}  // namespace
