// The first screen's two lines.
#include "source/startup/GameInfoState.h"

#include "px/PxG.h"
#include "runtime/Bind.h"
#include "source/startup/GameInfo.h"

namespace game {

// Builds two full-width text sprites, each centred on the screen and then shifted 24 pixels up or
// down, which leaves their centres 48 pixels apart.
void GameInfoState::create() {
    px::PxState::create();
    titleText = rt::make<px::PxText>(0, 0, px::PxG::width, std::string(GameInfo::name), 32);
    titleText->set_alignment(std::string("center"));
    titleText->screenCenter();
    // Shifted after screenCenter(), which sets the position anew and would discard an earlier
    // shift.
    titleText->y -= 24;
    add(titleText.get());

    versionText = rt::make<px::PxText>(
        0, 0, px::PxG::width, std::string("Version ") + GameInfo::version + " (build " + GameInfo::build + ")", 16);
    versionText->set_alignment(std::string("center"));
    versionText->screenCenter();
    versionText->y += 24;
    add(versionText.get());
}

RT_REGISTER_CLASS(GameInfoState, "GameInfoState", px::PxState) {}

}  // namespace game
