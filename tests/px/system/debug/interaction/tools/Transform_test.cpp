/*
 * Checks the transform tool in two parts: its static maths for marker places, scale and number
 * text, and then the tool at work in the window. Activation picks a target from the selection,
 * each update places four markers around the target's hitbox, and a press near a marker starts the
 * rotation or scaling that belongs to it. The action follows the pointer until the release, with a
 * tooltip showing the result. Markers must have been placed by an update before a test can aim at
 * them.
 */
#include "px/system/debug/interaction/tools/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/TextField.h"
#include "px/PxCamera.h"
#include "px/system/debug/TooltipOverlay.h"
#include "px/system/debug/interaction/InteractionFixture.h"
#include "px/util/PxSpriteUtil.h"

using interactiontest::InteractionFixture;
using px::Interaction;
using px::Transform;

// ---- the maths on its own

TEST(TransformMaths, MarkersFrameTheHitboxAndTurnWithTheAngle) {
    const struct {
        double x, y, w, h, angle;
        // The corners run clockwise from the top left: rotate, scale x, scale both, scale y. At 90
        // degrees the first one's offset (-15, -10) from the centre (110, 55) becomes (10, -15),
        // which gives (120, 40).
        double mx[4], my[4];
        // Unturned frames must match exactly; turned ones get room for the error of the fast sine
        // and cosine.
        double tolerance;
    } cases[] = {
        // A 20 x 10 hitbox at (100, 50): the frame lies 5 outside it.
        {100, 50, 20, 10, 0, {95, 125, 125, 95}, {45, 45, 65, 65}, 0},
        // Scrolled 30 to the right: everything 30 further left.
        {70, 50, 20, 10, 0, {65, 95, 95, 65}, {45, 45, 65, 65}, 0},
        // Clockwise on screen, about the hitbox's centre (110, 55), with the fast sine and cosine.
        {100, 50, 20, 10, 90, {120, 120, 100, 100}, {40, 70, 70, 40}, 0.05},
        {100, 50, 20, 10, 45, {106.46, 127.70, 113.54, 92.30}, {37.30, 58.54, 72.70, 51.46}, 0.01},
        // A zero-size hitbox still gets a 10 x 10 frame.
        {0, 0, 0, 0, 0, {-5, 5, 5, -5}, {-5, -5, 5, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " at " << c.x);
        const Transform::Corners got = Transform::markerPlaces(c.x, c.y, c.w, c.h, c.angle);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got.x[i], c.mx[i], c.tolerance) << "marker " << i;
            EXPECT_NEAR(got.y[i], c.my[i], c.tolerance) << "marker " << i;
        }
    }
    // The fast approximations, not the exact functions: at 45 degrees both factors are 0.70781.
    const Transform::Corners turned = Transform::markerPlaces(100, 50, 20, 10, 45);
    const double exactX = 110 + std::cos(M_PI / 4) * -15 - std::sin(M_PI / 4) * -10;
    // The exact place is 110 - 3.5355 = 106.4645, the fast one 110 - 5 * 0.70781 = 106.4610. The
    // gap of about 0.0035 shows which functions are in use.
    EXPECT_GT(std::fabs(turned.x[0] - exactX), 0.003);
}

TEST(TransformMaths, TenPixelsOfDragChangeTheScaleByOne) {
    const struct {
        // The result is start + (to - from) / 10, so 1 with a drag from 100 to 75 gives 1 - 2.5 =
        // -1.5. It is not clamped: zero and negative scales are valid.
        double start, from, to, expected;
    } cases[] = {
        {1, 100, 125, 3.5}, {1, 100, 75, -1.5}, {1, 100, 100, 1}, {2, 0, 5, 2.5}, {0.5, 50, 45, 0}, {-1, 10, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.from << "->" << c.to);
        EXPECT_DOUBLE_EQ(Transform::scaleAfterDrag(c.start, c.from, c.to), c.expected);
    }
}

TEST(TransformMaths, NumbersAreRoundedToTheDebuggerPrecision) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.23456, "1.235"}, {2, "2"}, {45, "45"}, {M_PI / 4, "0.785"}, {-1.5, "-1.5"}, {0.0004, "0"}, {40, "40"},
    };
    // Three decimals are kept and trailing zeros dropped, so 1.23456 becomes 1.235 and 0.0004
    // vanishes to 0.
    for (const auto& c : cases) EXPECT_EQ(Transform::formatFloat(c.value), c.text) << c.value;
    EXPECT_STREQ(Transform::getCursorNameByMarker(0), "transformRotate");
    EXPECT_STREQ(Transform::getCursorNameByMarker(1), "transformScaleX");
    EXPECT_STREQ(Transform::getCursorNameByMarker(2), "transformScaleXY");
    EXPECT_STREQ(Transform::getCursorNameByMarker(3), "transformScaleY");
    // The lookup has to accept indices outside 0 to 3, among them -1, which actionMarker() gives
    // when no action is running.
    EXPECT_STREQ(Transform::getCursorNameByMarker(4), "");
    EXPECT_STREQ(Transform::getCursorNameByMarker(-1), "");
}

// ---- the tool in the window

namespace {

class TransformTest : public InteractionFixture {
protected:
    Transform* transform = nullptr;
    rt::Ref<px::PxSprite> target;

    void SetUp() override {
        InteractionFixture::SetUp();
        transform = &tool<Transform>();
        // The same 20 x 10 hitbox at (100, 50) as in the maths cases, so the markers stand at x 95
        // and 125 and y 45 and 65.
        target = sprite(100, 50, 20, 10);
        window->selectedItems->add(target.get());
        // Comes after the selection is filled, because the target is chosen at the moment of
        // activation.
        window->setActiveTool(transform);
    }
};

TEST_F(TransformTest, ActivationTakesTheFirstOnScreenSelectedSprite) {
    EXPECT_EQ(transform->target(), target.get());
    // The tool draws its own frame, so the window's selection outline is switched off while it is
    // active and back on when it is left.
    EXPECT_FALSE(window->shouldDrawItemsSelection);
    pointAt(0, 0);
    // Activation chose the target, but the hitbox copy and the marker places are filled in by this
    // update.
    update();
    EXPECT_EQ(transform->targetArea().x, 100);
    EXPECT_EQ(transform->marker(2).x, 125);
    EXPECT_EQ(transform->marker(2).y, 65);

    window->setActiveTool(transform);
    EXPECT_TRUE(window->shouldDrawItemsSelection);

    // The first on-screen member decides, even when it is not a sprite.
    auto offScreen = sprite(5000, 5000, 10, 10);
    auto plain = rt::make<px::PxObject>(10, 10, 10, 10);
    window->clearSelection();
    window->selectedItems->add(offScreen.get());
    window->selectedItems->add(plain.get());
    window->selectedItems->add(target.get());
    window->setActiveTool(transform);
    EXPECT_EQ(transform->target(), nullptr);

    window->clearSelection();
    window->selectedItems->add(offScreen.get());
    window->selectedItems->add(target.get());
    window->setActiveTool(transform);
    window->setActiveTool(transform);
    EXPECT_EQ(transform->target(), target.get());
}

TEST_F(TransformTest, InTheBlitModeTheFrameAndMarkersAreDrawn) {
    const bool savedBlit = px::PxG::renderBlit;
    // Set before the update and put back before the checks, since the flag is global and would
    // affect later tests.
    px::PxG::renderBlit = true;
    pointAt(0, 0);
    update();
    window->postDraw();
    const gfx::Rectangle r = px::PxSpriteUtil::flashGfxSprite()->getBounds(nullptr);
    px::PxG::renderBlit = savedBlit;
    // From the rotate marker's circle (radius 2.7 at (95, 45)) to the square at (125, 65); the
    // window's red selection outline is not drawn while the tool is active.
    EXPECT_NEAR(r.x, 92.3, 0.6);
    EXPECT_NEAR(r.y, 42.3, 0.6);
    // The square reaches 1.5 beyond its centre: 125 + 1.5 = 126.5 and 65 + 1.5 = 66.5.
    EXPECT_NEAR(r.x + r.width, 126.5, 0.6);
    EXPECT_NEAR(r.y + r.height, 66.5, 0.6);
}

TEST_F(TransformTest, MarkersReactWithinFivePixels) {
    // Marker 1 (scale x) is at (125, 45).
    const struct {
        // The reach is a distance with the limit included. (128, 49) is 3 right and 4 down of the
        // marker, exactly 5 away, and reacts; (125, 39.99) is 5.01 away and does not.
        double x, y;
        const char* cursor;
    } cases[] = {
        {125, 40, "transformScaleX"},  {128, 49, "transformScaleX"}, {125, 39.99, ""}, {95, 45, "transformRotate"},
        {125, 65, "transformScaleXY"}, {95, 65, "transformScaleY"},  {110, 55, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        pointAt(c.x, c.y);
        update();
        EXPECT_EQ(transform->cursorInUse, c.cursor);
        // Hovering names a cursor but starts nothing; that takes a press.
        EXPECT_FALSE(transform->actionHappening());
    }
}

TEST_F(TransformTest, BetweenTwoMarkersHoverNamesTheLastAndAPressTakesTheFirst) {
    target->makeGraphic(0, 10);
    // Carries the new graphic's zero width into the hitbox, which moves the right-hand markers to
    // 100 + 5 = 105.
    target->updateHitbox();
    ASSERT_EQ(target->get_width(), 0);
    // Markers 0 and 1 at (95, 45) and (105, 45).
    pointAt(100, 45);
    update();
    // The pointer is exactly 5 from both markers. Hovering goes on past the first match, so the
    // later name stays, whereas the press below settles for the first marker.
    EXPECT_EQ(transform->cursorInUse, "transformScaleX");
    press();
    update();
    EXPECT_TRUE(transform->actionHappening());
    EXPECT_EQ(transform->actionMarker(), Transform::MARKER_ROTATE);
    release();
    update();
}

TEST_F(TransformTest, ScaleActionsFollowThePointerFromWhereTheyBegan) {
    const struct {
        int32_t marker;
        double dx, dy;
        double scaleX, scaleY;
    } cases[] = {
        {1, 25, 0, 3.5, 1},
        {1, -25, 7, -1.5, 1},
        {2, 25, 15, 3.5, 2.5},
        {3, 40, -5, 1, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << c.marker << " by " << c.dx << "," << c.dy);
        // Undoes the previous case's scale. The update below must follow before the markers are
        // read, or the pointer would aim at the places of the old hitbox.
        target->scale->set(1, 1);
        target->updateHitbox();
        pointAt(0, 0);
        update();
        const double mx = transform->marker(c.marker).x, my = transform->marker(c.marker).y;
        pointAt(mx, my);
        press();
        update();
        EXPECT_EQ(transform->actionMarker(), c.marker);
        pointAt(mx + c.dx, my + c.dy);
        update();
        // A marker uses just the axes it stands for: marker 1 ignores the 7 moved down, and marker
        // 3 ignores the 40 moved right while -5 down gives 1 - 0.5 = 0.5.
        EXPECT_DOUBLE_EQ(target->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(target->scale->y, c.scaleY);
        // A mirrored sprite keeps a positive hitbox: scale -1.5 gives a width of 30.
        EXPECT_DOUBLE_EQ(target->get_width(), std::fabs(c.scaleX) * 20);
        // The origin stays at the middle of the unscaled 20-wide frame.
        EXPECT_DOUBLE_EQ(target->origin->x, 10);
        EXPECT_TRUE(transform->tooltip()->get_visible());
        release();
        update();
        EXPECT_FALSE(transform->actionHappening());
        EXPECT_EQ(transform->actionMarker(), -1);
        EXPECT_FALSE(transform->tooltip()->get_visible());
    }
}

TEST_F(TransformTest, TheTooltipShowsTheSizeAtTheHitboxCorner) {
    target->scale->set(1.9, 2);
    target->updateHitbox();
    // Set again after updateHitbox(), so that the expected corner does not depend on what the
    // hitbox change did to the position.
    target->setPosition(100, 50);
    pointAt(0, 0);
    update();
    const double mx = transform->marker(2).x, my = transform->marker(2).y;
    pointAt(mx, my);
    press();
    update();
    // Scale x 1.9 + 1 / 10 = 2: a 40 x 20 hitbox.
    pointAt(mx + 1, my);
    update();
    // The pointer did not move down, so scale y stays 2 and the height is 2 * 10 = 20.
    EXPECT_EQ(transform->tooltip()->textField->get_text(), "w: 40\nh: 20");
    EXPECT_EQ(transform->tooltip()->get_x(), target->x);
    EXPECT_EQ(transform->tooltip()->get_y(), target->y);
    release();
    update();
}

TEST_F(TransformTest, RotatingTurnsBySeenFromTheOrigin) {
    target->set_angle(30);
    pointAt(0, 0);
    update();
    // The rotate marker is at the turned top-left corner; a press there starts near 0 degrees.
    const double mx = transform->marker(0).x, my = transform->marker(0).y;
    pointAt(mx, my);
    press();
    update();
    EXPECT_EQ(transform->actionMarker(), Transform::MARKER_ROTATE);
    // The 30 degrees set before are not carried on, because the angle is counted from the
    // pointer's direction at the press.
    EXPECT_NEAR(target->angle, 0, 1e-9);

    // A quarter turn of the pointer around the origin point (110, 55).
    const double ox = target->x + target->origin->x, oy = target->y + target->origin->y;
    const double vx = mx - ox, vy = my - oy;
    // Turning (vx, vy) into (-vy, vx) is a quarter turn clockwise on screen, where y grows
    // downwards, and keeps the distance to the origin.
    pointAt(ox - vy, oy + vx);
    update();
    EXPECT_NEAR(target->angle, 90, 1e-9);
    const std::string text = transform->tooltip()->textField->get_text();
    // 90 degrees are 1.5708 radians, shown with three decimals; whole degrees carry no decimals.
    EXPECT_EQ(text, "deg: 90\nrad: 1.571");
    release();
    update();
}

// The fixture holds its own reference to the sprite, so a null target shows that the tool itself
// let go of it on the switch.
TEST_F(TransformTest, AStateSwitchDropsTheTarget) {
    ASSERT_EQ(transform->target(), target.get());
    px::PxG::switchState(rt::make<px::PxState>().get());
    // The switch is requested above and carried out by this step.
    game.step();
    EXPECT_EQ(transform->target(), nullptr);
    // The rotate marker stood here, at (100 - 5, 50 - 5). Without a target no marker may react to
    // the pointer.
    pointAt(95, 45);
    update();
    EXPECT_EQ(transform->cursorInUse, "");
}

}  // namespace
