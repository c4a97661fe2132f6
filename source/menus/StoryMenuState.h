// StoryMenuState: the week-based story menu, opened when a story-mode song is left. It lists the
// shown weeks as title pictures (a padlock beside each locked one; locked weeks marked hidden are
// left out), shows the selected week's background, three menu characters, track list and best
// score, lets the player pick a difficulty and starts the week's playlist in the play state.
//
// Its class-wide `weekCompleted` (week file name -> whether the week was finished) is the game's
// record of story progress: the title screen loads it from the save, the play state sets it, and
// the lock rules of this menu and of free play read it. The selected week and difficulty name are
// class-wide too, so the menu reopens on them. The screen owns its sprites, texts and groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/tweens/PxTween.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class MenuCharacter;
class MenuItem;
class WeekData;

class StoryMenuState : public MusicBeatState {
    RT_CLASS(StoryMenuState)
public:
    static rt::Ref<rt::Map> weekCompleted;
    static std::string lastDifficultyName;
    // Position of the selected week among the shown weeks.
    static int32_t curWeek;

    explicit StoryMenuState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    // Takes the saved week progress; a value that is not a map reads as no progress (an empty
    // map, never a missing one, so every reader may look weeks up).
    static void loadWeekCompleted(const rt::Value& saved);
    static bool isWeekCompleted(const std::string& weekName);

    rt::Ref<px::PxText> scoreText;
    rt::Ref<px::PxText> txtWeekTitle;
    rt::Ref<px::PxSprite> bgSprite;
    rt::Ref<px::PxText> txtTracklist;
    rt::Ref<px::PxTypedGroup<MenuItem>> grpWeekText;
    rt::Ref<px::PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    rt::Ref<px::PxTypedGroup<px::PxSprite>> grpLocks;
    rt::Ref<px::PxGroup> difficultySelectors;
    rt::Ref<px::PxSprite> sprDifficulty;
    rt::Ref<px::PxSprite> leftArrow;
    rt::Ref<px::PxSprite> rightArrow;
    // The shown weeks, in the order of WeekData.weeksList.
    std::vector<rt::Ref<WeekData>> loadedWeeks;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    rt::Ref<px::PxTween> tweenDifficulty;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;
    int32_t curDifficulty = 1;

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void changeWeek(int32_t change = 0);
    void changeDifficulty(int32_t change = 0);
    void selectWeek();
    void updateText();
    static bool weekIsLocked(const std::string& name);

    // The selected week's position in WeekData.weeksList (what the play state and the reset
    // prompt are handed); -1 with no shown week.
    int32_t weekListPosition() const;

private:
    rt::Ref<WeekData> selected() const;
    void handleInput();
};

}  // namespace game
