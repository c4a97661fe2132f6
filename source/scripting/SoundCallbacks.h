// SoundCallbacks: the music and tagged sound effects from scripts. Tagged sounds live in the
// session's `modchartSounds`; one that plays to its end frees its tag and calls "onSoundFinished"
// in every script. A callback without a tag acts on the music where it has a meaning.
#pragma once

namespace game {

class TavrinLua;

class SoundCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
