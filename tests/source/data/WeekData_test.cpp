// The week table over tests/fixtures/weektree: assets weeks, a mods-root override, a mod folder
// with its own list, a disabled, an unlisted and a reserved folder, hidden and locked weeks, and
// a broken and an empty week file. Also the current week, the mod folder a week selects and the
// week editor's new week.
#include "source/data/WeekData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/assets/Assets.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/play/PlayStateAccess.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class WeekDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fs::path(PX_FIXTURES_DIR) / "weektree");
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        fs::current_path(previous_);
    }
    static void resetStatics() {
        // The loose-file guard resolves its roots in the working folder it first meets.
        assets::Assets::setFileRoots({"assets", "mods"});
        Paths::reset();
        CoolUtil::reset();
        WeekData::reset();
        PlayStateAccess::isStoryMode = false;
        PlayStateAccess::storyWeek = 0;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const rt::Value& v : WeekData::weeksList->items) out.push_back(v.asString());
        return out;
    }

private:
    fs::path previous_;
};

TEST_F(WeekDataTest, TablesForStoryModeAndFreePlay) {
    struct Expect {
        std::string name, storyName, folder;
    };
    struct Case {
        bool story;
        std::vector<Expect> weeks;
    };
    const Case cases[] = {
        // Story: the root's tutorial is hidden there, so the assets' copy takes its place; the
        // root's week1 replaces the assets' one; modA's list order b, a comes before the rest
        // of its listing (c is hidden in story); modC is found by listing mods/.
        {true,
         {{"tutorial", "Assets Tutorial", ""},
          {"week1", "Root Week 1", ""},
          {"week2", "Assets Week 2", ""},
          {"b", "B", "modA"},
          {"a", "A", "modA"},
          {"cweek", "Unlisted C", "modC"}}},
        // Free play: the assets' week2 is hidden there, so modA's copy fills that place.
        {false,
         {{"tutorial", "Root Tutorial", ""},
          {"week1", "Root Week 1", ""},
          {"week2", "ModA Week 2", "modA"},
          {"b", "B", "modA"},
          {"a", "A", "modA"},
          {"c", "C", "modA"},
          {"cweek", "Unlisted C", "modC"}}},
    };
    for (const Case& c : cases) {
        for (bool playStateFlag : {false, true}) {
            // Whichever screen ran before (and left the play state's flag), the table is the same.
            PlayStateAccess::isStoryMode = playStateFlag;
            rt::TraceCapture trace;
            WeekData::reloadWeekFiles(c.story);
            std::vector<std::string> expected;
            for (const Expect& e : c.weeks) expected.push_back(e.name);
            ASSERT_EQ(names(), expected) << "story " << c.story << ", flag " << playStateFlag;
            EXPECT_EQ(WeekData::weeksLoaded->size(), expected.size());
            for (const Expect& e : c.weeks) {
                rt::Ref<WeekData> week = WeekData::loaded(e.name);
                ASSERT_TRUE(week) << e.name;
                EXPECT_EQ(week->storyName, e.storyName) << e.name;
                EXPECT_EQ(week->folder, e.folder) << e.name;
                EXPECT_EQ(week->fileName, e.name);
            }
            // The malformed file is reported, and only it.
            int reported = 0;
            for (const std::string& line : trace.lines()) reported += line.find("broken.json") != std::string::npos;
            EXPECT_EQ(reported, 1);
        }
    }
}

TEST_F(WeekDataTest, WithoutAFlagTheTableIsFreePlays) {
    PlayStateAccess::isStoryMode = true;
    WeekData::reloadWeekFiles();
    EXPECT_TRUE(WeekData::loaded("c"));
    EXPECT_EQ(WeekData::loaded("tutorial")->storyName, "Root Tutorial");
}

TEST_F(WeekDataTest, FieldsOfALockedHiddenWeek) {
    WeekData::reloadWeekFiles(true);
    rt::Ref<WeekData> week = WeekData::loaded("week2");
    ASSERT_TRUE(week);
    EXPECT_FALSE(week->startUnlocked);
    EXPECT_EQ(week->weekBefore, "week1");
    EXPECT_TRUE(week->hiddenUntilUnlocked);
    EXPECT_TRUE(week->hideFreeplay);  // the number 1
    EXPECT_FALSE(week->hideStoryMode);
    EXPECT_EQ(week->weekName, "2");  // a number read as text
    EXPECT_EQ(week->difficulties, "Easy, Hard");
    EXPECT_EQ(rt::Json::stringify(rt::Value(week->weekCharacters), ""), R"(["dad","bf","7"])");
    EXPECT_EQ(rt::Json::stringify(rt::Value(week->freeplayColor), ""), "[10,20,30]");
    EXPECT_EQ(week->songs->length(), 1);

    // A week without keys: null lists, empty texts, false flags.
    WeekData bare(rt::Json::parse("{}"), "bare");
    EXPECT_FALSE(bare.songs);
    EXPECT_FALSE(bare.weekCharacters);
    EXPECT_EQ(bare.weekBefore, "");
    EXPECT_FALSE(bare.startUnlocked);
    EXPECT_EQ(bare.fileName, "bare");
}

// A week file reached through a link shipped in a mod counts where the link leads: outside the
// mods and assets trees it is no week.
TEST_F(WeekDataTest, AWeekFileBehindALinkOutOfTheGameFoldersIsNoWeek) {
    const fs::path root = fs::temp_directory_path() / ("weeklink_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "outside");
    fs::create_directories(root / "mods" / "LinkMod");
    fs::create_directories(root / "assets" / "weeks");
    const std::string week = rt::Json::stringify(WeekData::createWeekFile());
    rt::Files::writeText((root / "outside" / "out.json").string(), week);
    rt::Files::writeText((root / "assets" / "weeks" / "in.json").string(), week);
    fs::create_directory_symlink(root / "outside", root / "mods" / "LinkMod" / "weeks");
    fs::create_symlink(root / "outside" / "out.json", root / "assets" / "weeks" / "linked.json");
    fs::current_path(root);
    rt::TraceCapture trace;
    EXPECT_TRUE(WeekData::getWeekFile("mods/LinkMod/weeks/out.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/linked.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/in.json").isRecord());
    WeekData::reloadWeekFiles(false);
    for (const rt::Value& name : WeekData::weeksList->items) EXPECT_NE(name.toString(), "out");
    fs::current_path(fs::path(PX_FIXTURES_DIR) / "weektree");
    fs::remove_all(root);
}

TEST_F(WeekDataTest, WeekFiles) {
    rt::TraceCapture trace;
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/zero.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/none.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("mods/modA/weeks/broken.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("../weektree/assets/weeks/week1.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/week1.json").isRecord());

    // The editor's new week read back through the constructor.
    const std::string path = "mods/weeks/new-week.json";
    rt::Files::writeText(path, rt::Json::stringify(WeekData::createWeekFile()));
    WeekData week(WeekData::getWeekFile(path), "new-week");
    std::filesystem::remove(path);
    EXPECT_EQ(week.folder, "");
    EXPECT_EQ(week.storyName, "Your New Week");
    EXPECT_EQ(week.weekName, "Custom Week");
    EXPECT_EQ(week.weekBefore, "tutorial");
    EXPECT_TRUE(week.startUnlocked);
    EXPECT_FALSE(week.hideStoryMode);
    EXPECT_EQ(rt::Json::stringify(rt::Value(week.songs), ""),
              R"([["Zororev","dad",[146,113,253]],["Dudod","dad",[146,113,253]],["Ded Odadoz","dad",[146,113,253]]])");
    // Every call makes new lists.
    EXPECT_NE(WeekData::createWeekFile().record()->get("songs").array(),
              WeekData::createWeekFile().record()->get("songs").array());
}

TEST_F(WeekDataTest, CurrentWeekAndModFolder) {
    WeekData::reloadWeekFiles(true);
    const struct {
        int32_t index;
        std::optional<std::string> name;
    } cases[] = {{0, "tutorial"}, {3, "b"}, {6, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        PlayStateAccess::storyWeek = c.index;
        EXPECT_EQ(WeekData::getWeekFileName(), c.name) << c.index;
        rt::Ref<WeekData> week = WeekData::getCurrentWeek();
        EXPECT_EQ(week ? std::optional<std::string>(week->fileName) : std::nullopt, c.name);
    }
    WeekData::setDirectoryFromWeek(WeekData::loaded("b"));
    EXPECT_EQ(Paths::currentModDirectory, "modA");
    WeekData::setDirectoryFromWeek(WeekData::loaded("week1"));
    EXPECT_EQ(Paths::currentModDirectory, "");
    Paths::currentModDirectory = "x";
    WeekData::setDirectoryFromWeek();
    EXPECT_EQ(Paths::currentModDirectory, "");
}

// The game's own week files (assets/weeks, made by the asset generator), then the example mod's week.
TEST_F(WeekDataTest, TheGamesOwnWeeks) {
    fs::current_path(fs::path(PX_FIXTURES_DIR) / ".." / "..");
    ASSERT_TRUE(fs::is_regular_file("assets/weeks/weekList.txt"));
    const std::vector<std::string> base = {"tutorial", "week1", "week2", "week3",  "week4",
                                           "week5",    "week6", "week7", "pelwick"};
    std::vector<std::string> expected = base;
    expected.push_back("exampleweek");
    for (bool story : {true, false}) {
        WeekData::reloadWeekFiles(story);
        ASSERT_EQ(names(), expected) << story;
        for (size_t i = 1; i < base.size(); ++i) {
            rt::Ref<WeekData> week = WeekData::loaded(base[i]);
            EXPECT_EQ(week->weekBefore, base[i - 1]);
            EXPECT_EQ(week->folder, "");
            EXPECT_EQ(week->weekCharacters->length(), 3);
            EXPECT_GT(week->songs->length(), 0);
            EXPECT_FALSE(week->storyName.empty());
        }
        rt::Ref<WeekData> mod = WeekData::loaded("exampleweek");
        EXPECT_EQ(mod->folder, "PelwickExample");
        EXPECT_EQ(mod->difficulties, "Normal");
    }
}

// modsList.txt variants in a tree of their own.
class ModsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        root_ = fs::temp_directory_path() / ("weeks-modslist-" + std::to_string(::getpid()));
        for (const char* mod : {"A", "B", "C"}) {
            fs::create_directories(root_ / "mods" / mod / "weeks");
            std::ofstream(root_ / "mods" / mod / "weeks" / (std::string("w") + mod + ".json")) << "{}";
        }
        fs::current_path(root_);
        Paths::reset();
        WeekData::reset();
    }
    void TearDown() override {
        Paths::reset();
        WeekData::reset();
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    void modsList(const std::string& text) { std::ofstream("modsList.txt", std::ios::trunc) << text; }

    fs::path root_;
    fs::path previous_;
};

TEST_F(ModsListTest, EnabledFlagsAndTheFirstEnabledMod) {
    struct Case {
        std::string list;
        bool hasA;
        std::string firstEnabled;
    };
    const Case cases[] = {
        {"A|1\nA|0\n", true, "A"},        // enabled before it was disabled
        {"A|0\nA|1\nB|1\n", false, "A"},  // disabled first: gone, also from the listing of mods/;
                                          // the first "1" line selects it all the same
        {"A\nB|2\n", true, ""},           // enabled for weeks, but not "1"
        {"A|0\nB|1\nC|1\n", false, "B"},
        {"../A|1\n", true, ""},  // refused as a mod folder
    };
    for (const Case& c : cases) {
        modsList(c.list);
        rt::TraceCapture trace;
        WeekData::reloadWeekFiles(false);
        EXPECT_EQ(bool(WeekData::loaded("wA")), c.hasA) << c.list;
        EXPECT_TRUE(WeekData::loaded("wC")) << c.list;
        WeekData::loadTheFirstEnabledMod();
        EXPECT_EQ(Paths::currentModDirectory, c.firstEnabled) << c.list;
    }
    fs::remove("modsList.txt");
    WeekData::loadTheFirstEnabledMod();
    EXPECT_EQ(Paths::currentModDirectory, "");
}

}  // namespace
}  // namespace game
