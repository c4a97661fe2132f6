// DialogueCallbacks: a cutscene in front of the song or behind it: the speech-bubble dialogue of
// a file of the current song, and a video (the game plays none: the song goes on as after a
// finished video).
#pragma once

namespace game {

class TavrinLua;

class DialogueCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
