// The reset-score prompt over a menu (the week fixture tree): the answer toggle, the one score it
// clears, the week form and the layout rules.
#include "source/menus/ResetScoreSubState.h"

#include <gtest/gtest.h>

#include "px/PxG.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/WeekData.h"
#include "source/menus/MusicBeatState.h"
#include "tests/source/menus/MenuScreens_support.h"

namespace game::testing {
namespace {

class ResetScoreSubStateTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        enter(fixture("menuweeks"));
        // The prompt takes a difficulty as an index into this list and shows its name: 1 reads
        // "(Normal)", 2 reads "(Hard)".
        CoolUtil::difficulties = rt::newArray({rt::Value("Easy"), rt::Value("Normal"), rt::Value("Hard")});
        host = rt::make<MusicBeatState>();
        open(host);
    }
    // Opens the prompt over the host menu and returns it once it runs.
    ResetScoreSubState& prompt(const std::string& song, int32_t difficulty, const std::string& character,
                               int32_t week = -1) {
        auto made = rt::make<ResetScoreSubState>(song, difficulty, character, week);
        host->openSubState(made.get());
        step();
        // The local reference ends here, so the result is valid only while the host holds the
        // prompt as its substate; do not read it after the prompt has closed.
        return *made;
    }
    bool promptOpen() const { return host->subState != nullptr; }
    rt::Ref<MusicBeatState> host;
};

TEST_F(ResetScoreSubStateTest, YesClearsOnlyThatSongAtThatDifficulty) {
    // Two difficulties of one song and a second song: a reset that cleared too much would change
    // one of the other two scores.
    Highscore::saveScore("Blue Sky", 500, 1, 0.9);
    Highscore::saveScore("Blue Sky", 700, 2, 0.8);
    Highscore::saveScore("Third", 300, 1, 0.5);

    // Accept at once: "No" is selected, nothing is cleared.
    ResetScoreSubState& first = prompt("Blue Sky", 1, "gf");
    EXPECT_FALSE(first.onYes);
    press(ENTER);
    step();
    EXPECT_FALSE(promptOpen());
    EXPECT_EQ(Highscore::getScore("Blue Sky", 1), 500);

    ResetScoreSubState& second = prompt("Blue Sky", 1, "gf");
    // Either arrow flips the answer rather than picking a side: left gives "Yes", left again "No",
    // then right "Yes".
    press(LEFT);
    EXPECT_TRUE(second.onYes);
    EXPECT_EQ(second.yesText->alpha, 1);
    EXPECT_NEAR(second.noText->alpha, 0.6, 1e-9);
    EXPECT_EQ(second.yesText->scale->x, 1);
    EXPECT_EQ(second.noText->scale->x, 0.75);
    press(LEFT);
    EXPECT_FALSE(second.onYes);
    press(RIGHT);
    EXPECT_TRUE(second.onYes);
    press(ENTER);
    step();
    EXPECT_FALSE(promptOpen());
    EXPECT_EQ(Highscore::getScore("Blue Sky", 1), 0);
    EXPECT_EQ(Highscore::getRating("Blue Sky", 1), 0);
    EXPECT_EQ(Highscore::getScore("Blue Sky", 2), 700);
    EXPECT_EQ(Highscore::getScore("Third", 1), 300);

    // Back leaves even with "Yes" selected.
    ResetScoreSubState& third = prompt("Blue Sky", 2, "gf");
    press(RIGHT);
    EXPECT_TRUE(third.onYes);
    press(ESCAPE);
    step();
    EXPECT_FALSE(promptOpen());
    EXPECT_EQ(Highscore::getScore("Blue Sky", 2), 700);
}

TEST_F(ResetScoreSubStateTest, AWeekShowsItsNameWithoutAnIcon) {
    WeekData::reloadWeekFiles(true);
    Highscore::saveWeekScore("alpha", 900, 2);
    Highscore::saveWeekScore("alpha", 800, 1);
    int32_t week = -1;
    // The prompt takes a week by its index, while Highscore is asked by name, so the index is
    // looked up instead of relying on the load order.
    for (int32_t i = 0; i < WeekData::weeksList->length(); ++i)
        if (WeekData::weeksList->get(i).toString() == "alpha") week = i;
    ASSERT_GE(week, 0);
    // A week index selects the week form, with song and character left empty; the default of -1
    // means a song.
    ResetScoreSubState& reset = prompt("", 2, "", week);
    EXPECT_EQ(reset.icon, nullptr);
    ASSERT_EQ(reset.alphabetArray.size(), 2u);
    EXPECT_EQ(reset.alphabetArray[1]->text, "Alpha (Hard)?");
    // Centred, not shifted right as a song's name is.
    EXPECT_NEAR(reset.alphabetArray[1]->x, (px::PxG::width - reset.alphabetArray[1]->get_width()) * 0.5, 1e-6);
    press(RIGHT);
    press(ENTER);
    EXPECT_EQ(Highscore::getWeekScore("alpha", 2), 0);
    EXPECT_EQ(Highscore::getWeekScore("alpha", 1), 800);
}

TEST_F(ResetScoreSubStateTest, LongNamesShrinkAndEverythingFadesIn) {
    struct Case {
        const char* song;
        double size;
    };
    // The name with " (Normal)?" appended: 18 characters still give full size.
    const Case table[] = {{"Blue Sky", 1}, {"Blue Sky!", 0.8}, {"Ten Chars!", 0.8}, {"Sky", 1}};
    for (const Case& c : table) {
        ResetScoreSubState& reset = prompt(c.song, 1, "bf");
        EXPECT_EQ(reset.alphabetArray[1]->scaleX, c.size) << c.song;
        ASSERT_NE(reset.icon, nullptr);
        // The icon stands left of the name and overlaps it by 10 px at full size, 8 px at 0.8.
        EXPECT_NEAR(reset.icon->x, reset.alphabetArray[1]->x - reset.icon->get_width() + 10 * c.size, 1e-6) << c.song;
        press(ESCAPE);
        step();
    }
    ResetScoreSubState& reset = prompt("Blue Sky", 1, "bf");
    // Half a second is enough for the fade to finish: the background stops at 0.6, while the text
    // and the icon reach 1.
    step(30);
    EXPECT_NEAR(reset.bg->alpha, 0.6, 1e-9);
    EXPECT_EQ(reset.alphabetArray[0]->alpha, 1);
    EXPECT_EQ(reset.icon->alpha, 1);
}

}  // namespace
}  // namespace game::testing
