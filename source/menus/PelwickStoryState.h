// PelwickStoryState: the game's own story entry: a still sky under three scrolling layers that
// waits for one confirmation, fades to black and starts the story run of its fixed two-song
// playlist at the default difficulty. The screen owns its layers as members.
#pragma once

#include <cstdint>

#include "runtime/Containers.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class PelwickStoryState : public MusicBeatState {
    RT_CLASS(PelwickStoryState)
public:
    // The run's songs, in order.
    static const char* const kPlaylist[2];

    explicit PelwickStoryState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    int32_t curDifficulty = 1;
    rt::Ref<rt::Array> debugKeys;
    // A confirmation was taken: the fade runs once, and a later confirmation only plays its sound.
    bool confirmed = false;
    // Back was taken: the screen is leaving, and nothing else is heard, so its switch is the only one.
    bool leaving = false;

    void create() override;
    void update(double elapsed) override;
    // Loads the first chart and sets the play state's story values; the play state opens 0.4 s later.
    void startRun();
};

}  // namespace game
