// LoadingCallbacks: loading while a song runs: another chart (restarting the play state with
// it), a new picture or a new animated sheet for an existing sprite.
#pragma once

namespace game {

class TavrinLua;

class LoadingCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
