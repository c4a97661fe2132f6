// The counting pass over chart text.
#include "source/data/ChartCensus.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "source/data/Song.h"
#include "source/play/Conductor.h"

namespace game {

namespace {

// What a container is in the chart's layout; everything else is Other.
enum class Role : uint8_t { Other, Root, Song, Sections, Section, SectionNotes, Note };

class Counter {
public:
    using Int = nlohmann::json::number_integer_t;
    using UInt = nlohmann::json::number_unsigned_t;
    using Float = nlohmann::json::number_float_t;

    std::string refusal;  // set when a cap was passed
    int64_t values = 0;
    int64_t notes = 0;
    std::vector<double> holds;  // hold lengths of the note entries, in ms
    double bpm = 0;
    bool bpmSeen = false;

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Int i) { return number(double(i)); }
    bool number_unsigned(UInt u) { return number(double(u)); }
    bool number_float(Float f, const std::string&) { return number(double(f)); }
    bool string(std::string&) { return scalar(); }
    bool binary(nlohmann::json::binary_t&) { return false; }

    bool start_object(size_t) { return open(true); }
    bool start_array(size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        Frame& f = open_.back();
        f.child = Role::Other;
        f.childIsBpm = false;
        if (f.role == Role::Root && k == "song") f.child = Role::Song;
        if (f.role == Role::Song && k == "notes") f.child = Role::Sections;
        if (f.role == Role::Song && k == "bpm") f.childIsBpm = true;
        if (f.role == Role::Section && k == "sectionNotes") f.child = Role::SectionNotes;
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Frame {
        Role role;
        bool object;
        int64_t index = 0;         // next element's position (lists)
        Role child = Role::Other;  // what the value after the current key is (objects)
        bool childIsBpm = false;
        double hold = 0;      // a note entry's hold length
        bool timed = false;   // a note entry's time is a number
        bool inLane = false;  // its lane is a number that names a lane (else the play state skips it)
    };

    // Where a value stands: the role it takes if it is a container, and what it is to the chart if
    // it is a number (its tempo, or a note entry's lane or hold length).
    struct Spot {
        Role role = Role::Other;
        bool bpm = false;
        Frame* note = nullptr;  // the note entry it is an element of
        int64_t index = 0;      // its position there
    };

    // Whether a container of that role is an object (else a list).
    static bool isObjectRole(Role r) { return r == Role::Root || r == Role::Song || r == Role::Section; }

    // The spot of the value starting now; also moves a list's position on. A container keeps its
    // role only when it is of the expected kind.
    Spot place(bool container, bool object) {
        Spot spot;
        if (open_.empty()) {
            spot.role = Role::Root;
        } else if (Frame& f = open_.back(); f.object) {
            spot.role = f.child;
            spot.bpm = f.childIsBpm;
        } else {
            spot.index = f.index++;
            if (f.role == Role::Sections) spot.role = Role::Section;
            if (f.role == Role::SectionNotes) spot.role = Role::Note;
            if (f.role == Role::Note) spot.note = &f;
        }
        if (!container || isObjectRole(spot.role) != object) spot.role = Role::Other;
        return spot;
    }

    // Counts one value; false (with the reason) once the cap is passed.
    bool count() {
        if (++values <= Song::kMaxValues) return true;
        refusal = "Chart refused: more than " + std::to_string(Song::kMaxValues) + " values";
        return false;
    }

    bool scalar() {
        place(false, false);
        return count();
    }

    bool number(double v) {
        const Spot spot = place(false, false);
        if (spot.bpm) {
            bpm = v;
            bpmSeen = true;
        }
        if (spot.note && spot.index == 0) spot.note->timed = true;
        if (spot.note && spot.index == 1) spot.note->inLane = Song::noteLane(v) >= 0;
        if (spot.note && spot.index == 2) spot.note->hold = v;
        return count();
    }

    bool open(bool object) {
        const Role role = place(true, object).role;
        if (open_.size() >= size_t(rt::Json::kMaxDepth)) return false;  // the reader says why
        open_.push_back(Frame{role, object});
        return count();
    }

    // A closed note entry counts, with its hold, when the play state makes a note of it.
    bool close() {
        const Frame done = open_.back();
        open_.pop_back();
        if (done.role != Role::Note || !done.timed || !done.inLane) return true;
        if (done.hold > 0) holds.push_back(done.hold);
        if (++notes <= Song::kMaxNotes) return true;
        refusal = "Chart refused: more than " + std::to_string(Song::kMaxNotes) + " notes";
        return false;
    }

    std::vector<Frame> open_;
};

}  // namespace

void ChartCensus::check(std::string_view text) {
    Counter c;
    nlohmann::json::sax_parse(text, &c);
    if (!c.refusal.empty()) rt::throwError(c.refusal);
    if (!c.bpmSeen || !Conductor::isUsableBpm(c.bpm)) return;  // the tempo check refuses it
    const double step = Conductor::calculateCrochet(c.bpm) / 4;
    double total = double(c.notes);
    for (double hold : c.holds) total += Song::holdPieces(hold, step);
    Song::checkNoteCount(total);
}

}  // namespace game
