// The game's own songs, charts, weeks, music and sound effects under assets/, checked as the game
// reads them: the week files name the songs and difficulties, each chart is read as JSON with the
// chart keys, and its notes are checked against the tempo map and the decoded audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/media/VorbisDecoder.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "source/data/CoolUtil.h"
#include "source/data/Paths.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/play/Conductor.h"

namespace {

// Ends in a slash because the paths below are built by plain concatenation. Adding ".." to it
// gives the repository root, which GameFolder makes the working folder.
const std::string kAssets = std::string(PX_FIXTURES_DIR) + "/../../assets/";

// Song folders are named as the game names them.
std::string songPath(const std::string& name) {
    return game::Paths::formatToSongPath(name);
}

// Strips blanks, tabs and line ends from both sides, so " Easy\r" becomes "Easy" (first kept index
// 1, last 4). A string of blanks alone has no first kept character and must return early, since
// substr from npos would throw.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Cuts at each separator and trims the pieces. Empty pieces are kept: "a,,b" gives three, and an
// empty text gives one empty string, so callers deal with blank input before they split. The last
// piece has no separator after it; its oversized length is cut to what is left by substr.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(sep, start);
        out.push_back(trim(text.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// What was read of one Ogg file. The rate and frame count are filled in on each read, while pcm
// stays empty unless decoding was asked for, so rms gives a meaningful level only for a decoded
// Audio.
struct Audio {
    int rate = 0;
    int64_t frames = 0;
    media::PcmData pcm;
    // Length in milliseconds: 88200 frames at 44100 Hz give 2000. A rate of zero gives 0 instead
    // of a division by zero.
    double ms() const { return rate > 0 ? double(frames) * 1000 / rate : 0; }
};

// The stream's length from its granule positions; the samples only when asked for.
Audio readOgg(const std::string& path, bool decode) {
    // The file is read once; the decoder that reports the length and the optional full decode both
    // work from this shared buffer.
    auto bytes = std::make_shared<const media::Bytes>(rt::Files::readBytes(path));
    media::VorbisDecoder decoder(bytes);
    Audio a;
    a.rate = decoder.sampleRate();
    a.frames = decoder.totalFrames();
    rt::ModMemory::Hold charge;  // the game's own songs: counted only while read here
    if (decode) a.pcm = media::VorbisDecoder::decodeAll(bytes, charge);
    return a;
}

// One difficulty's chart. The root is the whole JSON document, so the chart's own keys are one
// level down, under "song".
struct Chart {
    std::string difficulty;
    rt::Value root;
};

// One song as its week lists it. Both tracks are read without samples here; a test that needs to
// measure sound reads the file again with decoding on.
struct SongFiles {
    std::string name, week;
    Audio inst, voices;
    std::vector<Chart> charts;  // in the week's difficulty order
};

// Everything the weeks list, read once: the checks below share it.
const std::vector<SongFiles>& content() {
    // Built on the first call and kept for the rest of the run. If a missing or broken file makes
    // the lambda throw, the static stays unset and the next test to call this tries again.
    static const std::vector<SongFiles> songs = [] {
        std::vector<SongFiles> out;
        // The outer trim drops the newline at the end of the list, which would otherwise become a
        // week with an empty name; split trims each line, which also removes a "\r".
        for (const std::string& week : split(trim(rt::Files::readText(kAssets + "weeks/weekList.txt")), '\n')) {
            rt::Value file = rt::Json::parseFile(kAssets + "weeks/" + week + ".json");
            std::string diffs = file.record()->get("difficulties").asString();
            // A blank difficulty list means the three default names. The order is kept, and later
            // checks rely on it: the last chart of a song is taken as its fullest.
            std::vector<std::string> names =
                trim(diffs).empty() ? std::vector<std::string>{"Easy", "Normal", "Hard"} : split(diffs, ',');
            rt::Array* list = file.record()->get("songs").array();
            // A week without a song array adds nothing here and shows up later, when the songs per
            // week are counted. The first element of a song's entry is its name.
            for (int i = 0; list && i < list->length(); ++i) {
                SongFiles s;
                s.name = list->get(i).array()->get(0).asString();
                s.week = week;
                std::string folder = songPath(s.name);
                s.inst = readOgg(kAssets + "songs/" + folder + "/Inst.ogg", false);
                s.voices = readOgg(kAssets + "songs/" + folder + "/Voices.ogg", false);
                for (const std::string& d : names) {
                    // The Normal chart carries no suffix: its file is the folder's name plus
                    // ".json". Other difficulties add a dash and their name, formatted the same
                    // way as a song folder.
                    std::string suffix = d == "Normal" ? "" : "-" + songPath(d);
                    s.charts.push_back(
                        {d, rt::Json::parseFile(kAssets + "data/" + folder + "/" + folder + suffix + ".json")});
                }
                out.push_back(std::move(s));
            }
        }
        return out;
    }();
    return songs;
}

// A charted note: time and sustain in milliseconds, lane as stored in the chart.
struct Note {
    double time, sustain;
    int lane;
};

// The problems of one chart against the length of its song, as the loader and the song clock read
// it; each note's time must sit on the sixteenth grid of its own section.
std::vector<std::string> chartProblems(const rt::Value& root, double songMs, std::vector<Note>* notesOut = nullptr) {
    // Problems are gathered, not thrown, so one run shows them all; an empty result means the
    // chart passed. Only a missing song record or a bad top-level key ends the check early, and
    // then notesOut receives nothing. Notes are appended to notesOut without clearing it, so
    // callers pass a fresh vector for each chart.
    std::vector<std::string> problems;
    auto bad = [&](const std::string& what) { problems.push_back(what); };
    rt::Record* song = root.isRecord() ? root.record()->get("song").record() : nullptr;
    if (!song) return {"no \"song\" record"};
    // Each key is paired with the member function that tests its type, and with whether a chart
    // may leave it out.
    const struct {
        const char* key;
        bool (rt::Value::*is)() const noexcept;
        bool required;
    } keys[] = {{"song", &rt::Value::isString, true},       {"notes", &rt::Value::isArray, true},
                {"events", &rt::Value::isArray, false},     {"bpm", &rt::Value::isNumber, true},
                {"needsVoices", &rt::Value::isBool, false}, {"speed", &rt::Value::isNumber, true},
                {"player1", &rt::Value::isString, true},    {"player2", &rt::Value::isString, true},
                {"gfVersion", &rt::Value::isString, false}, {"stage", &rt::Value::isString, false},
                {"arrowSkin", &rt::Value::isString, false}, {"splashSkin", &rt::Value::isString, false},
                {"validScore", &rt::Value::isBool, false}};
    for (const auto& k : keys) {
        const rt::Value* v = song->find(k.key);
        // An absent key is a problem only when it is required; a key that is present must have the
        // right type even when it is optional.
        if (!v ? k.required : !(v->*k.is)()) bad(std::string("key \"") + k.key + "\" missing or of the wrong type");
    }
    // The code below reads the tempo and walks the sections without testing them again, so it must
    // not run when one of these keys is absent or of another type.
    if (!problems.empty()) return problems;
    double bpm = song->get("bpm").asFloat();
    if (!(bpm > 0) || !(song->get("speed").asFloat() > 0)) bad("tempo or speed not positive");
    // Leaving the key out is accepted; only an explicit false is reported.
    if (song->has("needsVoices") && !song->get("needsVoices").asBool()) bad("no voices track");

    rt::Array* sections = song->get("notes").array();
    // Sections do not store when they begin, so the start is summed from the lengths of those
    // before. An entry that is not a section adds no time.
    double start = 0;
    for (int s = 0; s < sections->length(); ++s) {
        rt::Record* sec = sections->get(s).record();
        std::string where = "section " + std::to_string(s);
        if (!sec || !sec->get("sectionNotes").isArray()) {
            bad(where + " is not a section");
            continue;
        }
        for (const char* flag : {"mustHitSection", "gfSection", "altAnim", "changeBPM"}) {
            if (sec->has(flag) && !sec->get(flag).isBool()) bad(where + ": " + flag + " is not a bool");
        }
        // The new tempo applies from this section's first step, so it is taken before the step
        // length is worked out. It stays in force for later sections because bpm lives outside the
        // loop.
        if (sec->get("changeBPM").asBool()) {
            if (!sec->get("bpm").isNumber() || !(sec->get("bpm").asFloat() > 0)) bad(where + ": bad tempo change");
            bpm = sec->get("bpm").asFloat();
        }
        double beats = sec->has("sectionBeats") ? sec->get("sectionBeats").asFloat() : 4;
        // A step is a quarter of a beat: 60000 / bpm / 4 = 15000 / bpm. At 150 bpm that is 100 ms,
        // so a section of 4 beats has 16 steps and lasts 1600 ms.
        double stepMs = 15000 / bpm, end = start + beats * 4 * stepMs;
        rt::Array* notes = sec->get("sectionNotes").array();
        for (int i = 0; i < notes->length(); ++i) {
            rt::Array* n = notes->get(i).array();
            std::string at = where + " note " + std::to_string(i);
            // The lane must be a whole number, while time and sustain may be fractions. The fourth
            // element, the note's type, may be left out; if present it is a string or an integer.
            if (!n || n->length() < 3 || n->length() > 4 || !n->get(0).isNumber() || !n->get(1).isInt() ||
                !n->get(2).isNumber() || (n->length() == 4 && !n->get(3).isString() && !n->get(3).isInt())) {
                bad(at + " is not [time, lane, sustain, type]");
                continue;
            }
            // The chart stores time, lane, sustain, but the struct puts sustain second, hence the
            // indexes 0, 2, 1.
            Note note{n->get(0).asFloat(), n->get(2).asFloat(), n->get(1).asInt()};
            if (note.lane < 0 || note.lane > 7) bad(at + ": lane out of range");
            // The start belongs to the section and the end to the next one. Both limits are moved
            // 0.01 ms earlier to absorb rounding: at 150 bpm the first section takes times from
            // -0.01 up to 1599.99, and a note at 1600 must be in the second.
            if (note.time < start - 0.01 || note.time >= end - 0.01) bad(at + ": outside its section");
            // Steps are counted from the section's own start, so earlier tempo changes do not
            // disturb the result. At 150 bpm a note at 50 ms lies at 0.5 and is reported; the
            // tolerance of 0.001 step is 0.1 ms there.
            double grid = (note.time - start) / stepMs;
            if (std::abs(grid - std::round(grid)) > 0.001) bad(at + ": off the tempo's sixteenth grid");
            // A sustain may end exactly with the song, but not after it.
            if (note.sustain < 0 || note.time + note.sustain > songMs) bad(at + ": ends after the song");
            // A note reported for its lane, time or sustain is still handed on; only entries of
            // the wrong shape are left out.
            if (notesOut) notesOut->push_back(note);
        }
        start = end;
    }
    // After the loop, start holds the end of the last section.
    if (start > songMs) bad("the sections run past the end of the song");
    if (rt::Array* events = song->get("events").array()) {
        for (int i = 0; i < events->length(); ++i) {
            rt::Array* e = events->get(i).array();
            // An event has exactly two elements, a time and a list of entries, as in
            // [100,[["Hey!","",""]]]. Several entries can share one time. Any other shape leaves
            // inner null and is reported below.
            rt::Array* inner = e && e->length() == 2 ? e->get(1).array() : nullptr;
            if (!inner || !e->get(0).isNumber() || inner->length() < 1) {
                bad("event " + std::to_string(i) + " is not [time, [[name, value1, value2]]]");
                continue;
            }
            double t = e->get(0).asFloat();
            // Events are held to the song's length only; unlike notes they need not fall on the
            // step grid.
            if (t < 0 || t > songMs) bad("event " + std::to_string(i) + " outside the song");
            for (int j = 0; j < inner->length(); ++j) {
                rt::Array* one = inner->get(j).array();
                // Each entry is a name and two values, all strings. The values may be empty, the
                // name may not, and a value written as a number is refused.
                if (!one || one->length() != 3 || !one->get(0).isString() || one->get(0).asString().empty() ||
                    !one->get(1).isString() || !one->get(2).isString()) {
                    bad("event " + std::to_string(i) + " has a malformed entry");
                }
            }
        }
    }
    return problems;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Root mean square of the decoded audio over [fromMs, toMs), full scale 1.
double rms(const Audio& a, double fromMs, double toMs) {
    // Milliseconds become frame indexes: 10 ms at 44100 Hz is frame 441. The start is held at zero
    // because a negative double cannot be converted to size_t.
    auto from = size_t(std::max(0.0, fromMs * a.rate / 1000)), to = size_t(toMs * a.rate / 1000);
    double sum = 0;
    size_t n = 0;
    // Samples of the channels are interleaved, so frame i begins at i * channels, and only the
    // first channel is measured. The loop also stops where the samples run out, so a range may
    // reach past the end of the track.
    for (size_t i = from; i < to && i * a.pcm.channels < a.pcm.samples.size(); ++i, ++n) {
        double v = a.pcm.samples[i * size_t(a.pcm.channels)] / 32768.0;
        sum += v * v;
    }
    // A range with no samples counts as silence.
    return n ? std::sqrt(sum / double(n)) : 0;
}

}  // namespace

// Tests the checker itself, so that an empty problem list in the other tests means something: a
// sound chart must pass, and each damaged one must yield at least one problem.
TEST(SongContent, TheChartCheckCatchesBrokenCharts) {
    // At 150 bpm the sections cover 0 to 1600 and 1600 to 3200 ms, so the note at 1700 is one step
    // into the second, and everything ends before the 5000 ms given as the song's length.
    const std::string ok =
        R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","events":[[100,[["Hey!","",""]]]],)"
        R"("notes":[{"sectionNotes":[[0,0,0],[100,1,0]],"mustHitSection":true},{"sectionNotes":[[1700,2,0]]}]}})";
    ASSERT_TRUE(chartProblems(rt::Json::parse(ok), 5000).empty()) << join(chartProblems(rt::Json::parse(ok), 5000));
    // In the tempo case the second section starts at 1600 ms and its steps last 125 ms at 120 bpm,
    // which puts the note at 1700 on step 0.8. At the old tempo it would sit on step 1 and pass,
    // so the case fails if the change is not applied.
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"no song record", R"({"notes":[]})"},
        {"bpm as text", R"({"song":{"song":"T","bpm":"150","speed":1,"player1":"bf","player2":"dad","notes":[]}})"},
        {"no player2", R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","notes":[]}})"},
        {"note past its section (1600 ms at 150 bpm)",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[{"sectionNotes":[[1600,0,0]]}]}})"},
        {"note off the grid",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[{"sectionNotes":[[50,0,0]]}]}})"},
        {"tempo change ignored",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[{"sectionNotes":[]},)"
         R"({"sectionNotes":[[1700,0,0]],"changeBPM":true,"bpm":120}]}})"},
        {"sustain past the song",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[{"sectionNotes":[[0,0,9000]]}]}})"},
        {"lane 8",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[{"sectionNotes":[[0,8,0]]}]}})"},
        {"event without a name",
         R"({"song":{"song":"T","bpm":150,"speed":1,"player1":"bf","player2":"dad","notes":[],"events":[[0,[["","",""]]]]}})"},
    };
    // Checks only that something was reported, not which problem; the text names the broken chart.
    for (const auto& c : cases) EXPECT_FALSE(chartProblems(rt::Json::parse(c.text), 5000).empty()) << c.what;
}

TEST(SongContent, EveryWeekSongHasItsAudioAndAValidChartPerDifficulty) {
    const auto& songs = content();
    ASSERT_GE(songs.size(), 22u);  // the tutorial and seven weeks of three songs
    std::map<std::string, int> perWeek;
    for (const auto& s : songs) {
        ++perWeek[s.week];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.charts.size(), 3u);
        for (const auto& c : s.charts) {
            SCOPED_TRACE(c.difficulty);
            std::vector<std::string> problems = chartProblems(c.root, s.inst.ms());
            EXPECT_TRUE(problems.empty()) << join(problems);
            // The name inside each chart must equal the one in the week file, letter for letter.
            EXPECT_EQ(c.root.record()->get("song").record()->get("song").asString(), s.name);
        }
    }
    // Indexing the map gives 0 for a week that was never counted, so a missing week fails the
    // comparison.
    EXPECT_EQ(perWeek["tutorial"], 1);
    for (const char* w : {"week1", "week2", "week3", "week4", "week5", "week6", "week7"}) EXPECT_EQ(perWeek[w], 3) << w;
}

TEST(SongContent, VoicesAreAsLongAsTheInstrumentalAndSingEveryChartedNote) {
    for (const auto& s : content()) {
        SCOPED_TRACE(s.name);
        EXPECT_GT(s.inst.frames, 0);
        // Lengths are compared in frames, exactly; together with the equal rates this makes the
        // two tracks last equally long.
        EXPECT_EQ(s.voices.frames, s.inst.frames);
        EXPECT_EQ(s.voices.rate, s.inst.rate);
        EXPECT_LT(s.inst.ms(), 60000);  // short songs keep the repository small
        std::vector<Note> notes;
        // The last difficulty holds the most notes, which another test checks. The returned
        // problems are ignored here because the chart test already reports them.
        chartProblems(s.charts.back().root, s.inst.ms(), &notes);
        ASSERT_FALSE(notes.empty());
        // Nothing in the chart check requires notes to be in time order within a section, and
        // front() and back() below need the earliest and the latest start.
        std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.time < b.time; });
        // Decoded here for one song at a time and released at the end of the loop body, so the
        // samples of all songs are never held together.
        Audio voices = readOgg(kAssets + "songs/" + songPath(s.name) + "/Voices.ogg", true);
        // Quiet before the first note, so a sung note below is not just a track that never rests.
        EXPECT_LT(rms(voices, 0, notes.front().time - 20), 0.005);
        // Counts the notes whose voice is too weak. Each is measured from 10 to 60 ms after its
        // start, and the limit of 0.08 lies between the level of the echo and that of a sung note.
        int silent = 0;
        // A sung note measures 0.14 or more; the echo that fills the rests stays below 0.05.
        for (const auto& n : notes) silent += rms(voices, n.time + 10, n.time + 60) < 0.08;
        EXPECT_EQ(silent, 0) << "charted notes with no voice under them";
        // The last note ends before the instrumental does.
        EXPECT_LT(notes.back().time + notes.back().sustain, s.inst.ms());
    }
}

TEST(SongContent, HarderDifficultiesHoldMoreNotesAndSomeSongsChangeTempo) {
    int tempoChanges = 0;
    for (const auto& s : content()) {
        SCOPED_TRACE(s.name);
        // Starting from zero also demands at least one note in the first difficulty; each later
        // one must have strictly more than the one before.
        size_t previous = 0;
        for (const auto& c : s.charts) {
            std::vector<Note> notes;
            chartProblems(c.root, s.inst.ms(), &notes);
            EXPECT_GT(notes.size(), previous) << c.difficulty;
            previous = notes.size();
            rt::Array* sections = c.root.record()->get("song").record()->get("notes").array();
            for (int i = 0; i < sections->length(); ++i)
                tempoChanges += sections->get(i).record()->get("changeBPM").asBool();
        }
    }
    EXPECT_GE(tempoChanges, 3);  // at least one song, in all of its charts
}

// The repository root as the game's working folder, with the asset statics at their start values.
class GameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The working folder belongs to the whole process, so it is saved here and put back in
        // TearDown for the tests that follow.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(kAssets + "..");
        reset();
    }
    void TearDown() override {
        reset();
        std::filesystem::current_path(previous_);
    }

private:
    // Run before and after each test, because these statics outlive it: nothing left by an earlier
    // test gets in, and nothing set here gets out.
    static void reset() {
        game::Paths::reset();
        game::CoolUtil::reset();
        game::Conductor::reset();
        game::StageData::forceNextDirectory.reset();
    }
    std::filesystem::path previous_;
};

TEST_F(GameFolder, TheGameLoadsEveryChartAndItsNotesSitOnTheSongClock) {
    for (const auto& s : content()) {
        for (size_t d = 0; d < s.charts.size(); ++d) {
            const std::string& diff = s.charts[d].difficulty;
            SCOPED_TRACE(s.name + " " + diff);
            // The chart name the menus pass: the song name and the difficulty's file suffix.
            rt::Value chart = game::Song::loadFromJson(s.name + (diff == "Normal" ? "" : "-" + diff), s.name);
            ASSERT_TRUE(chart.isRecord());
            // The loader must return the record under "song" with its content unchanged; comparing
            // the JSON text covers every nested section, note and event at once.
            EXPECT_EQ(rt::Json::stringify(chart), rt::Json::stringify(s.charts[d].root.record()->get("song")));
            // As the play state does: the tempo map, then the chart's starting tempo.
            game::Conductor::mapBPMChanges(chart);
            game::Conductor::changeBPM(chart.record()->get("bpm").asFloat());
            std::vector<Note> notes;
            // The notes come from the test's own reading of the file, so the section sums in
            // chartProblems and the game's clock are checked against each other, tempo changes
            // included.
            chartProblems(s.charts[d].root, s.inst.ms(), &notes);
            int offGrid = 0;
            for (const auto& n : notes) {
                // The step comes back with its fraction, and the distance to the nearest whole
                // step shows whether the note falls between two.
                double step = game::Conductor::getStep(n.time);
                offGrid += std::abs(step - std::round(step)) > 1e-4;  // times are written to the microsecond
            }
            EXPECT_EQ(offGrid, 0) << "notes between the song clock's steps";
        }
    }
}

TEST(SongContent, ChartsNameBuiltInStagesAndEvents) {
    const std::set<std::string> stages = {"stage",    "spooky", "zudavo",     "limo", "mall",
                                          "mallEvil", "school", "zovoraVado", "tank"};
    const std::set<std::string> events = {"Dedodadoz Spotlight",  "Hey!",
                                          "Set GF Speed",         "Zudavo Glow",
                                          "Kill Henchmen",        "Add Camera Zoom",
                                          "Trigger BG Ghouls",    "Play Animation",
                                          "Camera Follow Pos",    "Alt Idle Animation",
                                          "Screen Shake",         "Change Character",
                                          "BG Freaks Expression", "Change Scroll Speed",
                                          "Set Property"};
    std::set<std::string> used;
    for (const auto& s : content()) {
        SCOPED_TRACE(s.name);
        // Event lists from each difficulty and, where there is one, from the song's separate
        // events file; all go through the same name check.
        std::vector<rt::Value> lists;
        for (const auto& c : s.charts) {
            rt::Record* song = c.root.record()->get("song").record();
            // A stage the game does not build itself ships its stage file and the script that builds it.
            const std::string stage = song->get("stage").asString();
            // Both files are needed: a stage file without its script, or the reverse, does not
            // count.
            const bool scripted = rt::Files::exists(kAssets + "stages/" + stage + ".json") &&
                                  rt::Files::exists(kAssets + "stages/" + stage + ".lua");
            EXPECT_TRUE(stages.count(stage) || scripted) << stage;
            lists.push_back(song->get("events"));
        }
        std::string file = kAssets + "data/" + songPath(s.name) + "/events.json";
        if (rt::Files::exists(file))
            lists.push_back(rt::Json::parseFile(file).record()->get("song").record()->get("events"));
        for (const auto& list : lists) {
            // A chart may have no event list, in which case there is nothing to walk.
            for (int i = 0; list.array() && i < list.array()->length(); ++i) {
                rt::Array* inner = list.array()->get(i).array()->get(1).array();
                for (int j = 0; j < inner->length(); ++j) {
                    std::string name = inner->get(j).array()->get(0).asString();
                    EXPECT_TRUE(events.count(name)) << name;
                    // Collected over all songs, because the check after the loop asks only that
                    // each name turns up somewhere.
                    used.insert(name);
                }
            }
        }
    }
    // Camera, character, speed and stage events all appear somewhere.
    for (const char* name : {"Add Camera Zoom", "Camera Follow Pos", "Change Character", "Change Scroll Speed",
                             "Dedodadoz Spotlight", "Zudavo Glow", "Kill Henchmen", "Trigger BG Ghouls", "Hey!"}) {
        EXPECT_TRUE(used.count(name)) << name;
    }
}

TEST(SongContent, EventsFilesAndSpeakerChartsReadLikeCharts) {
    // Both kinds of file are optional for a song, so they are counted; without the count the test
    // would pass even if none existed.
    int found = 0;
    for (const auto& s : content()) {
        std::string folder = songPath(s.name);
        std::string events = kAssets + "data/" + folder + "/events.json";
        if (rt::Files::exists(events)) {
            ++found;
            rt::Value root = rt::Json::parseFile(events);
            rt::Array* list = root.record()->get("song").record()->get("events").array();
            // Must stop the test on null, since the next line reads the list's length.
            ASSERT_NE(list, nullptr) << events;
            EXPECT_GT(list->length(), 0) << events;
        }
        std::string speaker = kAssets + "data/" + folder + "/picospeaker.json";
        if (rt::Files::exists(speaker)) {
            ++found;
            // A speaker chart has to pass the full chart check, measured against the same
            // instrumental.
            std::vector<std::string> problems = chartProblems(rt::Json::parseFile(speaker), s.inst.ms());
            EXPECT_TRUE(problems.empty()) << speaker << "\n" << join(problems);
        }
    }
    EXPECT_GE(found, 2);
}

TEST(SoundContent, EverySoundTheGamePlaysByNameExistsAndDecodes) {
    std::vector<std::string> sounds = {
        "scrollMenu",         "confirmMenu",  "confirmMenuSel", "cancelMenu",      "hitsound",
        "missnote1",          "missnote2",    "missnote3",      "thunder_1",       "thunder_2",
        "train_passes",       "carPass0",     "carPass1",       "Lights_Shut_off", "Lights_Turn_On",
        "dancerdeath",        "ANGRY",        "ANGRY_TEXT_BOX", "Senpai_Dies",     "clickText",
        "pixelText",          "dialogue",     "dialogueClose",  "Metronome_Tick",  "mkt_loss_sfx",
        "mkt_loss_sfx-pixel", "wellWellWell", "killYou",        "bfBeep",          "tankSong2",
        "stressCutscene",     "type"};  // "type": the type-writer text's own click
    // Each countdown sound is expected in two versions, the plain one and one ending in "-pixel".
    for (const char* c : {"intro3", "intro2", "intro1", "introGo"}) {
        sounds.push_back(c);
        sounds.push_back(std::string(c) + "-pixel");
    }
    for (int i = 1; i <= 4; ++i) sounds.push_back("GF_" + std::to_string(i));
    for (int i = 1; i <= 25; ++i) sounds.push_back("jeffGameover/jeffGameover-" + std::to_string(i));
    std::vector<std::string> music = {"freakyMenu",     "offsetSong",          "gameOver",          "gameOverEnd",
                                      "gameOver-pixel", "gameOverEnd-pixel",   "Lunchbox",          "LunchboxScary",
                                      "DISTORTO",       songPath("Breakfast"), songPath("Tea Time")};
    // A key resolves in the shared library first, then in the preload folder.
    auto find = [](const std::string& folder, const std::string& key) {
        for (const char* lib : {"shared/", ""}) {
            std::string path = kAssets + lib + folder + "/" + key + ".ogg";
            if (rt::Files::isFile(path)) return path;
        }
        return std::string();
    };
    std::map<std::string, double> lengths;
    for (const auto& [folder, names] : {std::pair{"sounds", sounds}, std::pair{"music", music}}) {
        for (const auto& key : names) {
            std::string path = find(folder, key);
            ASSERT_FALSE(path.empty()) << folder << "/" << key;
            Audio a = readOgg(path, true);
            EXPECT_GT(a.frames, 0) << path;
            // Measured over the whole file, so a long sound with quiet stretches still has to
            // reach this level on average.
            EXPECT_GT(rms(a, 0, a.ms()), 0.005) << path << " is silent";
            lengths[key] = a.ms();
        }
    }
    // The train comes into view 4.7 s into its sound.
    EXPECT_GT(lengths["train_passes"], 4700);
}
