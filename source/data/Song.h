// Song: how a chart reaches the game (statics only). Finds a chart by song and chart name in the
// mod folders, then the assets; parses it into its record ("song" of the file's root object, kept
// as an untyped record so numbers stay Int or Float and unknown keys survive a save); and brings
// older layouts up to date (the girlfriend's key, event notes moved into "events").
//
// Names become one folder and one file name through Paths.formatToSongPath and AssetName; a name
// that does not, a chart text that is too large or holds too many values or notes (counted by
// ChartCensus before the values are built), a chart without a usable tempo, with a note, a hold's
// end or an event beyond the time bound, or whose sections or notes are not arrays are refused
// with an rt::Exception that says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace game {

class Song : public rt::Object {
    RT_CLASS(Song)
public:
    // The chart's fields, for scripts that make a chart by name; the game itself keeps charts as
    // records.
    std::string song;
    rt::Value notes;
    rt::Value events;
    double bpm = 0;
    bool needsVoices = true;
    std::optional<std::string> arrowSkin;
    std::optional<std::string> splashSkin;
    double speed = 1;
    std::optional<std::string> stage;
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string gfVersion = "gf";

    Song() = default;
    Song(std::string song, rt::Value notes, double bpm) : song(std::move(song)), notes(std::move(notes)), bpm(bpm) {}

    // Bounds against broken or hostile charts. Every note and hold piece becomes a sprite of about
    // 15 KB, so the note bound keeps a song's notes near 1.5 GB; the value bound keeps the parsed
    // record under 500 MB more (a chart at both bounds peaks at about 2 GB) and still admits a
    // chart of 500,000 events. A real chart has a few thousand notes and holds and some tens of
    // thousands of values; even eight lanes held through a ten-minute song at 200 beats per minute
    // make 64,000 pieces. No song lasts two hours.
    static constexpr size_t kMaxChartBytes = size_t(64) << 20;
    static constexpr int64_t kMaxValues = 4000000;
    static constexpr int64_t kMaxNotes = 100000;  // notes and their hold pieces together
    static constexpr double kMaxNoteTimeMs = 2 * 60 * 60 * 1000;
    // The play state places hold pieces at steps of the speed rounded to hundredths: a smaller
    // speed rounds to 0 and puts them at infinity.
    static constexpr double kMinSpeed = 0.01;

    // The pieces a hold of `sustain` ms makes behind its note at a step of `stepCrochet` ms: none
    // for a hold shorter than a step, else one per whole step and one more.
    static double holdPieces(double sustain, double stepCrochet);
    // The lane (0 to 3) of a note entry's raw lane, as the play state reads it (the whole part of
    // the remainder of raw / 4); -1 when it names none (not finite, or a remainder of -1 or below:
    // an old event note).
    static int32_t noteLane(double raw);
    // The notes and hold pieces the chart's record makes at a step of `stepCrochet` ms: every note
    // entry that is a list whose time is a number and whose lane gives a noteLane.
    static double countNotes(const rt::Value& song, double stepCrochet);
    // Refuses (rt::Exception) a count of notes and hold pieces above kMaxNotes.
    static void checkNoteCount(double total);
    // The chart's scroll speed; a "speed" that is not a finite number from kMinSpeed is replaced by
    // 1 in the record, with a trace line, so notes still arrive.
    static double checkSpeed(const rt::Value& song);
    static bool isUsableSpeed(double speed);
    // A chart value as a message shows it: a text in double quotes (cut after 40 characters), any
    // other value as it prints.
    static std::string valueText(const rt::Value& value);

    // The chart data/<folder>/<name>.json (both names formatted); also chooses the stage folder
    // unless the name is "events". The events file (the formatted name "events") needs no tempo.
    static rt::Value loadFromJson(const std::string& jsonInput, const std::string& folder = "");
    // The text's "song" record, with "validScore" set to true.
    static rt::Value parseJSONshit(const std::string& rawJson);
    // Refuses (rt::Exception) a chart record without a usable tempo, whose sections or notes are
    // not lists, or with a note, a hold's end or an event outside the time bound, and mends its
    // speed (checkSpeed): what
    // every chart read from a file must pass before the game uses it.
    static void checkChart(const rt::Value& song);
    // Converts an older record in place.
    static void onLoadJson(const rt::Value& songJson);

    // The song a script reaches takes only what the chart reader takes from a file. After a write
    // by name of `written` under `key` into one of its records or lists, `song` must still pass
    // checkChart's refusals, keep a usable speed (the reader mends one; a script's is refused) and
    // keep its notes and hold pieces within kMaxNotes; and what was written may hold no number
    // that is not finite (a file cannot) and nest no deeper than a chart file may. Raises
    // rt::NotFinite or rt::FieldRefused saying why; on success the containers written are guarded
    // as the song's are.
    // The write is judged where it lands (each record and list of the song has its place in it),
    // so that a script changing every note of a long chart costs each write its own size, and the
    // notes are counted as writes change them. A scalar at the root is judged by its own rule (a
    // speed by isUsableSpeed, a tempo as the reader takes it, its notes' weight at the new step
    // bounded without counting them unless the bound passes kMaxNotes, any other as the reader
    // takes it); "notes" or "events" written anew is checked with the whole song. A list or record
    // held in more than one place (one list of values shared by many events) is checked in each
    // place it is held, counted once for each holding; only a song holding its containers in more
    // ways than the map keeps is checked whole after each write. A container that has left the
    // song is no longer checked.
    static void checkWritten(const rt::Value& song, const rt::Object& container, const rt::Value& key,
                             const rt::Value& previous, const rt::Value& written);
    // How many writes so far were checked against the whole song rather than where they landed
    // (what tests and benchmarks read to see that a write costs its own size).
    static int64_t wholeSongChecks();
    // The same for a song put in place whole (PlayState.SONG replaced): it is checked whole.
    static void checkReplaced(const rt::Value& song);
    // What the play state cannot play without, checked again when it opens a song: a usable tempo
    // and checkChart's time bounds; the lists may be left out, not given as something else.
    static void checkPlayable(const rt::Value& song);
    // checkPlayable, a speed that is absent or usable, and the note bound: what the song must pass
    // after a script's write.
    static void checkScriptSong(const rt::Value& song);
    // Marks every record and list of the song so that writes by name into it are checked
    // (rt::guardContainer), and notes where each lies.
    static void guardTree(const rt::Value& song);
};

}  // namespace game
