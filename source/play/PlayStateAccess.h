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
    // the grade counters) are read and written by name. Weak, so a finished play state is not kept
    // alive by the helpers that outlive it; the state also calls `release` from its destroy.
    static rt::WeakRef<rt::Object> instance;
    // Forgets `state` when it is the running play state (a newer one is left alone).
    static void release(const rt::Object* state);

    // The chart being played (PlayState.SONG), an untyped record read by key ("arrowSkin",
    // "splashSkin", "song", "bpm"); null before a song is chosen.
    static rt::Value SONG;
    // The stage draws in the pixel style (PlayState.isPixelStage).
    static bool isPixelStage;
    // How much larger pixel-style images are drawn (PlayState.daPixelZoom); 6 at start.
    static double daPixelZoom;
    // Left edge of the receptor rows, without and with the middle-scroll setting (42 and -278 at
    // start). Scripts may move them by name; they keep their values from one song to the next.
    static int32_t STRUM_X;
    static int32_t STRUM_X_MIDDLESCROLL;

    // A number field of the running play state by name ("playbackRate", "songSpeed"); `fallback`
    // when no play state runs or the field holds no number.
    static double number(const char* field, double fallback);
    // A text field of the current chart; empty when absent, null or not text.
    static std::string songText(const char* key);
};

}  // namespace game
