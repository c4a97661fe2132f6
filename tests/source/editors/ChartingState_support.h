// Charts made in code for the chart editor's tests: the tutorial's song at a chosen tempo, one
// section per beat count, on the player's side, with notes in the first section. The chart
// becomes the current song, as the editor and its test play read it from there.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Containers.h"
#include "source/play/PlayStateAccess.h"

namespace game::testing {

// Named apart from the play-state tests' note so the two fixtures can share a test binary.
struct EditorChartNote {
    double time;
    int32_t lane;
    double sustain = 0;
    const char* type = nullptr;  // null: the note has three values, as charts without types save it
};

inline rt::Record* setTestChart(double bpm, const std::vector<double>& sectionBeats,
                                const std::vector<EditorChartNote>& firstSectionNotes = {}) {
    auto sections = rt::newArray();
    for (size_t i = 0; i < sectionBeats.size(); ++i) {
        auto entries = rt::newArray();
        if (i == 0)
            for (const EditorChartNote& n : firstSectionNotes) {
                auto note = rt::newArray({rt::Value(n.time), rt::Value(n.lane), rt::Value(n.sustain)});
                if (n.type) note->push(rt::Value(n.type));
                entries->push(rt::Value(note));
            }
        sections->push(rt::Value(rt::newRecord({{"sectionNotes", rt::Value(entries)},
                                                {"mustHitSection", rt::Value(true)},
                                                {"sectionBeats", rt::Value(sectionBeats[i])}})));
    }
    auto chart = rt::newRecord({{"song", rt::Value("Tutorial")},
                                {"notes", rt::Value(sections)},
                                {"events", rt::Value(rt::newArray())},
                                {"bpm", rt::Value(bpm)},
                                {"needsVoices", rt::Value(true)},
                                {"speed", rt::Value(1)},
                                {"player1", rt::Value("bf")},
                                {"player2", rt::Value("dad")},
                                {"gfVersion", rt::Value("gf")},
                                {"stage", rt::Value("stage")}});
    PlayStateAccess::SONG = rt::Value(chart);
    return chart.get();
}

}  // namespace game::testing
