/*
 * Drives the interaction window through the fixture's synthetic mouse and key events and checks
 * the state it keeps: button grid, active tool, pointer and key flags, area search, selection
 * outline and teardown. Events set the pointer flags as they arrive, while key turns are counted
 * by update(), so the order of events and updates decides what a test reads. Tests that change the
 * render mode or the camera scroll put them back before their last checks, because those values
 * outlive the window.
 */
#include "px/system/debug/interaction/Interaction.h"

#include <gtest/gtest.h>

#include "px/PxCamera.h"
#include "px/group/PxSpriteGroup.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/debug/interaction/InteractionFixture.h"
#include "px/system/debug/interaction/tools/Eraser.h"
#include "px/system/debug/interaction/tools/Mover.h"
#include "px/system/debug/interaction/tools/Pointer.h"
#include "px/system/debug/interaction/tools/Transform.h"
#include "px/system/ui/PxSystemButton.h"
#include "px/util/PxSpriteUtil.h"

using interactiontest::InteractionFixture;
using px::Interaction;

namespace {

// A tool with a button of its own, to fill the grid further.
class ButtonTool : public px::Tool {
public:
    px::Tool* init(Interaction* brain) override {
        px::Tool::init(brain);
        _name = "Extra";
        // Having a button is what earns a tool a cell in the grid. The Eraser, whose button stays
        // null, is listed among the tools but takes no cell.
        setButton(rt::make<gfx::BitmapData>(8, 8, true, 0xFFFFFFFF));
        return this;
    }
};

struct Place {
    double x, y;
};

// Reads the button without a null check, so it must not be given a tool without one, such as the
// Eraser.
Place placeOf(px::Tool& tool) {
    return {tool.button->get_x(), tool.button->get_y()};
}

}  // namespace

using InteractionTest = InteractionFixture;

// Button n, counted from 0, lands at x = 10 + 25 * (n % 2) and y = 20 + 20 * (n / 2). Button 2
// gives (10, 40) and button 4 gives (10, 60).
TEST_F(InteractionTest, BuiltInToolsLayOutTheirButtonsInTwoColumns) {
    ASSERT_EQ(window->tools().size(), 4u);
    EXPECT_EQ(window->countToolsWithUIButton(), 3);
    EXPECT_EQ(tool<px::Eraser>().button, nullptr);
    const struct {
        px::Tool* tool;
        Place place;
    } cases[] = {
        {&tool<px::Pointer>(), {10, 20}},
        {&tool<px::Mover>(), {35, 20}},
        {&tool<px::Transform>(), {10, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool->getName());
        EXPECT_EQ(placeOf(*c.tool).x, c.place.x);
        EXPECT_EQ(placeOf(*c.tool).y, c.place.y);
        EXPECT_EQ(c.tool->button->get_parent(), window.get());
        // Not active yet: every button starts dimmed.
        EXPECT_TRUE(c.tool->button->toggled);
    }
    // The height fits 10 + 25 for each line of buttons: 35 for one line, 60 for two, 85 for three.
    // The width stays at two columns.
    EXPECT_EQ(window->get_windowWidth(), 60);
    EXPECT_EQ(window->get_windowHeight(), 60);

    // A fourth button fills the second line, a fifth opens a third.
    const struct {
        Place place;
        int32_t width, height;
    } added[] = {{{35, 40}, 60, 60}, {{10, 60}, 60, 85}};
    // The tools pile up from one pass to the next, so the rows cannot be swapped: the first
    // expects four buttons in the window, the second five.
    for (const auto& a : added) {
        auto extra = rt::make<ButtonTool>();
        window->addTool(extra);
        EXPECT_EQ(placeOf(*extra).x, a.place.x);
        EXPECT_EQ(placeOf(*extra).y, a.place.y);
        EXPECT_EQ(window->get_windowWidth(), a.width);
        EXPECT_EQ(window->get_windowHeight(), a.height);
    }
}

TEST_F(InteractionTest, RemovingAToolMovesTheFollowingButtonsUp) {
    // The window lets go of a removed tool: keep it.
    rt::Ref<px::Mover> keep(&tool<px::Mover>());
    px::Mover& mover = *keep;
    window->removeTool(&mover);
    EXPECT_EQ(window->tools().size(), 3u);
    // Removal takes the button off the window, but the tool still holds it, which is why it can be
    // read here.
    EXPECT_EQ(mover.button->get_parent(), nullptr);
    // Transform moves from the third cell (10, 40) into the second, which the Mover has left. Two
    // buttons fit on one line, so the height drops from 60 to 35.
    EXPECT_EQ(placeOf(tool<px::Transform>()).x, 35);
    EXPECT_EQ(placeOf(tool<px::Transform>()).y, 20);
    EXPECT_EQ(window->get_windowWidth(), 60);
    EXPECT_EQ(window->get_windowHeight(), 35);
    // Not in the list any more: nothing happens.
    window->removeTool(&mover);
    EXPECT_EQ(window->tools().size(), 3u);
}

// setActiveTool() works as a switch: given another tool it changes over, given the active one it
// leaves none active. Callers that want a tool on must therefore know that it is not on already.
TEST_F(InteractionTest, ChoosingTheActiveToolAgainSwitchesItOff) {
    px::Pointer& pointer = tool<px::Pointer>();
    px::PxMouse& mouse = *px::PxG::mouse;

    window->setActiveTool(&pointer);
    EXPECT_EQ(window->activeTool.get(), &pointer);
    EXPECT_FALSE(pointer.button->toggled);
    // The game's mouse is disabled as long as a tool is active and comes back once the last one is
    // switched off.
    EXPECT_FALSE(mouse.enabled);
    EXPECT_TRUE(window->isInUse());

    // Another tool takes over: the first button dims again.
    window->setActiveTool(&tool<px::Mover>());
    EXPECT_TRUE(pointer.button->toggled);
    EXPECT_FALSE(tool<px::Mover>().button->toggled);

    // The second call with the same tool has to undo everything the activation did: the button
    // dims, the system cursor returns, the tool's cursor layer hides and the game's mouse works
    // again.
    window->setActiveTool(&tool<px::Mover>());
    EXPECT_EQ(window->activeTool, nullptr);
    EXPECT_TRUE(tool<px::Mover>().button->toggled);
    EXPECT_TRUE(mouse.useSystemCursor);
    EXPECT_FALSE(window->customCursor()->get_visible());
    EXPECT_TRUE(mouse.enabled);
}

TEST_F(InteractionTest, ActiveToolShowsItsOwnCursorUnlessTheMouseIsOverTheDebugger) {
    px::Pointer& pointer = tool<px::Pointer>();
    window->setActiveTool(&pointer);
    window->updateCustomCursors();
    int visible = 0;
    for (const auto& child : window->customCursor()->children()) {
        if (child->get_visible()) {
            ++visible;
            // The cursor pictures are all children of one layer and are told apart by name, so the
            // visible one must carry the active tool's name.
            EXPECT_EQ(child->name, "Pointer");
        }
    }
    EXPECT_EQ(visible, 1);
    EXPECT_FALSE(px::PxG::mouse->get_visible());

    // The over and out events reach the window through the debugger and set or clear
    // debuggerInteraction(). The cursor itself changes in the next updateCustomCursors(), with the
    // Pointer still the active tool.
    mouse("mouseOver", 5, 5, debugger.get());
    EXPECT_TRUE(window->debuggerInteraction());
    window->updateCustomCursors();
    EXPECT_TRUE(px::PxG::mouse->useSystemCursor);
    mouse("mouseOut", 5, 5, debugger.get());
    EXPECT_FALSE(window->debuggerInteraction());
}

TEST_F(InteractionTest, MouseMovesGiveTheWorldPointerPlusHalfTheCursor) {
    mouse(app::MouseEvent::MOUSE_MOVE, 100, 60);
    // Without an active tool there is no cursor size to add, and the camera is not scrolled, so
    // stage and world places agree.
    EXPECT_EQ(window->pxPointer->x, 100);
    EXPECT_EQ(window->pxPointer->y, 60);

    px::Pointer& pointer = tool<px::Pointer>();
    window->setActiveTool(&pointer);
    mouse(app::MouseEvent::MOUSE_MOVE, 100, 60);
    EXPECT_EQ(window->pxPointer->x, 100 + pointer.cursor->get_width() * 0.5);
    EXPECT_EQ(window->pxPointer->y, 60 + pointer.cursor->get_height() * 0.5);
    EXPECT_EQ(window->customCursor()->get_x(), window->pxPointer->x);
}

TEST_F(InteractionTest, PressOnADebuggerControlIsIgnoredButItsReleaseIsTaken) {
    px::PxSystemButton* control = tool<px::Mover>().button.get();
    // Dispatched at the button and not at the stage, so the target tells the window that the press
    // belongs to the debugger.
    press(control);
    EXPECT_FALSE(window->pointerJustPressed);
    EXPECT_FALSE(window->pointerPressed);

    press();
    EXPECT_TRUE(window->pointerJustPressed);
    EXPECT_TRUE(window->pointerPressed);
    // If a release over a control were dropped as the press is, a drag ending over the debugger
    // would leave pointerPressed set.
    release(control);
    EXPECT_TRUE(window->pointerJustReleased);
    EXPECT_FALSE(window->pointerJustPressed);
    EXPECT_FALSE(window->pointerPressed);

    update();
    EXPECT_FALSE(window->pointerJustReleased);
}

// The cursor layer hangs on the debugger, so a press counted as landing on it would be ignored
// like one on a button, and no tool could be used.
TEST_F(InteractionTest, TheToolCursorNeverTakesAPress) {
    px::Pointer& pointer = tool<px::Pointer>();
    window->setActiveTool(&pointer);
    mouse(app::MouseEvent::MOUSE_MOVE, 300, 300);
    window->updateCustomCursors();
    // A press right on the cursor picture (it sits below and right of the pointer).
    const double x = window->customCursor()->get_x() + 2, y = window->customCursor()->get_y() + 2;
    mouse(app::MouseEvent::MOUSE_DOWN, x, y);
    EXPECT_TRUE(window->pointerJustPressed);
    EXPECT_TRUE(window->pointerPressed);
}

TEST_F(InteractionTest, AKeyReadsAsJustPressedInTheSecondUpdateAfterItsRelease) {
    constexpr int32_t kA = 65;
    // Never pressed: never just pressed, also in the very first update.
    EXPECT_FALSE(window->keyJustPressed(kA));
    EXPECT_FALSE(window->keyPressed(kA));

    key(true, kA);
    EXPECT_TRUE(window->keyPressed(kA));
    EXPECT_FALSE(window->keyJustPressed(kA));
    key(false, kA);
    EXPECT_FALSE(window->keyPressed(kA));

    // Update k: not yet; update k + 1: just pressed; afterwards: no more.
    const bool expected[] = {false, true, false, false};
    // Each pass reads first and updates afterwards. At k = 0 no update has run since the release,
    // at k = 1 one has, and that is the single turn in which the key reads as just pressed.
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(window->keyJustPressed(kA), expected[k]);
        update();
    }

    // A hidden window does not count turns.
    key(true, kA);
    key(false, kA);
    px::PxG::debugger->visible = false;
    // Had these two updates counted, the key would be past its one turn, and the check after the
    // next visible update would fail.
    update();
    update();
    px::PxG::debugger->visible = true;
    EXPECT_FALSE(window->keyJustPressed(kA));
    update();
    EXPECT_TRUE(window->keyJustPressed(kA));
}

TEST_F(InteractionTest, AreaSearchNeedsStrictOverlapAndFindsTheTopmostFirst) {
    auto below = sprite(100, 100, 20, 20);
    auto above = sprite(110, 110, 20, 20);
    // This sprite and the dead one cover the same square as the lowest one, so they would turn up
    // in several cases if the search did not pass over invisible and killed objects.
    auto hidden = sprite(100, 100, 20, 20);
    hidden->visible = false;
    auto dead = sprite(100, 100, 20, 20);
    dead->kill();

    const struct {
        // A zero width and height make it a search at a point. The sprites span 100 to 120 and 110
        // to 130 both ways, so (115, 115) lies in both, while (120, 115) is on the edge of the
        // lower one and finds just the upper.
        double x, y, w, h;
        std::vector<px::PxBasic*> found;
    } cases[] = {
        {105, 105, 0, 0, {below.get()}},
        {115, 115, 0, 0, {above.get(), below.get()}},
        // On an edge: not inside.
        {100, 105, 0, 0, {}},
        {120, 115, 0, 0, {above.get()}},
        {130, 130, 0, 0, {}},
        {90, 90, 15, 15, {below.get()}},
        {0, 0, 1280, 720, {above.get(), below.get()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        std::vector<rt::Ref<px::PxBasic>> items;
        px::PxRect area(c.x, c.y, c.w, c.h);
        window->findItemsWithinState(items, game.state.get(), area);
        std::vector<px::PxBasic*> got;
        for (const auto& i : items) got.push_back(i.get());
        EXPECT_EQ(got, c.found);
    }
}

TEST_F(InteractionTest, SearchEntersGroupsSpriteGroupsAndSubStates) {
    auto sub = rt::make<px::PxSubState>();
    auto spriteGroup = rt::make<px::PxSpriteGroup>();
    sub->add(spriteGroup.get());
    auto inner = rt::make<px::PxSprite>(50, 50);
    inner->makeGraphic(10, 10);
    spriteGroup->add(inner.get());
    auto group = rt::make<px::PxGroup>();
    game.state->add(group.get());
    auto nested = sprite(50, 50, 10, 10, group.get());
    game.state->subState = sub;

    std::vector<rt::Ref<px::PxBasic>> items;
    px::PxRect area(55, 55, 0, 0);
    window->findItemsWithinState(items, game.state.get(), area);
    // Detached before the ASSERT, which may leave the test early with the sub-state still hanging
    // on the state.
    game.state->subState = nullptr;

    ASSERT_EQ(items.size(), 2u);
    // The state's own members are listed ahead of those of its sub-state.
    EXPECT_EQ(items[0].get(), nested.get());
    EXPECT_EQ(items[1].get(), inner.get());
}

TEST_F(InteractionTest, NothingIsDrawnWithoutTheBlitRenderMode) {
    ASSERT_FALSE(px::PxG::renderBlit);
    EXPECT_EQ(window->getDebugGraphics(), nullptr);
    // Gives postDraw() something to outline; with an empty selection the call would show little.
    window->selectedItems->add(sprite(10, 10, 10, 10).get());
    window->postDraw();  // must not fail
}

TEST_F(InteractionTest, InTheBlitModeTheSelectionIsOutlinedInViewCoordinates) {
    const bool savedBlit = px::PxG::renderBlit;
    auto* camera = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    ASSERT_NE(camera, nullptr);
    px::PxG::renderBlit = true;
    // The outline is drawn at the world place minus the scroll: 200 - 50 = 150 and 100 - 20 = 80.
    camera->scroll->set(50, 20);
    window->selectedItems->add(sprite(200, 100, 40, 30).get());
    window->selectedItems->add(sprite(5000, 100, 40, 30).get());  // off screen: not outlined
    window->postDraw();
    // One bounding box covers everything drawn, so an outline for the sprite at x = 5000 would
    // show as a width far above 40.
    const gfx::Rectangle r = px::PxSpriteUtil::flashGfxSprite()->getBounds(nullptr);
    camera->scroll->set(0, 0);
    px::PxG::renderBlit = savedBlit;
    // The line is 0.9 wide, centred on the rectangle.
    EXPECT_NEAR(r.x, 150, 1);
    EXPECT_NEAR(r.y, 80, 1);
    EXPECT_NEAR(r.width, 40, 1);
    EXPECT_NEAR(r.height, 30, 1);
}

TEST_F(InteractionTest, HidingTheWindowDropsTheActiveTool) {
    window->setActiveTool(&tool<px::Pointer>());
    // SetUp made the window visible, so this call hides it.
    window->toggleVisible();
    EXPECT_FALSE(window->get_visible());
    EXPECT_EQ(window->activeTool, nullptr);
    EXPECT_FALSE(window->isActive());
    EXPECT_FALSE(window->customCursor()->get_visible());
}

TEST_F(InteractionTest, DestroyingTheWindowLeavesTheSelectedObjectsAlone) {
    auto s = sprite(10, 10, 10, 10);
    window->selectedItems->add(s.get());
    display::Sprite* cursors = window->customCursor();
    // The cursor layer is a child of the debugger and not of the window, so destroy() has to let
    // go of it separately.
    ASSERT_EQ(cursors->get_parent(), debugger.get());
    // TearDown calls destroy() once more, so a second call on a destroyed window has to be
    // harmless.
    window->destroy();
    // The selection merely refers to its members: the sprite must stay existing, keep its frames
    // and keep its slot in the state.
    EXPECT_TRUE(s->exists);
    EXPECT_NE(s->frames, nullptr);
    EXPECT_EQ(game.state->memberAt(0), s.get());
    EXPECT_EQ(window->customCursor(), nullptr);
    EXPECT_EQ(window->tools().size(), 0u);
}
