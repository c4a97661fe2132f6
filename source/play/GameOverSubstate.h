// GameOverSubstate: the death screen the play state opens when the player's health runs out. A
// separate dead character stands where the player stood on screen, plays its first death while a
// death sound plays, then loops the game-over music as the camera glides onto it. Accept retries
// the song (confirm animation, end jingle, fade to black, restart); back leaves for the menus.
// Scripts follow it through the play state's hooks and add their objects to `instance`.
//
// Ownership: the screen owns the dead character and the camera's follow object (members of its
// group); `instance` keeps the last screen made.
#pragma once

#include <string>

#include "px/PxObject.h"
#include "px/math/PxPoint.h"
#include "source/characters/Boyfriend.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class GameOverSubstate : public MusicBeatSubstate {
    RT_CLASS(GameOverSubstate)
public:
    // The screen created last (set by create, never cleared).
    static rt::WeakRef<GameOverSubstate> instance;
    // Character file, death sound, looping music and retry jingle; scripts may set them by name
    // before a death. The names reach the files through Paths, which refuses escaping names.
    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;
    static void resetVariables();

    // (x, y): where the dead character is made (the player's screen place less its offsets); the
    // camera point is not used.
    GameOverSubstate(double x, double y, double camX = 0, double camY = 0);

    rt::Ref<Boyfriend> boyfriend;
    rt::Ref<px::PxPoint> camFollow;
    rt::Ref<px::PxObject> camFollowPos;
    bool updateCamera = false;
    bool playingDeathSound = false;
    bool isFollowingAlready = false;
    bool isEnding = false;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    // Starts the looping game-over music at `volume`.
    void coolStartDeath(double volume = 1);
    // The retry: once only.
    void endBullshit();

private:
    void firstDeathTimeline();
    void leave();
};

}  // namespace game
