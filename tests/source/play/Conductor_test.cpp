// The song clock: tempo, tempo maps built from charts, time to step and beat, and the tempos and
// section lengths that must not freeze or overflow it.
#include "source/play/Conductor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"

namespace game {
namespace {

// Turns small charts into tempo maps through mapBPMChanges and checks the times, steps and beats
// that the lookups derive from them. Conductor keeps its tempo and change map in static state, so
// the fixture resets it before and after each test. Mapping a chart and setting the running tempo
// are separate calls here: lookups before the first change use whatever changeBPM set last, and
// later ones use the entry in force at that time.
class ConductorTest : public ::testing::Test {
protected:
    void SetUp() override { Conductor::reset(); }
    void TearDown() override { Conductor::reset(); }
};

// A chart of sections written as "beats" or "beats@bpm" (a tempo change).
rt::Value chart(double bpm, std::vector<std::string> sections) {
    // The text after "@" goes into the JSON unquoted, so "4@null" gives a null tempo and "1e300" a
    // huge number. "4@200" becomes a section with sectionBeats 4, changeBPM true and bpm 200,
    // while "-" leaves sectionBeats out to reach the default length.
    std::string json = "{\"bpm\": " + rt::formatNumber(bpm) + ", \"notes\": [";
    for (size_t i = 0; i < sections.size(); ++i) {
        const std::string& s = sections[i];
        size_t at = s.find('@');
        json += i ? "," : "";
        json += "{\"sectionNotes\": []";
        if (s.substr(0, at) != "-") json += ", \"sectionBeats\": " + s.substr(0, at);
        if (at != std::string::npos) json += ", \"changeBPM\": true, \"bpm\": " + s.substr(at + 1);
        json += "}";
    }
    return rt::Json::parse(json + "]}");
}

TEST_F(ConductorTest, StartValuesAndTempoChanges) {
    EXPECT_EQ(Conductor::bpm, 100);
    // A beat lasts 60000 / 100 = 600 ms, and a step is a quarter of it.
    EXPECT_EQ(Conductor::crochet, 600);
    EXPECT_EQ(Conductor::stepCrochet, 150);
    EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, 166.66666666666666);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    Conductor::changeBPM(150);
    EXPECT_EQ(Conductor::crochet, 400);
    EXPECT_EQ(Conductor::stepCrochet, 100);
    EXPECT_EQ(Conductor::calculateCrochet(120), 500);

    rt::TraceCapture trace;
    // 0.5 and 10001 are ordinary finite numbers, refused only for lying outside the bounds. A
    // refusal returns false, keeps the previous tempo whole and writes one trace line.
    const double bads[] = {0.0, -120.0, double(NAN), double(INFINITY), 1e308, 1e-300, 0.5, 10001};
    for (double bad : bads) {
        EXPECT_FALSE(Conductor::changeBPM(bad)) << bad;
        EXPECT_EQ(Conductor::bpm, 150);
        EXPECT_EQ(Conductor::stepCrochet, 100);
    }
    EXPECT_EQ(trace.lines().size(), std::size(bads));
    // The bounds themselves are tempos.
    EXPECT_TRUE(Conductor::changeBPM(Conductor::kMinBpm));
    EXPECT_TRUE(Conductor::changeBPM(Conductor::kMaxBpm));
    Conductor::changeBPM(150);
    // A write by name is a plain store.
    rt::setPath(rt::resolveClass("Conductor"), "bpm", rt::Value(200.0));
    EXPECT_EQ(Conductor::bpm, 200);
    // The beat length still belongs to 150, because only changeBPM derives it again.
    EXPECT_EQ(Conductor::crochet, 400);
}

TEST_F(ConductorTest, StepsAndBeatsWithoutChanges) {
    Conductor::mapBPMChanges(chart(150, {"-", "-"}));
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
    Conductor::changeBPM(150);
    struct Case {
        double time, step, stepRounded, beat;
        int32_t beatRounded;
    };
    // A step is 100 ms here. The rounded step drops fractions of a millisecond, not of a step:
    // 1000.5 gives 10 but 1050 stays 10.5. Rounded beats go down rather than towards zero, so
    // -0.125 becomes -1.
    const Case cases[] = {
        {1000, 10, 10, 2.5, 2},   {1050, 10.5, 10.5, 2.625, 2},  {1000.5, 10.005, 10, 2.50125, 2},
        {-600, -6, -6, -1.5, -2}, {-50, -0.5, -0.5, -0.125, -1}, {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Conductor::getStep(c.time), c.step) << c.time;
        EXPECT_DOUBLE_EQ(Conductor::getStepRounded(c.time), c.stepRounded) << c.time;
        EXPECT_DOUBLE_EQ(Conductor::getBeat(c.time), c.beat) << c.time;
        EXPECT_EQ(Conductor::getBeatRounded(c.time), c.beatRounded) << c.time;
    }
    // The result is in milliseconds despite the name: 4 beats of 400 ms.
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(4), 1600);
    EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(5000), 400);
}

TEST_F(ConductorTest, TempoChangeMidSong) {
    rt::TraceCapture trace;
    Conductor::mapBPMChanges(chart(100, {"4", "4@200", "4", "4@200", "4@100"}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 2u);  // repeating the running tempo adds nothing
    const BpmChangeEntry& first = Conductor::bpmChangeMap[0];
    // One section of 4 beats is 16 steps, and at 150 ms each the change falls at 2400 ms.
    EXPECT_EQ(first.stepTime, 16);
    EXPECT_DOUBLE_EQ(first.songTime, 2400);
    EXPECT_EQ(first.bpm, 200);
    EXPECT_EQ(first.stepCrochet, 75);
    const BpmChangeEntry& second = Conductor::bpmChangeMap[1];
    // Three sections run at 200, so 48 steps of 75 ms follow the first change and the second lands
    // at 6000 ms.
    EXPECT_EQ(second.stepTime, 64);
    EXPECT_DOUBLE_EQ(second.songTime, 2400 + 48 * 75);
    EXPECT_EQ(second.bpm, 100);
    EXPECT_NE(trace.lines().back().find("new BPM map BUDDY"), std::string::npos);

    Conductor::changeBPM(100);
    struct Case {
        double time, step;
    };
    // A change applies from its exact time. 3000 is 16 + 600 / 75 = 24, while 2399 still divides
    // by 150 ms.
    const Case cases[] = {{3000, 24}, {2400, 16}, {2399, 15.993333333333334}, {6000, 64}, {6150, 65}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Conductor::getStep(c.time), c.step) << c.time;
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(4), 2400);  // step 16: the change itself
    EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 2700);  // one beat at 200
    EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(2500), 300);
    // Before the first change the lookups use the current tempo, not the chart's.
    Conductor::changeBPM(200);
    // 1500 / 75 = 20; the chart's own tempo of 100 would give 10.
    EXPECT_DOUBLE_EQ(Conductor::getStep(1500), 20);
    // The map outlives the song until the next chart is mapped.
    EXPECT_EQ(Conductor::bpmChangeMap.size(), 2u);
}

TEST_F(ConductorTest, SectionLengthsRoundHalfUp) {
    struct Case {
        std::string beats;
        int32_t step;
    };
    // Beats times four, rounded: 2.375 gives 9.5 and so 10, 2.3 gives 9.2 and so 9. A missing
    // length counts as 4 beats, but an explicit 0 is kept and puts the change at step 0.
    const Case cases[] = {{"-", 16}, {"2.5", 10}, {"2.375", 10}, {"2.3", 9}, {"0", 0}};
    for (const auto& c : cases) {
        Conductor::mapBPMChanges(chart(100, {c.beats, "4@200"}));
        ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
        EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, c.step) << c.beats;
    }
    auto song = chart(100, {"3"});
    EXPECT_EQ(Conductor::getSectionBeats(song, 0), 3);
    // An index past the end or below zero gets the default of 4 beats.
    EXPECT_EQ(Conductor::getSectionBeats(song, 5), 4);
    EXPECT_EQ(Conductor::getSectionBeats(song, -1), 4);
}

TEST_F(ConductorTest, UnusableTemposNeverFreezeTheClock) {
    rt::TraceCapture trace;
    // Zero, negative, missing and absurd tempos of a change are skipped; the song's length stays
    // finite and its steps few.
    Conductor::mapBPMChanges(chart(100, {"4@0", "4@-5", "4@null", "4@1e308", "4@1e-300", "4@200"}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    // The five skipped changes still take up their 16 steps each, at the chart's 150 ms per step.
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 80);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 80 * 150);
    EXPECT_GE(trace.lines().size(), 5u);
    // A bad tempo for the whole chart throws, unlike a bad change, which leaves the running tempo
    // in place.
    for (const char* text :
         {R"({"bpm": 0, "notes": []})", R"({"bpm": -1, "notes": []})", R"({"notes": []})",
          R"({"bpm": "fast", "notes": []})", R"({"bpm": 1e308, "notes": []})", R"({"bpm": 1e-300, "notes": []})"}) {
        EXPECT_THROW(Conductor::mapBPMChanges(rt::Json::parse(text)), rt::Exception) << text;
    }
    // Absurd section lengths are bounded, so step counts never wrap.
    Conductor::mapBPMChanges(chart(100, {"1e300", "1e300", "1e300", "4@200"}));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 3 * Conductor::kMaxSectionSteps);
    // Even bounded sections add up past the 32-bit range when there are enough of them, so the
    // running total stops at the maximum instead of turning negative.
    std::vector<std::string> many(40000, "1e300");
    many.push_back("4@200");
    Conductor::mapBPMChanges(chart(100, many));
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, std::numeric_limits<int32_t>::max());
}

TEST_F(ConductorTest, ScriptsReadAndWriteTheMapByName) {
    auto conductor = rt::resolveClass("Conductor");
    rt::setPath(conductor, "bpmChangeMap",
                rt::Json::parse(R"([{"stepTime": 8, "songTime": 1000, "bpm": 120, "stepCrochet": 125},
                                    {"bpm": 60, "stepCrochet": 250}])"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 2u);
    // The entry without times is passed over.
    EXPECT_EQ(Conductor::getBPMFromSeconds(5000).bpm, 120);
    EXPECT_EQ(Conductor::getBPMFromStep(100).bpm, 120);
    // Exactly the entry's songTime, which already counts as inside it.
    rt::Value args[] = {rt::Value(1000.0)};
    rt::Value entry = rt::callMethod(conductor, "getBPMFromSeconds", args);
    EXPECT_EQ(rt::getField(entry, "stepTime"), rt::Value(8));
}

}  // namespace
}  // namespace game
