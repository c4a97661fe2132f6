// ObjectCallbacks: small callbacks on any object of the song: whether a tag is in use, the health
// and time bars' colours, a sprite's camera and blend mode, centring, overlap, one pixel's colour,
// and random numbers from the engine's shared generator.
#pragma once

namespace game {

class TavrinLua;

class ObjectCallbacks {
public:
    static void add(TavrinLua& host);
};

}  // namespace game
