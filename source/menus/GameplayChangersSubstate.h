// GameplayChangersSubstate: the overlay in which the player sets the gameplay modifiers (scroll
// type and speed, playback rate, health gain and loss, instakill, practice, botplay), opened by
// the story menu and free play. Each row is a GameplayOption bound to one entry of the gameplay
// settings: changes are written at once and saved to disk when the overlay closes. The overlay
// owns its rows, labels, value texts and check boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class Alphabet;
class AttachedText;
class CheckboxThingie;
class GameplayOption;

class GameplayChangersSubstate : public MusicBeatSubstate {
    RT_CLASS(GameplayChangersSubstate)
public:
    GameplayChangersSubstate();

    rt::Ref<GameplayOption> curOption;
    int32_t curSelected = 0;
    std::vector<rt::Ref<GameplayOption>> optionsArray;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpOptions;
    rt::Ref<px::PxTypedGroup<CheckboxThingie>> checkboxGroup;
    rt::Ref<px::PxTypedGroup<AttachedText>> grpTexts;
    // Frames still to wait before the value keys are read.
    int32_t nextAccept = 5;
    // Seconds left or right has been held on a numeric row, and the running value meanwhile.
    double holdTime = 0;
    double holdValue = 0;

    void getOptions();
    GameplayOption* getOptionByName(const std::string& name) const;
    void update(double elapsed) override;
    // Rewrites the row's value text from its format (nothing for null).
    void updateTextFrom(GameplayOption* option);
    void clearHold();
    void changeSelection(int32_t change = 0);
    void reloadCheckboxes();

private:
    void stepValue(GameplayOption& option, bool left, bool leftPressed);
    void glideValue(GameplayOption& option, double elapsed, bool left);
    void resetAll();
    // The Scroll Speed row's limit and format for a scroll type.
    void fitScrollSpeed(const std::string& scrollType, bool clampValue);
};

}  // namespace game
