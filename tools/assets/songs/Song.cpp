/*
 * Turns a SongDef into a playable song: a seeded random composition, its audio and its chart text.
 * compose runs first and lays out the sections and sung notes in a Composition; the renderers and
 * the chart writers then read that result together with the same SongDef. Pitches travel as scale
 * degrees while a melody is built and become MIDI numbers and lanes at the end of compose. Since
 * audio and charts take their times from the same sections and notes, a change to the timing in
 * compose reaches both. Random choices come from generators seeded from def.seed.
 */
#include "tools/assets/songs/Song.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/Containers.h"
#include "runtime/Json.h"

namespace songs {

// The numbers 0 to 2 follow the same scale as levelOf, whose result chartJson compares with the
// level it is asked for.
const Difficulty kDifficulties[3] = {{"Easy", "-easy", 0}, {"Normal", "", 1}, {"Hard", "-hard", 2}};

namespace {

// Semitones above the tonic for the seven degrees of the major and the natural minor scale.
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kLowest = -1, kHighest = 10;  // melody range in scale degrees above the tonic

// Rounds down instead of toward zero, so degrees below the tonic land in the octave beneath it:
// floorDiv(-1, 7) is -1, where plain division gives 0. The divisor must be positive.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
// Gives a remainder from 0 to b - 1 for negative a too, which makes it fit to index a scale:
// mod(-1, 7) is 6, where a plain % gives -1.
int mod(int a, int b) {
    return ((a % b) + b) % b;
}

// Degree 0 is def.key itself and every seven degrees add an octave. In major, degree 8 gives key +
// 12 + 2 and degree -1 gives key - 12 + 11, one semitone under the tonic.
int degreeToMidi(const SongDef& def, int degree) {
    const int* scale = def.minor ? kMinor : kMajor;
    return def.key + 12 * floorDiv(degree, 7) + scale[mod(degree, 7)];
}

// A triad is the chord's root plus the degrees two and four above it, in whatever octave. For
// chord 5, degree 9 counts because 9 - 5 is 4.
bool isChordTone(int degree, int chord) {
    int d = mod(degree - chord, 7);
    return d == 0 || d == 2 || d == 4;
}

// Scans upward with a strict comparison, so of two equally near tones the lower wins: target 3 on
// chord 0 gives 2, not 4. The result stays within the melody range even when the target lies
// outside it.
int chordToneNear(int target, int chord) {
    int best = target, bestDistance = 1000;
    for (int d = kLowest; d <= kHighest; ++d) {
        if (isChordTone(d, chord) && std::abs(d - target) < bestDistance) {
            best = d;
            bestDistance = std::abs(d - target);
        }
    }
    return best;
}

// Like chordToneNear, but accepts the root alone: target 4 on chord 0 goes to 7, three away, and
// not to 0, four away. The range spans twelve degrees, so it holds at least one root of whatever
// chord is given.
int rootNear(int target, int chord) {
    int best = chord, bestDistance = 1000;
    for (int d = kLowest; d <= kHighest; ++d) {
        if (mod(d - chord, 7) == 0 && std::abs(d - target) < bestDistance) {
            best = d;
            bestDistance = std::abs(d - target);
        }
    }
    return best;
}

// Rhythm of one beat as four sixteenths, bit 3 first.
const int kPatterns[] = {0b1000, 0b1010, 0b1011, 0b1101, 0b1001, 0b1111, 0b0000, 0b0010};

// The weights run parallel to kPatterns, so a pattern added or moved there needs the same change
// here. Higher energy favours the busy patterns: from energy 0 to 1 the single hit 0b1000 falls
// from 3 to 1, while the full 0b1111 rises from 0.05 to 0.85. Energy far above 1 would turn the
// first weight negative.
std::vector<double> patternWeights(double e, bool mustStart) {
    std::vector<double> w = {3 - 2 * e,          2 + e,         0.3 + 2 * e, 0.2 + 1.5 * e, 0.5 + e,
                             0.05 + 0.8 * e * e, 0.6 - 0.4 * e, 0.4};
    // Zero weight rules out the patterns that have no hit on the beat itself, so that a phrase
    // opens on step 0.
    if (mustStart) {
        for (size_t i = 0; i < w.size(); ++i) {
            if (!(kPatterns[i] & 0b1000)) w[i] = 0;
        }
    }
    return w;
}

// The onsets of a two-bar phrase (32 sixteenths): the last beat breathes, the one before holds.
std::vector<int> phraseRhythm(double energy, Rng& rng) {
    std::vector<int> steps;
    for (int beat = 0; beat < 8; ++beat) {
        // Beats 0 to 5 are drawn, beat 6 has one onset at step 24 and beat 7 has none. The list is
        // therefore never empty, and its last entry is 24.
        int pattern = beat == 7 ? 0 : beat == 6 ? 0b1000 : kPatterns[rng.weighted(patternWeights(energy, beat == 0))];
        for (int s = 0; s < 4; ++s) {
            // Shifting from bit 3 down keeps the steps in rising order, which compose needs when
            // it takes a note's end from the next onset.
            if (pattern & (0b1000 >> s)) steps.push_back(beat * 4 + s);
        }
    }
    return steps;
}

// The lowest difficulty level at which a note appears. Step 0 or 8 gives 0; step 4 gives 0 if it
// lasts a beat, otherwise 1; other even steps give 1 and odd steps 2. The step counts from the
// start of its bar.
int levelOf(int step, int length) {
    if (step % 8 == 0 || (step % 4 == 0 && length >= 4)) return 0;
    return step % 2 == 0 ? 1 : 2;
}

// Degrees of the opponent's phrase: chord tones on the beats, steps of the scale between them.
std::vector<int> callMelody(const std::vector<int>& rhythm, int chordA, int chordB, Rng& rng) {
    std::vector<int> degrees;
    // Starts near the middle of the range, aiming at degree 3, 4 or 5 before snapping to the
    // chord.
    int prev = chordToneNear(4 + rng.pick(3) - 1, chordA);
    for (size_t i = 0; i < rhythm.size(); ++i) {
        int step = rhythm[i], chord = step < 16 ? chordA : chordB;
        if (i == 0) {
            degrees.push_back(prev);
            continue;
        }
        static const int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3};
        int move = kMoves[rng.pick(9)];
        // Near the edges the move is turned back toward the middle, so the line doesn't stick to
        // the limits that the clamp below enforces.
        if (prev >= 8) move = -std::abs(move);
        if (prev <= 0) move = std::abs(move);
        int next;
        // The last onset is tested before the beat rule because it also falls on a beat, and the
        // phrase should close on a root, not on just a chord tone.
        if (i + 1 == rhythm.size()) {
            next = rootNear(prev, chord);
        } else if (step % 4 == 0) {
            // With prev 4, move 2 and chord 0 the target is 6, and the nearest chord tone is 7.
            next = chordToneNear(prev + move, chord);
        } else {
            next = prev + std::clamp(move, -1, 1);
            // Between beats a note never repeats the one before it: a move of 0 becomes a step up
            // or down at random.
            if (next == prev) next += rng.pick(2) ? 1 : -1;
        }
        prev = std::clamp(next, kLowest, kHighest);
        degrees.push_back(prev);
    }
    return degrees;
}

// The player's answer: the same rhythm and contour, fitted to its own chords.
std::vector<int> answerMelody(const std::vector<int>& rhythm, const std::vector<int>& call, int chordA, int chordB) {
    std::vector<int> degrees;
    int prev = 0;
    for (size_t i = 0; i < rhythm.size(); ++i) {
        int step = rhythm[i], chord = step < 16 ? chordA : chordB;
        int next;
        if (i == 0) {
            // Opens about a third above the call, two degrees up, then snaps to the answer's own
            // chord.
            next = chordToneNear(call[0] + 2, chord);
        } else if (i + 1 == rhythm.size()) {
            next = rootNear(prev, chord);
        } else {
            // Copies the call's interval but adds it to the answer's own previous degree, so
            // snapping or clamping one note carries over into those after it. If the call goes
            // from 4 to 5 and the answer stands on 7, the next target is 8.
            next = prev + (call[i] - call[i - 1]);
            if (step % 4 == 0) next = chordToneNear(next, chord);
        }
        prev = std::clamp(next, kLowest, kHighest);
        degrees.push_back(prev);
    }
    return degrees;
}

// Keeps chart times to a thousandth of a millisecond: 1234.56789 becomes 1234.568.
double round3(double v) {
    return std::round(v * 1000) / 1000;
}

double sectionTime(const Composition& comp, double at) {
    int s = std::clamp(int(std::floor(at)), 0, int(comp.sections.size()) - 1);
    const Section& sec = comp.sections[size_t(s)];
    return sec.startMs + (at - s) * sec.lengthMs();
}

// Each entry has the form [time, [[name, value1, value2]]]. The inner list has room for several
// events at one time, but here each event gets its own entry, in the order of def.events.
rt::Ref<rt::Array> eventArray(const SongDef& def, const Composition& comp) {
    auto events = rt::make<rt::Array>();
    for (const auto& e : def.events) {
        auto inner = rt::make<rt::Array>();
        auto one = rt::make<rt::Array>();
        one->push(rt::Value(e.name));
        one->push(rt::Value(e.value1));
        one->push(rt::Value(e.value2));
        inner->push(rt::Value(one));
        auto entry = rt::make<rt::Array>();
        entry->push(rt::Value(round3(sectionTime(comp, e.at))));
        entry->push(rt::Value(inner));
        events->push(rt::Value(entry));
    }
    return events;
}

// The bpm stored here is the song's base tempo; later tempo changes are carried by the section
// records.
rt::Ref<rt::Record> chartRecord(const SongDef& def, rt::Ref<rt::Array> sections, rt::Ref<rt::Array> events) {
    auto song = rt::make<rt::Record>();
    song->set("song", rt::Value(def.name));
    song->set("notes", rt::Value(sections));
    song->set("events", rt::Value(events));
    song->set("bpm", rt::Value(def.bpm));
    song->set("needsVoices", rt::Value(true));
    song->set("speed", rt::Value(def.speed));
    song->set("player1", rt::Value(def.player1));
    song->set("player2", rt::Value(def.player2));
    song->set("gfVersion", rt::Value(def.gfVersion));
    song->set("stage", rt::Value(def.stage));
    song->set("arrowSkin", rt::Value(""));
    song->set("splashSkin", rt::Value("noteSplashes"));
    song->set("validScore", rt::Value(true));
    if (!def.composer.empty()) song->set("composer", rt::Value(def.composer));
    return song;
}

std::string rootText(rt::Ref<rt::Record> song) {
    auto root = rt::make<rt::Record>();
    root->set("song", rt::Value(song));
    return rt::Json::stringify(rt::Value(root), "");
}

bool contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

// For example, "Don't Stop" becomes "Don't-Stop", then loses the apostrophe and ends as
// "dont-stop".
std::string formatToSongPath(const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), ' ', '-');
    size_t at = s.find_first_of("~&\\;:<>#");
    if (at != std::string::npos) s[at] = '-';
    at = s.find_first_of(".,'\"%?!");
    if (at != std::string::npos) s.erase(at, 1);
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Works in two passes: the sections with their tempo, chord and start time first, then the notes,
// which look those up. def.progression must not be empty, as it is indexed even for the intro and
// the outro.
Composition compose(const SongDef& def) {
    Composition comp;
    Rng rng(def.seed);
    // One intro bar, four bars per phrase (two of call, two of answer) and one outro bar. Two
    // phrases make 10 sections: 0 is the intro, 1 to 8 are sung and 9 is the outro.
    const int count = 2 + 4 * def.phrases;
    double bpm = def.bpm, at = 0;
    for (int s = 0; s < count; ++s) {
        // A tempo stays in force until the next change, since bpm lives outside the loop. If two
        // changes name the same section, the later one in the list wins.
        for (const auto& [section, tempo] : def.tempoChanges) {
            if (section == s) bpm = tempo;
        }
        Section sec;
        sec.startMs = at;
        sec.bpm = bpm;
        int bar = s - 1;
        bool inPhrase = s > 0 && s < count - 1;
        // Bars 0 and 1 of each group of four belong to the opponent, 2 and 3 to the player. This
        // must agree with callSection and answerSection below, which place the notes.
        sec.player = inPhrase && bar % 4 >= 2;
        sec.chord = inPhrase ? def.progression[size_t(bar) % def.progression.size()] : def.progression[0];
        at += sec.lengthMs();
        comp.sections.push_back(sec);
    }
    // Leaves a second and a half after the last section, where the closing sounds can ring out.
    comp.lengthMs = at + 1500;

    std::vector<int> firstRhythm;
    for (int p = 0; p < def.phrases; ++p) {
        std::vector<int> rhythm = phraseRhythm(def.energy, rng);
        if (p == 0) firstRhythm = rhythm;
        // Only the rhythm comes back; callMelody still draws new degrees for it. The replaced
        // rhythm has already used its random draws.
        if (p >= 2 && p % 2 == 0) rhythm = firstRhythm;  // the opening phrase returns: A B A' B'
        int callSection = 1 + 4 * p, answerSection = callSection + 2;
        auto chordOf = [&](int s) { return comp.sections[size_t(s)].chord; };
        std::vector<int> call = callMelody(rhythm, chordOf(callSection), chordOf(callSection + 1), rng);
        std::vector<int> answer = answerMelody(rhythm, call, chordOf(answerSection), chordOf(answerSection + 1));
        for (int side = 0; side < 2; ++side) {
            const std::vector<int>& degrees = side ? answer : call;
            int base = side ? answerSection : callSection;
            for (size_t i = 0; i < rhythm.size(); ++i) {
                int step = rhythm[i];
                // A note lasts until the next onset. The last one starts at step 24 and is cut at
                // 30, so it is 6 sixteenths long and leaves two silent before the other singer
                // enters.
                int end = i + 1 < rhythm.size() ? rhythm[i + 1] : std::min(30, step + 8);
                SungNote n;
                n.section = base + step / 16;
                n.step = step % 16;
                n.length = end - step;
                n.midi = degreeToMidi(def, degrees[i]);
                // Neighbouring degrees get neighbouring lanes, wrapping after four: degrees 3, 4
                // and 5 give lanes 3, 0 and 1, and -1 gives 3.
                n.lane = mod(degrees[i], 4);
                n.player = side == 1;
                n.level = levelOf(n.step, n.length);
                const Section& sec = comp.sections[size_t(n.section)];
                n.timeMs = sec.startMs + n.step * sec.stepMs();
                // Adds up the length sixteenth by sixteenth because a note can cross into the
                // phrase's second bar, which may have another tempo.
                for (int k = step; k < end; ++k) n.lengthMs += comp.sections[size_t(base + k / 16)].stepMs();
                comp.notes.push_back(n);
            }
        }
    }
    return comp;
}

// Builds the backing section by section from its chord alone; the sung notes aren't used. The
// tones are set up once per style, then each pass of the loop adds chords, bass, arpeggio and
// drums.
Buffer renderInstrumental(const SongDef& def, const Composition& comp) {
    Buffer out(comp.lengthMs / 1000);
    // A separate generator keeps the drums independent of how many draws compose made.
    Rng rng(def.seed ^ 0xD7D7);
    Style st = def.style;

    Tone pad;
    pad.wave = st == Style::Spooky || st == Style::Funk ? Wave::Organ : st == Style::Chip ? Wave::Square : Wave::Saw;
    pad.cutoff = st == Style::Heavy ? 900 : st == Style::Chip ? 0 : 1500;
    pad.detuneCents = st == Style::Chip ? 0 : 7;
    pad.attack = st == Style::Chip ? 0.005 : 0.12;
    pad.decay = 0.6;
    pad.sustain = 0.6;
    pad.release = 0.35;
    pad.gain = st == Style::Chip ? 0.035 : 0.06;
    pad.vibratoDepth = st == Style::Spooky ? 0.08 : 0;

    Tone bass;
    bass.wave = st == Style::Chip ? Wave::Triangle : Wave::Saw;
    bass.cutoff = st == Style::Chip ? 0 : 420;
    bass.attack = 0.004;
    bass.decay = 0.18;
    bass.sustain = 0.55;
    bass.release = 0.05;
    bass.gain = st == Style::Chip ? 0.3 : 0.42;

    Tone arp;
    arp.wave = st == Style::Chip ? Wave::Pulse : Wave::Triangle;
    arp.attack = 0.003;
    arp.decay = 0.08;
    arp.sustain = 0.2;
    arp.release = 0.05;
    arp.gain = 0.06;

    for (size_t s = 0; s < comp.sections.size(); ++s) {
        const Section& sec = comp.sections[s];
        double t0 = sec.startMs / 1000, step = sec.stepMs() / 1000;
        bool intro = s == 0, outro = s + 1 == comp.sections.size();
        int root = degreeToMidi(def, sec.chord) - 12;
        // Stacking scale degrees lets the key decide the chord's colour: in major, chord 0 is 0, 4
        // and 7 semitones above the key, a major triad, while chord 1 is 2, 5 and 9, a minor one.
        int third = degreeToMidi(def, sec.chord + 2) - 12;
        int fifth = degreeToMidi(def, sec.chord + 4) - 12;
        if (st == Style::Heavy) third = root + 7;  // power chords

        // Chords: held pads, or off-beat stabs for the funk and chip styles.
        double hold = outro ? 16 * step : 16 * step - 0.05;
        if ((st == Style::Funk || st == Style::Chip) && !outro && !intro) {
            // Steps 2, 6, 10 and 14, halfway between the beats.
            for (int k = 2; k < 16; k += 4) {
                for (int m : {root, third, fifth}) out.addTone(t0 + k * step, step * 1.2, m, pad);
            }
        } else {
            Tone p = pad;
            if (outro) p.release = 1.2;
            for (int m : {root, third, fifth}) out.addTone(t0, hold, m, p);
        }

        // Bass: eighths, jumping the octave on the off-beats when the song has energy.
        int bassRoot = root - 12;
        if (!intro) {
            // With a note every four steps, k % 4 is never 2, so calm songs and the soft style
            // stay on the low root whatever the tests below say.
            int every = def.energy < 0.3 || st == Style::Soft ? 4 : 2;
            for (int k = 0; k < 16; k += every) {
                if (outro && k > 0) break;
                int note = (k % 4 == 2 && def.energy >= 0.5) ? bassRoot + 12 : bassRoot;
                // Comes after the octave choice so that it replaces it on steps 6 and 14, with a
                // minor seventh above the root.
                if (st == Style::Funk && k % 8 == 6) note = bassRoot + 10;
                out.addTone(t0 + k * step, outro ? 8 * step : step * every * 0.8, note, bass);
            }
        }

        // Arpeggio of the chord an octave up, quietly, for the busier styles.
        if (!intro && !outro && def.energy >= 0.35 && st != Style::Heavy && st != Style::Soft) {
            const int order[4] = {root + 12, third + 12, fifth + 12, third + 12};
            for (int k = 0; k < 16; ++k)
                out.addTone(t0 + k * step, step * 0.9, order[k % 4], arp, k % 4 == 0 ? 1 : 0.7);
        }

        // Drums.
        auto kick = [&](int k, double v) { out.addKick(t0 + k * step, v); };
        auto snare = [&](int k, double v) {
            if (st == Style::Spooky)
                out.addClap(t0 + k * step, v, rng);
            else
                out.addSnare(t0 + k * step, v, rng);
        };
        auto hat = [&](int k, double v, bool open) { out.addHat(t0 + k * step, v, open, rng); };
        // The drums leave the loop early at both ends: the outro gets a single kick and open hat,
        // the intro hats and one kick. What follows runs for the sung bars only.
        if (outro) {
            kick(0, 1);
            hat(0, 1.2, true);
            continue;
        }
        int hatEvery = def.energy >= 0.7 || st == Style::Funk ? 1 : 2;
        for (int k = 0; k < 16; k += hatEvery) hat(k, k % 4 == 0 ? 1 : 0.6, st == Style::Spooky && k == 14);
        if (intro) {
            kick(0, 0.8);
            continue;
        }
        double soft = st == Style::Soft ? 0.6 : 1;
        switch (st) {
            case Style::Funk:
                for (int k : {0, 6, 10}) kick(k, 1);
                break;
            case Style::Heavy:
                for (int k : {0, 3, 8, 10}) kick(k, 1);
                break;
            case Style::Spooky:
            case Style::Chip:
                for (int k : {0, 8}) kick(k, 1);
                break;
            default:
                kick(0, soft);
                kick(8, soft);
                if (def.energy > 0.5) kick(10, 0.7);
        }
        snare(4, soft);
        snare(12, soft);
        // Sections 4, 8 and so on are the last bars of the phrases, because the intro takes index
        // 0.
        if (def.energy > 0.6 && s % 4 == 0) snare(15, 0.5);  // a pickup into each fourth bar
    }
    out.fadeOut(0.4);
    return out;
}

// Uses the same length and start times as renderInstrumental, so the two buffers line up when
// played together.
Buffer renderVoices(const SongDef& def, const Composition& comp) {
    Buffer out(comp.lengthMs / 1000);
    for (const auto& n : comp.notes) {
        Tone t;
        t.wave = def.style == Style::Chip ? Wave::Pulse : Wave::Lead;
        if (n.player) t.wave = def.style == Style::Chip ? Wave::Square : Wave::Lead;
        t.cutoff = n.player ? 2600 : 0;
        t.attack = 0.015;
        t.decay = 0.12;
        t.sustain = 0.75;
        t.release = 0.07;
        t.gain = n.player ? 0.38 : 0.34;
        t.vibratoDepth = def.style == Style::Chip ? 0.12 : 0.22;
        t.glide = def.style == Style::Chip ? 0 : 0.7;
        // Shortens each note slightly so repeated pitches stay apart, but to no less than 0.05 s.
        // A 250 ms note is held for 0.205 s; a 60 ms one would get 0.034 s and is raised to 0.05.
        double hold = std::max(0.05, n.lengthMs / 1000 * 0.9 - 0.02);
        out.addTone(n.timeMs / 1000, hold, n.midi, t);
    }
    // 15 / bpm is one sixteenth in seconds, so the echo comes three sixteenths later, 0.375 s at
    // 120 bpm. It follows the base tempo throughout, and runs after the loop so that it covers all
    // the notes.
    out.echo(3 * 15.0 / def.bpm, 0.25, 0.12);
    return out;
}

// Sections without notes, such as the intro and outro, are still written, so positions in the
// chart match those in comp.sections, def.gfSections and def.altSections.
std::string chartJson(const SongDef& def, const Composition& comp, int level) {
    auto sections = rt::make<rt::Array>();
    for (size_t s = 0; s < comp.sections.size(); ++s) {
        const Section& sec = comp.sections[s];
        auto notes = rt::make<rt::Array>();
        for (const auto& n : comp.notes) {
            // Levels build on each other: level 0 keeps only the main notes, and level 2 keeps
            // them all.
            if (n.section != int(s) || n.level > level) continue;
            // A note held for a beat or more keeps the key down until just before the next one.
            double sustain = n.length >= 4 ? round3(n.lengthMs - sec.stepMs()) : 0;
            auto entry = rt::make<rt::Array>();
            entry->push(rt::Value(round3(n.timeMs)));
            entry->push(rt::Value(n.lane));
            entry->push(rt::Value(sustain));
            notes->push(rt::Value(entry));
        }
        auto section = rt::make<rt::Record>();
        section->set("sectionNotes", rt::Value(notes));
        section->set("sectionBeats", rt::Value(sec.beats));
        section->set("mustHitSection", rt::Value(sec.player));
        section->set("gfSection", rt::Value(contains(def.gfSections, int(s))));
        section->set("altAnim", rt::Value(contains(def.altSections, int(s))));
        // The test for s > 0 must come first, as s - 1 would wrap around for the first section.
        bool change = s > 0 && sec.bpm != comp.sections[s - 1].bpm;
        section->set("changeBPM", rt::Value(change));
        section->set("bpm", rt::Value(sec.bpm));
        section->set("typeOfSection", rt::Value(0));
        sections->push(rt::Value(section));
    }
    // The events go either into the chart or into the text from eventsJson, never both, so they
    // aren't listed twice.
    auto events = def.eventsFile ? rt::make<rt::Array>() : eventArray(def, comp);
    return rootText(chartRecord(def, sections, events));
}

// Returns an empty string when the events are already part of the chart.
std::string eventsJson(const SongDef& def, const Composition& comp) {
    if (!def.eventsFile) return {};
    auto song = rt::make<rt::Record>();
    song->set("events", rt::Value(eventArray(def, comp)));
    return rootText(song);
}

// Writes a chart unrelated to the sung notes: fixed steps in each bar except the first and last,
// with random lanes. Its event list is left empty because chartJson or eventsJson carries the
// events.
std::string speakerJson(const SongDef& def, const Composition& comp) {
    auto sections = rt::make<rt::Array>();
    Rng rng(def.seed ^ 0x5EA7);
    for (size_t s = 0; s < comp.sections.size(); ++s) {
        const Section& sec = comp.sections[s];
        auto notes = rt::make<rt::Array>();
        if (s > 0 && s + 1 < comp.sections.size()) {
            // These steps repeat the Style::Heavy kick list in renderInstrumental, so a change to
            // one needs the same change in the other.
            for (int k : {0, 3, 8, 10}) {  // the heavy style's kicks: the speaker fires with them
                auto entry = rt::make<rt::Array>();
                entry->push(rt::Value(round3(sec.startMs + k * sec.stepMs())));
                entry->push(rt::Value(rng.pick(4)));
                entry->push(rt::Value(0.0));
                notes->push(rt::Value(entry));
            }
        }
        auto section = rt::make<rt::Record>();
        section->set("sectionNotes", rt::Value(notes));
        section->set("sectionBeats", rt::Value(sec.beats));
        section->set("mustHitSection", rt::Value(false));
        sections->push(rt::Value(section));
    }
    return rootText(chartRecord(def, sections, rt::make<rt::Array>()));
}

}  // namespace songs
