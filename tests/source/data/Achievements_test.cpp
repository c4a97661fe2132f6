// The achievement table and unlock state: look-ups, unlocking, reading the state back from the
// save (also in a second process over the same save folder), and hand-edited saves.
#include "source/data/Achievements.h"

#include <gtest/gtest.h>

#include "source/SaveFolder_support.h"
#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"

namespace game {
namespace {

class AchievementsTest : public testing::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Achievements::reset();
    }
    void TearDown() override {
        Achievements::reset();
        SaveFolderTest::TearDown();
    }
    static rt::Record& data() { return *px::PxG::save->data.record(); }
};

TEST_F(AchievementsTest, TableAndLookUps) {
    EXPECT_EQ(Achievements::achievementsStuff->length(), 16);
    const struct {
        const char* id;
        int32_t index;
    } cases[] = {{"morvel_klast_play", 0}, {"week7_nomiss", 7}, {"hype", 12},
                 {"debugger", 15},         {"Debugger", -1},    {"", -1},
                 {"Hyperactive", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Achievements::getAchievementIndex(c.id), c.index) << c.id;
        EXPECT_FALSE(Achievements::isAchievementUnlocked(c.id)) << c.id;
    }
    const rt::Array* debugger = Achievements::achievementsStuff->get(15).array();
    EXPECT_EQ(debugger->get(1).asString(), "Beat the \"Test\" Stage from the Chart Editor.");
    EXPECT_EQ(debugger->get(3), rt::Value(true));
}

TEST_F(AchievementsTest, UnlockingLogsEachTimeAndKeepsOneEntry) {
    // The log shows nothing here; a style that throws makes the line visible.
    px::LogStyle::NORMAL->throwException = true;
    try {
        Achievements::unlockAchievement("hype");
        ADD_FAILURE() << "nothing logged";
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Completed achievement \"hype\""), std::string::npos) << e.what();
    }
    px::LogStyle::NORMAL->throwException = false;
    Achievements::unlockAchievement("hype");
    Achievements::unlockAchievement("hype");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
    EXPECT_EQ(Achievements::achievementsMap->size(), 1u);
    // An id without a row is unlocked all the same.
    rt::TraceCapture trace;
    Achievements::unlockAchievement("no_such_row");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("no_such_row"));
    EXPECT_EQ(Achievements::getAchievementIndex("no_such_row"), -1);
    // An entry that is not true is locked.
    Achievements::achievementsMap->set(rt::Value("toastie"), rt::Value(false));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("toastie"));
}

TEST_F(AchievementsTest, LoadingTheCountAndTheMap) {
    struct Case {
        int32_t live;
        rt::Value saved;
        int32_t expected;
    };
    const Case cases[] = {{3, rt::Value(57), 3},   {0, rt::Value(57), 57},  {0, rt::Value(57.9), 57},
                          {0, rt::Value(true), 1}, {0, rt::Value("57"), 0}, {0, rt::Value(), 0},
                          {5, rt::Value(), 5}};
    for (const Case& c : cases) {
        Achievements::henchmenDeath = c.live;
        data().set("henchmenDeath", c.saved);
        Achievements::loadAchievements();
        EXPECT_EQ(Achievements::henchmenDeath, c.expected) << c.live << " " << c.saved.toString();
    }

    // The saved map replaces the live one: an unlock after the last save is locked again.
    Achievements::unlockAchievement("hype");
    Achievements::saveUnlockState();
    Achievements::unlockAchievement("toastie");
    rebind();
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("toastie"));

    // A hand-edited value that is no map keeps the live map.
    data().set("achievementsMap", rt::Value("oops"));
    rt::TraceCapture trace;
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));

    // Without a bound save nothing happens.
    auto saved = px::PxG::save;
    px::PxG::save = nullptr;
    Achievements::loadAchievements();
    px::PxG::save = saved;
}

TEST_F(AchievementsTest, AnUnlockSavedByOneProcessIsSeenByTheNext) {
    // Each run is a child process over the same save folder, as start-up would run it: bind the
    // default save, load the achievements, then play.
    const int first = inChild([] {
        rebind();
        Achievements::loadAchievements();
        if (Achievements::isAchievementUnlocked("ur_good")) return 10;
        Achievements::unlockAchievement("ur_good");
        Achievements::henchmenDeath = 42;
        Achievements::saveUnlockState();
        return 0;
    });
    ASSERT_EQ(first, 0);
    const int second = inChild([] {
        rebind();
        Achievements::loadAchievements();
        if (!Achievements::isAchievementUnlocked("ur_good")) return 20;
        if (Achievements::isAchievementUnlocked("hype")) return 21;
        if (Achievements::henchmenDeath != 42) return 22;
        // The map came back as a map, and is the live one.
        rt::Map* saved = px::PxG::save->data.record()->get("achievementsMap").map();
        return saved == Achievements::achievementsMap.get() ? 0 : 23;
    });
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace game
