// Chart loading over the mods tree fixture: the current and the legacy layout, names, the text
// around the JSON, kept numbers and keys, and the charts that are refused.
#include "source/data/Song.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/ModTree_support.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"
#include "source/play/Conductor.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/PlayState_support.h"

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

// Charts read from the test's own folder the way the menus read them, and a chart record checked
// the way the chart editor checks its autosave.
namespace game {
namespace {

class SongNumbersTest : public testing::PlayStateTest {
protected:
    // Writes `text` as data/test/<name>.json in the test's own folder and reads it as the menus do.
    rt::Value load(const std::string& text, const std::string& name = "test") {
        inOwnFolder();
        writeFile("assets/data/test/" + name + ".json", text);
        return Song::loadFromJson(name == "test" ? "test" : name, "test");
    }
};

// The chart text of the song "Test": one player section holding `notes` and the song keys `keys`.
std::string chartWith(const std::string& notes, const std::string& keys = R"("bpm": 120, "speed": 1)") {
    return R"({"song": {"song": "Test", "player1": "bf", "player2": "dad", "needsVoices": false, )" + keys +
           R"(, "notes": [{"mustHitSection": true, "sectionBeats": 4, "sectionNotes": )" + notes + "}]}}";
}

bool traced(const rt::TraceCapture& trace, const std::string& text) {
    for (const std::string& line : trace.lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Every way a scroll speed enters: the chart file, a chart record (the editor's autosave), the
// gameplay changer's setting, the "Change Scroll Speed" event and a script's write. A speed the
// play state rounds to 0 would put every hold piece at infinity and the song would never end.
TEST_F(SongNumbersTest, ASpeedTooSmallToPlayNeverReachesThePlayState) {
    enum Route { File, Record, Changer, Event, Script };
    struct Case {
        const char* what;
        Route route;
        const char* speed;  // JSON text of the chart's speed, or the value the route is given
        double playedSpeed;
        const char* line;  // a trace line that must be there, or ""
    } cases[] = {
        {"1e-300 in a chart file", File, "1e-300", 1, "Chart speed 1e-300 is not a finite number from 0.01"},
        {"0.004 in a chart file", File, "0.004", 1, "Chart speed 0.004 is not"},
        {"a text in a chart file", File, "\"150\"", 1, "Chart speed \"150\" is not"},
        {"0.01 in a chart file", File, "0.01", 0.01, ""},
        {"1e-300 in a chart record", Record, "1e-300", 1, "the notes scroll at speed 1"},
        {"1e-300 as the changer's scroll speed", Changer, "1e-300", Song::kMinSpeed, ""},
        {"1e-300 as an event's factor", Event, "1e-300", Song::kMinSpeed, ""},
        {"0 as an event's factor", Event, "0", Song::kMinSpeed, ""},
        {"1e-300 from a script", Script, "1e-300", Song::kMinSpeed, ""},
        // Refused by the field itself: the speed stays as it was.
        {"NaN from a script", Script, "nan", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::TraceCapture trace;
        const bool inChart = c.route == File || c.route == Record;
        const std::string speed = inChart ? c.speed : "1";
        if (c.route == Record) {
            setChart({{1000, 0, 500}});
            chart->set("speed", rt::Json::parse(c.speed));
            Song::checkChart(rt::Value(chart));
            PlayStateAccess::SONG = rt::Value(chart);
        } else {
            PlayStateAccess::SONG = load(chartWith("[[1000, 0, 500]]", R"("bpm": 120, "speed": )" + speed));
        }
        if (c.route == Changer) ClientPrefs::gameplaySettings->set(rt::Value("scrollspeed"), rt::Value(1e-300));
        ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(true));
        PlayState& s = open();
        if (c.route == Event) s.triggerEventNote("Change Scroll Speed", c.speed, "");
        if (c.route == Script && std::string(c.speed) == "nan")
            EXPECT_THROW(rt::setField(rt::Value(&s), "songSpeed", rt::Value(NAN)), rt::Exception);
        else if (c.route == Script)
            rt::setField(rt::Value(&s), "songSpeed", rt::Value(1e-300));
        EXPECT_EQ(s.songSpeed, c.playedSpeed);
        if (*c.line) {
            EXPECT_TRUE(traced(trace, c.line));
        }
        // The note and its five hold pieces lie in the song (a slow speed moves pieces later by a
        // step over the speed: 12.5 s at 0.01): every one comes in, and the note is hit.
        double last = 0;
        int32_t pieces = 0;
        auto note = [&](const Note& n) {
            ++pieces;
            last = std::max(last, n.strumTime);
        };
        for (const auto& n : s.unspawnNotes) note(*n);
        s.notes->forEachAlive([&](px::PxBasic* b) { note(*static_cast<Note*>(b)); });
        EXPECT_EQ(pieces, 6);
        EXPECT_LE(last, 1000 + 500 + 125 / Song::kMinSpeed);
        runTo(last + 500);
        EXPECT_TRUE(s.unspawnNotes.empty());
        EXPECT_EQ(s.combo, 1);
        EXPECT_EQ(s.songMisses, 0);
        harness.reset();
        state = nullptr;
        ClientPrefs::resetToDefaults();
    }
}

// What the reader refuses or mends in a chart's numbers, and how its messages show them: a hold
// that ends past the song-length bound, events past it, tempos given as text, and the events file
// by any case of its name.
TEST_F(SongNumbersTest, ChartNumbersAreBoundWhereTheyEndAndShownAsWritten) {
    enum Route { File, Record, EventsFile };
    struct Case {
        const char* what;
        Route route;
        std::string text;    // the chart file's text, or the record's as JSON
        const char* reason;  // a part of the refusal, or "" when it loads
    } cases[] = {
        // At 1 beat per minute a step is 15 s: a hold of 10^9 ms makes only 66,667 pieces.
        {"a hold of 10^7 ms", File, chartWith("[[1000, 0, 1e7]]", R"("bpm": 1, "speed": 1)"),
         "a hold of section 0 ends at 10001000 ms, beyond the two hours"},
        {"a hold of 10^9 ms", File, chartWith("[[1000, 0, 1e9]]", R"("bpm": 1, "speed": 1)"), "ends at 1000001000 ms"},
        {"a hold of 10^9 ms in a record", Record, chartWith("[[1000, 0, 1e9]]", R"("bpm": 1, "speed": 1)"),
         "ends at 1000001000 ms"},
        {"a hold ending at two hours", File, chartWith("[[1000, 0, 7199000]]", R"("bpm": 1, "speed": 1)"), ""},
        {"a negative hold", File, chartWith("[[1000, 0, -1e9]]"), ""},
        {"an event past two hours", File,
         chartWith("[]", R"("bpm": 120, "speed": 1, "events": [[1e9, [["Hey!", "", ""]]]])"),
         "an event lies at 1000000000 ms"},
        {"an event past two hours in a record", Record,
         chartWith("[]", R"("bpm": 120, "speed": 1, "events": [[1e9, [["Hey!", "", ""]]]])"), "an event lies"},
        {"an event past two hours in the events file", EventsFile,
         R"({"song": {"events": [[7200001, [["Hey!", "", ""]]]]}})", "an event lies at 7200001 ms"},
        {"a tempo as text", File, chartWith("[]", R"("bpm": "150", "speed": 1)"),
         "must be a number from 1 to 10000, not \"150\""},
        {"a tempo as a long text", File, chartWith("[]", R"("bpm": ")" + std::string(100, '9') + R"(", "speed": 1)"),
         "not \"9999999999999999999999999999999999999999\"..."},
        {"a tempo as text in a record", Record, chartWith("[]", R"("bpm": "150", "speed": 1)"), "not \"150\""},
        {"a tempo of null", File, chartWith("[]", R"("bpm": null, "speed": 1)"), "not null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::TraceCapture quiet;
        std::string message;
        try {
            if (c.route == Record) {
                rt::Value record = rt::getField(rt::Json::parse(c.text), "song");
                Song::checkChart(record);
            } else {
                load(c.text, c.route == EventsFile ? "events" : "test");
            }
        } catch (const rt::Exception& e) {
            message = e.what();
        }
        if (*c.reason == '\0') {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }

    // A section's tempo change given as text is skipped, and the trace line quotes it.
    {
        rt::TraceCapture trace;
        rt::Value record = rt::getField(
            rt::Json::parse(R"({"song": {"bpm": 120, "notes": [{"changeBPM": true, "bpm": "150"}]}})"), "song");
        Conductor::mapBPMChanges(record);
        EXPECT_TRUE(traced(trace, "Ignored the tempo change of section 0: \"150\""));
        EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    }

    // The events file needs no tempo whatever the case of its name; only "Events" chooses the
    // stage folder.
    const std::string eventsOnly = R"({"song": {"events": [[1000, [["Hey!", "", ""]]]]}})";
    struct Name {
        const char* name;
        bool choosesStage;
    } names[] = {{"events", false}, {"Events", true}, {"EVENTS", true}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        StageData::forceNextDirectory.reset();
        inOwnFolder();
        writeFile("assets/data/test/events.json", eventsOnly);
        rt::TraceCapture quiet;
        rt::Value events;
        ASSERT_NO_THROW(events = Song::loadFromJson(n.name, "test"));
        EXPECT_EQ(rt::getField(events, "events").array()->length(), 1);
        EXPECT_EQ(StageData::forceNextDirectory.has_value(), n.choosesStage);
    }
    StageData::forceNextDirectory.reset();
}

// A script's write of the scroll speed or the tempo into the song a play state plays, through the
// reflection scripts reach it by: what the chart reader would not take is refused and leaves the
// value as it was, what it takes is taken, neither walks the song, and the song plays through.
TEST_F(SongNumbersTest, AScriptsSpeedOrTempoIsJudgedByItsOwnRuleAndTheSongPlays) {
    setChart({{1000, 0, 500}});
    ClientPrefs::gameplaySettings->set(rt::Value("botplay"), rt::Value(true));
    PlayState& s = open();
    const rt::Value playState = rt::resolveClass("PlayState");
    const rt::Value speedBefore = rt::getField(PlayStateAccess::SONG, "speed");
    const rt::Value bpmBefore = rt::getField(PlayStateAccess::SONG, "bpm");
    struct Case {
        const char* field;
        rt::Value value;
        const char* reason;  // a part of the refusal, or "" when it is taken
    } cases[] = {
        {"speed", rt::Value(NAN), "cannot be NaN"},
        {"speed", rt::Value(0), "must be a finite number from 0.01, not 0"},
        {"speed", rt::Value(std::strtod("1e309", nullptr)), "cannot be Infinity"},
        {"speed", rt::Value(0.009), "not 0.009"},
        {"speed", rt::Value(-2), "not -2"},
        {"speed", rt::Value("2"), "not \"2\""},
        {"speed", rt::Value(rt::newArray({rt::Value(2)})), "not [2]"},
        {"speed", rt::Value(0.01), ""},
        {"speed", rt::Value(2.5), ""},
        {"bpm", rt::Value(0), "must be a number from 1 to 10000, not 0"},
        {"bpm", rt::Value(20000), "not 20000"},
        {"bpm", rt::Value(0.5), "not 0.5"},
        {"bpm", rt::Value(NAN), "cannot be NaN"},
        {"bpm", rt::Value("150"), "not \"150\""},
        {"bpm", rt::Value(), "not null"},
        {"bpm", rt::Value(10000), ""},
        {"bpm", rt::Value(1), ""},
        {"bpm", rt::Value(180), ""},
    };
    const int64_t whole = Song::wholeSongChecks();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.toString());
        const rt::Value before = rt::getField(PlayStateAccess::SONG, c.field);
        std::string message;
        try {
            rt::setPath(playState, std::string("SONG.") + c.field, c.value);
        } catch (const rt::Exception& e) {
            message = e.what();
        }
        const rt::Value after = rt::getField(PlayStateAccess::SONG, c.field);
        if (*c.reason == '\0') {
            EXPECT_EQ(message, "");
            EXPECT_EQ(after.toString(), c.value.toString());
        } else {
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(after.toString(), before.toString());
        }
    }
    EXPECT_EQ(Song::wholeSongChecks(), whole);
    rt::setPath(playState, "SONG.speed", speedBefore);
    rt::setPath(playState, "SONG.bpm", bpmBefore);

    // The note and its hold pieces come in and are hit.
    runTo(3000);
    EXPECT_TRUE(s.unspawnNotes.empty());
    EXPECT_EQ(s.combo, 1);
    EXPECT_EQ(s.songMisses, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A chart of `sections` sections of 16 notes at 150 beats a minute (a step of 100 ms) and `events`
// events, each with its own list of entries.
rt::Value chartOf(int sections, int events) {
    std::string text = R"({"song": {"song": "x", "bpm": 150, "speed": 1, "needsVoices": false, "notes": [)";
    for (int s = 0; s < sections; ++s) {
        text += s ? ",{" : "{";
        text += R"("mustHitSection": true, "sectionNotes": [)";
        for (int n = 0; n < 16; ++n)
            text += (n ? "," : "") + std::string("[") + std::to_string(1000 + (s * 16 + n) * 10) + "," +
                    std::to_string(n % 4) + ",0]";
        text += "]}";
    }
    text += R"(], "events": [)";
    for (int e = 0; e < events; ++e)
        text += (e ? "," : "") + std::string("[") + std::to_string(500 + e) + R"(, [["Hey!", "", ""]]])";
    text += "]}}";
    return rt::Json::parse(text).record()->get("song");
}

class SongWritesTest : public ::testing::Test {
protected:
    void TearDown() override { PlayStateAccess::SONG = rt::Value(); }
    static rt::Value at(const rt::Value& v, const std::string& path) { return rt::getPath(v, path); }
    static bool refused(const rt::Value& target, int32_t index, const rt::Value& v) {
        try {
            rt::setIndex(target, rt::Value(index), v);
            return false;
        } catch (const rt::Exception&) {
            return true;
        }
    }
};

// One list of entries held by all 174 events (as expression code shares it) is checked in every
// place it is held, so neither the writes into it nor a mirror of 20,000 notes walks the whole
// song; what the song's checks refuse is still refused, into the shared list or beside it.
TEST_F(SongWritesTest, AListHeldInManyPlacesIsCheckedWhereEachWriteLands) {
    const rt::Value song = chartOf(1250, 174);
    PlayStateAccess::SONG = song;
    Song::guardTree(song);
    const rt::Value events = at(song, "events");
    const rt::Value shared = at(events, "[0][1]");
    for (int32_t e = 1; e < 174; ++e) rt::setIndex(at(events, "[" + std::to_string(e) + "]"), rt::Value(1), shared);
    ASSERT_EQ(at(events, "[173][1]"), shared);

    const int64_t before = Song::wholeSongChecks();
    std::vector<rt::Value> notes;
    for (const rt::Value& section : at(song, "notes").array()->items)
        for (const rt::Value& note : rt::getField(section, "sectionNotes").array()->items) notes.push_back(note);
    ASSERT_EQ(notes.size(), 20000u);
    for (const rt::Value& note : notes)
        rt::setIndex(note, rt::Value(1), rt::Value(3 - rt::getIndex(note, rt::Value(1)).asInt()));
    rt::setIndex(shared, rt::Value(0), rt::Value(rt::newArray({rt::Value("Hey!"), rt::Value("a"), rt::Value("b")})));
    EXPECT_EQ(Song::wholeSongChecks(), before);
    EXPECT_EQ(at(notes[5], "[1]").asInt(), 2);
    EXPECT_EQ(at(events, "[100][1][0][1]").toString(), "a");

    // Refused both ways: a number no file holds written into the shared list, a note and an event
    // beyond the time bound; each keeps its value.
    EXPECT_TRUE(refused(shared, 0, rt::Value(std::nan(""))));
    EXPECT_EQ(at(shared, "[0][1]").toString(), "a");
    EXPECT_TRUE(refused(notes[7], 0, rt::Value(1e308)));
    EXPECT_EQ(at(notes[7], "[0]").asFloat(), 1070);
    EXPECT_TRUE(refused(at(events, "[9]"), 0, rt::Value(1e308)));
    EXPECT_EQ(at(events, "[9][0]").asFloat(), 509);

    // A section's notes held by two sections count twice, as the play state loads them: a hold of
    // 50,000 pieces fits the note bound once (70,000) but not twice (120,000).
    rt::setField(at(song, "notes[1]"), "sectionNotes", at(song, "notes[0].sectionNotes"));
    EXPECT_TRUE(refused(at(song, "notes[1].sectionNotes[0]"), 2, rt::Value(4999900.0)));
    EXPECT_EQ(at(notes[0], "[2]").asFloat(), 0);
    EXPECT_FALSE(refused(at(song, "notes[2].sectionNotes[0]"), 2, rt::Value(4999900.0)));
    // Once the second section holds a list of its own again, the first's notes count once.
    rt::setField(at(song, "notes[1]"), "sectionNotes", rt::Value(rt::make<rt::Array>()));
    rt::setIndex(at(song, "notes[2].sectionNotes[0]"), rt::Value(2), rt::Value(0.0));
    EXPECT_FALSE(refused(notes[0], 2, rt::Value(4999900.0)));
    EXPECT_EQ(Song::wholeSongChecks(), before);
}

// A song of one section at `bpm` beats a minute holding `notes` (each [time, lane, hold]), and an
// empty second section.
rt::Value songOf(double bpm, const std::vector<std::array<double, 3>>& notes) {
    auto list = rt::make<rt::Array>();
    for (const auto& n : notes)
        list->push(rt::Value(rt::newArray({rt::Value(n[0]), rt::Value(n[1]), rt::Value(n[2])})));
    auto section = [](rt::Value notes) {
        return rt::Value(rt::newRecord({{"mustHitSection", rt::Value(true)}, {"sectionNotes", notes}}));
    };
    return rt::Value(rt::newRecord(
        {{"song", rt::Value("x")},
         {"bpm", rt::Value(bpm)},
         {"speed", rt::Value(1)},
         {"notes", rt::Value(rt::newArray({section(rt::Value(list)), section(rt::Value(rt::make<rt::Array>()))}))}}));
}

// A note the song holds more than once counts once for each holding, as the play state makes a
// note for each: a change to it is counted once per holding within one list (the same note twice
// in a section's notes) and once per place (one list of notes held by two sections), not once per
// write. At 600 beats a minute (a step of 25 ms) a hold of 1,249,975 ms makes 50,000 pieces: a
// note holding it fits the note bound once, not twice.
TEST_F(SongWritesTest, ANoteHeldInManyPlacesCountsOnceForEachHolding) {
    struct Case {
        const char* what;
        bool twiceInItsList;
        bool inTwoSections;
        bool refused;
    } cases[] = {
        {"held once", false, false, false},
        {"twice in its section's notes", true, false, true},
        {"in the notes of two sections", false, true, true},
        {"twice in notes two sections hold", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::Value song = songOf(600, {{1000, 0, 0}});
        PlayStateAccess::SONG = song;
        Song::guardTree(song);
        const rt::Value list = at(song, "notes[0].sectionNotes");
        const rt::Value note = at(list, "[0]");
        if (c.twiceInItsList) {
            ASSERT_FALSE(refused(list, 1, note));
        }
        if (c.inTwoSections) rt::setField(at(song, "notes[1]"), "sectionNotes", list);
        EXPECT_EQ(refused(note, 2, rt::Value(1249975.0)), c.refused);
        EXPECT_EQ(at(note, "[2]").asFloat(), c.refused ? 0 : 1249975);
        // What the song counts is what it holds: a hold a quarter as long fits every holding.
        EXPECT_FALSE(refused(note, 2, rt::Value(312475.0)));
        EXPECT_LE(Song::countNotes(song, 25), double(Song::kMaxNotes));
    }
}

// The refusal of a tempo written into the song, or "" when it is taken.
std::string tempoOf(const rt::Value& song, double bpm) {
    try {
        rt::setField(song, "bpm", rt::Value(bpm));
        return "";
    } catch (const rt::Exception& e) {
        return e.what();
    }
}

// A tempo written into the song reweighs its hold pieces without walking the notes, yet the note
// bound holds at the new step, exactly: a hold of 1,249,975 ms is 12,500 pieces at 150 beats a
// minute, 99,999 at 1,200 (with its note, the bound) and 100,082 at 1,201.
TEST_F(SongWritesTest, ATempoKeepsTheNoteBoundAtItsStep) {
    const rt::Value song = songOf(150, {{1000, 0, 1249975}});
    PlayStateAccess::SONG = song;
    Song::guardTree(song);
    const rt::Value notes = at(song, "notes[0].sectionNotes");
    auto tempo = [&](double bpm) { return tempoOf(song, bpm); };
    const int64_t whole = Song::wholeSongChecks();
    EXPECT_EQ(tempo(1200), "");
    EXPECT_NE(tempo(1201).find("notes and hold pieces (100083) pass the bound of 100000"), std::string::npos);
    EXPECT_EQ(at(song, "bpm").asFloat(), 1200);
    // At the bound no other note fits; at a slower tempo it does, and the hold may grow again.
    EXPECT_TRUE(refused(notes, 1, rt::Value(rt::newArray({rt::Value(0), rt::Value(1), rt::Value(0)}))));
    EXPECT_EQ(tempo(150), "");
    EXPECT_FALSE(refused(notes, 1, rt::Value(rt::newArray({rt::Value(0), rt::Value(1), rt::Value(0)}))));
    EXPECT_FALSE(refused(at(notes, "[0]"), 2, rt::Value(2499975.0)));
    EXPECT_NE(tempo(600).find("pass the bound"), std::string::npos);
    EXPECT_EQ(tempo(300), "");
    EXPECT_EQ(Song::wholeSongChecks(), whole);

    // Holds of 16 ms, shorter than the step of 25 ms at 600, make no pieces, though the bound from
    // their lengths (105,600) passes the note bound: the notes are counted, and 40,000 fit.
    std::vector<std::array<double, 3>> shortHolds;
    for (int i = 0; i < 40000; ++i) shortHolds.push_back({1000.0 + i, double(i % 4), 16});
    const rt::Value many = songOf(150, shortHolds);
    PlayStateAccess::SONG = many;
    Song::guardTree(many);
    EXPECT_EQ(tempoOf(many, 600), "");
    EXPECT_EQ(Song::countNotes(many, 25), 40000);
    // At 1,000 a step is 15 ms: each hold makes two pieces, 120,000 in all with the notes.
    EXPECT_NE(tempoOf(many, 1000).find("(120000) pass the bound"), std::string::npos);
    EXPECT_EQ(at(many, "bpm").asFloat(), 600);
}

}  // namespace
}  // namespace game
