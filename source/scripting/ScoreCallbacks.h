// ScoreCallbacks: the song's score, miss and hit counters, the player's health and the rating
// shown in the score text, read and changed by scripts; a counter change recalculates the rating
// at once. Also `getColorFromHex`.
#pragma once

namespace game {

class TavrinLua;

class ScoreCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
