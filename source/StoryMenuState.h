// StoryMenuState: the week-based story menu, opened when a story-mode song is left. Its class-wide
// `weekCompleted` (week file name -> whether the week was finished) is the game's record of story
// progress: the title screen loads it from the save, the play state sets it, and the lock rules
// of this menu and of free play read it.
#pragma once

#include <string>

#include "runtime/Containers.h"
#include "runtime/Value.h"
#include "source/MusicBeatState.h"

namespace game {

class StoryMenuState : public MusicBeatState {
    RT_CLASS(StoryMenuState)
public:
    static rt::Ref<rt::Map> weekCompleted;

    explicit StoryMenuState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    // Takes the saved week progress; a value that is not a map reads as no progress (an empty
    // map, never a missing one, so every reader may look weeks up).
    static void loadWeekCompleted(const rt::Value& saved);
    static bool isWeekCompleted(const std::string& weekName);
};

}  // namespace game
