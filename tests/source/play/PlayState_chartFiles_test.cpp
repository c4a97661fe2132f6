// Chart files on their way into the play state: read as the menus read them, then played headless.
// Charts beyond the bounds are refused while they are read; a broken speed falls back to 1; charts
// with a great many events play every one of them in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/play/PlayStateAccess.h"
#include "tests/source/PlayState_support.h"

using game::Conductor;
using game::PlayState;
using game::PlayStateAccess;
using game::Song;
using game::testing::RecordingScript;

namespace {

// A chart file's text: the song "Test" with one player section holding `notes` (the JSON text of
// its note list) and the song keys `keys`.
std::string chartText(const std::string& notes, const std::string& keys = R"("bpm": 120, "speed": 1)") {
    return R"({"song": {"song": "Test", "player1": "bf", "player2": "dad", "needsVoices": false, )" + keys +
           R"(, "notes": [{"mustHitSection": true, "sectionBeats": 4, "sectionNotes": )" + notes + "}]}}";
}

// `count` copies of `item` as a JSON list.
std::string repeated(const std::string& item, int64_t count) {
    std::string out = "[";
    out.reserve(size_t(count) * (item.size() + 1) + 2);
    for (int64_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += item;
    }
    return out + "]";
}

bool anyLineHas(const rt::TraceCapture& trace, const std::string& text) {
    for (const std::string& line : trace.lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class PlayStateChartFileTest : public game::testing::PlayStateTest {
protected:
    // Writes `text` as the chart of the song "Test" in the test's own folder and reads it the way
    // the menus do; the record becomes the chart the next play state plays.
    void loadChart(const std::string& text) {
        inOwnFolder();
        writeFile("assets/data/test/test.json", text);
        PlayStateAccess::SONG = Song::loadFromJson("test", "test");
    }
    // The message of the refusal of `text`, or "" when it loads.
    std::string refusal(const std::string& text) {
        try {
            rt::TraceCapture quiet;
            loadChart(text);
        } catch (const rt::Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(PlayStateChartFileTest, ChartsPastTheBoundsAreRefusedWithTheReason) {
    const std::string withEvents = R"("bpm": 120, "speed": 1, "events": [])";
    // Two JSON lists as one.
    auto both = [](const std::string& a, const std::string& b) {
        return a.substr(0, a.size() - 1) + "," + b.substr(1);
    };
    // 99,999 pieces behind one note (a step is 60 ms at 250 beats per minute, so the hold ends
    // within the two hours a song may last) fill the bound.
    const std::string fast = R"("bpm": 250, "speed": 1)";
    const std::string fullHold = "[[1000, 0, " + std::to_string(99998 * 60) + "]]";
    const std::string overHold = "[[1000, 0, " + std::to_string(99999 * 60) + "]]";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // empty: the chart loads
    } cases[] = {
        {"ten notes with endless holds", chartText(repeated("[1000, 0, 1e12]", 10)), "hold pieces"},
        {"a hold that just fills the bound", chartText(fullHold, fast), ""},
        {"a hold one piece longer", chartText(overHold, fast), "hold pieces"},
        {"as many notes as the bound", chartText(repeated("[1000, 0, 0]", Song::kMaxNotes)), ""},
        {"one note more", chartText(repeated("[1000, 0, 0]", Song::kMaxNotes + 1)), "notes"},
        // With "events" given, entries of lane -0.5 or -4 stay in their section and are played in
        // lane 0, so they count; entries of lane -1 (an old event the play state skips) do not.
        {"notes of lane -0.5 and -4 one past the bound",
         chartText(both(repeated("[1000, -0.5, 0]", Song::kMaxNotes), repeated("[1000, -4, 0]", 1)), withEvents),
         "notes"},
        {"the bound's notes and old events",
         chartText(both(repeated("[1000, 0, 0]", Song::kMaxNotes), repeated("[1000, -1, \"Hey!\", \"\", \"\"]", 10)),
                   withEvents),
         ""},
        {"more values than the bound",
         chartText("[]", R"("bpm": 120, "speed": 1, "padding": )" + repeated("0", Song::kMaxValues)), "values"},
        {"tempo 1e308", chartText("[]", R"("bpm": 1e308, "speed": 1)"), "tempo"},
        {"tempo 1e-300", chartText("[]", R"("bpm": 1e-300, "speed": 1)"), "tempo"},
        {"tempo 0", chartText("[]", R"("bpm": 0, "speed": 1)"), "tempo"},
        {"tempo as text", chartText("[]", R"("bpm": "x", "speed": 1)"), "tempo"},
        {"a note at 1e308 ms", chartText("[[1e308, 0, 0]]"), "two hours"},
        {"a note at -1e308 ms", chartText("[[-1e308, 0, 0]]"), "two hours"},
        {"a note just within two hours", chartText("[[7200000, 0, 0]]"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = refusal(c.text);
        if (*c.reason == '\0') {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find("Chart refused"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST_F(PlayStateChartFileTest, AChartMadeElsewherePastTheNoteBoundPlaysWithoutNotes) {
    // A record that never was a file (a script's or the editor's) is counted by the play state.
    struct Case {
        const char* what;
        double lane;
        double hold;
        int64_t count;
    } cases[] = {{"ten holds of almost two hours", 0, 7.1e6, 10},
                 {"notes of lane -0.5, played in lane 0", -0.5, 0, Song::kMaxNotes + 1},
                 {"notes of lane -4, played in lane 0", -4, 0, Song::kMaxNotes + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setChart({});
        auto entries = rt::make<rt::Array>();
        for (int64_t i = 0; i < c.count; ++i)
            entries->push(
                rt::Value(rt::newArray({rt::Value(1000.0 + double(i % 100)), rt::Value(c.lane), rt::Value(c.hold)})));
        rt::setPath(PlayStateAccess::SONG, "notes[0].sectionNotes", rt::Value(entries));
        rt::TraceCapture trace;
        PlayState& s = open();
        EXPECT_TRUE(s.unspawnNotes.empty());
        EXPECT_TRUE(anyLineHas(trace, "pass the bound of 100000: the song plays without them"));
        runTo(1500);
        EXPECT_EQ(s.songMisses, 0);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateChartFileTest, NotesOfALongHoldShareTheirShaderTexts) {
    // Every note and hold piece has a colour shader of its own; a chart at the note bound kept a
    // copy of the shader's texts per note (over half a gigabyte).
    loadChart(chartText("[[1000, 0, 0], [1500, 1, 2000], [4000, 3, 0]]"));
    PlayState& s = open();
    ASSERT_GT(s.unspawnNotes.size(), size_t(10));
    const auto& first = *s.unspawnNotes.front()->colorSwap->shader;
    for (const auto& note : s.unspawnNotes) {
        const auto& shader = *note->colorSwap->shader;
        EXPECT_EQ(shader.get_glFragmentSource().data(), first.get_glFragmentSource().data());
        EXPECT_EQ(shader.get_glVertexSource().data(), first.get_glVertexSource().data());
        // The values are each note's own.
        if (&shader != &first) {
            EXPECT_NE(shader.uTime, first.uTime);
        }
    }
    // The notes still play.
    runTo(1000);
    tap(0);
    EXPECT_EQ(s.songHits, 1);
}

TEST_F(PlayStateChartFileTest, ASpeedThatIsNotAPositiveNumberScrollsAtOne) {
    struct Case {
        const char* speed;  // JSON text, or null for no key
        bool fromFile;
    } cases[] = {{"0", true}, {"-2", true}, {"\"x\"", true}, {nullptr, true}, {"0", false}, {"-1e308", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speed ? c.speed : "absent") + (c.fromFile ? " in a file" : " in a record"));
        rt::TraceCapture trace;
        if (c.fromFile) {
            const std::string keys =
                std::string(R"("bpm": 120)") + (c.speed ? R"(, "speed": )" + std::string(c.speed) : "");
            loadChart(chartText("[[1000, 0, 0]]", keys));
        } else {
            setChart({{1000, 0}});
            chart->set("speed", rt::Json::parse(c.speed));
            PlayStateAccess::SONG = rt::Value(chart);
        }
        PlayState& s = open();
        EXPECT_TRUE(anyLineHas(trace, "the notes scroll at speed 1"));
        EXPECT_EQ(s.songSpeed, 1);
        EXPECT_EQ(rt::getField(PlayStateAccess::SONG, "speed"), rt::Value(1.0));
        // The note scrolls in ahead of its time and is there to be hit.
        runTo(900);
        EXPECT_EQ(s.notes->countLiving(), 1);
        runTo(1000);
        tap(0);
        EXPECT_EQ(s.songHits, 1);
        harness.reset();
        state = nullptr;
    }
}

TEST_F(PlayStateChartFileTest, AHundredThousandEventsAllFireInChartOrder) {
    constexpr int32_t kCount = 100000;
    struct Case {
        const char* what;
        bool legacy;  // old event notes in the section (lane -1) instead of the chart's "events"
    } cases[] = {{"events", false}, {"old event notes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string list = "[";
        for (int32_t i = 0; i < kCount; ++i) {
            const std::string time = std::to_string(10 + i / 1000);
            const std::string value = "\"" + std::to_string(i) + "\"";
            list += (i ? "," : "") + (c.legacy ? "[" + time + ", -1, \"Custom\", " + value + ", \"\"]"
                                               : "[" + time + ", [[\"Custom\", " + value + ", \"\"]]]");
        }
        list += "]";
        if (c.legacy)
            loadChart(chartText(list.substr(0, list.size() - 1) + ", [1000, 0, 0]]"));
        else
            loadChart(chartText("[[1000, 0, 0]]", R"("bpm": 120, "speed": 1, "events": )" + list));
        PlayState& s = open();
        ASSERT_EQ(s.eventNotes.size(), size_t(kCount));
        auto script = rt::make<RecordingScript>("watch", "", rt::Value());
        s.luaArray().push_back(script);
        runTo(200);
        const auto fired = script->argsOf("onEvent");
        ASSERT_EQ(fired.size(), size_t(kCount));
        for (int32_t i = 0; i < kCount; i += 9973) EXPECT_EQ(fired[size_t(i)]->get(1), rt::Value(std::to_string(i)));
        EXPECT_EQ(fired.back()->get(1), rt::Value(std::to_string(kCount - 1)));
        EXPECT_TRUE(s.eventNotes.empty());
        harness.reset();
        state = nullptr;
    }
}

}  // namespace
