// Best scores: keys, first and better results, resets, reading unplayed songs, the save round
// trip of the three maps, and the rounding the screens show ratings with.
#include "source/data/Highscore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/system/debug/log/LogStyle.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/SaveFolder_support.h"
#include "source/data/CoolUtil.h"

namespace game {
namespace {

class HighscoreTest : public testing::SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        CoolUtil::reset();
        CoolUtil::difficulties = CoolUtil::defaultDifficulties->copy();
        Highscore::reset();
    }
    void TearDown() override {
        Highscore::reset();
        CoolUtil::reset();
        SaveFolderTest::TearDown();
    }
    static rt::Value saved(const char* field, const std::string& key) {
        rt::Map* map = px::PxG::save->data.record()->get(field).map();
        return map ? map->get(rt::Value(key)) : rt::Value();
    }
};

TEST_F(HighscoreTest, Keys) {
    const struct {
        const char* name;
        int32_t diff;
        const char* key;
    } cases[] = {
        {"Sky Walk", 2, "sky-walk-hard"},
        {"Sky Walk", 1, "sky-walk"},
        {"sky-walk", 1, "sky-walk"},
        {"week1", 0, "week1-easy"},
        {"Up: Down: Left", 1, "up--down:-left"},
        {"A.B.C", 1, "ab.c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Highscore::formatSong(c.name, c.diff), c.key) << c.name;
}

TEST_F(HighscoreTest, OnlyAFirstOrStrictlyBetterResultIsKept) {
    struct Step {
        int32_t score;
        double rating;
        int32_t expectScore;
        double expectRating;
    };
    const Step steps[] = {
        {-5, -1, -5, 0},                               // a first result is stored whatever its value; no rating given
        {100, 0.5, 100, 0.5},   {100, 0.9, 100, 0.5},  // equal score, better rating: nothing changes
        {90, 1.0, 100, 0.5},    {120, -1, 120, 0.5},   // better score, default rating: the old rating stays
        {130, 0.75, 130, 0.75},
    };
    for (const Step& s : steps) {
        Highscore::saveScore("Sky Walk", s.score, 2, s.rating);
        EXPECT_EQ(Highscore::getScore("sky walk", 2), s.expectScore) << s.score;
        EXPECT_DOUBLE_EQ(Highscore::getRating("SKY WALK", 2), s.expectRating) << s.score;
    }
    Highscore::resetSong("Sky Walk", 2);
    EXPECT_EQ(Highscore::getScore("Sky Walk", 2), 0);
    EXPECT_EQ(Highscore::getRating("Sky Walk", 2), 0);
    Highscore::saveScore("Sky Walk", 0, 2, 0.9);
    EXPECT_EQ(Highscore::getRating("Sky Walk", 2), 0);  // 0 is not better than 0
    Highscore::saveScore("Sky Walk", 5, 2, 0.9);
    EXPECT_EQ(Highscore::getScore("Sky Walk", 2), 5);

    Highscore::saveWeekScore("week1", 300, 0);
    Highscore::saveWeekScore("week1", 200, 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 0), 300);
    Highscore::resetWeek("week1", 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 0), 0);
    EXPECT_EQ(saved("weekScores", "week1-easy"), rt::Value(0));
}

TEST_F(HighscoreTest, AnUnplayedSongReadsZeroAndGetsAnEntry) {
    EXPECT_EQ(Highscore::getScore("Never Played", 1), 0);
    EXPECT_EQ(saved("songScores", "never-played"), rt::Value(0));
    EXPECT_EQ(Highscore::getWeekScore("week9", 2), 0);
    EXPECT_EQ(saved("weekScores", "week9-hard"), rt::Value(0));
}

// The save bounds the keys it takes (what a chart's song name becomes): a key past kMaxKeyBytes,
// or a new one past kMaxKeys in its map, is not kept, with an error in the log, and a read of it
// gives 0 without an entry; the scores stored stay, and the heaviest names within go in.
TEST_F(HighscoreTest, TheSaveTakesBoundedKeysOnly) {
    ASSERT_EQ(Highscore::kMaxKeyBytes, 256u);
    const std::string suffix = Highscore::formatSong("x", 2).substr(1);  // "-hard"
    struct Case {
        const char* what;
        std::string song;
        bool kept;
    } cases[] = {
        {"a key of 256 bytes", std::string(256 - suffix.size(), 'a'), true},
        {"a key of 257 bytes", std::string(257 - suffix.size(), 'b'), false},
        {"a song name of 1 MiB", std::string(1 << 20, 'c'), false},
    };
    Highscore::saveScore("Sky Walk", 1234, 2, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        px::LogStyle::ERROR->throwException = true;  // makes the log's error visible here
        bool logged = false;
        try {
            Highscore::saveScore(c.song, 900, 2, 0.75);
        } catch (const rt::Exception& e) {
            logged =
                std::string(e.what()).find("not saved: a score's key holds at most 256 bytes") != std::string::npos;
        }
        px::LogStyle::ERROR->throwException = false;
        EXPECT_EQ(logged, !c.kept);
        EXPECT_EQ(Highscore::getScore(c.song, 2), c.kept ? 900 : 0);
        EXPECT_EQ(Highscore::songScores->exists(rt::Value(Highscore::formatSong(c.song, 2))), c.kept);
    }
    rebind();
    Highscore::reset();
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Sky Walk", 2), 1234);
    EXPECT_EQ(Highscore::getScore(cases[0].song, 2), 900);
    EXPECT_EQ(Highscore::songScores->size(), 2u);

    // A full map keeps its entries and takes better scores for them, but no new key.
    for (size_t i = Highscore::songScores->size(); i < Highscore::kMaxKeys; ++i)
        Highscore::songScores->set(rt::Value("song" + std::to_string(i)), rt::Value(1));
    rt::TraceCapture trace;
    Highscore::saveScore("One More", 50, 1);
    EXPECT_FALSE(Highscore::songScores->exists(rt::Value("one-more")));
    Highscore::saveScore("Sky Walk", 2000, 2);
    EXPECT_EQ(Highscore::getScore("Sky Walk", 2), 2000);
    // Reading a song's score stores a zero; on a full map the read stores nothing.
    EXPECT_EQ(Highscore::getScore("Never Played", 1), 0);
    EXPECT_FALSE(Highscore::songScores->exists(rt::Value(Highscore::formatSong("Never Played", 1))));

    // The zeros that browsing songs stored never keep a real score out: it takes one's place.
    Highscore::songScores->clear();
    EXPECT_EQ(Highscore::getScore("Browsed", 1), 0);
    for (size_t i = Highscore::songScores->size(); i < Highscore::kMaxKeys; ++i)
        Highscore::songScores->set(rt::Value("browsed" + std::to_string(i)), rt::Value(0));
    ASSERT_EQ(Highscore::songScores->size(), Highscore::kMaxKeys);
    Highscore::saveScore("Played At Last", 777, 1);
    EXPECT_EQ(Highscore::getScore("Played At Last", 1), 777);
    EXPECT_EQ(Highscore::songScores->size(), Highscore::kMaxKeys);
}

// A read of a key the map lacks stores a zero only while the map has room: on a map full of
// zeros (a mod of many songs browsed) the read stores nothing and takes no zero's place, and a
// real score played afterwards still gets one. Each of the three maps, by its own reader.
TEST_F(HighscoreTest, AReadOnAFullMapStoresNothingAndARealScoreStillGetsAPlace) {
    struct Case {
        const char* what;
        rt::Ref<rt::Map>* map;
        std::function<double()> readMissing;
        std::function<void()> playReal;
        std::string realKey;
    };
    const Case cases[] = {
        {"song scores", &Highscore::songScores, [] { return double(Highscore::getScore("Never Played", 1)); },
         [] { Highscore::saveScore("Played At Last", 777, 1, 0.5); }, Highscore::formatSong("Played At Last", 1)},
        {"song ratings", &Highscore::songRating, [] { return Highscore::getRating("Never Played", 1); },
         [] { Highscore::setRating(Highscore::formatSong("Played At Last", 1), 0.5); },
         Highscore::formatSong("Played At Last", 1)},
        {"week scores", &Highscore::weekScores, [] { return double(Highscore::getWeekScore("Never Played", 1)); },
         [] { Highscore::saveWeekScore("Played At Last", 777, 1); }, Highscore::formatSong("Played At Last", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Highscore::reset();
        rt::Map& map = **c.map;
        for (size_t i = 0; i < Highscore::kMaxKeys; ++i)
            map.set(rt::Value("browsed" + std::to_string(i)), i % 2 ? rt::Value(0) : rt::Value(0.0));
        ASSERT_EQ(map.size(), Highscore::kMaxKeys);
        EXPECT_EQ(c.readMissing(), 0);
        EXPECT_FALSE(map.exists(rt::Value(Highscore::formatSong("Never Played", 1))));
        EXPECT_TRUE(map.exists(rt::Value("browsed0"))) << "the read took a zero's place";
        EXPECT_EQ(map.size(), Highscore::kMaxKeys);
        c.playReal();
        EXPECT_TRUE(map.exists(rt::Value(c.realKey)));
        EXPECT_EQ(map.size(), Highscore::kMaxKeys);
    }
}

TEST_F(HighscoreTest, ScoresSurviveARestart) {
    Highscore::saveScore("Sky Walk", 1234, 1, 0.875);
    Highscore::saveWeekScore("Week1", 5000, 2);
    rebind();
    Highscore::reset();
    Highscore::load();
    // The saved maps come back as maps and are the live ones again.
    EXPECT_EQ(px::PxG::save->data.record()->get("songScores").map(), Highscore::songScores.get());
    EXPECT_EQ(Highscore::getScore("Sky Walk", 1), 1234);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Sky Walk", 1), 0.875);
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), 5000);

    // A hand-edited field that is no map is ignored; the live scores stay.
    px::PxG::save->data.record()->set("songScores", rt::Value("oops"));
    rt::TraceCapture trace;
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Sky Walk", 1), 1234);
}

TEST_F(HighscoreTest, FloorDecimal) {
    const struct {
        double value;
        int32_t decimals;
        double expected;
    } cases[] = {{97.4567, 2, 97.45}, {-1.234, 1, -1.3}, {5.9, 0, 5}, {5.9, -3, 5}, {-0.5, 0, -1}, {100, 2, 100}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Highscore::floorDecimal(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
    }
}

}  // namespace
}  // namespace game

TEST(Highscore, FloorDecimalTakesBoundedWorkForAnyDecimals) {
    const rt::Value highscore = rt::resolveClass("Highscore");
    struct Case {
        double value;
        int32_t decimals;
        double expected;
    };
    const Case cases[] = {
        {12.3456, 2, 12.34}, {12.3456, 0, 12}, {-1.25, 1, -1.3}, {0.5, 2147483647, 0}, {0, 400, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            rt::callMethod(highscore, "floorDecimal", std::vector<rt::Value>{rt::Value(c.value), rt::Value(c.decimals)})
                .asFloat(),
            c.expected)
            << c.decimals;
}
