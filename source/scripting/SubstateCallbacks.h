// SubstateCallbacks: opening a script's own overlay (CustomSubstate) over the play state, pausing
// the song under it when asked, and closing it again.
#pragma once

namespace game {

class TavrinLua;

class SubstateCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
