// MenuAudio: the menus' sound calls in one place (statics only): the sound front end, its music,
// and a menu sound ("scrollMenu", "confirmMenu", "cancelMenu") played once by key.
#pragma once

#include <string>

#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"

namespace game {

class MenuAudio {
public:
    // The engine's sound front end; null before the game exists.
    static px::SoundFrontEnd* front();
    // The music object; null when none was made.
    static px::PxSound* music();
    // Plays sounds/<key>.ogg once (`Paths.sound`).
    static void play(const std::string& key, double volume = 1);
    // Starts the music of that key looping at `volume`.
    static void playMusic(const std::string& key, double volume);
};

}  // namespace game
