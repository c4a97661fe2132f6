// Conductor: the song clock (statics only). The current tempo with its beat and step lengths, the
// song position that the screens playing music write, the tempo map of the current chart, and the
// conversions between milliseconds and steps or beats. Also judges a hit's timing into a grade.
//
// A tempo outside kMinBpm..kMaxBpm (absent, zero, negative, not finite, or absurd) would freeze the
// clock or make it run through billions of steps: changeBPM refuses it and mapBPMChanges skips such
// a change (both with a trace line); a chart whose own tempo is such a value is refused with an
// error.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace game {

class Rating;

// One tempo change of the map (fields read by name as "stepTime", "songTime", "bpm", "stepCrochet").
struct BpmChangeEntry {
    int32_t stepTime = 0;
    double songTime = 0;
    double bpm = 0;
    double stepCrochet = 0;
    // A script may store entries without a time or a step; such an entry is passed over by the
    // lookups that need the missing field.
    bool hasStepTime = true;
    bool hasSongTime = true;

    rt::Value toValue() const;
    static BpmChangeEntry fromValue(const rt::Value& v);
};

class Conductor : public rt::Object {
    RT_CLASS(Conductor)
public:
    // Longest section the map measures, in steps (a bound against broken charts).
    static constexpr int32_t kMaxSectionSteps = 1 << 16;
    // Usable tempos. At 1 beat per minute the countdown alone lasts five minutes; at 10,000 a step
    // lasts 1.5 ms. Real songs keep well inside (about 50 to 400).
    static constexpr double kMinBpm = 1;
    static constexpr double kMaxBpm = 10000;

    static double bpm;
    static double crochet;      // ms per beat
    static double stepCrochet;  // ms per step
    static double songPosition;
    static double lastSongPos;
    static double offset;
    static double safeZoneOffset;
    static std::vector<BpmChangeEntry> bpmChangeMap;

    static bool isUsableBpm(double tempo);
    static double calculateCrochet(double tempo);
    // False (and a trace line) for a tempo that is not usable; the clock keeps its tempo.
    static bool changeBPM(double newBpm);
    // The chart's "bpm"; raises rt::Exception when it is not a usable tempo.
    static double chartBpm(const rt::Value& song);
    // Raises rt::Exception for a chart without a usable "bpm".
    static void mapBPMChanges(const rt::Value& song);
    static BpmChangeEntry getBPMFromSeconds(double time);
    static BpmChangeEntry getBPMFromStep(double step);
    static double getStep(double time);
    static double getStepRounded(double time);
    static double getBeat(double time);
    static int32_t getBeatRounded(double time);
    static double beatToSeconds(double beat);
    static double getCrotchetAtTime(double time);
    static double getSectionBeats(const rt::Value& song, int32_t section);

    // The first grade (but the last) whose window holds diff, else the last grade; null for an
    // empty list.
    static rt::Ref<Rating> judgeNote(const std::vector<rt::Ref<Rating>>& ratings, double diff = 0);
    // The same over the running play state's "ratingsData"; null when no play state runs.
    static rt::Ref<Rating> judgeNote(const rt::Value& note, double diff = 0);

    // Every static back to its value at start (tests).
    static void reset();
};

}  // namespace game
