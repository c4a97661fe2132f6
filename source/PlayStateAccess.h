// PlayStateAccess: the play state's statics that the helpers, the song clock and the grades read
// before the play state exists (the chosen difficulty, the running play state). The play state
// takes them over by keeping its statics here.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class PlayStateAccess {
public:
    // Index of the chosen difficulty in CoolUtil.difficulties.
    static int32_t storyDifficulty;
    // Whether the running or chosen song is played as part of a story week (set by the menus).
    static bool isStoryMode;
    // Index of the chosen week in WeekData.weeksList, as the menu that set it built that list.
    static int32_t storyWeek;
    // The running play state (PlayState.instance); null when none runs. Its fields ("ratingsData",
    // the grade counters) are read and written by name.
    static rt::Ref<rt::Object> instance;
    // The loaded chart (PlayState.SONG): the song record, its "notes" the sections; null before a
    // chart is loaded.
    static rt::Value SONG;
};

}  // namespace game
