// The trail area: its size (the game's for 0 or less), repaints every `delay` draws, the fade of
// old stamps, which members are stamped, the simple and the full render, reset and destroy.
#include "px/addons/effects/PxTrailArea.h"

#include <gtest/gtest.h>

#include "../../FreshBitmapCache.h"
#include "px/camera/CameraFixture.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Path.h"

using px::PxTrailArea;

namespace {

// Each test builds an area, adds sprites to it, calls draw() by hand as often as its delay needs
// and reads the result straight out of _areaPixels. Pixel coordinates there are local to the area,
// so a sprite's stamp is expected at its own position less the area's.
class PxTrailAreaTest : public cameratest::CameraFixture {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    // A 4 by 4 opaque square sprite at (x, y).
    static rt::Ref<px::PxSprite> square(double x, double y, uint32_t color = 0xFFFF0000u) {
        auto s = rt::make<px::PxSprite>(x, y);
        s->makeGraphic(4, 4, int32_t(color));
        return s;
    }
    // Alpha is the top byte of the packed colour, so a 0xFFFF0000 stamp gives 255 and an unpainted
    // pixel gives 0.
    static uint32_t alphaAt(const PxTrailArea& area, int x, int y) { return area._areaPixels->getPixel32(x, y) >> 24; }
};

TEST_F(PxTrailAreaTest, SizesOfZeroOrLessTakeTheGameSize) {
    auto area = rt::make<PxTrailArea>(5, 6);
    EXPECT_EQ(area->get_width(), 1280);
    EXPECT_EQ(area->get_height(), 720);
    EXPECT_EQ(area->_areaPixels->get_width(), 1280);
    EXPECT_EQ(area->_areaPixels->get_height(), 720);
    EXPECT_EQ(area->get_pixels(), area->_areaPixels);

    struct Case {
        double width, height;
        int wantWidth, wantHeight;
        bool newBitmap;
    };
    // The cases run in order on one area, each starting from the size the last one left. The
    // second repeats 100 by 50 and so must keep its bitmap; the fourth changes only the height,
    // from 50 to the game's 720.
    const Case cases[] = {
        {100.7, 50, 100, 50, true},   // truncated to whole pixels
        {100.7, 50, 100, 50, false},  // the same size keeps the painting
        {-3, 50, 1280, 50, true},
        {1280, 0, 1280, 720, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto before = area->_areaPixels;
        area->setSize(c.width, c.height);
        EXPECT_EQ(area->_areaPixels->get_width(), c.wantWidth);
        EXPECT_EQ(area->_areaPixels->get_height(), c.wantHeight);
        EXPECT_EQ(area->_areaPixels != before, c.newBitmap);
    }
    area->set_width(0);
    EXPECT_EQ(area->get_width(), 1280);
    area->set_height(30);
    EXPECT_EQ(area->_areaPixels->get_height(), 30);
    EXPECT_EQ(rt::getField(rt::Value(area.get()), "width").asFloat(), 1280);
}

TEST_F(PxTrailAreaTest, RepaintsEveryDelayDrawsAndFadesOldStamps) {
    // With the area at (10, 20), the mover at (15, 25) lands on local (5, 5) and covers pixels 5
    // to 8, so pixel 9 stays empty.
    auto area = rt::make<PxTrailArea>(10, 20, 40, 30, 0.5, 2);
    auto mover = square(15, 25);
    area->add(mover.get());

    area->draw();  // first draw: not due yet
    EXPECT_EQ(alphaAt(*area, 5, 5), 0u);
    area->draw();
    EXPECT_EQ(area->_areaPixels->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(alphaAt(*area, 9, 5), 0u);

    mover->set_x(25);
    area->draw();
    area->draw();
    // A repaint fades the old painting before it stamps, so this stamp goes from 255 to 127.5 and
    // then 63.75, while the new one is at full 255. The tolerance of 1 allows for whole-byte
    // rounding.
    EXPECT_NEAR(double(alphaAt(*area, 5, 5)), 127.5, 1) << "the old stamp faded once";
    EXPECT_EQ(alphaAt(*area, 15, 5), 255u) << "the new stamp";
    area->draw();
    area->draw();
    EXPECT_NEAR(double(alphaAt(*area, 5, 5)), 63.75, 1) << "and again";

    // Without fading the trail stays; delay 0 repaints at every draw.
    area->alphaMultiplier = 1;
    // One draw is now enough: the mover at 35 is stamped at 25, and the stamp at 15 keeps its 255.
    area->delay = 0;
    mover->set_x(35);
    area->draw();
    EXPECT_EQ(alphaAt(*area, 25, 5), 255u);
    EXPECT_EQ(alphaAt(*area, 15, 5), 255u);

    area->resetTrail();
    EXPECT_EQ(alphaAt(*area, 25, 5), 0u);
}

TEST_F(PxTrailAreaTest, OnlyExistingMembersAreStampedRelativeToTheArea) {
    auto area = rt::make<PxTrailArea>(100, 100, 50, 50, 0.8, 1);
    auto hidden = square(110, 110);
    hidden->visible = false;
    auto gone = square(130, 110);
    gone->exists = false;
    // Stamped at 120 - 100 - 2 = 18 across and 130 - 100 - 3 = 27 down. It ends at (21, 30), so
    // (22, 31) is just past its corner.
    auto offset = square(120, 130);
    offset->offset->set(2, 3);
    // Starts at local x -2, so only its last two columns, 0 and 1, fall inside the area.
    auto partlyOutside = square(98, 140);
    for (auto* s : {hidden.get(), gone.get(), offset.get(), partlyOutside.get()}) area->add(s);
    area->draw();
    EXPECT_EQ(alphaAt(*area, 10, 10), 255u) << "invisible members still leave trails";
    EXPECT_EQ(alphaAt(*area, 30, 10), 0u) << "members that do not exist do not";
    EXPECT_EQ(alphaAt(*area, 18, 27), 255u) << "the draw offset moves the stamp";
    EXPECT_EQ(alphaAt(*area, 22, 31), 0u);
    EXPECT_EQ(alphaAt(*area, 0, 40), 255u) << "clipped by the area";
}

TEST_F(PxTrailAreaTest, TheSimpleRenderIgnoresScaleAndAngle) {
    struct Case {
        bool simple;
        bool inside;  // whether a pixel 6 to the right of the square's left edge is painted
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.simple);
        auto area = rt::make<PxTrailArea>(0, 0, 40, 40, 0.8, 1, c.simple);
        auto big = square(10, 10);
        big->scale->set(3, 3);  // about its centre: covers 6 .. 18
        area->add(big.get());
        area->draw();
        // The simple render paints the unscaled square at 10 to 13, so this pixel is set either
        // way, while (16, 12) and (7, 7) need the scaled one.
        EXPECT_EQ(alphaAt(*area, 11, 11), 255u);
        EXPECT_EQ(alphaAt(*area, 16, 12) != 0, c.inside);
        EXPECT_EQ(alphaAt(*area, 7, 7) != 0, c.inside);
    }
}

TEST_F(PxTrailAreaTest, DestroyTakesTheGroupAndItsSprites) {
    auto area = rt::make<PxTrailArea>(0, 0, 10, 10);
    auto member = square(0, 0);
    area->add(member.get());
    area->destroy();
    EXPECT_EQ(area->group, nullptr);
    EXPECT_EQ(area->_areaPixels, nullptr);
    // The local reference keeps the object itself alive, so its state can still be read after the
    // area has destroyed it.
    EXPECT_TRUE(member->destroyed());
}

}  // namespace
