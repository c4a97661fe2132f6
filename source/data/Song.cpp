// Chart loading and legacy conversion.
#include "source/data/Song.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/assets/Assets.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/ChartCensus.h"
#include "source/data/Paths.h"
#include "source/data/StageData.h"
#include "source/play/Conductor.h"

namespace game {

namespace {

// The file of a chart: the mod folders' copy, else the asset path's (a library id names the file
// after its colon).
std::string chartText(const std::string& key) {
    std::string path = Paths::modFolders(key);
    if (!rt::Files::isFile(path)) {
        std::string id = Paths::getPath(key, assets::AssetType::TEXT);
        size_t colon = id.find(':');
        path = colon == std::string::npos ? id : id.substr(colon + 1);
    }
    if (!rt::Files::isFile(path)) {
        assets::Assets::note(key, assets::Assets::Lookup::Missing);
        rt::throwError("Could not find the chart " + key);
    }
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > Song::kMaxChartBytes || ec)
        rt::throwError("Chart " + path + " is too large");
    return rt::trim(assets::Assets::readFileText(path, Song::kMaxChartBytes));
}

rt::Array& arrayField(const rt::Value& record, const char* field, const std::string& where) {
    rt::Value v = rt::getField(record, field, rt::NullMode::Lenient);
    if (!v.array()) rt::throwError("Chart refused: " + where + " has no \"" + field + "\" list");
    return *v.array();
}

std::string beyondTheBound(const std::string& what, double time) {
    return "Chart refused: " + what + " at " + rt::formatNumber(time) + " ms, beyond the two hours a song may last";
}

// An event's time within the bound.
void checkEvent(const rt::Value& event) {
    const rt::Array* entry = event.array();
    const rt::Value time = entry ? entry->get(0) : rt::Value();
    if (time.isNumber() && !(std::fabs(time.asFloat()) <= Song::kMaxNoteTimeMs))
        rt::throwError(beyondTheBound("an event lies", time.asFloat()));
}

// Every event's time within the bound (an event list that is not a list is the play state's to skip).
void checkEventTimes(const rt::Value& song) {
    const rt::Array* events = rt::getField(song, "events", rt::NullMode::Lenient).array();
    if (!events) return;
    for (const rt::Value& event : events->items) checkEvent(event);
}

// A note of section `section` that starts and ends within the bound (a note at 1e308 ms, or a hold
// of 10^9 ms, would hold a song open for days).
void checkNote(const rt::Value& note, int32_t section) {
    const rt::Array* entry = note.array();
    const rt::Value time = entry ? entry->get(0) : rt::Value();
    if (!time.isNumber()) return;
    auto where = [&] { return "section " + std::to_string(section); };
    if (!(std::fabs(time.asFloat()) <= Song::kMaxNoteTimeMs))
        rt::throwError(beyondTheBound("a note of " + where() + " lies", time.asFloat()));
    const rt::Value hold = entry->get(2);
    if (hold.isNumber() && hold.asFloat() > 0 && !(time.asFloat() + hold.asFloat() <= Song::kMaxNoteTimeMs))
        rt::throwError(beyondTheBound("a hold of " + where() + " ends", time.asFloat() + hold.asFloat()));
}

// The notes and hold pieces of note entries at one step, and what bounds them at any other step
// without walking the entries again (a tempo a script writes): the entries counted, the holds among
// them and their lengths in whole ms, rounded up. A hold can make no more than floor(length / step)
// + 1 pieces, so at a step of `step` the entries make at most entries + holds + reach / step. A hold
// longer than a checked note's can be is `overlong` and leaves no bound but a count.
struct Tally {
    // No checked hold spans more: a note starts within the time bound either side of 0 and its
    // hold ends within it.
    static constexpr double kMaxReach = 2 * Song::kMaxNoteTimeMs;
    double pieces = 0;
    int64_t entries = 0;
    int64_t holds = 0;
    int64_t reach = 0;
    int64_t overlong = 0;

    Tally& operator+=(const Tally& o) {
        pieces += o.pieces;
        entries += o.entries;
        holds += o.holds;
        reach += o.reach;
        overlong += o.overlong;
        return *this;
    }
    Tally operator-(const Tally& o) const { return Tally{*this} += o * -1; }
    Tally operator*(int32_t times) const {
        return {pieces * times, entries * times, holds * times, reach * times, overlong * times};
    }
    double bound(double step) const {
        if (overlong > 0 || !(step > 0)) return std::numeric_limits<double>::infinity();
        return double(entries + holds) + double(reach) / step;
    }
};

// The notes and hold pieces a note entry of these items makes (a time and a lane that are numbers,
// the lane one of the four): what the note bound counts.
Tally noteEntryWeight(const rt::Value& time, const rt::Value& lane, const rt::Value& hold, double stepCrochet) {
    Tally t;
    if (!time.isNumber() || !lane.isNumber() || Song::noteLane(lane.asFloat()) < 0) return t;
    t.entries = 1;
    t.pieces = 1;
    if (!hold.isNumber()) return t;
    const double length = hold.asFloat();
    t.pieces += Song::holdPieces(length, stepCrochet);
    if (!(length > 0)) return t;
    t.holds = 1;
    if (length <= Tally::kMaxReach)
        t.reach = rt::toInt(std::ceil(length));
    else
        t.overlong = 1;
    return t;
}
Tally noteWeight(const rt::Value& note, double stepCrochet) {
    const rt::Array* entry = note.array();
    return entry ? noteEntryWeight(entry->get(0), entry->get(1), entry->get(2), stepCrochet) : Tally{};
}

// Every note entry of the song's sections, weighed at a step of `stepCrochet` ms.
Tally songWeight(const rt::Value& song, double stepCrochet) {
    Tally total;
    const rt::Array* sections = rt::getField(song, "notes", rt::NullMode::Lenient).array();
    if (!sections) return total;
    for (const rt::Value& section : sections->items) {
        const rt::Array* notes = rt::getField(section, "sectionNotes", rt::NullMode::Lenient).array();
        if (!notes) continue;
        for (const rt::Value& note : notes->items) total += noteWeight(note, stepCrochet);
    }
    return total;
}

// A list the chart may leave out (null when it does, refused when it is not a list).
const rt::Array* optionalList(const rt::Value& record, const char* field, const std::string& where) {
    if (rt::getField(record, field, rt::NullMode::Lenient).isNull()) return nullptr;
    return &arrayField(record, field, where);
}

// Sections and notes must be lists, and every note must start and end within the bound (a note at
// 1e308 ms, or a hold of 10^9 ms, would hold a song open for days). With `absentAllowed` a chart
// may leave the lists out (what the play state plays without), but not give something else.
void checkShape(const rt::Value& song, bool absentAllowed = false) {
    auto list = [&](const rt::Value& record, const char* field, const std::string& where) -> const rt::Array* {
        return absentAllowed ? optionalList(record, field, where) : &arrayField(record, field, where);
    };
    const rt::Array* sections = list(song, "notes", "the chart");
    for (int32_t i = 0; sections && i < sections->length(); ++i) {
        std::string where = "section " + std::to_string(i);
        rt::Value section = sections->get(i);
        if (!section.isRecord()) rt::throwError("Chart refused: " + where + " is not an object");
        const rt::Array* notes = list(section, "sectionNotes", where);
        if (!notes) continue;
        for (const rt::Value& note : notes->items) checkNote(note, i);
    }
    checkEventTimes(song);
}

}  // namespace

rt::Value Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
    std::string formattedFolder = Paths::formatToSongPath(folder);
    std::string formattedSong = Paths::formatToSongPath(jsonInput);
    if ((!formattedFolder.empty() && !AssetName::isFolder(formattedFolder)) || !AssetName::isFolder(formattedSong)) {
        rt::throwError("Chart name refused: " + folder + "/" + jsonInput);
    }
    std::string text = chartText("data/" + formattedFolder + "/" + formattedSong + ".json");
    // Whatever follows the last "}" is cut.
    size_t end = text.rfind('}');
    text.resize(end == std::string::npos ? 0 : end + 1);
    if (text.empty()) rt::throwError("Chart " + formattedFolder + "/" + formattedSong + " holds no JSON object");

    rt::Value record = parseJSONshit(text);
    // The events file (whatever the case of its name) holds only events: it needs no tempo. Only
    // the exact name "events" leaves the stage folder alone.
    if (formattedSong == "events")
        checkEventTimes(record);
    else
        checkChart(record);
    if (jsonInput != "events") StageData::loadDirectory(record);
    onLoadJson(record);
    return record;
}

void Song::checkChart(const rt::Value& song) {
    Conductor::chartBpm(song);
    checkShape(song);
    checkSpeed(song);
}

double Song::checkSpeed(const rt::Value& song) {
    rt::Value speed = rt::getField(song, "speed", rt::NullMode::Lenient);
    if (speed.isNumber() && isUsableSpeed(speed.asFloat())) return speed.asFloat();
    RT_TRACE("Chart speed " + valueText(speed) + " is not a finite number from " + rt::formatNumber(kMinSpeed) +
             ": the notes scroll at speed 1");
    // The owner mends its own record, past the check of writes by name.
    if (rt::Record* record = song.record()) record->set("speed", rt::Value(1.0));
    return 1;
}

namespace {

// What a script writes into the song, walked once per container (a list holding itself, or the
// same list many times over, costs its size once): with `strict`, no number that is not finite and
// no deeper than a chart file may nest, counted from where it lands in the song.
struct Walk {
    bool strict;
    std::string key;
    std::unordered_set<const rt::Object*> seen;

    void value(const rt::Value& v, int32_t depth) {
        if (strict && v.isFloat() && !std::isfinite(v.asFloat())) throw rt::NotFinite(key, v.asFloat());
        if (!v.isArray() && !v.isRecord()) return;
        rt::Object* container = v.object();
        if (!seen.insert(container).second) return;
        if (depth >= rt::Json::kMaxDepth) {
            if (!strict) return;
            throw rt::FieldRefused(rt::Value("Chart refused: " + key + " nests deeper than a chart may (" +
                                             std::to_string(rt::Json::kMaxDepth) + ")"));
        }
        if (const rt::Array* list = v.array()) {
            for (const rt::Value& item : list->items) value(item, depth + 1);
        } else {
            for (const auto& [name, item] : v.record()->fields()) value(item, depth + 1);
        }
    }
};

// Where each record and list of the song scripts reach lies in it, so that a write is checked
// where it lands (a note against the time bound, a section's notes counted again) instead of the
// whole song being checked again after each write: a script that changes every note of a long
// chart would take minutes. The notes and hold pieces are counted as writes change them.
enum class Role : uint8_t { Root, Sections, Section, Notes, Note, Events, Event, Other };
struct Place {
    Role role;
    int32_t depth;
    int32_t section;  // the section a Section, Notes or Note lies in
    // How often the container is held here (a note twice in one section's list counts twice).
    int32_t times = 1;
    bool same(const Place& o) const { return role == o.role && depth == o.depth && section == o.section; }
};
// Every place a container is held in: nearly always one. A list held in two places (one list of
// values shared by many events) has each, so a write into it is checked in each context.
struct Held {
    Place first;
    std::vector<Place> more;
    Place* find(const Place& at) {
        if (first.same(at)) return &first;
        for (Place& p : more)
            if (p.same(at)) return &p;
        return nullptr;
    }
    template <class F>
    void each(F f) const {
        f(first);
        for (const Place& p : more) f(p);
    }
};
struct SongMap {
    const rt::Object* root = nullptr;
    std::unordered_map<const rt::Object*, Held> places;
    // Places beyond each container's first. Past the bound the song is checked whole after each
    // write, as a song of a list held in more ways than is worth keeping.
    size_t extra = 0;
    static constexpr size_t kMaxExtraPlaces = size_t(1) << 18;
    // The song's note entries at its step. After a tempo write `notes.pieces` is the bound of the
    // count at the new step rather than the count, and is counted again once it nears kMaxNotes.
    Tally notes;
    double stepCrochet = 0;
    // Places past the bound: each write then checks the whole song.
    bool shared = false;
};
SongMap& songMap() {
    static SongMap map;
    return map;
}
int64_t wholeChecks = 0;

Role childRole(Role parent, const rt::Value& key) {
    switch (parent) {
        case Role::Root:
            if (key.isString() && key.asString() == "notes") return Role::Sections;
            if (key.isString() && key.asString() == "events") return Role::Events;
            return Role::Other;
        case Role::Sections:
            return Role::Section;
        case Role::Section:
            return key.isString() && key.asString() == "sectionNotes" ? Role::Notes : Role::Other;
        case Role::Notes:
            return Role::Note;
        case Role::Events:
            return Role::Event;
        default:
            return Role::Other;
    }
}

// Where the item under `key` (at `index` in a list) of a container placed at `at` lies.
Place childPlace(const Place& at, const rt::Value& key, int32_t index) {
    Place next{childRole(at.role, key), at.depth + 1, at.section};
    if (next.role == Role::Section) next.section = index;
    return next;
}

template <class F>
void eachChild(const rt::Value& v, const Place& at, F f) {
    if (const rt::Array* list = v.array()) {
        for (int32_t i = 0; i < list->length(); ++i) f(list->items[size_t(i)], childPlace(at, rt::Value(i), i));
    } else {
        for (const auto& [name, item] : v.record()->fields()) f(item, childPlace(at, rt::Value(name), at.section));
    }
}

// Places `v` (and what it holds) in the map at `at`, guarding each container. A container held
// again where it is held already counts once more there; what it holds lies in the same places.
void place(SongMap& map, const rt::Value& v, const Place& at) {
    if (!v.isArray() && !v.isRecord()) return;
    rt::Object* container = v.object();
    auto [it, fresh] = map.places.try_emplace(container, Held{at, {}});
    if (fresh) {
        rt::guardContainer(*container);
    } else if (Place* here = it->second.find(at)) {
        ++here->times;
        return;
    } else if (map.extra >= SongMap::kMaxExtraPlaces) {
        map.shared = true;
        return;
    } else {
        ++map.extra;
        it->second.more.push_back(at);
    }
    if (at.depth >= rt::Json::kMaxDepth) return;
    eachChild(v, at, [&](const rt::Value& item, const Place& next) { place(map, item, next); });
}

// Takes one holding of `v` at `at` out of the map (it left that place); when `v` is held nowhere
// else there, what it holds leaves that place with it, and a container held nowhere loses its guard.
void unplace(SongMap& map, const rt::Value& v, const Place& at) {
    if (!v.isArray() && !v.isRecord()) return;
    rt::Object* container = v.object();
    auto it = map.places.find(container);
    if (it == map.places.end()) return;
    Held& held = it->second;
    Place* here = held.find(at);
    if (!here) return;
    if (--here->times > 0) return;
    if (here != &held.first) {
        *here = held.more.back();
        held.more.pop_back();
        --map.extra;
    } else if (!held.more.empty()) {
        held.first = held.more.back();
        held.more.pop_back();
        --map.extra;
    } else {
        map.places.erase(it);
        rt::guardContainer(*container, false);
    }
    if (at.depth >= rt::Json::kMaxDepth) return;
    eachChild(v, at, [&](const rt::Value& item, const Place& next) { unplace(map, item, next); });
}

void mapSong(const rt::Value& song) {
    SongMap& map = songMap();
    map = SongMap{};
    if (!song.isRecord()) return;
    map.root = song.object();
    place(map, song, Place{Role::Root, 0, -1, 1});
    const rt::Value tempo = rt::getField(song, "bpm", rt::NullMode::Lenient);
    map.stepCrochet = tempo.isNumber() && Conductor::isUsableBpm(tempo.asFloat())
                          ? Conductor::calculateCrochet(tempo.asFloat()) / 4
                          : 0;
    map.notes = songWeight(song, map.stepCrochet);
}

// The same for a note whose item `index` still held `previous`.
Tally noteWeightBefore(const rt::Array& note, int32_t index, const rt::Value& previous, double stepCrochet) {
    auto item = [&](int32_t i) { return i == index ? previous : note.get(i); };
    return noteEntryWeight(item(0), item(1), item(2), stepCrochet);
}
Tally notesWeight(const rt::Value& notes, double stepCrochet) {
    const rt::Array* list = notes.array();
    Tally total;
    for (int32_t i = 0; list && i < list->length(); ++i) total += noteWeight(list->items[size_t(i)], stepCrochet);
    return total;
}
Tally sectionWeight(const rt::Value& section, double stepCrochet) {
    return notesWeight(rt::getField(section, "sectionNotes", rt::NullMode::Lenient), stepCrochet);
}

void checkNotes(const rt::Value& notes, int32_t section) {
    if (notes.isNull()) return;
    if (!notes.array())
        rt::throwError("Chart refused: section " + std::to_string(section) + " has no \"sectionNotes\" list");
    for (const rt::Value& note : notes.array()->items) checkNote(note, section);
}
void checkSection(const rt::Value& section, int32_t index) {
    if (!section.isRecord()) rt::throwError("Chart refused: section " + std::to_string(index) + " is not an object");
    checkNotes(rt::getField(section, "sectionNotes", rt::NullMode::Lenient), index);
}
bool isKey(const rt::Value& key, const char* name) {
    return key.isString() && key.asString() == name;
}

// A scroll speed a script leaves in the song: absent, or one the play state can place holds at
// (the reader mends a file's; a script's is refused).
void checkScriptSpeed(const rt::Value& speed) {
    if (!speed.isNull() && !(speed.isNumber() && Song::isUsableSpeed(speed.asFloat())))
        rt::throwError("Chart refused: its scroll speed (\"speed\") must be a finite number from " +
                       rt::formatNumber(Song::kMinSpeed) + ", not " + Song::valueText(speed));
}

// A tempo written into the song's root, held there alone: the reader's rule for it, and the change
// in the notes' weight at its step, bounded from the tally rather than counted (a modchart that
// changes the tempo every few beats would walk a long chart each time). Only a bound past
// kMaxNotes counts the notes again; `step` is the new step.
Tally retempo(const SongMap& map, const rt::Value& song, double& step) {
    step = Conductor::calculateCrochet(Conductor::chartBpm(song)) / 4;
    Tally change;
    if (step == map.stepCrochet) return change;
    double pieces = map.notes.bound(step);
    // A longer step makes no more pieces than the one before.
    if (map.stepCrochet > 0 && step > map.stepCrochet) pieces = std::min(pieces, map.notes.pieces);
    if (pieces <= double(Song::kMaxNotes)) {
        change.pieces = pieces - map.notes.pieces;
        return change;
    }
    const Tally counted = songWeight(song, step);
    Song::checkNoteCount(counted.pieces);
    return counted - map.notes;
}

// Checks the write of `written` (replacing `previous`) under `key` into `container`, placed at
// `at`, as the whole song's check would judge it; the change in the notes' count, or nothing when
// the song must be checked whole.
std::optional<Tally> checkLocally(const rt::Object& container, const Place& at, const rt::Value& key,
                                  const rt::Value& previous, const rt::Value& written, double stepCrochet) {
    const int32_t index = key.isNumber() ? rt::toInt(key.asFloat()) : -1;
    // A list where the song's checks read a list, a record where they read a record; anything else
    // is left to the whole song's check.
    const bool list = container.valueKind() == rt::Type::Array;
    if ((at.role == Role::Sections || at.role == Role::Notes || at.role == Role::Events) && !list) return std::nullopt;
    if (at.role == Role::Section && container.valueKind() != rt::Type::Record) return std::nullopt;
    if ((at.role == Role::Note || at.role == Role::Event) && !list) return Tally{};
    switch (at.role) {
        case Role::Root:
            // A scalar is judged by its own rule: the speed here, the tempo by checkWritten (it
            // reweighs the notes), or with the whole song where the root is held elsewhere too, as
            // are the lists the song's checks read.
            if (isKey(key, "speed")) {
                checkScriptSpeed(written);
                return Tally{};
            }
            if (isKey(key, "bpm") || isKey(key, "notes") || isKey(key, "events")) return std::nullopt;
            return Tally{};
        case Role::Sections: {
            // Writing past the end leaves the sections between unset, and none of them is an object:
            // the first of them is the one refused, as the whole song's check would.
            const auto& sections = static_cast<const rt::Array&>(container);
            int32_t gap = index;
            while (gap > 0 && sections.get(gap - 1).isNull()) --gap;
            if (gap < index) checkSection(sections.get(gap), gap);
            checkSection(written, index);
            const bool placed = previous.isRecord() && songMap().places.count(previous.object());
            return sectionWeight(written, stepCrochet) - (placed ? sectionWeight(previous, stepCrochet) : Tally{});
        }
        case Role::Section:
            if (!isKey(key, "sectionNotes")) return Tally{};
            checkNotes(written, at.section);
            return notesWeight(written, stepCrochet) - notesWeight(previous, stepCrochet);
        case Role::Notes:
            checkNote(written, at.section);
            return noteWeight(written, stepCrochet) - noteWeight(previous, stepCrochet);
        case Role::Note: {
            const auto& note = static_cast<const rt::Array&>(container);
            const rt::Value self(const_cast<rt::Array*>(&note));
            checkNote(self, at.section);
            return noteWeight(self, stepCrochet) - noteWeightBefore(note, index, previous, stepCrochet);
        }
        case Role::Events:
            checkEvent(written);
            return Tally{};
        case Role::Event:
            if (index == 0) checkEvent(rt::Value(const_cast<rt::Object*>(&container)));
            return Tally{};
        case Role::Other:
            return Tally{};
    }
    return std::nullopt;
}

}  // namespace

void Song::checkPlayable(const rt::Value& song) {
    Conductor::chartBpm(song);
    checkShape(song, true);
}

void Song::checkScriptSong(const rt::Value& song) {
    checkPlayable(song);
    checkScriptSpeed(rt::getField(song, "speed", rt::NullMode::Lenient));
    checkNoteCount(countNotes(song, Conductor::calculateCrochet(Conductor::chartBpm(song)) / 4));
}

void Song::checkReplaced(const rt::Value& song) {
    Walk walk{true, "SONG", {}};
    walk.value(song, 0);
    try {
        checkScriptSong(song);
    } catch (const rt::Exception& e) {
        throw rt::FieldRefused(e.value());
    }
    mapSong(song);
}

void Song::checkWritten(const rt::Value& song, const rt::Object& container, const rt::Value& key,
                        const rt::Value& previous, const rt::Value& written) {
    SongMap& map = songMap();
    if (map.root != song.object()) mapSong(song);
    auto at = map.places.find(&container);
    if (at == map.places.end()) {
        // A container that has left the song (or an earlier song's): nothing of the song to check.
        rt::guardContainer(const_cast<rt::Object&>(container), false);
        return;
    }
    // The write is checked in every place the container is held, the deepest for the nesting.
    // Copied: placing what is written may change the container's own places. Nearly always one.
    const Place one = at->second.first;
    std::vector<Place> many;
    if (!at->second.more.empty()) at->second.each([&](const Place& p) { many.push_back(p); });
    const std::span<const Place> held = many.empty() ? std::span<const Place>(&one, 1) : std::span<const Place>(many);
    int32_t depth = 0;
    for (const Place& p : held) depth = std::max(depth, p.depth);
    Walk walk{true, key.isNumber() ? "[" + key.toString() + "]" : key.toString(), {}};
    walk.value(written, depth + 1);
    std::optional<Tally> change;
    double step = map.stepCrochet;
    try {
        if (!map.shared && held.size() == 1 && one.role == Role::Root && isKey(key, "bpm")) {
            change = retempo(map, song, step);
        } else if (!map.shared) {
            change = Tally{};
            for (const Place& p : held) {
                std::optional<Tally> here = checkLocally(container, p, key, previous, written, map.stepCrochet);
                if (!here) {
                    change.reset();
                    break;
                }
                *change += *here * p.times;
            }
        }
        if (change) {
            if (map.notes.pieces + change->pieces > double(kMaxNotes)) {
                // The count may have drifted (list methods change the song unseen): count again first.
                map.notes = songWeight(song, step) - *change;
                checkNoteCount(map.notes.pieces + change->pieces);
            }
        } else {
            ++wholeChecks;
            checkScriptSong(song);
        }
    } catch (const rt::Exception& e) {
        throw rt::FieldRefused(e.value());
    }
    if (!change) {
        mapSong(song);
        return;
    }
    map.notes += *change;
    map.stepCrochet = step;
    const int32_t index = key.isNumber() ? rt::toInt(key.asFloat()) : -1;
    // What a container holds lies once in each of its places (as the map is made).
    for (const Place& p : held) {
        const Place next = childPlace(p, key, index);
        unplace(map, previous, next);
        place(map, written, next);
    }
    if (map.shared) mapSong(song);
}

int64_t Song::wholeSongChecks() {
    return wholeChecks;
}

void Song::guardTree(const rt::Value& song) {
    mapSong(song);
}

bool Song::isUsableSpeed(double speed) {
    return speed >= kMinSpeed && std::isfinite(speed);
}

std::string Song::valueText(const rt::Value& value) {
    if (!value.isString()) return value.toString();
    // A text is quoted, so "150" cannot pass for the number; a long one is cut.
    constexpr long kShown = 40;
    const std::string& text = value.asString();
    if (rt::utf8Length(text) <= size_t(kShown)) return rt::Json::stringify(value);
    return rt::Json::stringify(rt::Value(rt::utf8Sub(text, 0, kShown))) + "...";
}

double Song::holdPieces(double sustain, double stepCrochet) {
    if (!(stepCrochet > 0)) return 0;
    const double steps = std::floor(sustain / stepCrochet);
    return steps >= 1 ? steps + 1 : 0;
}

int32_t Song::noteLane(double raw) {
    if (!std::isfinite(raw)) return -1;
    const int32_t lane = rt::toInt(std::fmod(raw, 4.0));
    return lane < 0 ? -1 : lane;
}

double Song::countNotes(const rt::Value& song, double stepCrochet) {
    return songWeight(song, stepCrochet).pieces;
}

void Song::checkNoteCount(double total) {
    if (total <= double(kMaxNotes)) return;
    rt::throwError("Chart refused: its notes and hold pieces (" + rt::formatNumber(std::floor(total)) +
                   ") pass the bound of " + std::to_string(kMaxNotes));
}

rt::Value Song::parseJSONshit(const std::string& rawJson) {
    if (rawJson.size() > kMaxChartBytes) rt::throwError("Chart refused: the text is too large");
    ChartCensus::check(rawJson);
    rt::Value root = rt::Json::parse(rawJson);
    rt::Value song = rt::getField(root, "song", rt::NullMode::Lenient);
    if (!song.isRecord()) rt::throwError("Chart refused: no \"song\" object at its root");
    rt::setField(song, "validScore", rt::Value(true));
    return song;
}

void Song::onLoadJson(const rt::Value& songJson) {
    rt::Value gf = rt::getField(songJson, "gfVersion", rt::NullMode::Lenient);
    if (gf.isNull()) {
        rt::setField(songJson, "gfVersion", rt::getField(songJson, "player3", rt::NullMode::Lenient));
        rt::setField(songJson, "player3", rt::Value());
    }
    if (!rt::getField(songJson, "events", rt::NullMode::Lenient).isNull()) return;

    auto events = rt::make<rt::Array>();
    rt::setField(songJson, "events", rt::Value(events));
    rt::Value sectionList = rt::getField(songJson, "notes", rt::NullMode::Lenient);
    if (sectionList.isNull()) return;
    rt::Array& sections = arrayField(songJson, "notes", "the chart");
    int32_t count = sections.length();
    for (int32_t i = 0; i < count; ++i) {
        std::string where = "section " + std::to_string(i);
        rt::Value section = sections.get(i);
        if (!section.isRecord()) rt::throwError("Chart refused: " + where + " is not an object");
        rt::Array& notes = arrayField(section, "sectionNotes", where);
        // One pass that keeps the notes in place and moves the event notes out, in order.
        std::vector<rt::Value> kept;
        kept.reserve(notes.items.size());
        for (const rt::Value& entry : notes.items) {
            const rt::Array* note = entry.array();
            if (!note) rt::throwError("Chart refused: a note of " + where + " is not a list");
            rt::Value lane = note->get(1);
            if (lane.isNumber() && lane.asFloat() < 0) {
                auto inner = rt::newArray({note->get(2), note->get(3), note->get(4)});
                events->push(rt::Value(rt::newArray({note->get(0), rt::Value(rt::newArray({rt::Value(inner)}))})));
            } else {
                kept.push_back(entry);
            }
        }
        notes.items = std::move(kept);
    }
}

RT_REGISTER_CLASS(Song, "Song", rt::Object) {
    b.field("song", &Song::song);
    b.field("notes", &Song::notes);
    b.field("events", &Song::events);
    b.field("bpm", &Song::bpm);
    b.field("needsVoices", &Song::needsVoices);
    b.field("arrowSkin", &Song::arrowSkin);
    b.field("splashSkin", &Song::splashSkin);
    b.field("speed", &Song::speed);
    b.field("stage", &Song::stage);
    b.field("player1", &Song::player1);
    b.field("player2", &Song::player2);
    b.field("gfVersion", &Song::gfVersion);
    b.constructor<std::string, rt::Value, double>();
    // An empty instance has every field unset, the constructor's defaults too.
    b.emptyConstructor([] {
        auto s = rt::make<Song>();
        s->needsVoices = false;
        s->speed = 0;
        s->player1.clear();
        s->player2.clear();
        s->gfVersion.clear();
        return rt::Ref<rt::Object>(s);
    });
    b.staticMethod("loadFromJson", &Song::loadFromJson, {rt::Value("")});
    b.staticMethod("parseJSONshit", &Song::parseJSONshit);
    b.staticMethod("onLoadJson", &Song::onLoadJson);
}

}  // namespace game
