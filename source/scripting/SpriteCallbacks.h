// SpriteCallbacks: the sprites scripts make (by tag in the session's `modchartSprites`), show at a
// depth among the characters, animate, resize and remove; the animation and size callbacks also
// reach the game's own sprites by field name.
#pragma once

namespace game {

class TavrinLua;

class SpriteCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
