/*
 * Feeds pointer, wheel and button events to the mouse of a running game and checks what one step
 * makes of them: positions through the camera, button edges, swipes and the cursor picture. The
 * fixture installs its own 1280 by 720 camera at zoom 1, so the expected figures depend only on
 * what a test sets. Values that last a single step, such as the wheel and the swipe list, are read
 * inside the state's update callback because they are gone once the step returns. The cursor tests
 * build a second mouse in a container of their own.
 */
#include "px/input/mouse/PxMouse.h"

#include <gtest/gtest.h>

#include "InputGame_support.h"
#include "px/PxCamera.h"
#include "px/PxObject.h"
#include "px/group/PxGroup.h"
#include "px/input/PxSwipe.h"
#include "px/system/PxEmbeddedAssets.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "runtime/Path.h"

using px::PxCamera;
using px::PxG;
using px::PxMouse;
using px::PxMouseButton;

namespace {

class Mouse : public ::testing::Test {
protected:
    inputtest::InputGame g;
    PxMouse& mouse() { return *PxG::mouse; }
    rt::Ref<PxCamera> camera = rt::make<PxCamera>(0, 0, 1280, 720, 1);
    void SetUp() override { PxG::camera = camera; }
};

// The distance from the view's centre is divided by the zoom, and the scroll is then added for the
// world position. In the last case 1280 is 640 right of the centre, so the screen x is 640 + 640 /
// 2 = 960 and the world x is 960 + 10 = 970; likewise y gives 360 + 360 / 2 = 540 and 540 - 20 =
// 520.
TEST_F(Mouse, PositionsFollowThePointerThroughTheDefaultCamerasZoomAndScroll) {
    struct Case {
        double zoom;
        double scrollX, scrollY;
        int pointerX, pointerY;
        int screenX, screenY, worldX, worldY;
    };
    const Case cases[] = {
        {1, 0, 0, 200, 100, 200, 100, 200, 100}, {1, 100, 50, 200, 100, 200, 100, 300, 150},
        {2, 0, 0, 640, 360, 640, 360, 640, 360},  // the zoom keeps the centre in place
        {2, 0, 0, 0, 0, 320, 180, 320, 180},     {2, 10, -20, 1280, 720, 960, 540, 970, 520},
    };
    for (const Case& c : cases) {
        camera->set_zoom(c.zoom);
        camera->scroll->set(c.scrollX, c.scrollY);
        g.mouseMove(c.pointerX, c.pointerY);
        g.step();
        EXPECT_EQ(mouse().screenX, c.screenX) << c.zoom << " " << c.pointerX;
        EXPECT_EQ(mouse().screenY, c.screenY) << c.zoom << " " << c.pointerY;
        EXPECT_EQ(mouse().x, c.worldX) << c.zoom << " " << c.pointerX;
        EXPECT_EQ(mouse().y, c.worldY) << c.zoom << " " << c.pointerY;
        auto p = mouse().getWorldPosition(camera.get());
        EXPECT_DOUBLE_EQ(p->x, c.worldX);
        p->put();
    }
}

TEST_F(Mouse, AScaledAndPlacedGameDividesAndTruncatesAndAZeroScaleStaysDefined) {
    auto* mode = dynamic_cast<px::BaseScaleMode*>(PxG::scaleMode.get());
    ASSERT_TRUE(mode);
    mode->scale->set(2, 2);
    mode->offset->set(40, 0);
    g.mouseMove(301, 201);
    g.step();
    EXPECT_EQ(mouse()._globalScreenX, 130);
    EXPECT_EQ(mouse()._globalScreenY, 100);
    mode->offset->set(0, 0);
    g.mouseMove(-1, 0);  // left of the game area: toward zero
    g.step();
    EXPECT_EQ(mouse()._globalScreenX, 0);
    mode->scale->set(0, 0);  // a minimised window
    g.mouseMove(10, 10);
    g.step();
    // 10 / 0 is infinity, and converting that straight to an int is undefined in C++. The expected
    // value pins down one fixed result.
    EXPECT_EQ(mouse()._globalScreenX, INT32_MIN);
}

// Both deltas are measured against the step before: 110 - 100 = 10 and 95 - 100 = -5. The idle
// step then brings the previous position level with the current one.
TEST_F(Mouse, DeltasAndJustMovedCompareWithThePreviousStep) {
    g.mouseMove(100, 100);
    g.step();
    g.mouseMove(110, 95);
    g.step();
    EXPECT_TRUE(mouse().get_justMoved());
    EXPECT_EQ(mouse().get_deltaX(), 10);
    EXPECT_EQ(mouse().get_deltaY(), -5);
    g.step();
    EXPECT_FALSE(mouse().get_justMoved());
    // get_justMoved looks at the world position, so it turns true although the pointer's screen
    // delta is 0.
    camera->scroll->set(5, 0);  // a scroll alone moves the world position
    g.step();
    EXPECT_TRUE(mouse().get_justMoved());
    EXPECT_EQ(mouse().get_deltaScreenX(), 0);
}

// Two events in one step are not summed: 1 and then -2 read as -2, not -1. A step without an event
// reads 0, and so does one in which the mouse is disabled.
TEST_F(Mouse, TheWheelLastsOneStepAndTheLaterOfTwoEventsWins) {
    std::vector<int> seen;
    g.state->onUpdate = [&] { seen.push_back(mouse().wheel); };
    g.wheel(3);
    g.step();
    g.step();
    g.wheel(1);
    g.wheel(-2);
    g.step();
    mouse().enabled = false;
    g.wheel(5);
    g.step();
    EXPECT_EQ(seen, (std::vector<int>{3, 0, -2, 0}));
}

TEST_F(Mouse, ButtonsFollowTheirOwnEventsAndRecordTheirPressAndSwipe) {
    struct Press {
        Uint8 sdl;
        int32_t id;
    };
    for (const Press& p : {Press{SDL_BUTTON_LEFT, PxMouseButton::LEFT}, Press{SDL_BUTTON_MIDDLE, PxMouseButton::MIDDLE},
                           Press{SDL_BUTTON_RIGHT, PxMouseButton::RIGHT}}) {
        PxMouseButton* b = PxMouseButton::getByID(p.id);
        ASSERT_TRUE(b);
        g.mouseMove(100, 200);
        g.step();
        g.mouseButton(true, p.sdl);
        g.step();
        EXPECT_TRUE(b->get_justPressed()) << p.id;
        EXPECT_EQ(b->justPressedPosition->x, 100);
        EXPECT_EQ(b->justPressedTimeInTicks, g.game->ticks);
        // Kept because the tick count moves on before the release, and the swipe must carry the
        // time of the press.
        int32_t pressedAt = g.game->ticks;
        g.mouseMove(130, 240);
        g.step();
        EXPECT_TRUE(b->get_pressed() && !b->get_justPressed()) << p.id;
        std::vector<rt::Ref<px::PxSwipe>> swipes;
        // The list is copied during the update, and the references keep the swipes alive after the
        // step has emptied it. The pointer goes from 100,200 to 130,240, a move of 30 and 40, so
        // the distance is 50.
        g.state->onUpdate = [&] { swipes = PxG::swipes; };
        g.mouseButton(false, p.sdl);
        g.step();
        // The callback refers to a vector local to this pass of the loop. Left in place, it would
        // also overwrite the copied swipe in the steps below, and would dangle in the next pass.
        g.state->onUpdate = nullptr;
        EXPECT_TRUE(PxG::swipes.empty()) << "emptied at the step's end";
        ASSERT_EQ(swipes.size(), 1u) << p.id;
        EXPECT_EQ(swipes[0]->ID, p.id);
        EXPECT_DOUBLE_EQ(swipes[0]->get_distance(), 50);
        EXPECT_EQ(swipes[0]->_startTimeInTicks, pressedAt);
        EXPECT_GT(swipes[0]->get_duration(), 0);
        // The swipe kept its own start: a new press moves the button's point only.
        g.mouseMove(0, 0);
        g.mouseButton(true, p.sdl);
        g.step();
        EXPECT_EQ(swipes[0]->startPosition->x, 100);
        g.mouseButton(false, p.sdl);
        g.step();
        g.step();
    }
    // An identifier that belongs to no button answers null, so callers have to check the result.
    for (int32_t id : {0, 1, -4}) EXPECT_EQ(PxMouseButton::getByID(id), nullptr);
}

TEST_F(Mouse, LeavingTheWindowReleasesTheRightAndMiddleButtonsOnly) {
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.mouseButton(true, SDL_BUTTON_RIGHT);
    g.step();
    // Called directly, with no step before the checks: the right button must read as just released
    // at once, while the left one stays held.
    mouse().onMouseLeave();
    EXPECT_TRUE(mouse().get_justReleasedRight());
    EXPECT_TRUE(mouse().get_pressed());
}

TEST_F(Mouse, DisabledMouseIgnoresButtonsButFollowsThePointer) {
    mouse().enabled = false;
    g.mouseMove(50, 60);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_FALSE(mouse().get_pressed());
    EXPECT_EQ(mouse().x, 50);
}

// A box at 100 with size 50 holds 100 to 149 and not 150, on both axes. The outer group has the
// box one level down, so its answers need a recursive search. They also need hidden to be skipped:
// it covers the whole view, and counting it would turn the false cases true. An empty group
// overlaps nothing.
TEST_F(Mouse, OverlapsTestsObjectsAndGroupsWithHalfOpenEdges) {
    auto box = rt::make<px::PxObject>(100, 100, 50, 50);
    auto hidden = rt::make<px::PxObject>(0, 0, 1280, 720);
    hidden->exists = false;
    auto inner = rt::make<px::PxGroup>();
    inner->add(box.get());
    auto outer = rt::make<px::PxGroup>();
    outer->add(hidden.get());
    outer->add(inner.get());
    struct Case {
        int x, y;
        bool over;
    };
    for (const Case& c : {Case{100, 100, true}, Case{149, 149, true}, Case{150, 120, false}, Case{120, 150, false},
                          Case{99, 120, false}}) {
        g.mouseMove(c.x, c.y);
        g.step();
        EXPECT_EQ(mouse().overlaps(box.get()), c.over) << c.x << "," << c.y;
        EXPECT_EQ(mouse().overlaps(outer.get()), c.over) << c.x << "," << c.y;
    }
    EXPECT_FALSE(mouse().overlaps(rt::make<px::PxGroup>().get()));
}

// No release event arrives while the focus is away, so the return itself has to clear the held
// left button; otherwise it would stay pressed.
TEST_F(Mouse, FocusHidesTheEngineCursorAndResetsTheButtonsOnReturn) {
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_TRUE(mouse().visible);
    mouse().onFocusLost();
    EXPECT_FALSE(mouse().visible);
    mouse().onFocus();
    EXPECT_TRUE(mouse().visible);
    EXPECT_EQ(mouse()._leftButton->current, 0);
}

TEST_F(Mouse, LoadTakesBitmapsOnlyFromTheAssetLayerAndOnlyBitmapClasses) {
    auto container = rt::make<display::Sprite>();
    auto m = rt::make<PxMouse>(container);
    m->load();
    ASSERT_TRUE(m->_cursor);
    EXPECT_EQ(m->_cursor->bitmapData->get_width(), 24);
    // A path that finds no asset still leaves a cursor, without a picture but with the scale and
    // offset applied. The child count of 1 shows that loading again replaces the old cursor
    // instead of stacking a second one.
    m->load(rt::Value("no/such/cursor.png"), 2, -4, -2);
    EXPECT_FALSE(m->_cursor->bitmapData);
    EXPECT_EQ(m->_cursor->get_x(), -4);
    EXPECT_EQ(m->_cursor->get_scaleX(), 2);
    EXPECT_EQ(container->get_numChildren(), 1);
    // A class that is no bitmap display class is never made: the default arrow instead.
    m->load(rt::Value::ofClass(&px::PxObject::staticClassInfo()));
    ASSERT_TRUE(m->_cursor->bitmapData);
    EXPECT_EQ(m->_cursor->bitmapData->get_height(), 32);
    // A value that is neither a path nor a class also falls back to the default arrow.
    m->load(rt::Value(3));
    EXPECT_EQ(m->_cursor->bitmapData->get_width(), 24);
    m->destroy();
}

TEST_F(Mouse, TheDefaultCursorIsThePictureCompiledIntoTheProgram) {
    auto container = rt::make<display::Sprite>();
    auto m = rt::make<PxMouse>(container);
    m->load();
    ASSERT_TRUE(m->_cursor && m->_cursor->bitmapData);
    // This refers to the bitmap of the first load. The later load gives the cursor another
    // picture, so the pixel comparisons have to come before it.
    gfx::BitmapData& shown = *m->_cursor->bitmapData;
    auto bytes = px::embeddedResource("__ASSET__:bitmap_px_input_mouse__PxMouse_GraphicCursor");
    ASSERT_TRUE(bytes) << "the picture is compiled in";
    auto picture = gfx::BitmapData::fromBytes(bytes->data(), bytes->size(), true);
    ASSERT_EQ(shown.get_width(), picture->get_width());
    ASSERT_EQ(shown.get_height(), picture->get_height());
    for (int y = 0; y < picture->get_height(); ++y)
        for (int x = 0; x < picture->get_width(); ++x)
            ASSERT_EQ(shown.getPixel32(x, y), picture->getPixel32(x, y)) << x << "," << y;
    EXPECT_EQ(shown.getPixel32(0, 0), 0xFF131C1Bu) << "the arrow's tip";
    EXPECT_EQ(shown.getPixel32(23, 0), 0u);

    // The resource name is read by name and, written, picks another picture.
    const rt::Value cls = rt::Value::ofClass(rt::ClassInfo::find("px.input.mouse._PxMouse.GraphicCursor"));
    // Remembered so it can be written back: the field belongs to the class, and a changed name
    // would carry over to later tests in the same process. The check in between is an EXPECT,
    // which lets the restoring line run even when it fails.
    const rt::Value name = rt::getField(cls, "resourceName");
    EXPECT_EQ(name.asString(), "__ASSET__:bitmap_px_input_mouse__PxMouse_GraphicCursor");
    rt::setField(cls, "resourceName", rt::Value("__ASSET__:bitmap_px_system_GraphicLogo"));
    m->load();
    EXPECT_EQ(m->_cursor->bitmapData->get_width(), 100) << "the engine logo";
    rt::setField(cls, "resourceName", name);
    m->destroy();
}

// record answers null when nothing has changed since the last one, which keeps idle steps out of a
// recording. The listener check before destroy proves that the absences after it mean something.
TEST_F(Mouse, RecordReportsChangesOnlyAndDestroyTakesTheListenersOff) {
    g.mouseMove(10, 20);
    g.step();
    auto first = mouse().record();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 10);
    EXPECT_FALSE(mouse().record());
    EXPECT_TRUE(g.host.stage->hasEventListener(app::MouseEvent::MOUSE_DOWN));
    mouse().destroy();
    for (const char* type : {app::MouseEvent::MOUSE_DOWN, app::MouseEvent::MOUSE_UP, app::MouseEvent::MOUSE_WHEEL,
                             app::MouseEvent::RIGHT_MOUSE_UP, app::Event::MOUSE_LEAVE})
        EXPECT_FALSE(g.host.stage->hasEventListener(type)) << type;
}

}  // namespace

namespace {

TEST_F(Mouse, APressAndReleaseReachingTheButtonInOneStepStillStartTheSwipeAtThatPress) {
    g.mouseMove(100, 200);
    g.step();
    g.step();
    std::vector<rt::Ref<px::PxSwipe>> swipes;
    // Swipes are appended, not assigned, so a second one from a later step would show up in the
    // count.
    g.state->onUpdate = [&] { swipes.insert(swipes.end(), PxG::swipes.begin(), PxG::swipes.end()); };
    // Straight onto the stage, past the relay: the button sees both edges before one update.
    int32_t ticks = g.game->ticks;
    for (const char* type : {app::MouseEvent::MOUSE_DOWN, app::MouseEvent::MOUSE_UP}) {
        auto e = rt::make<app::MouseEvent>(type, true, false, 100, 200);
        g.host.stage->dispatchEvent(*e);
    }
    g.step();
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0]->startPosition->x, 100);
    EXPECT_EQ(swipes[0]->startPosition->y, 200);
    EXPECT_EQ(swipes[0]->_startTimeInTicks, ticks);
}

// A point passed in is filled and returned itself, so no new one is made. The zoom is 1 and the
// scroll 0, which is why the printed world position equals the pointer's.
TEST_F(Mouse, PositionQueriesFillAGivenPointAndThePointerPrintsItsWorldPosition) {
    g.mouseMove(12, 40);
    g.step();
    auto given = rt::make<px::PxPoint>();
    EXPECT_EQ(mouse().getScreenPosition(nullptr, given).get(), given.get());
    EXPECT_EQ(given->x, 12);
    EXPECT_EQ(mouse().toString(), "(x: 12 | y: 40)");
    EXPECT_EQ(rt::make<px::PxPointer>()->toString(), "(x: 0 | y: 0)");
}

}  // namespace
