// Chart loading over the mods tree fixture: the current and the legacy layout, names, the text
// around the JSON, kept numbers and keys, and the charts that are refused.
#include "source/data/Song.h"

#include <gtest/gtest.h>

#include "source/ModTree_support.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"

namespace game {
namespace {

class SongTest : public testing::ModTreeTest {};

rt::Value field(const rt::Value& v, const char* path) {
    return rt::getPath(v, path, rt::NullMode::Lenient);
}

TEST_F(SongTest, CurrentChartLoadsWithItsNumbersAndUnknownKeys) {
    Paths::pushGlobalMods();
    rt::Value chart = Song::loadFromJson("Sunset Walk-Hard", "Sunset Walk");
    EXPECT_EQ(field(chart, "song"), rt::Value("Sunset Walk"));
    EXPECT_EQ(field(chart, "validScore"), rt::Value(true));
    EXPECT_TRUE(field(chart, "bpm").isInt());
    EXPECT_TRUE(field(chart, "notes[1].bpm").isFloat());
    EXPECT_TRUE(field(chart, "notes[0].sectionNotes[1][0]").isFloat());
    EXPECT_EQ(field(chart, "events").array()->length(), 1);
    EXPECT_EQ(field(chart, "events[0][1]").array()->length(), 2);
    // Saved again and read back: the same text, with the unknown key intact.
    std::string saved = rt::Json::stringify(chart);
    EXPECT_NE(saved.find("\"customKey\""), std::string::npos);
    EXPECT_EQ(rt::Json::stringify(Song::parseJSONshit("{\"song\": " + saved + "}")), saved);
    // The chart's stage "spooky" is modA's copy, whose folder the next switch uses.
    EXPECT_EQ(StageData::forceNextDirectory, "week2");
}

TEST_F(SongTest, NamesAreFormattedIntoOneFolderAndFile) {
    rt::Value chart = Song::loadFromJson("Dad's Song: Remix-Hard", "Dad's Song: Remix");
    EXPECT_EQ(field(chart, "bpm"), rt::Value(120));
    for (auto [name, folder] :
         std::vector<std::pair<std::string, std::string>>{{"../../modsList", "sunset-walk"},
                                                          {"a/b", "sunset-walk"},
                                                          {"x", "one:two:three"},
                                                          {"..", "x"},
                                                          {"sunset-walk-hard", "../sunset-walk"}}) {
        rt::TraceCapture trace;
        EXPECT_THROW(Song::loadFromJson(name, folder), rt::Exception) << folder << "/" << name;
    }
    EXPECT_THROW(Song::loadFromJson("missing", "sunset-walk"), rt::Exception);
}

TEST_F(SongTest, LegacyChartsMoveEventNotesAndTheGirlfriend) {
    Paths::currentModDirectory = "curMod";
    rt::Value chart = Song::loadFromJson("old-song", "old-song");
    EXPECT_EQ(field(chart, "gfVersion"), rt::Value("gf-car"));
    EXPECT_TRUE(rt::hasField(chart, "player3"));
    EXPECT_TRUE(field(chart, "player3").isNull());
    EXPECT_EQ(
        rt::Json::stringify(field(chart, "events"), ""),
        R"([[1000,[["Hey!","",""]]],[1000,[["Add Camera Zoom","0.1",""]]],[2000,[["Play Animation","hey","bf"]]]])");
    EXPECT_EQ(rt::Json::stringify(field(chart, "notes[0].sectionNotes"), ""), "[[1000,0,0]]");
    EXPECT_EQ(field(chart, "notes[1].sectionNotes").array()->length(), 0);
    // The events file sets no stage folder; "Events" names the same file but does.
    rt::Value events = Song::loadFromJson("events", "old-song");
    EXPECT_EQ(field(events, "events").array()->length(), 1);
    EXPECT_FALSE(StageData::forceNextDirectory.has_value() && *StageData::forceNextDirectory != "");

    // Present "events", even empty, leave event notes where they are.
    rt::Value kept =
        Song::parseJSONshit(R"({"song": {"events": [], "notes": [{"sectionNotes": [[0, -1, "Hey!", "", ""]]}]}})");
    Song::onLoadJson(kept);
    EXPECT_EQ(field(kept, "notes[0].sectionNotes").array()->length(), 1);
}

TEST_F(SongTest, BrokenChartsAreRefusedWithAClearError) {
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"bad-tempo", "tempo"},
        {"bad-sections", "sectionNotes"},
    };
    for (const auto& c : cases) {
        try {
            Song::loadFromJson(c.name, "sunset-walk");
            ADD_FAILURE() << c.name;
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    for (const char* text : {"", "{}", R"({"song": 3})", R"({"song": {)", "[1, 2]"}) {
        EXPECT_THROW(Song::parseJSONshit(text), rt::Exception) << text;
    }
    for (const char* text : {R"({"song": {"notes": [null]}})", R"({"song": {"notes": [{"sectionNotes": [5]}]}})",
                             R"({"song": {"notes": [{}]}})"}) {
        rt::Value chart = Song::parseJSONshit(text);
        EXPECT_THROW(Song::onLoadJson(chart), rt::Exception) << text;
    }
    EXPECT_EQ(field(Song::parseJSONshit(R"({"song": {"song": "x"}})"), "validScore"), rt::Value(true));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(SongClassTest, ScriptsMakeSongsAndSectionsByName) {
    rt::Value args[] = {rt::Value("Test"), rt::Value(rt::make<rt::Array>()), rt::Value(150)};
    rt::Value song(rt::ClassInfo::find("Song")->construct(args).get());
    EXPECT_EQ(rt::getField(song, "song"), rt::Value("Test"));
    EXPECT_EQ(rt::getField(song, "bpm"), rt::Value(150.0));
    EXPECT_EQ(rt::getField(song, "player2"), rt::Value("dad"));
    EXPECT_TRUE(rt::getField(song, "stage").isNull());
    rt::TraceCapture trace;
    rt::Value none[] = {rt::Value()};
    rt::Value section(rt::ClassInfo::find("Section")->construct(none).get());
    EXPECT_EQ(rt::getField(section, "sectionBeats"), rt::Value(4.0));
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("test created section: 4"), std::string::npos);
}

}  // namespace
}  // namespace game
