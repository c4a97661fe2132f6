// SongCallbacks: the callbacks that steer the running song from a script: events, countdown,
// ending, restarting and leaving the song, preloading, the three characters' positions and
// dances, the cameras (target, shake, flash, fade) and the centre and screen position of a sprite.
// Also the camera names and colour texts every family reads.
#pragma once

namespace game {

class TavrinLua;

class SongCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
