// The nine-slice sprite at sizes no bitmap could hold: its picture stays small, it measures as the
// whole size, and what it draws through a camera, piece by piece, is pixel for pixel what the
// whole picture shows, only where the camera looks.
#include "px/ui/PxUI9SliceSprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../FreshBitmapCache.h"
#include "../camera/CameraFixture.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"

using px::PxUI9SliceSprite;

namespace {

// A 16 x 16 source: for stretching, a frame of one pixel around a plain middle (so a stretched
// row or column is the same whatever source row it samples); for repeating, every row its own
// colour.
rt::Ref<gfx::BitmapData> source(bool rowsDiffer) {
    // Both patterns write every pixel over this grey, and all of them are opaque, so a test can
    // compare colours without any blending.
    auto b = rt::make<gfx::BitmapData>(16, 16, true, 0xFF808080u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            // A border pixel holds x * 16 in green and y * 16 in blue, so no two are alike: (15,
            // 3) gives green 240, blue 48. A piece taken from the wrong end of the frame therefore
            // shows up as a wrong colour.
            uint32_t c = edge ? 0xFF000000u | uint32_t(x * 16) << 8 | uint32_t(y * 16) : 0xFF808080u;
            if (rowsDiffer) c = 0xFF000000u | uint32_t(y * 15) << 16 | uint32_t(x * 15);
            b->setPixel32(x, y, c);
        }
    return b;
}

// Captures what a sprite submits to a camera, as plain numbers, so the tests can work out the
// picture without rendering it.
class NineSliceTest : public cameratest::CameraFixture {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    void SetUp() override {
        CameraFixture::SetUp();
        cam = rt::make<px::PxCamera>();
    }
    // The bitmap pointer owns nothing: use a Quad only while the sprite that drew it still holds
    // its graphic.
    struct Quad {
        const gfx::BitmapData* bitmap;
        double x, y, w, h;          // the region of the bitmap
        double a, b, c, d, tx, ty;  // where it goes
    };
    std::vector<Quad> drawn(px::PxSprite& s) {
        // Without this, a second call in the same test would also return the quads of the first.
        cam->clearDrawStack();
        auto list = rt::make<rt::Array>();
        list->push(rt::Value(cam));
        s.set_cameras(list);
        s.draw();
        std::vector<Quad> out;
        for (auto* i = cam->_headOfDrawStack.get(); i; i = i->next.get()) {
            auto* quads = dynamic_cast<px::PxDrawQuadsItem*>(i);
            // Draw items of other kinds are passed over and add nothing to the result.
            if (!quads) continue;
            for (int32_t q = 0; q < quads->numQuads(); ++q) {
                // Both arrays are flat: four numbers a quad for the region, six for the matrix, so
                // quad 2 starts at rects[8] and transforms[12].
                const double* r = &quads->rects[size_t(q) * 4];
                const double* t = &quads->transforms[size_t(q) * 6];
                out.push_back(
                    {quads->graphics->bitmap.get(), r[0], r[1], r[2], r[3], t[0], t[1], t[2], t[3], t[4], t[5]});
            }
        }
        return out;
    }
    rt::Ref<px::PxCamera> cam;
};

TEST_F(NineSliceTest, AnySizeKeepsASmallPictureAndMeasuresWhole) {
    struct Case {
        double w, h;
        bool tile;
        bool pieces;
    };
    // The first pairs sit on each side of the limit: a side of exactly kWholeSide is still painted
    // whole, 2049 is not. The last two are a height beyond int32_t and one that is not a number;
    // both must still construct.
    const Case cases[] = {
        {120, 20, false, false},     {120, PxUI9SliceSprite::kWholeSide, false, false},
        {120, 2049, false, true},    {120, 100000, false, true},
        {30000, 30000, false, true}, {360, 245760, true, true},
        {5, 1e12, false, true},      {120, std::nan(""), false, false},
    };
    // The plain source serves the repeating case too, since only sizes are checked here, not
    // pixels.
    auto box = source(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        rt::Ref<PxUI9SliceSprite> s;
        ASSERT_NO_THROW(s = rt::make<PxUI9SliceSprite>(0, 0, rt::Value(box), rt::make<px::PxRect>(0, 0, c.w, c.h),
                                                       std::vector<int32_t>{1, 1, 15, 15}, false, c.tile));
        EXPECT_EQ(s->drawnInPieces(), c.pieces);
        const gfx::BitmapData* bitmap = s->graphic->bitmap.get();
        EXPECT_LE(bitmap->get_width(), PxUI9SliceSprite::kWholeSide);
        EXPECT_LE(bitmap->get_height(), PxUI9SliceSprite::kWholeSide);
        // NaN equals nothing, itself included, and 1e12 does not fit the int32_t cast below, so
        // those two cases skip the exact sizes.
        if (std::isfinite(c.h) && c.h < 1e9) {
            EXPECT_EQ(s->get_width(), c.w);
            EXPECT_EQ(s->get_height(), c.h);
            EXPECT_EQ(s->frameHeight, int32_t(c.h));
        }
        // Resized back to a small size it paints whole again.
        s->resize(40, 40);
        EXPECT_FALSE(s->drawnInPieces());
        EXPECT_EQ(s->graphic->bitmap->get_height(), 40);
        EXPECT_EQ(s->get_height(), 40);
    }
}

TEST_F(NineSliceTest, PiecesShowWhatTheWholePictureShowsWhereTheCameraLooks) {
    struct Case {
        const char* what;
        int w, h;
        bool tile;
        std::vector<int32_t> slices;
        double y;  // the sprite's place; the camera shows rows 0 to 719
    };
    // A negative y scrolls the sprite up: at -4500 the 5000-row panel shows rows 4500 to 4999 on
    // screen rows 0 to 499. The grid's 4030 rows are 251 repeats of 16 plus 14, so its last repeat
    // is cut.
    const Case cases[] = {
        {"a painted picture, one quad", 120, 600, false, {1, 1, 15, 15}, 40},
        {"a tall panel at its top", 120, 5000, false, {1, 1, 15, 15}, 100},
        {"a tall panel in its middle", 120, 5000, false, {1, 1, 15, 15}, -2000},
        {"a tall panel at its bottom", 120, 5000, false, {1, 1, 15, 15}, -4500},
        {"a repeated grid, cut short at its end", 360, 4030, true, {0, 0, 16, 16}, -3700},
        {"a repeated middle between kept ends", 100, 3000, true, {2, 3, 12, 13}, -40},
        {"a wide strip", 4000, 40, false, {1, 1, 15, 15}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = source(c.tile);
        auto s = rt::make<PxUI9SliceSprite>(0, c.y, rt::Value(src), rt::make<px::PxRect>(0, 0, c.w, c.h), c.slices,
                                            false, c.tile);
        // With no scroll factor the sprite's x and y are screen positions, which the row and
        // column arithmetic below relies on.
        s->scrollFactor->set(0, 0);
        // The reference is painted at full size whatever the limit, so these cases stay at a few
        // thousand pixels a side.
        const rt::Ref<gfx::BitmapData> whole = PxUI9SliceSprite::paint(*src, 0, 0, 16, 16, c.slices, c.w, c.h, c.tile);
        const std::vector<Quad> quads = drawn(*s);
        ASSERT_FALSE(quads.empty());
        // One quad for each repeat of the grid would make 23 x 252 = 5796, far over this bound.
        EXPECT_LE(quads.size(), 64u) << "only what the camera sees is drawn";
        // Unrotated, unflipped quads let the sampling below undo the matrix with one subtraction
        // and one division per axis.
        for (const Quad& q : quads) {
            EXPECT_EQ(q.b, 0);
            EXPECT_EQ(q.c, 0);
            EXPECT_GT(q.a, 0);
            EXPECT_GT(q.d, 0);
        }
        int checked = 0;
        // Both ends are sampled closely, where slices meet, and the middle only sparsely.
        const int columns[] = {0, 1, 2, 7, 50, c.w - 3, c.w - 2, c.w - 1};
        for (int screenY = 0; screenY < 720; ++screenY) {
            const int row = screenY - int(c.y);
            if (row < 0 || row >= c.h) continue;
            for (int column : columns) {
                const int screenX = column;  // the sprite sits at x 0
                // The 4000-wide strip runs past the 1280-pixel view, so its last three columns are
                // left out.
                if (screenX >= 1280) continue;
                int covering = 0;
                uint32_t shown = 0;
                for (const Quad& q : quads) {
                    // Maps the centre of the screen pixel back into the quad's region. With tx 1
                    // and a 118, column 50 gives 49.5 / 118 = 0.42, which floors to the region's
                    // first column.
                    const double u = (screenX + 0.5 - q.tx) / q.a, v = (screenY + 0.5 - q.ty) / q.d;
                    // The far edges are excluded, so a pixel where two quads meet belongs to one
                    // of them only.
                    if (u < 0 || v < 0 || u >= q.w || v >= q.h) continue;
                    ++covering;
                    shown = q.bitmap->getPixel32(int(q.x + std::floor(u)), int(q.y + std::floor(v)));
                }
                // Zero would be a gap between pieces, two an overlap.
                ASSERT_EQ(covering, 1) << "pixel " << column << ", " << row;
                ASSERT_EQ(shown, whole->getPixel32(column, row)) << "pixel " << column << ", " << row;
                ++checked;
            }
        }
        // Keeps a case from passing because no pixel of it was on screen.
        EXPECT_GT(checked, 0);
    }
}

// The first position starts below the 720 visible rows; the second ends at -200000 + 100000 =
// -100000, far above them.
TEST_F(NineSliceTest, NothingIsDrawnOutOfView) {
    auto s = rt::make<PxUI9SliceSprite>(0, 800, rt::Value(source(false)), rt::make<px::PxRect>(0, 0, 120, 100000),
                                        std::vector<int32_t>{1, 1, 15, 15});
    s->scrollFactor->set(0, 0);
    EXPECT_TRUE(drawn(*s).empty());
    s->set_y(-200000);
    EXPECT_TRUE(drawn(*s).empty());
}

}  // namespace
