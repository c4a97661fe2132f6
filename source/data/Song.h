// Song: how a chart reaches the game (statics only). Finds a chart by song and chart name in the
// mod folders, then the assets; parses it into its record ("song" of the file's root object, kept
// as an untyped record so numbers stay Int or Float and unknown keys survive a save); and brings
// older layouts up to date (the girlfriend's key, event notes moved into "events").
//
// Names become one folder and one file name through Paths.formatToSongPath and AssetName; a name
// that does not, a chart text that is too large or holds too many notes, a chart without a usable
// tempo and sections or notes that are not arrays are refused with an rt::Exception that says why.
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

    // Bounds against broken or hostile charts (a real chart is far smaller).
    static constexpr size_t kMaxChartBytes = size_t(64) << 20;
    static constexpr int64_t kMaxNotes = 2000000;
    // Hold pieces built for one chart at most (each is a note of its own): one long hold, or many,
    // must not exhaust memory. Holds past the budget are cut short, the later ones to bare taps.
    static constexpr int64_t kMaxSustainPieces = int64_t(1) << 14;

    // The pieces to build for a hold of `sustainLength` ms at `stepCrochet` ms a step: one a step
    // and one more for a hold of at least a step, none for a shorter one, at most what `budget`
    // (counted down) has left.
    static int32_t sustainPieces(double sustainLength, double stepCrochet, int64_t& budget);

    // The chart data/<folder>/<name>.json (both names formatted); also chooses the stage folder
    // unless the name is "events".
    static rt::Value loadFromJson(const std::string& jsonInput, const std::string& folder = "");
    // The text's "song" record, with "validScore" set to true.
    static rt::Value parseJSONshit(const std::string& rawJson);
    // Refuses (rt::Exception) a chart record without a usable tempo, or whose sections or notes
    // are not lists: what every chart read from a file must pass before the game uses it.
    static void checkChart(const rt::Value& song);
    // Converts an older record in place.
    static void onLoadJson(const rt::Value& songJson);
};

}  // namespace game
