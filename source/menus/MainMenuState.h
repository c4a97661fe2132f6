// MainMenuState: the menu between the title screen and the game's four destinations (the story
// screen, free play, the options, the credits): a background, the hand-and-tablet sprite and four
// picture buttons. The screen owns its sprites as members; the highlighted button is class-wide,
// so the menu reopens on the last choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/group/PxGroup.h"
#include "runtime/Containers.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class MainMenuState : public MusicBeatState {
    RT_CLASS(MainMenuState)
public:
    static int32_t curSelected;
    static std::string orvixEngineVersion;

    explicit MainMenuState(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    rt::Ref<px::PxTypedGroup<px::PxSprite>> menuItems;
    // One letter per button: story screen, free play, options, credits.
    rt::Ref<rt::Array> optionShit;
    rt::Ref<px::PxSprite> tabletHand;
    rt::Ref<rt::Array> debugKeys;
    bool selectedSomethin = false;

    void create() override;
    void update(double elapsed) override;
    void changeItem(int32_t change = 0);

    // The screen a button opens, made by its class name; null while that screen is not part of
    // the game (the press is then refused with the cancel sound and the menu stays).
    static rt::Ref<px::PxState> destination(const std::string& letter);

private:
    void handleInput();
    void confirm();
};

}  // namespace game
