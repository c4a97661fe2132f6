// The pre-rendered backdrop: copy counts per blit mode, the grid rendered into its own bitmap from
// the largest camera, rebuilt only when a recorded parameter changes, and drawn in a few copies.
#include "px/addons/display/PxBackdrop.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../camera/CameraFixture.h"
#include "px/addons/display/BackdropBlitMode.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/tile/PxDrawQuadsItem.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxAxes.h"

using px::BackdropBlitMode;
using px::PxBackdrop;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

rt::Value mode(const char* name, std::vector<rt::Value> args = {}) {
    return BackdropBlitMode::info().create(name, args);
}

class BackdropBlit : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        savedBitmap_ = px::PxG::bitmap;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        small = rt::make<px::PxCamera>(0, 0, 60, 40, 1);
        large = rt::make<px::PxCamera>(0, 0, 100, 50, 1);
        frontEnd->reset(small.get());
        frontEnd->add(large.get(), true);
        // 10 by 5: red on the left half, blue on the right.
        image = rt::make<gfx::BitmapData>(10, 5, true, kRed);
        image->fillRect(gfx::Rectangle(5, 0, 5, 5), kBlue);
    }
    void TearDown() override {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        CameraFixture::TearDown();
    }
    rt::Ref<PxBackdrop> backdrop(int32_t axes = px::PxAxes::XY) {
        auto b = rt::make<PxBackdrop>(rt::Value(image), axes);
        b->drawBlit = true;
        return b;
    }
    rt::Ref<px::PxCamera> small, large;
    rt::Ref<gfx::BitmapData> image;

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
};

TEST(BackdropBlitMode, CopiesPerRepeatedAxis) {
    struct Case {
        const char* name;
        rt::Value mode;
        bool across;
        int32_t want;
    };
    const Case cases[] = {
        {"auto: the view plus one", mode("AUTO"), true, 14},
        {"at most 3", mode("MAX_TILES", {rt::Value(3)}), true, 3},
        {"at most 30 is the view plus one", mode("MAX_TILES", {rt::Value(30)}), true, 14},
        {"across of two", mode("MAX_TILES_XY", {rt::Value(2), rt::Value(5)}), true, 2},
        {"down of two", mode("MAX_TILES_XY", {rt::Value(2), rt::Value(5)}), false, 5},
        {"split in two", mode("SPLIT", {rt::Value(2)}), true, 8},
        {"split in one is auto", mode("SPLIT", {rt::Value(1)}), true, 14},
        {"split in none is auto", mode("SPLIT", {rt::Value(0)}), true, 14},
        {"at most none is one", mode("MAX_TILES", {rt::Value(0)}), true, 1},
        {"not a mode is auto", rt::Value(7), true, 14},
    };
    for (const auto& c : cases) EXPECT_EQ(BackdropBlitMode::tiles(c.mode, c.across, 1280, 100), c.want) << c.name;
}

TEST_F(BackdropBlit, RendersTheGridForTheLargestCameraOnce) {
    auto b = backdrop();
    b->draw();
    ASSERT_NE(b->_blitGraphic, nullptr);
    auto bitmap = b->_blitGraphic->bitmap;
    // The 100 by 50 view: 11 copies across and 11 down.
    EXPECT_EQ(bitmap->get_width(), 110);
    EXPECT_EQ(bitmap->get_height(), 55);
    EXPECT_EQ(bitmap->getPixel32(21, 11), kRed);
    EXPECT_EQ(bitmap->getPixel32(26, 11), kBlue);
    EXPECT_EQ(bitmap->getPixel32(109, 54), kBlue);

    // Colour and frame changes keep the bitmap; spacing, scale and axes rebuild it.
    const uint64_t version = bitmap->version();
    b->set_color(0x00FF00);
    b->draw();
    EXPECT_EQ(b->_blitGraphic->bitmap->version(), version);
    struct Change {
        const char* name;
        std::function<void(PxBackdrop&)> apply;
        int width, height;
    };
    const Change changes[] = {
        {"spacing", [](PxBackdrop& p) { p.spacing->set(2, 0); }, 120, 55},  // step 12: 10 copies
        {"scale", [](PxBackdrop& p) { p.scale->set(2, 1); }, 144, 55},      // step 24: 6 copies
        {"one axis", [](PxBackdrop& p) { p.repeatAxes = px::PxAxes::X; }, 144, 5},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(*b);
        b->draw();
        EXPECT_EQ(b->_blitGraphic->bitmap->get_width(), c.width);
        EXPECT_EQ(b->_blitGraphic->bitmap->get_height(), c.height);
    }
    EXPECT_EQ(b->_prevDrawParams->get("tilesY").asInt(), 1);
}

TEST_F(BackdropBlit, DrawsThePrerenderedBitmapInAFewCopies) {
    auto b = backdrop();
    b->draw();
    // On the large camera one copy of the 110 by 55 bitmap covers the view from (-10, -5).
    auto* quads = large->_headTiles.get();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->graphics, b->_blitGraphic);
    ASSERT_EQ(quads->rects.size(), 4u);
    EXPECT_EQ(quads->transforms[4], -10);
    EXPECT_EQ(quads->transforms[5], -5);

    // Without the pre-rendered path every 10 by 5 copy is a quad of its own.
    large->clearDrawStack();
    b->drawBlit = false;
    b->draw();
    EXPECT_EQ(large->_headTiles->rects.size(), 4u * 12 * 12);

    b->destroy();
    EXPECT_EQ(b->_blitGraphic, nullptr);
    EXPECT_EQ(b->_blitOffset, nullptr);
}

}  // namespace
