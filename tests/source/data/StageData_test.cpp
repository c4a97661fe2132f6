// Stage choice and stage files: the song-to-stage table, mod folders first, missing and broken
// files, and the folder the next screen switch uses.
#include "source/data/StageData.h"

#include <gtest/gtest.h>

#include "source/ModTree_support.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/Paths.h"

namespace game {
namespace {

class StageDataTest : public testing::ModTreeTest {};

TEST_F(StageDataTest, StageFromTheChartOrTheSongName) {
    Paths::pushGlobalMods();
    struct Case {
        std::string chart;
        std::optional<std::string> directory;
    };
    const Case cases[] = {
        {R"({"stage": "spooky"})", "week2"},              // modA's copy wins over the assets'
        {R"({"song": "Spookeez"})", "week2"},             // the table: spooky
        {R"({"song": "Cocoa"})", std::nullopt},           // mall: a file without "directory"
        {R"({"song": "Zudavo-Nice!"})", ""},              // key "zudavo-nice!": no row, "stage"
        {R"({"song": "Winter Horrorland"})", ""},         // mallEvil has no file
        {R"({})", ""},                                    // "stage"
        {R"({"stage": ""})", ""},                         // stages/.json: none
        {R"({"stage": "broken"})", ""},                   // unreadable: traced, counts as none
        {R"({"stage": "../assets/stages/spooky"})", ""},  // refused
    };
    for (const auto& c : cases) {
        rt::TraceCapture trace;
        StageData::loadDirectory(rt::Json::parse(c.chart));
        EXPECT_EQ(StageData::forceNextDirectory, c.directory) << c.chart;
    }
    EXPECT_EQ(StageData::stageForSong("winter-horrorland"), "mallEvil");
    EXPECT_EQ(StageData::stageForSong("zudavo-nice"), "zudavo");
    EXPECT_EQ(StageData::stageForSong("anything"), "stage");
}

TEST_F(StageDataTest, FilesAndDefaults) {
    EXPECT_EQ(rt::getField(StageData::getStageFile("spooky"), "directory"), rt::Value("week1"));
    EXPECT_TRUE(StageData::getStageFile("nowhere").isNull());
    EXPECT_THROW(StageData::getStageFile("broken"), rt::Exception);
    rt::Value defaults = StageData::defaultStageFile();
    EXPECT_EQ(rt::Json::stringify(rt::getField(defaults, "boyfriend"), ""), "[770,100]");
    EXPECT_EQ(rt::getField(defaults, "defaultZoom"), rt::Value(0.9));
    EXPECT_EQ(rt::Json::stringify(rt::getField(defaults, "camera_girlfriend"), ""), "[0,0]");
}

}  // namespace
}  // namespace game
