// One generated song: its description (tempo, key, chords, who sings, stage events), the note
// sequence composed from it, and the three things made from that one sequence: the instrumental,
// the voices and the charts. Nothing is read from disk; the same description gives the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/songs/Synth.h"

namespace songs {

enum class Style { Soft, Pop, Spooky, Funk, Chip, Heavy };

// An event of the chart at a position counted in sections (5.5 is half-way through section 5).
struct ChartEvent {
    double at;
    std::string name, value1, value2;
};

struct SongDef {
    std::string name;  // the chart's "song": the formatted name is the folder
    double bpm = 120;
    std::vector<std::pair<int, double>> tempoChanges;  // section index, new tempo
    int key = 60;                                      // MIDI note of the tonic, in the lead's octave
    bool minor = false;
    std::vector<int> progression = {0, 4, 5, 3};  // scale degree of each bar's chord, repeating
    int phrases = 4;                              // call-and-answer pairs of four bars
    double energy = 0.5;                          // 0..1: rhythm density of melody and drums
    uint64_t seed = 1;
    Style style = Style::Pop;
    std::string player1 = "bf", player2 = "dad", gfVersion = "gf", stage = "stage";
    std::string composer;  // the chart's composer credit; none when empty
    double speed = 1;
    std::vector<ChartEvent> events;
    bool eventsFile = false;       // the events go to events.json instead of the charts
    std::vector<int> gfSections;   // sections the girlfriend sings for the opponent
    std::vector<int> altSections;  // sections the opponent sings with alternative animations
};

struct SungNote {
    int section = 0;
    int step = 0;    // sixteenth within the section
    int length = 1;  // in sixteenths
    int midi = 60;
    int lane = 0;  // direction 0..3 on the singer's own side
    bool player = false;
    int level = 0;  // 0: every difficulty, 1: normal and hard, 2: hard only
    double timeMs = 0, lengthMs = 0;
};

struct Section {
    double startMs = 0, bpm = 120;
    int beats = 4;
    bool player = false;
    int chord = 0;  // scale degree of the chord
    double stepMs() const { return 15000.0 / bpm; }
    double lengthMs() const { return beats * 60000.0 / bpm; }
};

struct Composition {
    std::vector<Section> sections;
    std::vector<SungNote> notes;
    double lengthMs = 0;  // of both audio tracks
};

// Difficulties from easiest; each level's chart holds the notes of its level and below.
struct Difficulty {
    const char* name;
    const char* suffix;  // the chart file suffix
    int level;
};
extern const Difficulty kDifficulties[3];

std::string formatToSongPath(const std::string& name);

Composition compose(const SongDef& def);
Buffer renderInstrumental(const SongDef& def, const Composition& comp);
Buffer renderVoices(const SongDef& def, const Composition& comp);
// The chart text of one difficulty, and the events file text (empty unless the song uses one).
std::string chartJson(const SongDef& def, const Composition& comp, int level);
std::string eventsJson(const SongDef& def, const Composition& comp);
// The speaker's cue chart: the kicks of the instrumental as notes in lanes 0-3.
std::string speakerJson(const SongDef& def, const Composition& comp);

}  // namespace songs
