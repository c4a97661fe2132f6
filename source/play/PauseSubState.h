// PauseSubState: the pause menu the play state opens over its frozen screen: a dimmer, the song,
// difficulty and death count, pause music, and a sprite-font list (resume, restart, difficulty,
// leave; in charting mode also skip time, end song, practice and botplay toggles). "Change
// Difficulty" swaps in the list of difficulties. It draws on the topmost camera only.
//
// Ownership: the overlay owns what it shows (members of its group) and its pause music, which it
// destroys with itself. It reads and changes the running play state (PlayState.instance).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "source/menus/Alphabet.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class PauseSubState : public MusicBeatSubstate {
    RT_CLASS(PauseSubState)
public:
    // The pause music's key under music/ when set; null: the music named by the setting. The play
    // state clears it for each song; scripts may set it.
    static std::optional<std::string> songName;

    // x and y (the player character's screen place) are not used.
    PauseSubState(double x = 0, double y = 0);

    rt::Ref<px::PxTypedGroup<Alphabet>> grpMenuShit = rt::make<px::PxTypedGroup<Alphabet>>();
    // The list shown now: one of the next two (compare by address to know which).
    std::vector<std::string>* menuItems = nullptr;
    std::vector<std::string> menuItemsOG{"Resume", "Restart Song", "Change Difficulty", "Exit to menu"};
    std::vector<std::string> difficultyChoices;
    int32_t curSelected = 0;
    rt::Ref<px::PxSound> pauseMusic;
    rt::Ref<px::PxText> practiceText;
    rt::Ref<px::PxText> skipTimeText;
    rt::Ref<Alphabet> skipTimeTracker;
    double curTime = 0;
    double holdTime = 0;
    double cantUnpause = 0.1;

    void update(double elapsed) override;
    void destroy() override;

    void regenMenu();
    void changeSelection(int32_t change = 0);
    void deleteSkipTimeText();
    void updateSkipTextStuff();
    void updateSkipTimeText();
    // Restarts the running song: at once without the transition when `noTrans`, else through it.
    static void restartSong(bool noTrans = false);
    // Leaving the song for the menus (from here or the game-over screen): the run's counters and
    // charting mode cleared, the first enabled mod chosen, story menu or free play, menu music.
    static void leaveForMenus();

    bool showsDifficulties() const { return menuItems == &difficultyChoices; }

private:
    void skipControl(double elapsed);
    void accept(const std::string& choice);
    // Loads the chart of difficulty `index`; a missing or broken chart keeps the song as it was.
    void changeDifficulty(int32_t index);
    void exitToMenu();
};

}  // namespace game
