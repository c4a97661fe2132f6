// The key-binding page: moving over headings with wrap, a rebind into the slot holding the same
// key (the other slot empties) and onto another action's key (both keep it), Escape bound while
// waiting, the five-second wait, a pair shorter than two, and the reset copying the defaults.
#include "source/options/ControlsSubState.h"

#include <gtest/gtest.h>

#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/data/ClientPrefs.h"
#include "source/editors/EditorKeys.h"
#include "source/menus/TitleState.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

class ControlsSubStateTest : public OptionsScreensTest {
protected:
    ControlsSubState* openControls() {
        openHub();
        ClientPrefs::loadDefaultKeys();
        page = openPage<ControlsSubState>(1);
        return page;
    }
    std::string bind(const char* action) { return ClientPrefs::keyBinds->find(rt::Value(action))->toString(); }
    ControlsSubState* page = nullptr;
};

TEST_F(ControlsSubStateTest, SelectionSkipsHeadingsAndWraps) {
    ASSERT_TRUE(openControls());
    struct Case {
        int32_t from;
        int32_t key;
        int32_t to;
    };
    const Case table[] = {{1, UP, 26}, {26, DOWN, 1}, {4, DOWN, 7}, {12, UP, 10}, {24, DOWN, 26}};
    for (const Case& c : table) {
        ControlsSubState::curSelected = c.from;
        press(c.key);
        EXPECT_EQ(ControlsSubState::curSelected, c.to) << c.from;
    }
    ControlsSubState::curSelected = 12;
    EXPECT_EQ(page->getInputTextNum(), 8);
}

TEST_F(ControlsSubStateTest, RebindConflicts) {
    ASSERT_TRUE(openControls());
    // The second slot of "note_left" (A, Left) takes A: the first slot empties.
    press(RIGHT);
    ASSERT_TRUE(ControlsSubState::curAlt);
    press(ENTER);
    ASSERT_TRUE(page->rebindingKey);
    EXPECT_DOUBLE_EQ(page->grpInputsAlt[0]->alpha, 0);
    press(KEY_A);
    EXPECT_FALSE(page->rebindingKey);
    EXPECT_EQ(bind("note_left"), "[-1,65]");
    EXPECT_EQ(page->grpInputs[0]->text, "---");
    EXPECT_EQ(page->grpInputsAlt[0]->text, "A");
    EXPECT_EQ(soundsPlaying("confirmMenu"), 1);

    // Down's second slot takes D, which "note_right" keeps too.
    press(DOWN);
    press(ENTER);
    press(KEY_D);
    EXPECT_EQ(bind("note_down"), "[83,68]");
    EXPECT_EQ(bind("note_right"), "[68,39]");

    // Escape while waiting is bound; the page stays open.
    press(ENTER);
    press(ESCAPE);
    EXPECT_EQ(bind("note_down"), "[83,27]");
    step();
    EXPECT_EQ(hub->subState.get(), page);

    // Leaving applies the binds to the game's controls.
    press(ESCAPE);
    ASSERT_TRUE(pageClosed());
}

TEST_F(ControlsSubStateTest, AWaitWithoutAKeyEndsAfterFiveSeconds) {
    ASSERT_TRUE(openControls());
    press(ENTER);
    step(299);
    EXPECT_TRUE(page->rebindingKey);
    step(2);
    EXPECT_FALSE(page->rebindingKey);
    EXPECT_DOUBLE_EQ(page->grpInputs[0]->alpha, 1);
    EXPECT_EQ(bind("note_left"), "[65,37]");
}

TEST_F(ControlsSubStateTest, APairShorterThanTwoShowsAnEmptySlotAndIsPaddedOnRebind) {
    openHub();
    auto shortPair = rt::make<rt::Array>();
    shortPair->push(rt::Value(55));
    ClientPrefs::keyBinds->set(rt::Value("debug_1"), rt::Value(shortPair));
    ControlsSubState::curSelected = 23;
    ControlsSubState::curAlt = true;
    page = openPage<ControlsSubState>(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->grpInputs[15]->text, "7");
    EXPECT_EQ(page->grpInputsAlt[15]->text, "---");
    press(ENTER);
    press(KEY_W);
    EXPECT_EQ(bind("debug_1"), "[55,87]");
}

TEST_F(ControlsSubStateTest, ResetCopiesTheDefaultsSoALaterRebindLeavesThem) {
    ASSERT_TRUE(openControls());
    press(ENTER);
    press(KEY_W);
    ASSERT_EQ(bind("note_left"), "[87,37]");
    press(UP);
    ASSERT_EQ(ControlsSubState::curSelected, 26);
    const int32_t confirms = soundsPlaying("confirmMenu");
    press(ENTER);
    EXPECT_EQ(bind("note_left"), "[65,37]");
    EXPECT_EQ(soundsPlaying("confirmMenu"), confirms + 1);
    EXPECT_EQ(page->grpInputs[0]->text, "A");

    press(DOWN);
    press(ENTER);
    press(KEY_S);
    EXPECT_EQ(bind("note_left"), "[83,37]");
    EXPECT_EQ(ClientPrefs::defaultKeys->find(rt::Value("note_left"))->toString(), "[65,37]");
}

// A rebound volume key is the game's volume key from the moment the page closes: the title
// screen's lists, which the editors hand the sound front end again every frame they are not
// typing, take it as well as the front end itself.
TEST_F(ControlsSubStateTest, ReboundVolumeKeysReachTheEditorsWithoutAReload) {
    constexpr int32_t KEY_I = 73;
    ASSERT_TRUE(openControls());
    ControlsSubState::curSelected = 19;  // "Up" under VOLUME
    page->changeSelection(0);
    press(ENTER);
    press(KEY_I);
    ASSERT_EQ(bind("volume_up"), "[73,187]");
    press(ESCAPE);
    ASSERT_TRUE(pageClosed());

    const std::vector<int32_t> rebound{KEY_I, 187};
    EXPECT_EQ(TitleState::volumeUpKeys, rebound);
    px::SoundFrontEnd* sound = px::SoundFrontEnd::get();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->volumeUpKeys, rebound);
    // An editor turns the keys off while a text box has focus and back on after it.
    EditorKeys::volumeKeys(true);
    EXPECT_EQ(sound->volumeUpKeys, std::vector<int32_t>{});
    EditorKeys::volumeKeys(false);
    EXPECT_EQ(sound->volumeUpKeys, rebound);
    EXPECT_EQ(sound->volumeDownKeys, (std::vector<int32_t>{109, 189}));
}

TEST_F(ControlsSubStateTest, AcceptIsIgnoredInTheFirstFiveFrames) {
    openHub();
    OptionsState::curSelected = 1;
    hub->changeSelection(0);
    press(ENTER);
    page = dynamic_cast<ControlsSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    press(ENTER);
    EXPECT_FALSE(page->rebindingKey);
}

}  // namespace
}  // namespace game::testing
