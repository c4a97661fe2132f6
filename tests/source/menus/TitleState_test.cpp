// The title screen on the game's own art: the start-up it carries, the intro beat by beat, the
// skip, the confirm into the main menu and the title text's pulse.
#include "source/menus/TitleState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/util/PxSave.h"
#include "source/menus/Alphabet.h"
#include "source/data/ClientPrefs.h"
#include "source/menus/FlashingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/StoryMenuState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class TitleStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(repositoryRoot());
        FlashingState::leftState = true;  // past the first-run notice, which has its own tests
    }
    // Opens a title screen and waits out its first second, so the title is built.
    TitleState* openTitle() {
        auto title = rt::make<TitleState>();
        open(title);
        for (int i = 0; i < 120 && !title->logoBl; ++i) step();
        return title.get();
    }
};

TEST_F(TitleStateTest, CreationCarriesTheStartUp) {
    auto title = rt::make<TitleState>();
    open(title);
    EXPECT_TRUE(PlayerSettings::player1);
    EXPECT_EQ(px::PxG::save->get_name(), rt::Value("gloamsus"));
    EXPECT_EQ(px::PxG::game->focusLostFramerate, 60);
    EXPECT_FALSE(title->curWacky.empty());
    // Enter during the first second, before the title exists, does nothing.
    press(ENTER);
    EXPECT_FALSE(title->skippedIntro);
    EXPECT_FALSE(title->logoBl);
    step(60);
    ASSERT_TRUE(title->logoBl);
    EXPECT_TRUE(TitleState::initialized);
    EXPECT_TRUE(title->newTitle);  // the project's titleEnter is of the pulsing kind
    ASSERT_TRUE(MenuAudio::music());
}

TEST_F(TitleStateTest, TheIntroRunsOneStepPerBeat) {
    TitleState* title = openTitle();
    // Rows shown after each beat of the script, with the first row's y where rows are shown.
    struct Step {
        int beat;
        int rows;
        double firstY;
        bool partner;
    };
    const Step table[] = {
        {2, 1, 215, false},  {3, 1, 215, false}, {4, 4, 215, false},  {5, 0, 0, false},
        {6, 2, 160, false},  {8, 3, 160, true},  {9, 0, 0, false},    {10, 1, 200, false},
        {12, 2, 200, false}, {13, 0, 0, false},  {14, 1, 200, false}, {16, 3, 200, false},
    };
    for (const Step& s : table) {
        for (int i = 0; i < 2000 && title->sickBeats < s.beat; ++i) step();
        ASSERT_EQ(title->sickBeats, s.beat);
        EXPECT_EQ(title->textGroup->length, s.rows) << "beat " << s.beat;
        if (s.rows > 0) {
            auto* first = dynamic_cast<Alphabet*>(title->textGroup->memberAt(0));
            ASSERT_TRUE(first);
            EXPECT_DOUBLE_EQ(first->y, s.firstY) << "beat " << s.beat;
            EXPECT_GT(first->get_width(), 100);
            EXPECT_NEAR(first->x, (1280 - first->get_width()) / 2, 1e-9);
            ASSERT_FALSE(first->letters.empty());  // the letters stand where the row is
            EXPECT_GE(first->letters[0]->x, first->x);
            EXPECT_GE(first->letters[0]->y, first->y);
        }
        EXPECT_EQ(title->partnerLogo->visible, s.partner) << "beat " << s.beat;
        EXPECT_FALSE(title->skippedIntro);
    }
    for (int i = 0; i < 2000 && title->sickBeats < 17; ++i) step();
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_EQ(title->members->indexOf(rt::Value(title->credGroup)), -1);
}

TEST_F(TitleStateTest, EnterSkipsTheIntroThenConfirmsIntoTheMainMenu) {
    TitleState* title = openTitle();
    for (int i = 0; i < 2000 && title->sickBeats < 3; ++i) step();
    press(ENTER);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning);
    EXPECT_EQ(title->members->indexOf(rt::Value(title->credGroup)), -1);
    const int beatAtSkip = title->sickBeats;

    step();
    press(ENTER);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(title->titleText->animation->get_name(), std::optional<std::string>("press"));
    EXPECT_EQ(title->titleText->color, 0xFFFFFF);
    press(ENTER);  // further presses while confirming do nothing
    EXPECT_TRUE(title->transitioning);
    EXPECT_FALSE(TitleState::closedState);
    EXPECT_GE(title->sickBeats, beatAtSkip);  // the script keeps counting after a skip

    ASSERT_TRUE(stepUntilState<MainMenuState>(200));
    EXPECT_TRUE(TitleState::closedState);
}

TEST_F(TitleStateTest, ALaterVisitSkipsTheIntroAndKeepsTheMusic) {
    openTitle();
    step(120);
    px::PxSound* music = MenuAudio::music();
    ASSERT_TRUE(music);
    const double timeBefore = music->get_time();
    TitleState::closedState = true;

    auto again = rt::make<TitleState>();
    open(again);
    EXPECT_TRUE(again->logoBl);  // built at once
    EXPECT_TRUE(again->skippedIntro);
    step(30);
    EXPECT_EQ(again->sickBeats, 0);  // the script stays off once the player entered
    EXPECT_EQ(MenuAudio::music(), music);
    EXPECT_GT(music->get_time(), timeBefore);
}

TEST_F(TitleStateTest, TheTitleTextPulsesBetweenItsTwoEnds) {
    TitleState* title = openTitle();
    struct Case {
        double timer;
        int32_t color;
        double alpha;
    };
    const Case table[] = {
        {0, int32_t(0xFF33FFFF), 1},
        {1, int32_t(0xFF3333CC), 0.64},
        {2, int32_t(0xFF33FFFF), 1},
        {0.5, int32_t(0xFF3399E5), 0.82},
    };
    for (const Case& c : table) {
        EXPECT_EQ(title->pulseColor(c.timer), c.color) << c.timer;
        EXPECT_NEAR(title->pulseAlpha(c.timer), c.alpha, 1e-9) << c.timer;
    }
    press(ENTER);  // skip
    for (int i = 0; i < 400; ++i) {
        step();
        ASSERT_GE(title->titleTimer, 0);
        ASSERT_LE(title->titleTimer, 2);
    }
}

TEST_F(TitleStateTest, SavedWeekProgressThatIsNoMapReadsAsEmpty) {
    const rt::Value saved[] = {rt::Value("week1"), rt::Value(3), rt::Value(rt::make<rt::Array>())};
    for (const rt::Value& value : saved) {
        StoryMenuState::weekCompleted = nullptr;
        StoryMenuState::loadWeekCompleted(value);
        ASSERT_TRUE(StoryMenuState::weekCompleted);
        EXPECT_EQ(StoryMenuState::weekCompleted->size(), 0u);
        EXPECT_FALSE(StoryMenuState::isWeekCompleted("week1"));
    }
    auto map = rt::make<rt::Map>();
    map->set(rt::Value("week1"), rt::Value(true));
    StoryMenuState::loadWeekCompleted(rt::Value(map));
    EXPECT_TRUE(StoryMenuState::isWeekCompleted("week1"));
}

}  // namespace
}  // namespace game::testing
