// The options hub: entering saves and plays the scroll sound once, the wrap of keys and wheel,
// the pointer selection, each category's page or screen, a closing page saving the settings,
// back to the main menu and the selection kept for the next hub.
#include "source/options/OptionsState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/MainMenuState.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

using OptionsStateTest = OptionsScreensTest;

// The value the save on disk holds for a setting, read in a fresh run of the store.
rt::Value savedValue(const std::string& name) {
    // Callers run forgetAll first, so that this bind reads the stored file and not an object still
    // in memory. A missing record or name gives a null value.
    auto save = rt::make<px::PxSave>();
    save->bind("game");
    const rt::Value* v = save->data.record() ? save->data.record()->find(name) : nullptr;
    return v ? *v : rt::Value();
}

TEST_F(OptionsStateTest, EnteringSavesAndMarksTheFirstCategory) {
    enterGame();
    // Set after enterGame, because the game's start resets the settings. The 7 exists only in
    // memory here, so finding it in the store below proves that entering the hub saved.
    ClientPrefs::ratingOffset = 7;
    hub = rt::make<OptionsState>();
    px::PxG::switchState(hub.get());
    // Stops at the first frame the hub is current, so the sound is counted on entry and not after
    // the fade-in that openHub waits for.
    for (int i = 0; i < 10 && px::PxG::get_state() != hub.get(); ++i) step();
    ASSERT_EQ(px::PxG::get_state(), hub.get());
    EXPECT_EQ(soundsPlaying("scrollMenu"), 1);
    px::PxSharedObject::forgetAll();
    EXPECT_EQ(savedValue("ratingOffset"), rt::Value(7));
    // forgetAll dropped the objects in memory, so the game's own save is bound again before
    // anything else uses it.
    px::PxG::save->bind("game");

    ASSERT_EQ(hub->grpOptions->length, 6);
    Alphabet* first = hub->grpOptions->member(0);
    EXPECT_EQ(first->text, "Note Colors");
    EXPECT_DOUBLE_EQ(first->alpha, 1);
    EXPECT_DOUBLE_EQ(hub->grpOptions->member(1)->alpha, 0.6);
    EXPECT_DOUBLE_EQ(hub->selectorLeft->x, first->x - 63);
    EXPECT_DOUBLE_EQ(hub->selectorRight->x, first->x + first->get_width() + 15);
    EXPECT_DOUBLE_EQ(hub->selectorLeft->y, first->y);
}

TEST_F(OptionsStateTest, KeysAndWheelWrapOnce) {
    openHub();
    struct Case {
        int32_t from;
        int32_t key;    // 0: the wheel
        int32_t delta;  // wheel delta
        int32_t to;
    };
    // A wheel event moves one row whatever its size, and a positive delta moves up. From 5, a
    // delta of -3 gives 0, where three rows down would give 2; from 0, a delta of 3 gives 5, where
    // three rows up would give 3.
    const Case table[] = {{0, UP, 0, 5}, {5, DOWN, 0, 0}, {2, DOWN, 0, 3}, {5, 0, -3, 0}, {0, 0, 3, 5}, {3, 0, 1, 2}};
    for (const Case& c : table) {
        OptionsState::curSelected = c.from;
        // A change of 0 moves nothing but makes the rows show the selection written straight into
        // the static.
        hub->changeSelection(0);
        if (c.key)
            press(c.key);
        else {
            wheel(c.delta);
            // The wheel event is only dispatched, so the hub needs a frame to act on it; press
            // already includes one.
            step();
        }
        EXPECT_EQ(OptionsState::curSelected, c.to) << c.from << " " << c.key << " " << c.delta;
        for (int32_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(hub->grpOptions->member(i)->alpha, i == c.to ? 1 : 0.6);
    }
}

TEST_F(OptionsStateTest, ThePointerSelectsARowOnlyWhenItMovesOffTheSelectedOne) {
    openHub();
    Alphabet* graphics = hub->grpOptions->member(3);
    mouseMove(graphics->x + 5, graphics->y + 5);
    step();
    EXPECT_EQ(OptionsState::curSelected, 3);
    // Resting there selects nothing more, even after the keys moved the selection.
    press(DOWN);
    // The pointer still lies on row 3, so selecting by position alone would pull the selection
    // back from 4 during these steps.
    step(3);
    EXPECT_EQ(OptionsState::curSelected, 4);
    // A left click anywhere opens the selected category.
    mouseMove(5, 5);
    // The move gets a frame of its own, so the click arrives with the pointer at rest and row 4
    // still selected.
    step();
    mouseButton(app::MouseEvent::MOUSE_DOWN);
    // A frame must pass between down and up, or the hub would never see the button held.
    step();
    mouseButton(app::MouseEvent::MOUSE_UP);
    EXPECT_TRUE(dynamic_cast<VisualsUISubState*>(hub->subState.get()));
}

TEST_F(OptionsStateTest, EachCategoryOpensItsPageAndAClosingPageSaves) {
    openHub();
    struct Case {
        int32_t index;
        bool (*isPage)(px::PxSubState*);
    };
    // Index 2 is absent because it switches to another state instead of opening a page over the
    // hub. If no page opened, the cast of a null pointer yields null and the check fails.
    const Case table[] = {
        {0, [](px::PxSubState* s) { return dynamic_cast<NotesSubState*>(s) != nullptr; }},
        {1, [](px::PxSubState* s) { return dynamic_cast<ControlsSubState*>(s) != nullptr; }},
        {3, [](px::PxSubState* s) { return dynamic_cast<GraphicsSettingsSubState*>(s) != nullptr; }},
        {4, [](px::PxSubState* s) { return dynamic_cast<VisualsUISubState*>(s) != nullptr; }},
        {5, [](px::PxSubState* s) { return dynamic_cast<GameplaySettingsSubState*>(s) != nullptr; }},
    };
    for (const Case& c : table) {
        OptionsState::curSelected = c.index;
        hub->changeSelection(0);
        press(ENTER);
        ASSERT_TRUE(c.isPage(hub->subState.get())) << c.index;
        // Written once the page is open, so a save made before that cannot hold it. The value
        // differs per category: 103 for index 3 cannot be mistaken for the 101 stored by index 1.
        ClientPrefs::badWindow = 100 + c.index;
        press(ESCAPE);
        ASSERT_TRUE(pageClosed()) << c.index;
        px::PxSharedObject::forgetAll();
        EXPECT_EQ(savedValue("badWindow"), rt::Value(100 + c.index));
        px::PxG::save->bind("game");
    }
}

TEST_F(OptionsStateTest, DelayLeadsToTheOffsetScreenAndBackToANewHub) {
    openHub();
    OptionsState::curSelected = 2;
    hub->changeSelection(0);
    press(ENTER);
    ASSERT_TRUE(stepUntilState<NoteOffsetState>(200));
    press(ESCAPE);
    ASSERT_TRUE(stepUntilState<OptionsState>(200));
    OptionsState* again = state<OptionsState>();
    // The fixture's hub still holds the first object, so its address cannot have been reused and
    // different pointers mean a new hub.
    EXPECT_NE(again, hub.get());
    EXPECT_EQ(OptionsState::curSelected, 2);
    EXPECT_DOUBLE_EQ(again->grpOptions->member(2)->alpha, 1);
}

TEST_F(OptionsStateTest, BackOrARightClickLeavesForTheMainMenu) {
    for (bool click : {false, true}) {
        openHub();
        if (click) {
            mouseButton(app::MouseEvent::RIGHT_MOUSE_DOWN);
            step();
            mouseButton(app::MouseEvent::RIGHT_MOUSE_UP);
        } else {
            press(BACKSPACE);
        }
        EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
        ASSERT_TRUE(stepUntilState<MainMenuState>(200)) << click;
        // Restarts the fixture by hand so the right-click pass begins with a fresh game and its
        // own sound count. The pair ends on SetUp, which leaves the framework's final TearDown
        // something to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(OptionsStateTest, TheMainMenuOpensTheHub) {
    EXPECT_TRUE(MainMenuState::destination("o"));
    EXPECT_TRUE(dynamic_cast<OptionsState*>(MainMenuState::destination("o").get()));
}

}  // namespace
}  // namespace game::testing
