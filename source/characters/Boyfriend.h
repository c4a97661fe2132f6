// Boyfriend: the character the player controls (also the dying player of the game-over screen).
// Mirrored once at construction; instead of returning from sing poses by itself it counts its hold
// time for the play state, recovers from miss poses and chains its death animation into a loop.
#pragma once

#include "source/characters/Character.h"

namespace game {

class Boyfriend : public Character {
    RT_CLASS(Boyfriend)
public:
    Boyfriend(double x, double y, const std::string& character = "bf");

    // Set by the game-over screen once the first death animation is over and its music starts.
    bool startedDeath = false;

    void update(double elapsed) override;
};

}  // namespace game
