// OptionsState: the options hub. Six categories as bold sprite-font rows between a ">" and a
// "<" marker; accept opens the category's page as a sub-state (or switches to the note-offset
// screen), back returns to the main menu. The hub saves the settings store when it is created
// and each time one of its pages closes. The screen owns its sprites as members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "source/menus/Alphabet.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class OptionsState : public MusicBeatState {
    RT_CLASS(OptionsState)
public:
    // The selected category; kept for the whole run, so a later hub opens on it.
    static int32_t curSelected;

    explicit OptionsState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    std::vector<std::string> options;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpOptions;
    rt::Ref<Alphabet> selectorLeft;
    rt::Ref<Alphabet> selectorRight;

    void create() override;
    void update(double elapsed) override;
    // The page closes: the base closing, then the settings are saved.
    void closeSubState() override;
    void changeSelection(int32_t change = 0);
    // Performs the accept action of the category with exactly that label; others do nothing.
    void openSelectedSubstate(const std::string& label);

    // The options screens' backdrop: "menuDesat" tinted pink, centred, smoothed by the setting.
    static rt::Ref<px::PxSprite> makeBackdrop();
};

}  // namespace game
