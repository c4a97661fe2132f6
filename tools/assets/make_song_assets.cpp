// Writes the game's music content under assets/, all composed and synthesised here:
//   songs/<song>/Inst.ogg, Voices.ogg   each base week's songs (the voices as long as the instrumental)
//   data/<song>/<song>[-easy|-hard].json the charts, written from the same note sequence as the voices
//   data/<song>/events.json, picospeaker.json   where a song uses them
//   weeks/<week>.json, weeks/weekList.txt       the base weeks, their songs and difficulties
//   music/*.ogg, shared/music/*.ogg    menu, pause, game-over, dialogue and cutscene music
//   sounds/*.ogg                       the sound effects the game and the engine play by name
// Every random choice is seeded, so two runs write the same bytes.
//
// Usage: make_song_assets <repository root> [--check]
// With --check nothing is written: the files on disk are compared with what would be written.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "tools/assets/songs/Song.h"

namespace {

using songs::Buffer;
using songs::ChartEvent;
using songs::Rng;
using songs::SongDef;
using songs::Style;
using songs::Tone;
using songs::Wave;

// Set once in main before anything is generated. writeFile adds "assets" below it, so the relative
// paths passed around start under that folder.
std::string gRoot;
bool gCheck = false;
// Rises only in check mode, once per file that does not match. main turns a nonzero count into
// exit status 1 after the whole run, so one run lists the differing files together.
int gDifferent = 0;
// Counts generated bytes in both modes, before the mode is looked at, so the total printed at the
// end is the same with and without --check.
size_t gBytes = 0;

// Both modes do the full composing and encoding and part ways only here. A check therefore takes
// the same path as a write, and output that goes around this function would be neither compared
// nor counted.
void writeFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = std::filesystem::path(gRoot) / "assets" / rel;
    gBytes += bytes.size();
    if (gCheck) {
        std::ifstream in(path, std::ios::binary);
        // A missing file leaves the stream failed, which reads as no bytes and so counts as
        // different from any non-empty output. The extra parentheses around the first iterator
        // stop the line from being parsed as a function declaration.
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old != bytes) {
            std::printf("differs: %s\n", rel.c_str());
            ++gDifferent;
        }
        return;
    }
    // An output stream does not create folders. Names such as "jeffGameover/jeffGameover-1" rely
    // on this to get their subfolder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (!out) rt::throwError("cannot write " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Passes the characters on as bytes to the binary writer, so a newline stays a single byte on
// every platform and text files compare equal wherever they were made.
void writeText(const std::string& rel, const std::string& text) {
    writeFile(rel, {text.begin(), text.end()});
}

// ---- the base weeks

struct Week {
    // Weeks are built by position, and these five neighbouring strings share a type, so swapping
    // two still compiles. file is both the JSON file's base name and the week's line in
    // weekList.txt.
    std::string file, storyName, weekName, opponent, background;
    // Red, green and blue. The same three numbers go into each song's entry and into the week's
    // freeplayColor.
    std::vector<int> colour;
    std::vector<SongDef> songs;
};

// Phrase pairs for about half a minute of music at the song's opening tempo.
int phrasesFor(double bpm) {
    // 240 / bpm is the length in seconds of a bar of four beats. At 100 bpm a bar lasts 2.4 s, so
    // 30 s hold 12.5 bars.
    double bars = 30.0 / (240.0 / bpm);
    // Two bars lie outside the phrase pairs and each pair takes four. 100 bpm gives (12.5 - 2) / 4
    // = 2.625, rounded to 3 pairs; 160 bpm gives exactly 4.5, which lround takes away from zero to
    // 5. The floor of 2 keeps a pair on either side of the middle for very slow tempos.
    return std::max(2, int(std::lround((bars - 2) / 4)));
}

// Fills in the musical side only. Characters and stage come from cast afterwards, and events are
// added last because their positions depend on the number of phrases.
SongDef song(std::string name, double bpm, int key, bool minor, std::vector<int> progression, double energy,
             Style style, double speed, uint64_t seed) {
    SongDef d;
    d.name = std::move(name);
    d.bpm = bpm;
    d.key = key;
    d.minor = minor;
    d.progression = std::move(progression);
    d.energy = energy;
    d.style = style;
    d.speed = speed;
    d.seed = seed;
    // Taken from the opening tempo alone. A tempo change added later alters how long the song
    // lasts but not its number of sections.
    d.phrases = phrasesFor(bpm);
    return d;
}

// Sections of the call-and-answer layout: the intro is section 0, then four bars per phrase pair.
int lastPhraseSection(const SongDef& d) {
    // Also the index of the last section inside the phrase pairs, since counting starts after the
    // intro: 3 pairs fill sections 1 to 12.
    return 4 * d.phrases;
}

// The first section of the middle phrase pair: where a song turns (lights, tempo, characters).
int midSection(const SongDef& d) {
    // The integer division picks the later half when the count is odd or even alike: 5 pairs give
    // 1 + 4 * 2 = 9, 3 pairs give 5. The result is the start of a pair, so a change placed here
    // does not cut through one.
    return 1 + 4 * (d.phrases / 2);
}

// Repeats an event from one section on, up to and including the last phrase section. The offset is
// a fraction of a section, so 0.75 is the fourth beat. With 3 pairs, from 4 and step 4 give 4.75,
// 8.75 and 12.75. A start beyond the last section adds nothing. Events are appended in call order,
// not sorted by time.
void every(SongDef& d, int from, int step, double offset, const std::string& name, const std::string& v1,
           const std::string& v2 = "") {
    for (int s = from; s <= lastPhraseSection(d); s += step) d.events.push_back({s + offset, name, v1, v2});
}

// Overwrites these four fields in the whole list, so a song with its own opponent or stage must be
// changed after this call.
void cast(std::vector<SongDef>& list, const std::string& p1, const std::string& p2, const std::string& gf,
          const std::string& stage) {
    for (auto& d : list) {
        d.player1 = p1;
        d.player2 = p2;
        d.gfVersion = gf;
        d.stage = stage;
    }
}

// The order of the weeks here matters: main writes weekList.txt in it and names each week's
// predecessor from it. Within a week the order is song, cast, single exceptions, then events.
std::vector<Week> baseWeeks() {
    std::vector<Week> weeks;

    Week tutorial{"tutorial", "Learn the Ropes", "Tutorial", "gf", "stage", {165, 0, 77}, {}};
    tutorial.songs.push_back(song("Tutorial", 100, 60, false, {0, 4, 5, 3}, 0.25, Style::Soft, 1, 11));
    cast(tutorial.songs, "bf", "gf", "gf", "stage");
    every(tutorial.songs[0], 4, 4, 0.75, "Hey!", "bf", "0.6");
    weeks.push_back(tutorial);

    Week w1{"week1", "Dad's Duel", "Week 1", "dad", "stage", {146, 113, 253}, {}};
    w1.songs.push_back(song("Zororev", 100, 62, false, {0, 3, 4, 4}, 0.35, Style::Pop, 1, 21));
    w1.songs.push_back(song("Dudod", 120, 65, false, {0, 5, 3, 4}, 0.5, Style::Funk, 1.2, 22));
    w1.songs.push_back(song("Ded Odadoz", 180, 57, true, {0, 5, 2, 6}, 0.7, Style::Pop, 1.5, 23));
    cast(w1.songs, "bf", "dad", "gf", "stage");
    every(w1.songs[0], 2, 2, 0.75, "Hey!", "bf", "0.6");
    // The two calls interleave, four sections apart. At 120 bpm the song has 3 pairs and ends its
    // phrases at section 12, so this one fires at 5 only and the next at 9 only.
    every(w1.songs[1], 5, 8, 0, "Set GF Speed", "2");
    every(w1.songs[1], 9, 8, 0, "Set GF Speed", "1");
    {
        SongDef& d = w1.songs[2];
        // At 180 bpm there are 5 pairs, so mid is 9: value "1" at section 9, then "2" on even and
        // "3" on odd sections from 10 to 16, and "0" at 17, still inside the phrases that run to
        // 20.
        int mid = midSection(d);
        d.events.push_back({double(mid), "Dedodadoz Spotlight", "1", ""});
        for (int s = mid + 1; s < mid + 8; ++s)
            d.events.push_back({double(s), "Dedodadoz Spotlight", s % 2 ? "3" : "2", ""});
        d.events.push_back({double(mid + 8), "Dedodadoz Spotlight", "0", ""});
    }
    weeks.push_back(w1);

    Week w2{"week2", "Spooky Season", "Week 2", "spooky", "week2", {213, 126, 0}, {}};
    w2.songs.push_back(song("Spookeez", 150, 64, true, {0, 5, 3, 4}, 0.6, Style::Spooky, 1.4, 31));
    w2.songs.push_back(song("South", 165, 62, true, {0, 3, 5, 4}, 0.6, Style::Spooky, 1.5, 32));
    w2.songs.push_back(song("Monster", 95, 61, true, {0, 5, 4, 0}, 0.5, Style::Spooky, 1.6, 33));
    cast(w2.songs, "bf", "spooky", "gf", "spooky");
    // Must follow cast, which has just given this song the week's common opponent. weekJson reads
    // player2 per song, so the song list shows the exception too.
    w2.songs[2].player2 = "monster";
    every(w2.songs[0], 5, 4, 0, "Add Camera Zoom", "0.03", "0.05");
    every(w2.songs[1], 3, 4, 0, "Add Camera Zoom", "", "");
    every(w2.songs[2], 3, 4, 0.5, "Screen Shake", "0.3, 0.01", "0.2, 0.005");
    weeks.push_back(w2);

    Week w3{"week3", "Zudavo Nights", "Week 3", "pico", "zudavo", {183, 216, 85}, {}};
    w3.songs.push_back(song("Pico", 150, 65, true, {0, 6, 5, 4}, 0.6, Style::Funk, 1.6, 41));
    w3.songs.push_back(song("Zudavo Nice", 175, 63, false, {0, 5, 1, 4}, 0.7, Style::Pop, 1.7, 42));
    w3.songs.push_back(song("Blammed", 165, 60, true, {0, 5, 6, 4}, 0.75, Style::Heavy, 1.8, 43));
    cast(w3.songs, "bf", "pico", "gf", "zudavo");
    // Paired with the next call two sections later. With 4 pairs these fall at 5 and 13, the
    // answering ones at 7 and 15; changing a start or step in one call alone breaks the pairing.
    every(w3.songs[0], 5, 8, 0, "Camera Follow Pos", "600", "400");
    every(w3.songs[0], 7, 8, 0, "Camera Follow Pos", "", "");
    {
        SongDef& d = w3.songs[1];
        // The new tempo starts at section 9 of this song. Its 5 pairs were worked out at the
        // opening 175 bpm and stay as they are.
        d.tempoChanges = {{midSection(d), 190}};
        every(d, 1, 2, 0, "Add Camera Zoom", "", "");
    }
    {
        SongDef& d = w3.songs[2];
        // Makes writeSong put out an events.json beside this song's charts.
        d.eventsFile = true;
        int mid = midSection(d);
        d.events.push_back({double(mid), "Zudavo Glow", "1", ""});
        // With mid at 9 and the last phrase section at 20 this gives 11, 13, 15, 17 and 19. The
        // strict comparison keeps the repeats short of the last section, and the closing "0" comes
        // one section after it, at 21.
        for (int s = mid + 2; s < lastPhraseSection(d); s += 2) d.events.push_back({double(s), "Zudavo Glow", "1", ""});
        d.events.push_back({mid + 3.5, "Zudavo Glow", "2", ""});
        d.events.push_back({double(lastPhraseSection(d) + 1), "Zudavo Glow", "0", ""});
    }
    weeks.push_back(w3);

    Week w4{"week4", "Limo Ride", "Week 4", "mom", "week4", {216, 85, 142}, {}};
    w4.songs.push_back(song("Satin Panties", 110, 64, false, {0, 4, 5, 3}, 0.55, Style::Funk, 1.5, 51));
    w4.songs.push_back(song("High", 125, 62, true, {0, 6, 5, 6}, 0.6, Style::Pop, 1.6, 52));
    w4.songs.push_back(song("Vado", 180, 65, true, {0, 3, 6, 4}, 0.8, Style::Heavy, 2, 53));
    cast(w4.songs, "bf-car", "mom-car", "gf-car", "limo");
    {
        SongDef& d = w4.songs[0];
        // With 3 pairs mid is 5, so the faster scroll covers exactly one pair, sections 5 to 8,
        // and is set back at 9.
        int mid = midSection(d);
        d.events.push_back({double(mid), "Change Scroll Speed", "1.3", "2"});
        d.events.push_back({double(mid + 4), "Change Scroll Speed", "1", "1"});
    }
    w4.songs[1].tempoChanges = {{midSection(w4.songs[1]), 140}};
    {
        SongDef& d = w4.songs[2];
        every(d, 3, 4, 0, "Kill Henchmen", "");
        int mid = midSection(d);
        for (int s = mid; s < mid + 4; ++s) {
            d.altSections.push_back(s);
            // An event on each beat of the four alternate sections: 9, 9.25, 9.5, 9.75 and so on
            // to 12.75, sixteen in all.
            for (int beat = 0; beat < 4; ++beat) d.events.push_back({s + beat / 4.0, "Add Camera Zoom", "", ""});
        }
    }
    weeks.push_back(w4);

    Week w5{"week5", "Snowy Mall", "Week 5", "parents-christmas", "week5", {160, 209, 255}, {}};
    w5.songs.push_back(song("Cocoa", 100, 67, false, {0, 5, 3, 4}, 0.45, Style::Pop, 1.4, 61));
    w5.songs.push_back(song("Eggnog", 150, 65, false, {0, 3, 4, 5}, 0.6, Style::Pop, 1.6, 62));
    w5.songs.push_back(song("Winter Horrorland", 159, 58, true, {0, 5, 1, 4}, 0.6, Style::Spooky, 1.7, 63));
    cast(w5.songs, "bf-christmas", "parents-christmas", "gf-christmas", "mall");
    w5.songs[2].player2 = "monster-christmas";
    w5.songs[2].stage = "mallEvil";
    every(w5.songs[0], 4, 4, 0.75, "Hey!", "", "0.6");
    every(w5.songs[1], 4, 4, 0.75, "Hey!", "", "0.6");
    // The first section of the last phrase pair: 3 pairs give 1 + 4 * 2 = 9.
    w5.songs[0].gfSections = {1 + 4 * (w5.songs[0].phrases - 1)};
    every(w5.songs[2], 5, 8, 0, "Screen Shake", "0.5, 0.008", "");
    weeks.push_back(w5);

    Week w6{"week6", "Pixel School", "Week 6", "senpai", "school", {255, 120, 191}, {}};
    w6.songs.push_back(song("Senpai", 144, 64, false, {0, 5, 3, 4}, 0.5, Style::Chip, 1.3, 71));
    w6.songs.push_back(song("Roses", 120, 62, true, {0, 3, 4, 0}, 0.55, Style::Chip, 1.4, 72));
    w6.songs.push_back(song("Thorns", 190, 60, true, {0, 6, 5, 4}, 0.75, Style::Chip, 1.8, 73));
    cast(w6.songs, "bf-pixel", "senpai", "gf-pixel", "school");
    {
        SongDef& d = w6.songs[1];
        int mid = midSection(d);
        d.events.push_back({double(mid), "BG Freaks Expression", "", ""});
        // Shares its position with the expression change above, so both land at the start of the
        // same section.
        d.events.push_back({double(mid), "Change Character", "dad", "senpai-angry"});
    }
    w6.songs[2].player2 = "spirit";
    w6.songs[2].stage = "zovoraVado";
    every(w6.songs[2], 3, 4, 0, "Trigger BG Ghouls", "");
    weeks.push_back(w6);

    Week w7{"week7", "Tank Parade", "Week 7", "tankman", "tank", {246, 182, 4}, {}};
    w7.songs.push_back(song("Ugh", 160, 62, true, {0, 5, 6, 0}, 0.55, Style::Heavy, 1.6, 81));
    w7.songs.push_back(song("Guns", 185, 64, true, {0, 3, 5, 6}, 0.7, Style::Heavy, 1.9, 82));
    w7.songs.push_back(song("Stress", 178, 59, true, {0, 5, 6, 4}, 0.85, Style::Heavy, 2, 83));
    cast(w7.songs, "bf", "tankman", "gf-tankmen", "tank");
    w7.songs[2].player1 = "bf-holding-gf";
    // writeSong compares against this exact string to decide whether to write picospeaker.json, so
    // renaming it in one place only would drop that file.
    w7.songs[2].gfVersion = "pico-speaker";
    every(w7.songs[0], 5, 4, 0, "Add Camera Zoom", "0.04", "0.04");
    {
        SongDef& d = w7.songs[1];
        int mid = midSection(d);
        d.events.push_back({double(mid), "Change Scroll Speed", "1.25", "1"});
        d.events.push_back({double(lastPhraseSection(d)), "Change Scroll Speed", "1", "2"});
    }
    every(w7.songs[2], 5, 8, 0, "Screen Shake", "0.4, 0.01", "0.2, 0.004");
    weeks.push_back(w7);

    // The game's own story, the run its story screen starts: two short songs on the rooftop under
    // the saucer, its pilot singing against the player.
    Week story{"pelwick", "Saucer Over Gloam", "Gloam Pelwick", "vorrel", "rooftop", {122, 79, 209}, {}};
    story.songs.push_back(song("Overload", 160, 62, true, {0, 5, 3, 6}, 0.7, Style::Heavy, 1.8, 91));
    story.songs.push_back(song("Eradication", 180, 60, true, {0, 6, 5, 4}, 0.8, Style::Heavy, 2.1, 92));
    cast(story.songs, "bf", "vorrel", "gf", "rooftop");
    story.songs[0].composer = "Tavrin Holde";
    story.songs[1].composer = "Tavrin Holde & Dunstan Weir";
    // Has to come before the events below. every and midSection read phrases, and the 5 pairs
    // first worked out for both tempos would put the turn at section 9 and events as far as 20,
    // while 3 pairs end at 12.
    for (auto& d : story.songs) d.phrases = 3;  // short: the story run plays both in well under a minute
    every(story.songs[0], 3, 4, 0, "Add Camera Zoom", "0.03", "0.04");
    every(story.songs[0], 4, 4, 0.75, "Hey!", "bf", "0.6");
    {
        SongDef& d = story.songs[1];
        d.tempoChanges = {{midSection(d), 190}};
        d.events.push_back({double(midSection(d)), "Change Scroll Speed", "1.2", "1"});
        every(d, 3, 4, 0.5, "Screen Shake", "0.3, 0.01", "0.2, 0.004");
        d.events.push_back({double(lastPhraseSection(d)), "Change Scroll Speed", "1", "1"});
    }
    weeks.push_back(story);
    return weeks;
}

// before is the file name of the week ahead of this one in the list, and is empty for the first
// week.
std::string weekJson(const Week& w, const std::string& before) {
    auto rec = rt::make<rt::Record>();
    auto songs = rt::make<rt::Array>();
    // Builds a new array on each call, so the song entries and freeplayColor do not share one
    // object.
    auto colour = [](const std::vector<int>& c) {
        auto a = rt::make<rt::Array>();
        for (int v : c) a->push(rt::Value(v));
        return rt::Value(a);
    };
    for (const auto& s : w.songs) {
        auto entry = rt::make<rt::Array>();
        entry->push(rt::Value(s.name));
        // The song's own opponent, not the week's, so the exceptions made after cast show up here.
        entry->push(rt::Value(s.player2));
        entry->push(colour(w.colour));
        songs->push(rt::Value(entry));
    }
    auto chars = rt::make<rt::Array>();
    // Three slots in a fixed order: opponent, player, girlfriend. The last two stay "bf" and "gf"
    // even in weeks whose songs cast other versions of them.
    for (const char* c : {w.opponent.c_str(), "bf", "gf"}) chars->push(rt::Value(c));
    rec->set("songs", rt::Value(songs));
    rec->set("weekCharacters", rt::Value(chars));
    rec->set("weekBackground", rt::Value(w.background));
    rec->set("weekBefore", rt::Value(before));
    rec->set("storyName", rt::Value(w.storyName));
    rec->set("weekName", rt::Value(w.weekName));
    rec->set("freeplayColor", colour(w.colour));
    rec->set("startUnlocked", rt::Value(true));
    rec->set("hiddenUntilUnlocked", rt::Value(false));
    rec->set("hideStoryMode", rt::Value(false));
    rec->set("hideFreeplay", rt::Value(false));
    rec->set("difficulties", rt::Value(""));
    return rt::Json::stringify(rt::Value(rec)) + "\n";
}

// Composes once and derives the sound, the charts and the extra files from that one result, which
// is what keeps the notes on screen in step with the voices.
void writeSong(const SongDef& def) {
    std::string folder = songs::formatToSongPath(def.name);
    songs::Composition comp = songs::compose(def);
    // Harder charts must hold strictly more notes: the menus order difficulties by it.
    int counts[3] = {};
    for (const auto& n : comp.notes) {
        // A note belongs to its own level and to the harder ones: level 0 adds to all three
        // counts, level 2 only to the last. The level is also the index into counts, so it must
        // stay within 0 to 2.
        for (const auto& diff : songs::kDifficulties) counts[diff.level] += n.level <= diff.level;
    }
    // Runs before this song's files are written, so a song that fails leaves none of them behind.
    // The easiest chart must also hold at least one note.
    if (!(counts[0] > 0 && counts[0] < counts[1] && counts[1] < counts[2])) {
        rt::throwError(def.name + ": difficulties are not strictly denser");
    }
    // Rounded once and used for both encodings below, so the two tracks cannot differ by a frame.
    size_t frames = size_t(std::lround(comp.lengthMs / 1000 * songs::kRate));
    Buffer inst = songs::renderInstrumental(def, comp), voices = songs::renderVoices(def, comp);
    writeFile("songs/" + folder + "/Inst.ogg", songs::encode(inst, frames));
    writeFile("songs/" + folder + "/Voices.ogg", songs::encode(voices, frames));
    for (const auto& diff : songs::kDifficulties) {
        writeText("data/" + folder + "/" + folder + diff.suffix + ".json", songs::chartJson(def, comp, diff.level));
    }
    if (def.eventsFile) writeText("data/" + folder + "/events.json", songs::eventsJson(def, comp));
    if (def.gfVersion == "pico-speaker")
        writeText("data/" + folder + "/picospeaker.json", songs::speakerJson(def, comp));
    // Printed in check mode too. The counts run from the easiest to the hardest chart, and the two
    // peaks are those of the instrumental and the voices.
    std::printf("%-20s %5.1f s  notes %d/%d/%d  peaks %.2f %.2f\n", def.name.c_str(), comp.lengthMs / 1000, counts[0],
                counts[1], counts[2], inst.peak(), voices.peak());
}

// ---- music outside the songs: a short loop from a chord progression and a tune

struct Loop {
    double bpm;
    int key;
    bool minor;
    // Scale degrees counted from 0, the key note. The number of entries alone sets the length of
    // the loop.
    std::vector<int> chords;  // a chord per bar
    // May be shorter than the chords: 16 eighths over four bars leave the last two bars to the
    // accompaniment. Besides the rest, -99 lengthens the note before it.
    std::vector<int> tune;    // scale degrees per eighth; -100 is a rest
    Style style;
    bool drums;
};

// Turns a scale degree of any size or sign into a MIDI note. In a major key, degree 8 is one
// octave up plus index 1, so key + 14, and degree -1 is one octave down plus index 6, so key - 1.
int degreeMidi(int key, bool minor, int d) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    // Division in C++ cuts toward zero, so negative degrees are rounded down by hand. With -1,
    // plain division would give octave 0 and an index of -1, outside the tables; here it gives
    // octave -1 and index 6. For -7 the result is octave -1, index 0.
    int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
    int idx = d - 7 * oct;
    return key + 12 * oct + (minor ? minorScale : major)[idx];
}

// Lays down pad, bass and drums bar by bar, then the lead over the whole tune. The random
// generator feeds only the snare and hats, so the seed makes no difference to a loop without
// drums.
Buffer renderLoop(const Loop& l, uint64_t seed) {
    double beat = 60.0 / l.bpm, eighth = beat / 2;
    Buffer out(l.chords.size() * 4 * beat);
    Rng rng(seed);
    Tone pad;
    pad.wave = l.style == Style::Chip ? Wave::Square : l.style == Style::Spooky ? Wave::Organ : Wave::Saw;
    pad.cutoff = l.style == Style::Chip ? 0 : 1300;
    pad.detuneCents = 6;
    pad.attack = 0.1;
    pad.sustain = 0.6;
    pad.release = 0.2;
    pad.gain = 0.05;
    // Copied once the pad is finished, so the bass keeps its detune, sustain and release. A later
    // change to those pad values changes the bass as well.
    Tone bass = pad;
    bass.wave = l.style == Style::Chip ? Wave::Triangle : Wave::Saw;
    bass.cutoff = 400;
    bass.attack = 0.005;
    bass.gain = 0.35;
    Tone lead;
    lead.wave = l.style == Style::Chip ? Wave::Pulse : Wave::Lead;
    lead.gain = 0.3;
    lead.vibratoDepth = 0.18;
    lead.release = 0.08;
    for (size_t bar = 0; bar < l.chords.size(); ++bar) {
        double t0 = bar * 4 * beat;
        int c = l.chords[bar];
        // A triad built in scale steps, which makes it major or minor as the key demands, one
        // octave down. In D major (62) chord 4 gives degrees 4, 6 and 8, or 69, 73 and 76, lowered
        // to 57, 61 and 64.
        for (int d : {c, c + 2, c + 4}) out.addTone(t0, 4 * beat - 0.15, degreeMidi(l.key, l.minor, d) - 12, pad);
        for (int k = 0; k < 4; ++k) out.addTone(t0 + k * beat, beat * 0.7, degreeMidi(l.key, l.minor, c) - 24, bass);
        if (l.drums) {
            out.addKick(t0, 0.9);
            out.addKick(t0 + 2 * beat, 0.9);
            // The snares and then the hats draw from one generator, bar after bar. Reordering
            // these calls changes the noise each one gets, and with it the bytes of every loop
            // that has drums.
            out.addSnare(t0 + beat, 0.7, rng);
            out.addSnare(t0 + 3 * beat, 0.7, rng);
            // Even eighths fall on the beat and are struck harder than the ones between.
            for (int k = 0; k < 8; ++k) out.addHat(t0 + k * eighth, k % 2 ? 0.5 : 0.8, false, rng);
        }
    }
    for (size_t i = 0; i < l.tune.size(); ++i) {
        // The index moves one eighth at a time, so the holds already counted into a note come past
        // again and are skipped here. A hold with no note before it is silent.
        if (l.tune[i] == -100 || l.tune[i] == -99) continue;
        size_t len = 1;
        while (i + len < l.tune.size() && l.tune[i + len] == -99) ++len;  // -99 holds the note before
        // A note with three holds lasts four eighths; at 100 bpm that is 4 * 0.3 * 0.9 = 1.08 s.
        // The missing tenth separates repeated notes.
        out.addTone(i * eighth, len * eighth * 0.9, degreeMidi(l.key, l.minor, l.tune[i]), lead);
    }
    return out;
}

// A loop must end where it starts: render twice its length and fold the ringing tail onto the head.
std::vector<uint8_t> loopOgg(const Loop& l, uint64_t seed) {
    Buffer b = renderLoop(l, seed);
    // The same length as in renderLoop, in frames: eight bars at 102 bpm are 32 * 60 / 102, about
    // 18.82 s.
    size_t length = size_t(std::lround(l.chords.size() * 4 * 60.0 / l.bpm * songs::kRate));
    auto& s = b.samples();
    // What rings on past the end is added to the start, where it would sound on the next pass, and
    // the encoding stops at length. One pass serves a tail no longer than the loop itself.
    for (size_t i = length; i < s.size(); ++i) s[i - length] += s[i];
    return songs::encode(b, length);
}

void writeMusic() {
    // These must match the numbers renderLoop tests for. They lie far below the degrees used in
    // the tunes, so none can be mistaken for a note.
    const int R = -100, H = -99;
    Loop menu{102,
              62,
              false,
              {0, 4, 5, 3, 0, 4, 3, 4},
              {4, H, 4, 5, 4, 2, 0, H, 1, H, 2, 4, 5, H, R, R, 5, H, 4, 2, 7, H, 5, 4, 3, H, 2, 1, 2, H, R, R,
               4, H, 4, 5, 4, 2, 0, H, 1, H, 2, 4, 5, H, 7, H, 8, H, 7, 5, 4, H, 2, H, 1, H, H, H, R, R, R, R},
              Style::Pop,
              true};
    // Each loop has its own fixed seed, so adding or moving one leaves the drums of the others as
    // they were.
    writeFile("music/freakyMenu.ogg", loopOgg(menu, 101));
    Loop offset{128, 60, false, {0, 0, 3, 4}, {0, R, R, R, 4, R, R, R, 0, R, R, R, 4, R, R, R}, Style::Pop, true};
    writeFile("music/offsetSong.ogg", loopOgg(offset, 102));
    Loop breakfast{90,
                   65,
                   false,
                   {0, 5, 3, 4},
                   {2, H, 4, H, 5, 4, 2, H, 0, H, H, H, R, R, R, R, 3, H, 2, H, 0, -1, 0, H, 1, H, H, H, R, R, R, R},
                   Style::Soft,
                   false};
    writeFile("shared/music/breakfast.ogg", loopOgg(breakfast, 103));
    Loop teaTime{80,
                 67,
                 false,
                 {0, 3, 4, 0},
                 {4, H, 2, H, 0, H, 2, 4, 3, H, H, H, 5, H, 4, 3, 2, H, 1, H, 2, H, 4, H, 0, H, H, H, R, R, R, R},
                 Style::Soft,
                 false};
    writeFile("shared/music/tea-time.ogg", loopOgg(teaTime, 104));
    Loop gameOver{100, 57, true, {0, 5, 3, 4}, {4, H, H, H, 2, H, H, H, 0, H, H, H, -1, H, H, H}, Style::Soft, false};
    writeFile("music/gameOver.ogg", loopOgg(gameOver, 105));
    Loop gameOverPixel{100,         57,   true, {0, 5, 3, 4}, {4, R, 4, R, 2, R, 2, R, 0, R, 0, R, -1, R, -3, R},
                       Style::Chip, false};
    writeFile("music/gameOver-pixel.ogg", loopOgg(gameOverPixel, 106));
    Loop lunchbox{110, 64, false, {0, 3, 4, 0}, {0, 2, 4, 2, 5, H, 4, R, 3, 2, 1, H, 2, H, R, R}, Style::Chip, false};
    writeFile("music/Lunchbox.ogg", loopOgg(lunchbox, 107));
    Loop scary{90, 60, true, {0, 1, 0, 4}, {0, H, H, H, 1, H, H, H, 0, H, H, H, -2, H, H, H}, Style::Spooky, false};
    writeFile("music/LunchboxScary.ogg", loopOgg(scary, 108));
    Loop distorto{100, 62, true, {0, 0, 5, 4}, {0, R, 0, 2, 3, R, 2, R, 0, R, 0, -2, -1, R, R, R}, Style::Heavy, true};
    writeFile("music/DISTORTO.ogg", loopOgg(distorto, 109));

    // The retry jingles: a rising cadence that ends on a held major chord.
    for (bool pixel : {false, true}) {
        Buffer b;
        Tone t;
        t.wave = pixel ? Wave::Square : Wave::Lead;
        t.gain = 0.22;
        t.release = pixel ? 0.1 : 0.8;
        t.vibratoDepth = pixel ? 0 : 0.12;
        // Start in seconds and MIDI note. The steps climb an A major chord 0.18 s apart, so the
        // fifth beat of that pace, 0.72 s, is where the held chord and the kick come in.
        const double steps[][2] = {{0, 57}, {0.18, 61}, {0.36, 64}, {0.54, 69}};
        for (const auto& s : steps) b.addTone(s[0], 0.16, s[1], t);
        for (int m : {57, 61, 64, 69, 73}) b.addTone(0.72, 2.2, m, t, 0.8);
        b.addKick(0.72, 0.8);
        // Played once rather than looped, so no length is given to cut it at and nothing is folded
        // back.
        writeFile(pixel ? "music/gameOverEnd-pixel.ogg" : "music/gameOverEnd.ogg", songs::encode(b));
    }
}

// ---- sound effects

Tone blip(Wave wave, double gain, double release) {
    // A short percussive shape shared by most effects. Longer sounds take it and then raise the
    // sustain or set a cutoff and vibrato themselves.
    Tone t;
    t.wave = wave;
    t.attack = 0.003;
    t.decay = 0.05;
    t.sustain = 0.4;
    t.release = release;
    t.gain = gain;
    return t;
}

// Gives each effect an empty buffer and a generator of its own, so the draws inside one effect
// cannot disturb another.
void sound(const std::string& name, const std::function<void(Buffer&, Rng&)>& draw, uint64_t seed) {
    Buffer b;
    Rng rng(seed);
    draw(b, rng);
    writeFile("sounds/" + name + ".ogg", songs::encode(b));
}

// A spoken-sounding line: one vowel per syllable on a falling or rising pitch.
void speak(Buffer& b, double start, const std::string& vowels, double midi, double syllable, double slope,
           double gain) {
    // Each character takes one time slot, spaces included, and the pitch moves by slope semitones
    // per slot. In "e e e  a o u" at 0.2 s and -0.3 from 50, the final u is slot 11: it starts at
    // 2.2 s on pitch 46.7.
    for (size_t i = 0; i < vowels.size(); ++i) {
        // The slot still passes, so a space is a pause and a double space a longer one.
        if (vowels[i] == ' ') continue;
        b.addVowel(start + i * syllable, syllable * 0.85, midi + slope * double(i), vowels[i], gain, -0.5);
    }
}

void writeSounds() {
    uint64_t seed = 500;
    // Seeds follow the order of the calls, starting at 501. Putting a new effect in the middle
    // shifts the seeds after it and changes the bytes of later effects that use noise, while one
    // added at the end leaves the rest alone.
    auto next = [&] { return ++seed; };
    sound(
        "scrollMenu", [](Buffer& b, Rng&) { b.addTone(0, 0.03, 84, blip(Wave::Triangle, 0.5, 0.04)); }, next());
    sound(
        "confirmMenu",
        [](Buffer& b, Rng&) {
            // Steps of four semitones, with the last pulled down by one: 72, 76, 80, 83. That
            // leading note then resolves to the 84 that enters at 0.24 s.
            for (int i = 0; i < 4; ++i)
                b.addTone(i * 0.06, 0.08, 72 + 4 * i - (i == 3 ? 1 : 0), blip(Wave::Lead, 0.35, 0.5));
            b.addTone(0.24, 0.5, 84, blip(Wave::Sine, 0.25, 0.6));
        },
        next());
    sound(
        "confirmMenuSel",
        [](Buffer& b, Rng&) {
            for (int i = 0; i < 3; ++i) b.addTone(i * 0.05, 0.06, 76 + 5 * i, blip(Wave::Lead, 0.35, 0.3));
        },
        next());
    sound(
        "cancelMenu",
        [](Buffer& b, Rng&) {
            b.addTone(0, 0.07, 76, blip(Wave::Triangle, 0.45, 0.05));
            b.addTone(0.08, 0.1, 69, blip(Wave::Triangle, 0.45, 0.1));
        },
        next());
    sound(
        "hitsound",
        [](Buffer& b, Rng& r) {
            b.addTone(0, 0.01, 96, blip(Wave::Sine, 0.6, 0.03));
            b.addNoise(0, 0.03, 6000, 3000, 0.001, 0.3, r);
        },
        next());
    for (int i = 1; i <= 3; ++i) {
        sound(
            "missnote" + std::to_string(i),
            [i](Buffer& b, Rng& r) {
                Tone t = blip(Wave::Saw, 0.35, 0.08);
                t.cutoff = 900;
                // Falls a full octave in each version, from 53 to 41 in the first and from 59 to
                // 47 in the third.
                b.addSweep(0, 0.22, 50 + 3 * i, 38 + 3 * i, t);
                b.addNoise(0, 0.12, 1500, 400, 0.002, 0.25, r);
            },
            next());
    }
    // The countdown voices: "three", "two", "one", "go", and chip versions for the pixel stages.
    const struct {
        const char* name;
        const char* vowels;
        double midi;
    } kCount[] = {{"intro3", "ii", 67}, {"intro2", "u", 69}, {"intro1", "a", 71}, {"introGo", "o", 74}};
    for (const auto& c : kCount) {
        // Copied into a string so that the comparison with "o" below compares text and not
        // pointers.
        std::string vowels = c.vowels;
        double midi = c.midi;
        // The voice sits an octave below the listed pitch, which the chip version uses as it
        // stands. "ii" gives two syllables, the second a semitone lower.
        sound(
            c.name, [=](Buffer& b, Rng&) { speak(b, 0, vowels, midi - 12, 0.18, -1, 0.9); }, next());
        sound(
            std::string(c.name) + "-pixel",
            [=](Buffer& b, Rng&) {
                b.addTone(0, 0.14, midi, blip(Wave::Square, 0.3, 0.05));
                // Only "go" leaps up a fifth, from 74 to 81; the other counts repeat their note.
                b.addTone(0.16, 0.12, midi + (vowels == "o" ? 7 : 0), blip(Wave::Square, 0.3, 0.05));
            },
            next());
    }
    for (int i = 1; i <= 2; ++i) {
        sound(
            "thunder_" + std::to_string(i),
            [i](Buffer& b, Rng& r) {
                b.addNoise(0, 0.25, 5000, 800, 0.002, 0.9, r);          // the crack
                // The second thunder rumbles for 3.0 s against 2.6 s, and its later swell starts
                // at 0.8 s instead of 0.4 s.
                b.addNoise(0.05, 2.2 + 0.4 * i, 300, 60, 0.2, 1.4, r);  // the rumble
                b.addNoise(0.4 * i, 1.2, 200, 50, 0.3, 0.8, r);
            },
            next());
    }
    sound(
        "train_passes",
        [](Buffer& b, Rng& r) {
            // Far off it grows; at 4.7 s the train is in view and the wheels clatter past.
            b.addNoise(0, 4.7, 120, 400, 4.0, 0.6, r);
            Tone horn = blip(Wave::Saw, 0.12, 0.4);
            horn.cutoff = 1200;
            horn.sustain = 0.9;
            for (int m : {63, 67}) b.addTone(3.6, 0.9, m, horn);
            for (int k = 0; k < 28; ++k) {
                // Odd hits come 0.02 s late, so the gaps alternate between 0.105 s and 0.065 s and
                // sound like pairs of wheels. The last of the 28 falls at about 7.0 s. The 4.7 s
                // here, in the approach noise and in the rush below must change together.
                double t = 4.7 + k * 0.085 + (k % 2) * 0.02;
                b.addKick(t, 0.5);
                b.addNoise(t, 0.05, 4000, 2000, 0.001, 0.3, r);
            }
            b.addNoise(4.7, 2.6, 600, 100, 0.05, 0.7, r);
        },
        next());
    for (int i = 0; i <= 1; ++i) {
        sound(
            "carPass" + std::to_string(i),
            [i](Buffer& b, Rng& r) {
                Tone engine = blip(Wave::Saw, 0.25, 0.3);
                engine.cutoff = 700;
                engine.sustain = 1;
                b.addSweep(0, 1.2, 45 + 2 * i, 37 + 2 * i, engine);
                b.addNoise(0, 1.4, 800, 3000, 0.6, 0.6, r);
            },
            next());
    }
    // The mall's lights: a switch, then the hum running down (off) or up (on).
    for (bool on : {false, true}) {
        sound(
            on ? "Lights_Turn_On" : "Lights_Shut_off",
            [on](Buffer& b, Rng& r) {
                b.addNoise(0, 0.05, 5000, 2000, 0.001, 0.8, r);
                b.addKick(0, 0.8);
                Tone hum = blip(Wave::Saw, 0.15, on ? 0.3 : 0.2);
                hum.cutoff = 300;
                // The same octave in opposite directions: up from 31 to 43 for on, down for off.
                b.addSweep(0.02, on ? 1.0 : 0.8, on ? 31 : 43, on ? 43 : 31, hum);
            },
            next());
    }
    sound(
        "dancerdeath",
        [](Buffer& b, Rng& r) {
            b.addNoise(0, 0.4, 2500, 200, 0.002, 1.0, r);
            b.addKick(0, 1);
        },
        next());
    sound(
        "ANGRY",
        [](Buffer& b, Rng& r) {
            Tone growl = blip(Wave::Saw, 0.3, 0.2);
            growl.cutoff = 900;
            growl.sustain = 1;
            growl.vibratoDepth = 0.6;
            growl.vibratoRate = 9;
            growl.vibratoDelay = 0;
            b.addSweep(0, 1.0, 45, 38, growl);
            b.addNoise(0, 1.0, 700, 300, 0.05, 0.3, r);
        },
        next());
    sound(
        "ANGRY_TEXT_BOX", [](Buffer& b, Rng&) { b.addSweep(0, 0.3, 52, 46, blip(Wave::Square, 0.3, 0.08)); }, next());
    sound(
        "Senpai_Dies",
        [](Buffer& b, Rng& r) {
            Tone wail = blip(Wave::Lead, 0.3, 1.0);
            wail.sustain = 1;
            wail.vibratoDepth = 0.5;
            b.addSweep(0, 3.0, 76, 52, wail);
            b.addNoise(0, 4.0, 400, 3000, 1.5, 0.5, r);
            // Starts just as the wail reaches its lowest pitch, while the rising noise still has a
            // second to run.
            b.addNoise(3.0, 1.5, 3000, 200, 0.01, 0.8, r);
        },
        next());
    sound(
        "clickText", [](Buffer& b, Rng&) { b.addTone(0, 0.02, 88, blip(Wave::Square, 0.25, 0.03)); }, next());
    sound(
        "pixelText", [](Buffer& b, Rng&) { b.addTone(0, 0.03, 81, blip(Wave::Pulse, 0.2, 0.02)); }, next());
    sound(
        "dialogue", [](Buffer& b, Rng&) { b.addTone(0, 0.03, 79, blip(Wave::Triangle, 0.3, 0.03)); }, next());
    sound(
        "dialogueClose",
        [](Buffer& b, Rng&) {
            b.addTone(0, 0.05, 79, blip(Wave::Triangle, 0.3, 0.04));
            b.addTone(0.06, 0.08, 72, blip(Wave::Triangle, 0.3, 0.1));
        },
        next());
    for (int lane = 1; lane <= 4; ++lane) {
        const double pitches[] = {64, 67, 71, 72};
        // Lanes count from 1 and the table from 0. The table has one pitch per lane, so the loop
        // bound and its length belong together.
        double midi = pitches[lane - 1];
        sound(
            "GF_" + std::to_string(lane), [=](Buffer& b, Rng&) { b.addVowel(0, 0.18, midi, 'a', 0.8); }, next());
    }
    sound(
        "Metronome_Tick", [](Buffer& b, Rng&) { b.addTone(0, 0.01, 100, blip(Wave::Sine, 0.5, 0.02)); }, next());
    sound(
        "mkt_loss_sfx",
        [](Buffer& b, Rng& r) {
            b.addKick(0, 1);
            b.addNoise(0, 0.3, 3000, 300, 0.001, 0.6, r);
            Tone fall = blip(Wave::Lead, 0.35, 0.5);
            fall.sustain = 0.9;
            b.addSweep(0.1, 1.0, 64, 52, fall);
        },
        next());
    sound(
        "mkt_loss_sfx-pixel",
        [](Buffer& b, Rng&) {
            for (int i = 0; i < 6; ++i) b.addTone(i * 0.1, 0.08, 72 - 3 * i, blip(Wave::Square, 0.3, 0.03));
        },
        next());
    // The tank captain's lines and the player's answering beep.
    sound(
        "wellWellWell", [](Buffer& b, Rng&) { speak(b, 0, "e e e  a o u", 50, 0.2, -0.3, 1); }, next());
    sound(
        "killYou", [](Buffer& b, Rng&) { speak(b, 0, "i a  i u", 48, 0.22, -0.5, 1); }, next());
    sound(
        "bfBeep",
        [](Buffer& b, Rng&) {
            b.addVowel(0, 0.12, 71, 'i', 0.8, 2);
            b.addVowel(0.15, 0.2, 74, 'o', 0.8, -2);
        },
        next());
    sound(
        "tankSong2",
        [](Buffer& b, Rng& r) {
            Loop line{
                100,          62,  true, {0, 5, 4, 0}, {0, -99, 2, 3, 4, -99, 3, 2, 3, -99, 1, -99, 0, -99, -99, -99},
                Style::Heavy, true};
            // Uses the plain rendering instead of loopOgg, since this plays once: the end is
            // faded, not folded onto the start. The inner drums are seeded from this effect's own
            // generator, so they stay repeatable.
            b.mix(renderLoop(line, r.next()), 1);
            b.fadeOut(1.0);
        },
        next());
    sound(
        "stressCutscene",
        [](Buffer& b, Rng& r) {
            // A low drone under the scene with a few struck accents.
            Tone drone = blip(Wave::Organ, 0.12, 3.0);
            drone.sustain = 1;
            drone.attack = 2;
            drone.vibratoDepth = 0.1;
            for (int m : {38, 45, 50}) b.addTone(0, 32, m, drone);
            // Start times in seconds within the 32 s drone. The last accent's noise runs on to
            // 32.7 s, past the drone's nominal end, under the closing fade.
            for (double t : {4.0, 11.0, 15.2, 21.0, 28.0, 31.2}) {
                b.addKick(t, 1);
                b.addNoise(t, 1.5, 800, 100, 0.01, 0.5, r);
            }
            b.fadeOut(2.5);
        },
        next());
    for (int i = 1; i <= 25; ++i) {
        static const char* kLines[] = {"a e o", "i u a", "o a i", "e e a", "u o e"};
        std::string line = kLines[(i - 1) % 5];
        double pitch = 46 + (i * 7) % 6;
        // Gives -1, 0 or 1, halved in the call: the line falls, stays level or rises by half a
        // semitone per slot.
        double slope = (i % 3) - 1.0;
        sound(
            "jeffGameover/jeffGameover-" + std::to_string(i),
            [=](Buffer& b, Rng&) { speak(b, 0, line, pitch, 0.2, slope * 0.5, 1); }, next());
    }
    // The type-writer text's own key click: a short tick over a puff of noise.
    sound(
        "type",
        [](Buffer& b, Rng& r) {
            b.addTone(0, 0.012, 91, blip(Wave::Square, 0.2, 0.02));
            b.addNoise(0, 0.025, 5000, 2500, 0.001, 0.35, r);
        },
        next());
}

}  // namespace

int main(int argc, char** argv) {
    // A second argument other than --check is refused instead of ignored, so a misspelt option
    // cannot start a run that overwrites files. Exit status 2 is kept for this case; failures and
    // differences give 1.
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--check")) {
        std::fprintf(stderr, "usage: make_song_assets <repository root> [--check]\n");
        return 2;
    }
    // Both globals must be set before the first writeFile call below.
    gRoot = argv[1];
    gCheck = argc == 3;
    try {
        std::vector<Week> weeks = baseWeeks();
        std::string list, before;
        for (const auto& w : weeks) {
            for (const auto& s : w.songs) writeSong(s);
            // Uses before as the previous pass left it, so it has to come ahead of the update at
            // the end of the loop body. Week 2 is written with "week1", and the first week with
            // nothing.
            writeText("weeks/" + w.file + ".json", weekJson(w, before));
            list += w.file + "\n";
            before = w.file;
        }
        writeText("weeks/weekList.txt", list);
        writeMusic();
        writeSounds();
    } catch (const std::exception& e) {
        // Files written before the error stay on disk, and the remaining ones are not produced.
        std::fprintf(stderr, "make_song_assets: %s\n", e.what());
        return 1;
    }
    std::printf("%zu bytes in all\n", gBytes);
    // Reached only when generation ran to the end, so the count covers the complete set of files.
    // Without --check it stays 0.
    if (gCheck && gDifferent) {
        std::printf("%d files differ from what the generator writes\n", gDifferent);
        return 1;
    }
    return 0;
}
