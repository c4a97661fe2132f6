// Option rows and the settings pages: kinds and their defaults, stepping with its bounds and
// rounding, the slide of a held key, percent and choice rows, the reset, the five-frame guard,
// and the pages' callbacks (pause music preview, frame rate, hit sound, character preview).
#include "source/options/BaseOptionsMenu.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/menus/MenuAudio.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/VisualsUISubState.h"
#include "tests/source/options/OptionsScreens_support.h"

namespace game::testing {
namespace {

using BaseOptionsMenuTest = OptionsScreensTest;

TEST(OptionTest, KindsAndTheirDefaults) {
    struct Case {
        const char* type;
        const char* kind;
        rt::Value defaultValue;
    };
    // The kind comes from a looser reading of the type string than the default does. " Int " still
    // reads as "int", "fl" as "float", and an unknown word such as "what" falls back to "bool",
    // but only the exact spellings in the first four rows bring a default of their own; the others
    // keep kNoDefault.
    const Case table[] = {
        {"bool", "bool", rt::Value(false)},
        {"int", "int", rt::Value(0)},
        {"float", "float", rt::Value(0)},
        {"percent", "percent", rt::Value(1)},
        {"fl", "float", rt::Value(Option::kNoDefault)},
        {"integer", "int", rt::Value(Option::kNoDefault)},
        {"str", "string", rt::Value(Option::kNoDefault)},
        {" Int ", "int", rt::Value(Option::kNoDefault)},
        {"what", "bool", rt::Value(Option::kNoDefault)},
    };
    for (const Case& c : table) {
        // The same setting serves every row, so only the type string can account for a difference.
        auto option = rt::make<Option>("Row", "", "ratingOffset", c.type);
        EXPECT_EQ(option->defaultValue, c.defaultValue) << c.type;
        EXPECT_EQ(option->get_type(), c.kind) << c.type;
    }
    auto percent = rt::make<Option>("Row", "", "hitsoundVolume", "percent");
    EXPECT_EQ(percent->displayFormat, "%v%");
    EXPECT_EQ(percent->changeValue, rt::Value(0.01));
    EXPECT_EQ(percent->decimals, 2);
    // A choice row whose setting is not among its choices starts on the first.
    ClientPrefs::pauseMusic = "Elsewhere";
    // Passing kNoDefault leaves the default open, so it is taken from the first choice, "None".
    auto choice = rt::make<Option>("Row", "", "pauseMusic", "string", rt::Value(Option::kNoDefault),
                                   std::vector<std::string>{"None", "Breakfast"});
    EXPECT_EQ(choice->curOption, 0);
    EXPECT_EQ(choice->defaultValue, rt::Value("None"));
    // A row's text is read from its child, and none has been attached here, so it is null rather
    // than an empty string.
    EXPECT_EQ(choice->get_text(), rt::Value());
    // ClientPrefs is static and this test runs without a fixture, so it puts the changed
    // pauseMusic back itself.
    ClientPrefs::resetToDefaults();
}

TEST_F(BaseOptionsMenuTest, IntRowsStepSlideAndStayInBounds) {
    openHub();
    auto* page = openPage<GameplaySettingsSubState>(5);
    ASSERT_TRUE(page);
    // Rows are reached by position; the check on the variable below stops the test if the page's
    // order changes.
    for (int i = 0; i < 8; ++i) press(DOWN);  // "Sick! Hit Window", at its maximum
    ASSERT_EQ(page->curOption->variable, "sickWindow");
    // At the maximum of 45 a step up is held at the bound instead of wrapping, so the next step
    // down gives 44.
    press(RIGHT);
    step();
    EXPECT_EQ(ClientPrefs::sickWindow, 45);
    press(LEFT);
    step();
    EXPECT_EQ(ClientPrefs::sickWindow, 44);
    EXPECT_EQ(page->curOption->get_text(), rt::Value("44ms"));

    // Held left: one step, then 15 per second after half a second, a whole number always.
    hold(LEFT, 60);
    // 60 frames are one second: one step at once, then about half a second at 15 per second, or
    // 7.5. From 44 that ends near 36, and the tolerance of 1 absorbs where the slide starts and
    // how it rounds.
    EXPECT_NEAR(ClientPrefs::sickWindow, 44 - 1 - 7, 1);
    EXPECT_EQ(page->curOption->get_text(), rt::Value(std::to_string(ClientPrefs::sickWindow) + "ms"));

    // Reset: every row of the page back to its default, "cancelMenu" once.
    ClientPrefs::downScroll = true;
    // downScroll belongs to another row than the selected one, so its return to false shows that
    // the reset covers more than the current row.
    press(KEY_R);
    EXPECT_EQ(ClientPrefs::sickWindow, 45);
    EXPECT_FALSE(ClientPrefs::downScroll);
    EXPECT_EQ(soundsPlaying("cancelMenu"), 1);
    EXPECT_EQ(page->curOption->variable, "sickWindow");
}

TEST_F(BaseOptionsMenuTest, SetChildByNameGivesARowItsValueText) {
    openHub();
    auto* page = openPage<GameplaySettingsSubState>(5);
    ASSERT_TRUE(page);
    for (int i = 0; i < 8; ++i) press(DOWN);
    // Without this check a missing child would make both texts null, and the comparison below
    // would pass for nothing.
    ASSERT_TRUE(page->curOption->child.get());
    auto row = rt::make<Option>("Row", "", "sickWindow", "int");
    const rt::Value child[] = {rt::Value(page->curOption->child.get())};
    // The call goes by name through the runtime, and both rows then share one child, so they must
    // read the same text.
    rt::callMethod(rt::Value(row), "setChild", child);
    EXPECT_EQ(row->get_text(), page->curOption->get_text());
    // A null child detaches the text again.
    const rt::Value none[] = {rt::Value()};
    rt::callMethod(rt::Value(row), "setChild", none);
    EXPECT_EQ(row->get_text(), rt::Value());
}

TEST_F(BaseOptionsMenuTest, PercentRowsShowHundredthsAndPlayTheHitSound) {
    openHub();
    // Set before the page opens, so the row is built with this value and shows "50%".
    ClientPrefs::hitsoundVolume = 0.5;
    auto* page = openPage<GameplaySettingsSubState>(5);
    ASSERT_TRUE(page);
    for (int i = 0; i < 6; ++i) press(DOWN);
    ASSERT_EQ(page->curOption->variable, "hitsoundVolume");
    EXPECT_EQ(page->curOption->get_text(), rt::Value("50%"));
    // This row steps by 0.1, not by the 0.01 a percent row starts with: 0.5 becomes 0.4, shown
    // times 100 as "40%".
    press(LEFT);
    EXPECT_DOUBLE_EQ(ClientPrefs::hitsoundVolume, 0.4);
    EXPECT_EQ(page->curOption->get_text(), rt::Value("40%"));
    EXPECT_EQ(soundsPlaying("hitsound"), 1);
}

TEST_F(BaseOptionsMenuTest, ChoiceRowsWrapAndThePauseSongIsPreviewed) {
    openHub();
    // The main menu opens the hub through the loading step, which picks the shared songs' level.
    Paths::setCurrentLevel("shared");
    MenuAudio::playMusic("freakyMenu", 1);
    auto* page = openPage<VisualsUISubState>(4);
    ASSERT_TRUE(page);
    for (int i = 0; i < 8; ++i) press(DOWN);
    ASSERT_EQ(page->curOption->variable, "pauseMusic");
    // "Tea Time" is the last choice and "None" the first, so right wraps forward to "None", and
    // the second left further down wraps back.
    press(RIGHT);
    EXPECT_EQ(ClientPrefs::pauseMusic, "None");
    // "None" silences the music but leaves it in place, so music() can still be read.
    EXPECT_EQ(MenuAudio::music()->get_volume(), 0);
    step();
    press(RIGHT);
    EXPECT_EQ(ClientPrefs::pauseMusic, "Breakfast");
    EXPECT_EQ(MenuAudio::music()->_sound, Paths::music("breakfast"));
    step();
    press(LEFT);
    step();
    press(LEFT);
    EXPECT_EQ(ClientPrefs::pauseMusic, "Tea Time");
    press(ESCAPE);
    ASSERT_TRUE(pageClosed());
    // Closing the page ends the preview and brings the menu song back.
    EXPECT_EQ(MenuAudio::music()->_sound, Paths::music("freakyMenu"));
}

TEST_F(BaseOptionsMenuTest, TheGraphicsPageSetsTheFrameRatesAndShowsThePreview) {
    openHub();
    auto* page = openPage<GraphicsSettingsSubState>(3);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->boyfriend);
    // The preview exists from the start but stays hidden until the row that needs it is selected.
    EXPECT_FALSE(page->boyfriend->visible);
    press(DOWN);
    EXPECT_TRUE(page->boyfriend->visible);
    // Turning the setting off reaches sprites already on screen, the preview and the description
    // box alike, without reopening the page.
    press(ENTER);
    EXPECT_FALSE(ClientPrefs::globalAntialiasing);
    EXPECT_FALSE(page->boyfriend->antialiasing);
    EXPECT_FALSE(page->descBox->antialiasing);
    press(DOWN);
    press(DOWN);
    press(RIGHT);
    EXPECT_EQ(ClientPrefs::framerate, 61);
    // The new rate is applied at once, and update and draw rates move together.
    EXPECT_EQ(px::PxG::updateFramerate, 61);
    EXPECT_EQ(px::PxG::drawFramerate, 61);
    EXPECT_EQ(page->curOption->get_text(), rt::Value("61 FPS"));
}

TEST_F(BaseOptionsMenuTest, AcceptInTheFirstFiveFramesDoesNothing) {
    openHub();
    OptionsState::curSelected = 4;
    // A change of 0 makes the hub take up the index assigned above without moving from it.
    hub->changeSelection(0);
    press(ENTER);
    auto* page = dynamic_cast<VisualsUISubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->grpOptions->length, 10);
    press(ENTER);
    EXPECT_TRUE(ClientPrefs::noteSplashes);
    // The ignored press and these four frames use up the guard, so the next accept counts.
    step(4);
    press(ENTER);
    EXPECT_FALSE(ClientPrefs::noteSplashes);
    // The checkbox must follow the stored setting, not just the setting change.
    EXPECT_FALSE(page->checkboxGroup->member(0)->daValue);
}

}  // namespace
}  // namespace game::testing
