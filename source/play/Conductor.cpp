// The song clock.
//
// Sections: statics; tempo; tempo map; lookups; judgement; registration.
#include "source/play/Conductor.h"

#include <cmath>
#include <limits>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/SettingsAccess.h"
#include "source/data/Song.h"
#include "source/play/PlayStateAccess.h"
#include "source/play/Rating.h"

namespace game {

// -- statics

namespace {

// Turns a count of frames at 60 a second into milliseconds: a setting of 10 gives 10 / 60 * 1000,
// about 166.7 ms.
double initialSafeZone() {
    return SettingsAccess::setting("safeFrames").asFloat() / 60 * 1000;
}

// A missing field and one that holds no number both read as 0. For a tempo that is below kMinBpm,
// so mapBPMChanges skips it like any other unusable value.
double number(const rt::Value& record, const char* field) {
    rt::Value v = rt::getField(record, field, rt::NullMode::Lenient);
    return v.isNumber() ? v.asFloat() : 0;
}

// Only a real boolean true counts; a number 1 in the chart reads as false.
bool flag(const rt::Value& record, const char* field) {
    rt::Value v = rt::getField(record, field, rt::NullMode::Lenient);
    return v.isBool() && v.asBool();
}

// Steps of a section, rounded half up, kept within the bound so no sum overflows.
int32_t sectionSteps(double beats) {
    // 3.625 beats are 14.5 steps and give 15; 3.6 beats are 14.4 and give 14.
    double steps = std::floor(beats * 4 + 0.5);
    // NaN has to leave before the clamp: fmin and fmax return their other operand for it, so it
    // would come out as the longest section allowed.
    if (std::isnan(steps)) return 0;
    // Infinities end at the bounds here, which keeps the cast to int32_t defined.
    steps = std::fmax(-Conductor::kMaxSectionSteps, std::fmin(steps, Conductor::kMaxSectionSteps));
    return static_cast<int32_t>(steps);
}

}  // namespace

double Conductor::bpm = 100;
// These initialisers run in the order they are written, so bpm must stay above crochet and crochet
// above stepCrochet: 100 gives 600 ms a beat and 150 ms a step.
double Conductor::crochet = 60 / Conductor::bpm * 1000;
double Conductor::stepCrochet = Conductor::crochet / 4;
double Conductor::songPosition = 0;
double Conductor::lastSongPos = 0;
double Conductor::offset = 0;
double Conductor::safeZoneOffset = initialSafeZone();
std::vector<BpmChangeEntry> Conductor::bpmChangeMap;

// An absent step or time is left out of the record rather than written as 0, so fromValue reads
// the entry back with the same two flags.
rt::Value BpmChangeEntry::toValue() const {
    auto r = rt::make<rt::Record>();
    if (hasStepTime) r->set("stepTime", rt::Value(stepTime));
    if (hasSongTime) r->set("songTime", rt::Value(songTime));
    r->set("bpm", rt::Value(bpm));
    r->set("stepCrochet", rt::Value(stepCrochet));
    return rt::Value(r);
}

BpmChangeEntry BpmChangeEntry::fromValue(const rt::Value& v) {
    BpmChangeEntry e;
    rt::Value step = rt::getField(v, "stepTime", rt::NullMode::Lenient);
    rt::Value time = rt::getField(v, "songTime", rt::NullMode::Lenient);
    e.hasStepTime = step.isNumber();
    e.hasSongTime = time.isNumber();
    e.stepTime = e.hasStepTime ? rt::toInt(step.asFloat()) : 0;
    e.songTime = e.hasSongTime ? time.asFloat() : 0;
    e.bpm = number(v, "bpm");
    e.stepCrochet = number(v, "stepCrochet");
    return e;
}

// -- tempo

bool Conductor::isUsableBpm(double tempo) {
    // NaN fails both comparisons and infinity the second, so neither needs a test of its own.
    return tempo >= kMinBpm && tempo <= kMaxBpm;
}

double Conductor::calculateCrochet(double tempo) {
    return 60 / tempo * 1000;
}

bool Conductor::changeBPM(double newBpm) {
    // The refusal comes before any write, so bpm, crochet and stepCrochet keep describing one and
    // the same tempo.
    if (!isUsableBpm(newBpm)) {
        RT_TRACE("Ignored tempo " + rt::formatNumber(newBpm) + ": a tempo must be a number from " +
                 rt::formatNumber(kMinBpm) + " to " + rt::formatNumber(kMaxBpm));
        return false;
    }
    bpm = newBpm;
    crochet = calculateCrochet(newBpm);
    stepCrochet = crochet / 4;
    return true;
}

// -- tempo map

double Conductor::chartBpm(const rt::Value& song) {
    const rt::Value tempo = rt::getField(song, "bpm", rt::NullMode::Lenient);
    if (!tempo.isNumber() || !isUsableBpm(tempo.asFloat())) {
        rt::throwError("Chart refused: its tempo (\"bpm\") must be a number from " + rt::formatNumber(kMinBpm) +
                       " to " + rt::formatNumber(kMaxBpm) + ", not " + Song::valueText(tempo));
    }
    return tempo.asFloat();
}

void Conductor::mapBPMChanges(const rt::Value& song) {
    // Read before the map is cleared: a chart that is refused here throws and leaves the previous
    // map whole.
    double tempo = chartBpm(song);
    bpmChangeMap.clear();
    int64_t steps = 0;
    double time = 0;
    rt::Value notes = rt::getField(song, "notes", rt::NullMode::Lenient);
    const rt::Array* sections = notes.array();
    // A chart without a list of sections ends with an empty map, not an error.
    int32_t count = sections ? sections->length() : 0;
    for (int32_t i = 0; i < count; ++i) {
        rt::Value section = sections->get(i);
        if (flag(section, "changeBPM")) {
            double sectionBpm = number(section, "bpm");
            if (!isUsableBpm(sectionBpm)) {
                RT_TRACE("Ignored the tempo change of section " + std::to_string(i) + ": " +
                         Song::valueText(rt::getField(section, "bpm", rt::NullMode::Lenient)));
            } else if (sectionBpm != tempo) {
                // steps and time still sum only the sections before this one, so the entry marks
                // where the section starts. With a chart at 100 and one section of 4 beats, a
                // change to 150 in section 1 is stored as step 16, 2400 ms, 100 ms a step. A
                // change to the tempo already running adds no entry.
                tempo = sectionBpm;
                bpmChangeMap.push_back({static_cast<int32_t>(steps), time, tempo, calculateCrochet(tempo) / 4});
            }
        }
        int32_t sectionLength = sectionSteps(getSectionBeats(song, i));
        // Held in 64 bits and kept within 32: a chart of many huge sections cannot wrap the count.
        steps = std::clamp<int64_t>(steps + sectionLength, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
        // Uses the tempo after this section's own change, and the rounded step count, so that
        // times and steps stay in line: the section at 150 adds 16 * 100 = 1600 ms.
        time += calculateCrochet(tempo) / 4 * sectionLength;
    }
    std::string text;
    for (auto& e : bpmChangeMap) {
        if (!text.empty()) text += ',';
        text += e.toValue().toString();
    }
    RT_TRACE("new BPM map BUDDY [" + text + "]");
}

// -- lookups

BpmChangeEntry Conductor::getBPMFromSeconds(double time) {
    // Before the first change the answer is step 0 at 0 ms with the clock's current tempo.
    BpmChangeEntry result{0, 0, bpm, stepCrochet};
    for (const auto& e : bpmChangeMap) {
        // The last match in list order wins, and a time exactly on a change already belongs to the
        // new tempo.
        if (e.hasSongTime && e.songTime <= time) result = e;
    }
    return result;
}

BpmChangeEntry Conductor::getBPMFromStep(double step) {
    BpmChangeEntry result{0, 0, bpm, stepCrochet};
    for (const auto& e : bpmChangeMap) {
        if (e.hasStepTime && e.stepTime <= step) result = e;
    }
    return result;
}

double Conductor::getStep(double time) {
    BpmChangeEntry e = getBPMFromSeconds(time);
    // With a change at step 16 and 2400 ms to 100 ms a step, 2900 ms is 16 + 500 / 100 = step 21.
    // Times before 0 give negative steps.
    return e.stepTime + (time - e.songTime) / e.stepCrochet;
}

double Conductor::getStepRounded(double time) {
    BpmChangeEntry e = getBPMFromSeconds(time);
    // The floor drops fractions of a millisecond, not of a step, so the result may still be
    // fractional: 2950.7 ms in that map gives 16 + 550 / 100 = 21.5.
    return e.stepTime + rt::toInt(std::floor(time - e.songTime)) / e.stepCrochet;
}

double Conductor::getBeat(double time) {
    return getStep(time) * 0.25;
}

int32_t Conductor::getBeatRounded(double time) {
    // Floors instead of truncating, so a position just before 0 is beat -1 and not beat 0.
    return rt::toInt(std::floor(getStepRounded(time) * 0.25));
}

double Conductor::beatToSeconds(double beat) {
    double step = beat * 4;
    BpmChangeEntry e = getBPMFromStep(step);
    // The result is in milliseconds despite the name. Steps over beats per second, times 0.25, are
    // seconds: beat 5.25 is step 21, so 5 / 2.5 * 0.25 * 1000 = 500 ms after the change at 2400,
    // the 2900 ms that getStep maps back to 21.
    return e.songTime + ((step - e.stepTime) / (e.bpm / 60)) * 0.25 * 1000;
}

double Conductor::getCrotchetAtTime(double time) {
    return getBPMFromSeconds(time).stepCrochet * 4;
}

double Conductor::getSectionBeats(const rt::Value& song, int32_t section) {
    rt::Value notes = rt::getField(song, "notes", rt::NullMode::Lenient);
    const rt::Array* sections = notes.array();
    rt::Value entry = sections ? sections->get(section) : rt::Value();
    // A null section, or a chart with no list, counts as 4 beats, as does a section whose
    // "sectionBeats" is no number.
    if (entry.isNull()) return 4;
    rt::Value beats = rt::getField(entry, "sectionBeats", rt::NullMode::Lenient);
    return beats.isNumber() ? beats.asFloat() : 4;
}

// -- judgement

rt::Ref<Rating> Conductor::judgeNote(const std::vector<rt::Ref<Rating>>& ratings, double diff) {
    if (ratings.empty()) return nullptr;
    // The last grade is left out because it is the fallback and its window is never looked at.
    // diff is compared with its sign, so callers pass a distance from the note.
    for (size_t i = 0; i + 1 < ratings.size(); ++i) {
        const auto& r = ratings[i];
        // Null grades and those without a window are passed over. The bound is inclusive: with
        // windows 45 and 90, a diff of 90 takes the second.
        if (r && r->hitWindow && diff <= *r->hitWindow) return r;
    }
    return ratings.back();
}

rt::Ref<Rating> Conductor::judgeNote(const rt::Value&, double diff) {
    if (!PlayStateAccess::instance) return nullptr;
    rt::Value list = rt::getField(rt::Value(PlayStateAccess::instance.get()), "ratingsData", rt::NullMode::Lenient);
    std::vector<rt::Ref<Rating>> ratings;
    if (const rt::Array* a = list.array()) {
        // An object of another type becomes a null entry, which the overload above skips; in last
        // place it makes the fallback null.
        for (const auto& v : a->items) ratings.push_back(rt::Ref<Rating>(dynamic_cast<Rating*>(v.object())));
    }
    return judgeNote(ratings, diff);
}

void Conductor::reset() {
    // Goes through changeBPM so that the beat and step lengths return to 600 and 150 ms along with
    // the tempo.
    changeBPM(100);
    songPosition = 0;
    lastSongPos = 0;
    offset = 0;
    safeZoneOffset = initialSafeZone();
    bpmChangeMap.clear();
}

// -- registration

namespace {

rt::Value entryValue(const BpmChangeEntry& e) {
    return e.toValue();
}

}  // namespace

RT_REGISTER_CLASS(Conductor, "Conductor", rt::Object) {
    // Bound to the static itself and not to changeBPM, so nothing here recomputes crochet or
    // stepCrochet when bpm is written by name.
    b.staticField("bpm", &Conductor::bpm);
    b.staticField("crochet", &Conductor::crochet);
    b.staticField("stepCrochet", &Conductor::stepCrochet);
    b.staticField("songPosition", &Conductor::songPosition);
    b.staticField("lastSongPos", &Conductor::lastSongPos);
    b.staticField("offset", &Conductor::offset);
    b.staticField("safeZoneOffset", &Conductor::safeZoneOffset);
    // Reading builds a new list of new records each time, so editing what was read leaves the map
    // alone; a script has to assign a list to change it. Assigning anything that is no list
    // empties the map.
    b.staticProperty(
        "bpmChangeMap",
        [] {
            auto a = rt::make<rt::Array>();
            for (auto& e : Conductor::bpmChangeMap) a->push(e.toValue());
            return rt::Value(a);
        },
        [](const rt::Value& v) {
            Conductor::bpmChangeMap.clear();
            if (const rt::Array* a = v.array()) {
                for (auto& e : a->items) Conductor::bpmChangeMap.push_back(BpmChangeEntry::fromValue(e));
            }
        });
    b.staticMethod("calculateCrochet", &Conductor::calculateCrochet);
    b.rawStaticMethod("changeBPM", [](rt::Args a) {
        // A call without an argument passes 0, which changeBPM refuses. Its true or false result
        // is not handed on to the script.
        Conductor::changeBPM(a.empty() ? 0 : a[0].asFloat());
        return rt::Value();
    });
    b.rawStaticMethod("mapBPMChanges", [](rt::Args a) {
        Conductor::mapBPMChanges(a.empty() ? rt::Value() : a[0]);
        return rt::Value();
    });
    b.rawStaticMethod("getBPMFromSeconds", [](rt::Args a) {
        return entryValue(Conductor::getBPMFromSeconds(a.empty() ? 0 : a[0].asFloat()));
    });
    b.rawStaticMethod("getBPMFromStep",
                      [](rt::Args a) { return entryValue(Conductor::getBPMFromStep(a.empty() ? 0 : a[0].asFloat())); });
    b.staticMethod("getStep", &Conductor::getStep);
    b.staticMethod("getStepRounded", &Conductor::getStepRounded);
    b.staticMethod("getBeat", &Conductor::getBeat);
    b.staticMethod("getBeatRounded", &Conductor::getBeatRounded);
    b.staticMethod("beatToSeconds", &Conductor::beatToSeconds);
    b.staticMethod("getCrotchetAtTime", &Conductor::getCrotchetAtTime);
    b.rawStaticMethod("getSectionBeats", [](rt::Args a) {
        return rt::Value(Conductor::getSectionBeats(a.empty() ? rt::Value() : a[0], a.size() > 1 ? a[1].asInt() : 0));
    });
    b.rawStaticMethod("judgeNote", [](rt::Args a) {
        // A missing or null difference counts as a perfect hit.
        double diff = a.size() > 1 && !a[1].isNull() ? a[1].asFloat() : 0;
        return rt::Value(static_cast<rt::Object*>(Conductor::judgeNote(a.empty() ? rt::Value() : a[0], diff).get()));
    });
}

}  // namespace game
