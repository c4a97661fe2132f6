// GameInfoState: the first screen until the title screen exists: the game's name, version and
// build, centred. Owns its two text sprites (as members of the state).
#pragma once

#include "px/PxState.h"
#include "px/text/PxText.h"

namespace game {

class GameInfoState : public px::PxState {
    RT_CLASS(GameInfoState)
public:
    void create() override;

    rt::Ref<px::PxText> titleText;
    rt::Ref<px::PxText> versionText;
};

}  // namespace game
