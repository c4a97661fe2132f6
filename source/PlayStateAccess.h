// PlayStateAccess: the play state's statics that the helpers read before the play state exists
// (the chosen difficulty). The play state takes them over by keeping its statics here.
#pragma once

#include <cstdint>

namespace game {

class PlayStateAccess {
public:
    // Index of the chosen difficulty in CoolUtil.difficulties.
    static int32_t storyDifficulty;
};

}  // namespace game
