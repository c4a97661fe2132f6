// Camera layout, view tests, following, scroll bounds and effect timing.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "platform/app/Clock.h"
#include "px/PxObject.h"
#include "px/util/PxAxes.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"

using cameratest::CameraFixture;
using px::PxCamera;
using px::PxCameraFollowStyle;

namespace {

// Both factors are fixed at construction and onMeasure does nothing, so no resize can change them.
// A test puts one in PxG::scaleMode and then calls the camera's onResize, which makes the expected
// numbers plain products: a factor of 1.5 turns 1280 into 1920.
class ScaleBy : public px::PxScaleModeBase {
public:
    ScaleBy(double x, double y) : x_(x), y_(y) {}
    void onMeasure(int32_t, int32_t) override {}
    double get_scaleX() const override { return x_; }
    double get_scaleY() const override { return y_; }

private:
    double x_, y_;
};

using CameraLayout = CameraFixture;
using CameraFollow = CameraFixture;
using CameraEffects = CameraFixture;

}  // namespace

// Built without arguments, the camera takes the game's whole size, 1280 by 720. The first half
// checks that resting state and the display tree, the second which width writes announce a change.
TEST_F(CameraLayout, DefaultCameraFillsTheGameAndAnnouncesSizeChangesOnceBuilt) {
    int resized = 0;
    frontEnd->cameraResized->add(rt::makeFunction([&](rt::Args) {
        ++resized;
        return rt::Value();
    }));
    auto cam = rt::make<PxCamera>();
    EXPECT_EQ(resized, 0);  // a camera under construction is not handed out
    // The change to 1.5 exists to be counted once. The zoom then goes back to 1, because the
    // values checked below are those of an unzoomed camera.
    cam->set_zoom(1.5);
    EXPECT_EQ(resized, 1);
    cam->set_zoom(1);
    EXPECT_EQ(cam->x, 0);
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(cam->height, 720);
    EXPECT_EQ(cam->zoom, 1);
    EXPECT_EQ(cam->initialZoom, 1);
    EXPECT_EQ(cam->scaleX, 1);
    EXPECT_EQ(cam->viewMarginX, 0);
    EXPECT_EQ(cam->get_viewWidth(), 1280);
    EXPECT_EQ(cam->followLerp, 1);
    EXPECT_FALSE(cam->pixelPerfectRender);
    ASSERT_TRUE(cam->canvas);
    // flashSprite > _scrollRect > canvas, with the clip centred on flashSprite.
    EXPECT_EQ(cam->flashSprite->get_numChildren(), 1);
    EXPECT_EQ(cam->_scrollRect->get_parent(), cam->flashSprite.get());
    EXPECT_EQ(cam->canvas->get_parent(), cam->_scrollRect.get());
    // The sprite sits at the centre of the view, 1280 / 2 = 640 and 720 / 2 = 360. The clip is
    // shifted back by the same -640, so the left edge of the picture still falls on the camera's
    // own x of 0.
    EXPECT_EQ(cam->flashSprite->get_x(), 640);
    EXPECT_EQ(cam->flashSprite->get_y(), 360);
    EXPECT_EQ(cam->_scrollRect->get_x(), -640);
    EXPECT_EQ(cam->_scrollRect->scrollRectRef().width, 1280);

    // Counting starts again here so that only the width writes below are seen. Writing the width
    // it already has announces nothing. A negative width is handed back by the setter, as an
    // assignment would, but the camera keeps 1280 and stays silent.
    resized = 0;
    cam->set_width(1280);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(cam->set_width(-5), -5);
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(resized, 0);
}

// The margin is the part of the view that the zoom pushes out on one side: size * (zoom -
// initialZoom) / (2 * zoom). Zoom 2 gives 1280 * 1 / 4 = 320, zoom 0.5 gives 1280 * -0.5 / 1 =
// -640, a view wider than the game. The canvas moves by half the width times the same difference,
// so 2 gives -640 and 0.5 gives 320.
TEST_F(CameraLayout, ZoomSetsMarginsClipAndCanvasPlacement) {
    struct Case {
        double initialZoom, zoom;
        double marginX, marginY, clipWidth, canvasX, canvasScale;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1280, 0, 1}, {1, 2, 320, 180, 1280, -640, 2}, {1, 0.5, -640, -360, 1280, 320, 0.5},
        {2, 2, 0, 0, 2560, 0, 2},  // created at zoom 2: margins stay 0 at that zoom
        {1, 0, 0, 0, 1280, 0, 1},  // zoom 0 means the default zoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial " << c.initialZoom << " zoom " << c.zoom);
        // A width and height of 0 stand for the game's size, so the rows differ only in their
        // zooms. The clip follows the initial zoom and not the current one: 1280 * 2 = 2560 in the
        // fourth row.
        auto cam = rt::make<PxCamera>(0, 0, 0, 0, c.initialZoom);
        cam->set_zoom(c.zoom);
        EXPECT_DOUBLE_EQ(cam->viewMarginX, c.marginX);
        EXPECT_DOUBLE_EQ(cam->viewMarginY, c.marginY);
        EXPECT_DOUBLE_EQ(cam->_scrollRect->scrollRectRef().width, c.clipWidth);
        EXPECT_DOUBLE_EQ(cam->canvas->get_x(), c.canvasX);
        EXPECT_DOUBLE_EQ(cam->canvas->get_scaleX(), c.canvasScale);
        // Both side margins come off the width: 1280 - 2 * 320 = 640 at zoom 2, and 1280 + 2 * 640
        // = 2560 at zoom 0.5.
        EXPECT_DOUBLE_EQ(cam->get_viewWidth(), 1280 - 2 * c.marginX);
    }
}

TEST_F(CameraLayout, WindowScaleReachesClipTotalsAndPosition) {
    auto cam = rt::make<PxCamera>(100, 50, 0, 0, 1);
    // The scale mode has to be in place before onResize, which is where the camera picks up the
    // factors.
    px::PxG::scaleMode = rt::make<ScaleBy>(1.5, 1.5);
    cam->onResize();
    EXPECT_DOUBLE_EQ(cam->totalScaleX, 1.5);
    EXPECT_DOUBLE_EQ(cam->_scrollRect->scrollRectRef().width, 1920);
    EXPECT_DOUBLE_EQ(cam->_scrollRect->scrollRectRef().height, 1080);
    // flashSprite moves at the next update, not at the resize.
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), 100 + 640);
    // An update of zero seconds places the sprite again without moving any effect on. The position
    // and the half size are both scaled: 100 * 1.5 + 960 = 1110 across and 50 * 1.5 + 540 = 615
    // down.
    cam->update(0);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), 100 * 1.5 + 960);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_y(), 50 * 1.5 + 540);
}

// At zoom 2 the visible part runs from 320 to 960 and from 180 to 540, in the camera's own
// coordinates. A box is inside when its far edge is beyond the near limit and its near edge is
// before the far limit, with equality counting as outside. The scroll of 5000 shows that it takes
// no part.
TEST_F(CameraLayout, ContainmentIsStrictAndIgnoresScroll) {
    auto cam = rt::make<PxCamera>();
    cam->set_zoom(2);  // margins 320 and 180
    cam->scroll->set(5000, 5000);
    struct Case {
        double x, y, w, h;
        bool in;
    };
    // At x 320 a box without width only touches the limit and is out, while a width of 1 reaches
    // 321 and is in. On the far side 959.9 is in and 960 is out. The last three rows repeat this
    // for y with the limits 180 and 540.
    const Case cases[] = {
        {320, 400, 0, 0, false}, {320, 400, 1, 0, true}, {959.9, 400, 0, 0, true}, {960, 400, 0, 0, false},
        {400, 180, 0, 0, false}, {400, 180, 0, 1, true}, {400, 540, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cam->containsPoint(px::PxPoint::weak(c.x, c.y), c.w, c.h), c.in) << c.x << "," << c.y;
    }
    // The same limits as a rectangle: the margins are its corner, and 1280 - 2 * 320 = 640 by 720
    // - 2 * 180 = 360 its size.
    auto r = cam->getViewMarginRect();
    EXPECT_EQ(r->x, 320);
    EXPECT_EQ(r->y, 180);
    EXPECT_EQ(r->width, 640);
    EXPECT_EQ(r->height, 360);
}

TEST_F(CameraLayout, CameraListAccessorsRaiseAndVisibilityReachesTheSprite) {
    auto cam = rt::make<PxCamera>();
    EXPECT_THROW(cam->get_cameraObject(), rt::Exception);
    EXPECT_THROW(cam->get_cameras(), rt::Exception);
    // The setter has to write both the camera's flag and the sprite's, since the display tree
    // draws by the sprite's own flag.
    cam->set_visible(false);
    EXPECT_FALSE(cam->flashSprite->get_visible());
    EXPECT_FALSE(cam->visible);
}

// ---- follow and bounds

TEST_F(CameraFollow, DeadZonesPerStyle) {
    // The zone depends on the style and, for LOCKON, on the target's size. LOCKON centres a box of
    // 100 by 200 and raises it by a quarter of its height: x is (1280 - 100) / 2 = 590 and y is
    // 260 - 50 = 210. PLATFORMER takes an eighth of the width and a third of the height, also
    // raised by a quarter: 240 - 60 = 180. The TOPDOWN styles use a centred square of a quarter or
    // an eighth of the longer side, 320 or 160.
    struct Case {
        PxCameraFollowStyle style;
        bool hasZone;
        double x, y, w, h;
    };
    const Case cases[] = {
        {PxCameraFollowStyle::LOCKON, true, 590, 210, 100, 200},
        {PxCameraFollowStyle::PLATFORMER, true, 560, 180, 160, 240},
        {PxCameraFollowStyle::TOPDOWN, true, 480, 200, 320, 320},
        {PxCameraFollowStyle::TOPDOWN_TIGHT, true, 560, 280, 160, 160},
        {PxCameraFollowStyle::SCREEN_BY_SCREEN, true, 0, 0, 1280, 720},
        {PxCameraFollowStyle::NO_DEAD_ZONE, false, 0, 0, 0, 0},
    };
    auto target = rt::make<px::PxObject>(0, 0, 100, 200);
    for (const auto& c : cases) {
        auto cam = rt::make<PxCamera>();
        cam->follow(target.get(), c.style);
        ASSERT_EQ(bool(cam->deadzone), c.hasZone) << int(c.style);
        // Without a zone the pointer is null, so the row ends before the reads below.
        if (!c.hasZone) continue;
        EXPECT_DOUBLE_EQ(cam->deadzone->x, c.x) << int(c.style);
        EXPECT_DOUBLE_EQ(cam->deadzone->y, c.y) << int(c.style);
        EXPECT_DOUBLE_EQ(cam->deadzone->width, c.w) << int(c.style);
        EXPECT_DOUBLE_EQ(cam->deadzone->height, c.h) << int(c.style);
    }
}

// The target's midpoint is (50, 25). Less half the view, (640, 360), that gives the scroll (-590,
// -335) which the camera aims at. The lerp then sets how much of the remaining way one update
// covers.
TEST_F(CameraFollow, CentresTheMidpointWithoutADeadZoneAndEasesByTheLerp) {
    auto target = rt::make<px::PxObject>(0, 0, 100, 50);
    auto cam = rt::make<PxCamera>();
    cam->follow(target.get(), PxCameraFollowStyle::NO_DEAD_ZONE);
    cam->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(cam->_scrollTarget->x, -590);
    EXPECT_DOUBLE_EQ(cam->_scrollTarget->y, -335);
    EXPECT_DOUBLE_EQ(cam->scroll->x, -590);  // the default lerp jumps

    cam->follow(target.get(), PxCameraFollowStyle::NO_DEAD_ZONE, 0.04);
    // This puts the scroll 100 short of its goal in x and exactly on it in y, so the next update
    // shows the easing in x alone: -690 + 0.04 * 100 = -686.
    cam->scroll->set(-690, -335);
    cam->update(1.0 / 60);
    EXPECT_NEAR(cam->scroll->x, -686, 1e-9);  // 4 % of the 100 left

    // The highest lerp is 60 / updateFramerate, so at 120 steps a second a lerp of 1 is cut to
    // 0.5, and a negative one is raised to 0. Reaching the ceiling means arriving in one update.
    px::PxG::updateFramerate = 120;
    EXPECT_DOUBLE_EQ(cam->set_followLerp(1), 0.5);
    EXPECT_DOUBLE_EQ(cam->set_followLerp(-3), 0);
    cam->set_followLerp(0.5);
    cam->update(1.0 / 120);
    EXPECT_DOUBLE_EQ(cam->scroll->x, -590);  // 0.5 is the ceiling at 120 steps: a jump
}

// LOCKON's zone is exactly as large as the target, which leaves no slack: the scroll is the
// target's position less the zone's. A target at x 10 gives 10 - 590 = -580, one at y 500 gives
// 500 - 210 = 290, and one at x -1000 gives -1590.
TEST_F(CameraFollow, DeadZoneHoldsTheTargetInside) {
    auto target = rt::make<px::PxObject>(0, 0, 100, 200);
    auto cam = rt::make<PxCamera>();
    cam->follow(target.get(), PxCameraFollowStyle::LOCKON);
    struct Step {
        double tx, ty;
        double scrollX, scrollY;
    };
    // Zone (590, 210, 100, 200): the target's box stays exactly in it.
    const Step steps[] = {{0, 0, -590, -210}, {10, 0, -580, -210}, {10, 500, -580, 290}, {-1000, 500, -1590, 290}};
    for (const auto& s : steps) {
        target->x = s.tx;
        target->y = s.ty;
        cam->update(1.0 / 60);
        EXPECT_DOUBLE_EQ(cam->scroll->x, s.scrollX);
        EXPECT_DOUBLE_EQ(cam->scroll->y, s.scrollY);
    }
    // focusOn moves away; the next update comes back to the target.
    cam->focusOn(px::PxPoint::weak(0, 0));
    // focusOn sets the scroll at once, without an update: 0 less half of 1280.
    EXPECT_DOUBLE_EQ(cam->scroll->x, -640);
    cam->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(cam->scroll->x, -1590);
}

// The zone is the whole screen, so the camera stands still until the target is outside it and then
// moves by a full 1280. At scroll 1280 the target sits at screen x 0, which is inside, so the
// second update there must not page again.
TEST_F(CameraFollow, ScreenByScreenPagesOnceWhenTheTargetLeaves) {
    auto target = rt::make<px::PxObject>(100, 100, 10, 10);
    auto cam = rt::make<PxCamera>();
    cam->follow(target.get(), PxCameraFollowStyle::SCREEN_BY_SCREEN);
    cam->update(1.0 / 60);
    EXPECT_EQ(cam->scroll->x, 0);
    target->x = 1280;
    cam->update(1.0 / 60);
    EXPECT_EQ(cam->scroll->x, 1280);
    cam->update(1.0 / 60);
    EXPECT_EQ(cam->scroll->x, 1280);
    // From scroll 1280 this target is at screen x -1300, more than a page away, yet one update
    // goes back by a single page, to 0.
    target->x = -20;
    cam->update(1.0 / 60);
    EXPECT_EQ(cam->scroll->x, 0);
}

// The lowest scroll is minX less the margin, the highest is maxX - 1280 plus the margin. At zoom 2
// that is 0 - 320 = -320 and 2000 - 1280 + 320 = 1040. A range narrower than the view makes the
// highest smaller than the lowest: 1000 - 1280 = -280 against 0. The upper limit is applied last,
// so -280 is the result.
TEST_F(CameraFollow, ScrollBoundsWidenWithTheZoomAndTheUpperBoundWins) {
    struct Case {
        double zoom, minX, maxX, tryX, wantX;
    };
    const Case cases[] = {
        {2, 0, 2000, -1000, -320}, {2, 0, 2000, 5000, 1040}, {2, 0, 2000, 500, 500},
        {1, 0, 1000, -50, -280},   {1, 0, 1000, 400, -280},  {1, 0, 2000, 3000, 720},
    };
    for (const auto& c : cases) {
        auto cam = rt::make<PxCamera>();
        cam->set_zoom(c.zoom);
        cam->setScrollBounds(c.minX, c.maxX, std::nullopt, std::nullopt);
        cam->scroll->set(c.tryX, 12345);
        // The limits are applied in the update, not when the scroll is written, and zero seconds
        // are enough for that.
        cam->update(0);
        EXPECT_DOUBLE_EQ(cam->scroll->x, c.wantX) << c.zoom << " " << c.tryX;
        EXPECT_DOUBLE_EQ(cam->scroll->y, 12345);  // unbounded vertically
    }
    auto cam = rt::make<PxCamera>();
    auto world = px::PxG::worldBounds->x;
    // The third and fourth arguments are a size, so the upper limits are 0 + 2000 and 0 + 1000.
    // Called in this short form it leaves the world bounds as they were.
    cam->setScrollBoundsRect(0, 0, 2000, 1000);
    EXPECT_EQ(*cam->minScrollX, 0);
    EXPECT_EQ(*cam->maxScrollX, 2000);
    EXPECT_EQ(*cam->maxScrollY, 1000);
    EXPECT_EQ(px::PxG::worldBounds->x, world);

    auto other = rt::make<PxCamera>();
    other->copyFrom(cam.get());
    EXPECT_EQ(*other->maxScrollY, 1000);
    EXPECT_FALSE(other->target);
}

// ---- effects, timed by the manual clock

namespace {
// Steps the camera by whole clock milliseconds, the way the loop turns clock time into seconds.
struct Stepper {
    // Each camera under test gets a clock of its own, and last holds the time of the previous
    // step. The clock has to advance before the difference is taken: 250 ms become an update of
    // 0.25 seconds.
    app::ManualClock clock;
    double last = 0;
    void step(PxCamera& cam, double ms) {
        clock.advance(ms);
        cam.update((clock.now() - last) / 1000.0);
        last = clock.now();
    }
};
}  // namespace

// The alpha falls by elapsed / duration in each update. For one second in steps of 250 ms it reads
// 0.75, 0.5 and 0.25, and the fourth step ends the flash. A duration of zero or less ends at the
// first update and still calls back.
TEST_F(CameraEffects, FlashFadesLinearlyAndCallsBackOnce) {
    struct Case {
        double duration, stepMs;
        int stepsToEnd;
    };
    const Case cases[] = {{1, 250, 4}, {0.5, 125, 4}, {0, 16, 1}, {-1, 16, 1}};
    for (const auto& c : cases) {
        auto cam = rt::make<PxCamera>();
        int calls = 0;
        cam->flash(int32_t(0xFFFFFFFFu), c.duration, [&] { ++calls; });
        Stepper s;
        // The loop stops one step before the end. For the rows that end on their first step it
        // does not run at all, which also keeps the zero duration out of the division.
        for (int i = 1; i < c.stepsToEnd; ++i) {
            s.step(*cam, c.stepMs);
            EXPECT_NEAR(cam->_fxFlashAlpha, 1 - i * c.stepMs / 1000 / c.duration, 1e-9);
        }
        EXPECT_EQ(calls, 0);
        s.step(*cam, c.stepMs);
        EXPECT_EQ(calls, 1) << c.duration;
        // One more step after the end shows that a finished flash lets go of its callback.
        s.step(*cam, c.stepMs);
        EXPECT_EQ(calls, 1);
    }
    // A running flash is kept unless forced; a forced one without a callback drops the old one.
    auto cam = rt::make<PxCamera>();
    int calls = 0;
    cam->flash(int32_t(0xFFFF0000u), 1, [&] { ++calls; });
    Stepper s;
    s.step(*cam, 500);
    // Half a second in, the red flash is still running, so this green one is ignored and the
    // colour stays red. Forcing it restarts the alpha at 1 and puts the null callback in place of
    // the counting one, which is why calls stays at 0 after a full second.
    cam->flash(int32_t(0xFF00FF00u), 1);
    EXPECT_EQ(cam->_fxFlashColor, int32_t(0xFFFF0000u));
    cam->flash(int32_t(0xFF00FF00u), 1, nullptr, true);
    EXPECT_EQ(cam->_fxFlashAlpha, 1);
    s.step(*cam, 1000);
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraEffects, FadeStaysAtFullStrengthUntilAFadeInRemovesIt) {
    auto cam = rt::make<PxCamera>();
    Stepper s;
    int done = 0;
    cam->fade(int32_t(0xFF000000u), 1, false, [&] { ++done; });
    s.step(*cam, 500);
    // A fade-out starts at 0.000001 and not at 0, since an alpha of 0 means that no fade is
    // running. Half a second adds 0.5; the next half would pass 1 and is cut to exactly 1.
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.500001, 1e-9);
    s.step(*cam, 500);
    EXPECT_EQ(cam->_fxFadeAlpha, 1);
    EXPECT_EQ(done, 1);
    for (int i = 0; i < 3; ++i) s.step(*cam, 500);
    EXPECT_EQ(cam->_fxFadeAlpha, 1);
    // The overlay is drawn every frame, at full strength.
    cam->canvas->get_graphics()->clear();
    cam->drawFX();
    auto f = fills(*cam->canvas->get_graphics());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].alpha, 1);
    // A fade-in starts at 0.999999 and ends at 0; its callback may start another fade unforced.
    bool chained = false;
    // The second fade is asked for without force while the first is just ending, so the first must
    // already count as over when its callback runs. The new colour and duration show that it was
    // accepted.
    cam->fade(int32_t(0xFF000000u), 1, true, [&] { chained = true, cam->fade(int32_t(0xFFFFFFFFu), 2); });
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.999999, 1e-12);
    s.step(*cam, 1000);
    EXPECT_TRUE(chained);
    EXPECT_EQ(cam->_fxFadeColor, int32_t(0xFFFFFFFFu));
    EXPECT_EQ(cam->_fxFadeDuration, 2);
}

// The top byte of the colour is the overlay's strength: 0x80 gives 128 / 255, while 0x00 counts as
// full. At zoom 2 the view starts at (320, 180) and measures 640 by 360. One pixel more on each
// side gives 319, 179, 642 and 362.
TEST_F(CameraEffects, OverlaysUseTheColourAlphaByteAndCoverTheViewPlusOnePixel) {
    struct Case {
        uint32_t color;
        double alpha;
    };
    const Case cases[] = {{0x00FF0000u, 1.0}, {0x80FF0000u, 128 / 255.0}, {0xFFFF0000u, 1.0}};
    for (const auto& c : cases) {
        auto cam = rt::make<PxCamera>();
        cam->set_zoom(2);
        cam->flash(int32_t(c.color), 1);
        cam->drawFX();
        auto f = fills(*cam->canvas->get_graphics());
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].rgb, 0xFF0000u);
        EXPECT_NEAR(f[0].alpha, c.alpha, 1e-12);
        EXPECT_EQ(f[0].x, 319);
        EXPECT_EQ(f[0].y, 179);
        EXPECT_EQ(f[0].w, 642);
        EXPECT_EQ(f[0].h, 362);
    }
    auto cam = rt::make<PxCamera>();
    // With an alpha of 0 the fill is left out altogether, not drawn invisibly.
    cam->fill(0xFF0000, true, 0);
    EXPECT_TRUE(fills(*cam->canvas->get_graphics()).empty());
}

// A shake of 0.05 moves the sprite by at most that share of the camera's size, times zoom and
// window scale. That is 64 across and 36 down in the first row, and 0.05 * 1280 * 2 * 1.5 = 192
// across in the third.
TEST_F(CameraEffects, ShakeOffsetsStayInRangePerAxisAndEnd) {
    struct Case {
        int32_t axes;
        bool movesX, movesY;
        double zoom, scale;
    };
    const Case cases[] = {
        {px::PxAxes::XY, true, true, 1, 1},
        {px::PxAxes::Y, false, true, 1, 1},
        {px::PxAxes::X, true, false, 2, 1.5},
        {px::PxAxes::NONE, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        px::PxG::scaleMode = rt::make<ScaleBy>(c.scale, c.scale);
        auto cam = rt::make<PxCamera>();
        cam->onResize();
        cam->set_zoom(c.zoom);
        // The rest position is read only after scale and zoom are set and an update has placed the
        // sprite; offsets measured from an earlier position would be wrong.
        cam->update(0);
        double restX = cam->flashSprite->get_x(), restY = cam->flashSprite->get_y();
        int ended = 0;
        cam->shake(
            0.05, 0.5, [&] { ++ended; }, true, c.axes);
        Stepper s;
        // An offset is random and may be small or zero in one step, so movement on an axis is
        // gathered over seven steps, and only then compared with the axes asked for.
        bool sawX = false, sawY = false;
        // 62.5 ms steps are exact in binary, so the half second ends on the eighth step.
        for (int i = 0; i < 7; ++i) {
            s.step(*cam, 62.5);
            double dx = cam->flashSprite->get_x() - restX, dy = cam->flashSprite->get_y() - restY;
            EXPECT_LE(std::abs(dx), 0.05 * 1280 * c.zoom * c.scale + 1e-9);
            EXPECT_LE(std::abs(dy), 0.05 * 720 * c.zoom * c.scale + 1e-9);
            sawX |= dx != 0;
            sawY |= dy != 0;
        }
        EXPECT_EQ(sawX, c.movesX);
        EXPECT_EQ(sawY, c.movesY);
        EXPECT_EQ(ended, 0);
        // The update that ends the shake also calls back and puts the sprite back at its exact
        // rest position.
        s.step(*cam, 62.5);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(cam->flashSprite->get_x(), restX);
        EXPECT_EQ(cam->flashSprite->get_y(), restY);
    }
}

TEST_F(CameraEffects, PixelPerfectShakeRoundsAndStopFXRestoresAtOnce) {
    auto cam = rt::make<PxCamera>();
    cam->pixelPerfectRender = true;
    cam->update(0);
    double rest = cam->flashSprite->get_x();
    int ended = 0;
    cam->shake(0.05, 10, [&] { ++ended; });
    // Twenty updates of 0.01 are 0.2 of the 10 seconds, so the shake runs throughout, and each
    // offset has to be a whole number of pixels.
    for (int i = 0; i < 20; ++i) {
        cam->update(0.01);
        double d = cam->flashSprite->get_x() - rest;
        EXPECT_EQ(d, std::floor(d));
    }
    // stopFX puts the sprite back without waiting for an update and drops the callback, so the
    // later update of a full second calls nothing.
    cam->stopFX();
    EXPECT_EQ(cam->flashSprite->get_x(), rest);
    cam->update(1);
    EXPECT_EQ(ended, 0);
    // A shake without a positive duration never runs.
    cam->shake(0.05, 0, [&] { ++ended; });
    cam->update(1);
    EXPECT_EQ(ended, 0);
}

TEST_F(CameraEffects, TintAlphaAngleAndFiltersReachTheDisplayObjects) {
    auto cam = rt::make<PxCamera>();
    // The grey 0x80 becomes a multiplier of 128 / 255 for the colour channel, while the canvas's
    // alpha multiplier stays 1. Alpha has its own setter, which cuts 1.5 down to 1.
    cam->set_color(int32_t(0xFF808080u));
    EXPECT_NEAR(cam->canvas->colorTransform().redMultiplier, 128 / 255.0, 1e-12);
    EXPECT_EQ(cam->canvas->colorTransform().alphaMultiplier, 1);
    cam->set_alpha(1.5);
    EXPECT_EQ(cam->alpha, 1);
    cam->set_alpha(0.25);
    EXPECT_EQ(cam->canvas->get_alpha(), 0.25);
    cam->set_angle(30);
    EXPECT_EQ(cam->flashSprite->get_rotation(), 30);

    // Filters: a script's array is shared; changes land at the next update.
    auto list = rt::make<rt::Array>();
    cam->setFilters(list);
    // The filter is added after setFilters, so finding it on the sprite after the update shows
    // that the camera kept this array and not its contents at the time. Switching filtersEnabled
    // off empties the sprite's list, again only at an update.
    list->push(rt::Value(rt::make<display::ShaderFilter>(rt::make<gfx::GraphicsShader>())));
    EXPECT_TRUE(cam->flashSprite->filterList().empty());
    cam->update(0);
    EXPECT_EQ(cam->flashSprite->filterList().size(), 1u);
    cam->filtersEnabled = false;
    cam->update(0);
    EXPECT_TRUE(cam->flashSprite->filterList().empty());
}
