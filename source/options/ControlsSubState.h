// ControlsSubState: the key-binding page. Every bindable action has two key slots shown as two
// columns of key names beside its label; accept on a slot waits for the next key and binds it,
// the last row puts back the built-in binds. The binds change in ClientPrefs.keyBinds only;
// they reach the game's controls when the page is left (ClientPrefs.reloadControls) and the hub
// saves them. The page owns its labels and key-name texts (members of the page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "source/menus/Alphabet.h"
#include "source/menus/AttachedText.h"
#include "source/menus/MusicBeatSubstate.h"

namespace game {

class ControlsSubState : public MusicBeatSubstate {
    RT_CLASS(ControlsSubState)
public:
    // The selected row and column (false: first key slot), kept for the whole run.
    static int32_t curSelected;
    static bool curAlt;
    static std::string defaultKey;

    ControlsSubState();

    // Each row: its label, and for a bindable row the action name.
    std::vector<std::vector<std::string>> optionShit;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpOptions;
    std::vector<rt::Ref<AttachedText>> grpInputs;
    std::vector<rt::Ref<AttachedText>> grpInputsAlt;
    bool rebindingKey = false;
    int32_t nextAccept = 5;
    double bindingTime = 0;

    bool unselectableCheck(int32_t num, bool checkDefaultKey = false) const;
    int32_t getInputTextNum() const;
    void addBindTexts(Alphabet* optionText, int32_t num);
    void reloadKeys();
    void changeSelection(int32_t change = 0);
    void changeAlt();
    void update(double elapsed) override;

    // The key codes bound to an action, always two (a missing slot reads -1, empty).
    static std::vector<int32_t> keysOf(const std::string& action);

private:
    // The alphas of the labels and key texts for the selected row and column.
    void updateAlphas();
    // The selected row's text of the current column; null on a row without texts.
    AttachedText* selectedText() const;
    void bindKey(int32_t key);
};

}  // namespace game
