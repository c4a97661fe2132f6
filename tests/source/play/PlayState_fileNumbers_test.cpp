// Numbers a mod's files give the game that no field can live with: each chart event's values, the
// chart's own numbers, and the number fields of a character file and of a stage file, set to NaN
// (where the file can hold it), to both infinities, to values that overflow to them and to huge
// finite ones, while a short song plays in botplay. The song plays to its end every time and
// never ends at once. An event's value that reads as an infinity, or a speed that overflows, shows
// a red line and leaves things as they were; a JSON file with a number past the range is refused
// whole by the reader, with a red line, and the default plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "px/text/PxText.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::PlayState;

namespace file_numbers {

class PlayStateFileNumbersTest : public game::testing::PlayStateTest {
public:
    void SetUp() override {
        PlayStateTest::SetUp();
        // Unlocked already, so that the end of the song goes on at once.
        for (const char* id : {"hype", "two_keys", "debugger", "ur_bad", "oversinging", "toastie"})
            game::Achievements::achievementsMap->set(rt::Value(id), rt::Value(true));
        withSongFiles(1.6, 1.6);
    }

    // The song: notes on both sides, a hold on each, one event group at 200 ms.
    void song() {
        setChart({{300, 0}, {450, 5}, {600, 1, 200}, {700, 6, 150}, {1000, 2}});
        chart->set("needsVoices", rt::Value(true));
    }
    void event(const std::string& name, const std::string& v1, const std::string& v2) {
        auto group = rt::newArray({rt::Value(rt::newArray({rt::Value(name), rt::Value(v1), rt::Value(v2)}))});
        chart->set("events", rt::Value(rt::newArray({rt::Value(rt::newArray({rt::Value(200), rt::Value(group)}))})));
    }

    // Opens the song, in botplay.
    void open() {
        ended = 0;
        harness = std::make_unique<transitiontest::TransitionGame>([this] {
            state = rt::make<PlayState>();
            state->onSongEnded = [this](PlayState&) { ++ended; };
            return rt::Ref<px::PxState>(state);
        });
        harness->frame(16);
        state->cpuControlled = true;
    }

    // Plays the song from its start to its end in botplay; false when it did not end.
    bool playsToTheEnd() {
        open();
        // Through the countdown and the song: it must not end before its notes have played.
        harness->frameUntil([&] { return ended > 0 || game::Conductor::songPosition >= 1100; }, 16, 400);
        EXPECT_EQ(ended, 0) << "the song ended at once";
        return harness->frameUntil([&] { return ended > 0; }, 16, 1200) >= 0;
    }

    // The red lines on screen, one a line.
    std::string redLines() {
        std::string out;
        if (!state || !state->luaDebugGroup) return out;
        for (const rt::Value& line : state->luaDebugGroup->members->items)
            if (auto* shown = line.as<px::PxText>(); shown && (shown->color & 0xFFFFFF) == 0xFF0000)
                out += shown->text + "\n";
        return out;
    }

    int ended = 0;
};

// The texts an event's value may hold that are no finite number, or a huge one.
struct Text {
    const char* text;
    bool refused;  // reads as an infinity
};
// Texts that are no number at all ("inf", "nan") read as the event's default, as an empty value does.
constexpr Text kEventTexts[] = {{"1e309", true}, {"-1e309", true}, {"1e999999", true}, {"inf", false},
                                {"nan", false},  {"1e308", false}, {"-1e308", false}};

// Every built-in event with a number in its values: each value in turn set to each text, the other
// one a plain value. A refused value shows "<event>: value <n> cannot be ..." and the event leaves
// what it drives as it was (or, for a cheer's time, the usual 0.6 s).
TEST_F(PlayStateFileNumbersTest, EveryEventValuePlaysToTheEndOrIsRefusedWithARedLine) {
    struct Case {
        const char* event;
        const char* v1;  // "@" is replaced by the text under test
        const char* v2;
        // What must hold once the event ran; the state's values before it, read by `before`.
        std::function<void(PlayState&, bool refused)> check;
    };
    double speedBefore = 0;
    const Case cases[] = {
        {"Hey!", "bf", "@",
         [](PlayState& s, bool refused) {
             if (refused) {
                 EXPECT_LE(s.boyfriend->heyTimer, 0.6);
             }
         }},
        {"Add Camera Zoom", "@", "", nullptr},
        {"Add Camera Zoom", "", "@", nullptr},
        {"Camera Follow Pos", "@", "100", nullptr},
        {"Camera Follow Pos", "100", "@", nullptr},
        {"Screen Shake", "@, 0.01", "", nullptr},
        {"Screen Shake", "0.2, @", "", nullptr},
        {"Screen Shake", "", "@, 0.01", nullptr},
        {"Screen Shake", "", "0.2, @", nullptr},
        {"Change Scroll Speed", "@", "0",
         [&](PlayState& s, bool refused) {
             EXPECT_TRUE(std::isfinite(s.songSpeed));
             if (refused) {
                 EXPECT_EQ(s.songSpeed, speedBefore);
             }
         }},
        {"Change Scroll Speed", "@", "0.2", [](PlayState& s, bool) { EXPECT_TRUE(std::isfinite(s.songSpeed)); }},
        {"Change Scroll Speed", "2", "@",
         [&](PlayState& s, bool refused) {
             if (refused) {
                 EXPECT_EQ(s.songSpeed, speedBefore);
             }
         }},
        {"Set GF Speed", "@", "", [](PlayState& s, bool) { EXPECT_GE(s.gfSpeed, 1); }},
        {"Set Property", "camGame.zoom", "@", nullptr},
        {"Set Property", "health", "@", nullptr},
        {"Set Property", "songSpeed", "@", nullptr},
    };
    auto fill = [](std::string pattern, const std::string& text) {
        for (size_t at; (at = pattern.find('@')) != std::string::npos;) pattern.replace(at, 1, text);
        return pattern;
    };
    for (const Case& c : cases) {
        for (const Text& t : kEventTexts) {
            const std::string v1 = fill(c.v1, t.text), v2 = fill(c.v2, t.text);
            SCOPED_TRACE(std::string(c.event) + " \"" + v1 + "\", \"" + v2 + "\"");
            song();
            event(c.event, v1, v2);
            open();
            harness->frameUntil([&] { return game::Conductor::songPosition >= 150; }, 16, 400);
            speedBefore = state->songSpeed;
            harness->frameUntil([&] { return ended > 0 || game::Conductor::songPosition >= 1100; }, 16, 400);
            EXPECT_EQ(ended, 0) << "the song ended at once";
            // "Set GF Speed" reads a whole number ("1e309" is 1); "Set Property" writes the text itself,
            // which a number field reads as 0.
            const bool refusedValue =
                t.refused && std::string(c.event) != "Set GF Speed" && std::string(c.event) != "Set Property";
            const std::string lines = redLines();
            if (refusedValue) {
                EXPECT_NE(lines.find(std::string(c.event) + ": "), std::string::npos) << "no red line in\n" << lines;
                EXPECT_NE(lines.find("cannot be"), std::string::npos) << lines;
            }
            if (c.check) c.check(*state, refusedValue);
            EXPECT_GE(harness->frameUntil([&] { return ended > 0; }, 16, 1200), 0) << "the song did not end";
            harness.reset();
            state = nullptr;
        }
    }
}

// A chart speed of 1e308 and an event that doubles it: the product overflows and is refused.
TEST_F(PlayStateFileNumbersTest, AScrollSpeedEventThatOverflowsTheChartSpeedIsRefused) {
    song();
    chart->set("speed", rt::Value(1e308));
    event("Change Scroll Speed", "2", "0.5");
    EXPECT_TRUE(playsToTheEnd());
    EXPECT_NE(redLines().find("Change Scroll Speed: the speed cannot be Infinity"), std::string::npos) << redLines();
    EXPECT_EQ(state->songSpeed, 1e308);
    harness.reset();
}

// The chart's own numbers, as the reader gives them (a JSON number past the range reads as an
// infinity; NaN is what a script or an editor may leave).
TEST_F(PlayStateFileNumbersTest, TheChartsNumbersPlayToTheEnd) {
    const double values[] = {NAN, INFINITY, -INFINITY, 1e308, -1e308};
    struct Case {
        const char* what;
        std::function<void(rt::Record& chart, rt::Record& section, rt::Array& note, double v)> set;
    };
    const Case cases[] = {
        {"speed", [](rt::Record& c, rt::Record&, rt::Array&, double v) { c.set("speed", rt::Value(v)); }},
        {"section beats",
         [](rt::Record&, rt::Record& s, rt::Array&, double v) { s.set("sectionBeats", rt::Value(v)); }},
        {"section steps",
         [](rt::Record&, rt::Record& s, rt::Array&, double v) { s.set("lengthInSteps", rt::Value(v)); }},
        {"section tempo",
         [](rt::Record&, rt::Record& s, rt::Array&, double v) {
             s.set("changeBPM", rt::Value(true));
             s.set("bpm", rt::Value(v));
         }},
        {"note lane", [](rt::Record&, rt::Record&, rt::Array& n, double v) { n.set(1, rt::Value(v)); }},
        {"note type", [](rt::Record&, rt::Record&, rt::Array& n, double v) { n.set(3, rt::Value(v)); }},
        {"note hold", [](rt::Record&, rt::Record&, rt::Array& n, double v) { n.set(2, rt::Value(v)); }},
    };
    for (const Case& c : cases) {
        for (double v : values) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
            song();
            rt::Record* section = chart->get("notes").array()->get(0).record();
            rt::Array* note = section->get("sectionNotes").array()->get(2).array();
            note->resize(4);
            c.set(*chart, *section, *note, v);
            EXPECT_TRUE(playsToTheEnd()) << "the song did not end";
            harness.reset();
            state = nullptr;
        }
    }
}

// A character's and a stage's number fields, written into their files as numbers past the range
// (the reader refuses the file) and as huge ones (stored, and every consumer copes).
TEST_F(PlayStateFileNumbersTest, TheCharacterAndStageFilesNumbersPlayToTheEnd) {
    const char* const tokens[] = {"1e309", "-1e309", "1e308", "-1e308"};
    struct Field {
        const char* file;  // "character" or "stage"
        const char* name;  // the placeholder
    };
    const Field fields[] = {
        {"character", "SCALE"}, {"character", "POSX"}, {"character", "POSY"},  {"character", "CAMX"},
        {"character", "CAMY"},  {"character", "SING"}, {"character", "COLOR"}, {"character", "FPS"},
        {"character", "INDEX"}, {"character", "OFFX"}, {"character", "OFFY"},  {"stage", "ZOOM"},
        {"stage", "BFX"},       {"stage", "GFY"},      {"stage", "DADX"},      {"stage", "CAMBF"},
        {"stage", "CAMDAD"},    {"stage", "CAMGF"},    {"stage", "SPEED"},
    };
    const std::string character =
        R"({"image": "characters/BOYFRIEND", "scale": SCALE, "position": [POSX, POSY], "camera_position": [CAMX, CAMY],
            "healthicon": "bf", "sing_duration": SING, "flip_x": true, "healthbar_colors": [COLOR, 176, 209],
            "animations": [{"anim": "idle", "name": "BF idle dance", "fps": FPS, "loop": false, "indices": [INDEX],
                            "offsets": [OFFX, OFFY]},
                           {"anim": "singLEFT", "name": "BF NOTE LEFT", "fps": 24, "loop": false, "offsets": [1, 2]}]})";
    const std::string stage =
        R"({"directory": "", "defaultZoom": ZOOM, "isPixelStage": false, "boyfriend": [BFX, 100],
            "girlfriend": [400, GFY], "opponent": [DADX, 100], "camera_boyfriend": [CAMBF, 0],
            "camera_opponent": [0, CAMDAD], "camera_girlfriend": [CAMGF, 0], "camera_speed": SPEED})";
    auto fill = [](std::string text, const std::string& name, const std::string& token) {
        const char* const defaults[][2] = {{"SCALE", "1"},  {"POSX", "0"},  {"POSY", "0"},   {"CAMX", "0"},
                                           {"CAMY", "0"},   {"SING", "4"},  {"COLOR", "49"}, {"FPS", "24"},
                                           {"INDEX", "0"},  {"OFFX", "-5"}, {"OFFY", "0"},   {"ZOOM", "0.9"},
                                           {"BFX", "770"},  {"GFY", "130"}, {"DADX", "100"}, {"CAMBF", "0"},
                                           {"CAMDAD", "0"}, {"CAMGF", "0"}, {"SPEED", "1"}};
        for (const auto& d : defaults) {
            const std::string with = d[0] == name ? token : d[1];
            for (size_t at; (at = text.find(d[0])) != std::string::npos;) text.replace(at, std::strlen(d[0]), with);
        }
        return text;
    };
    for (const Field& f : fields) {
        for (const char* token : tokens) {
            SCOPED_TRACE(std::string(f.file) + " " + f.name + " = " + token);
            const bool isCharacter = std::string(f.file) == "character";
            writeFile("mods/characters/numguy.json", fill(character, isCharacter ? f.name : "", token));
            writeFile("mods/stages/numstage.json", fill(stage, isCharacter ? "" : f.name, token));
            song();
            chart->set("player1", rt::Value("numguy"));
            chart->set("player2", rt::Value("numguy"));
            chart->set("stage", rt::Value("numstage"));
            EXPECT_TRUE(playsToTheEnd()) << "the song did not end";
            const bool infinite = std::string(token).find("309") != std::string::npos;
            // The reader refuses a number past the range, and with it the whole file: the default
            // character or stage plays.
            if (infinite) {
                EXPECT_NE(redLines().find(std::string("Could not read the ") + f.file), std::string::npos)
                    << redLines();
            }
            harness.reset();
            state = nullptr;
        }
    }
}

}  // namespace file_numbers
