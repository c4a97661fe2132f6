// PlayerSettings: one player (its index and its control set, which it owns) and, in statics, the
// players of the running game. `init` runs at each creation of the title screen: it makes player
// 1 with the saved keys (Solo) when there is none yet and gives the connected gamepads their
// default buttons; every screen reads `player1->controls`.
#pragma once

#include <cstdint>

#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "source/data/Controls.h"

namespace game {

class PlayerSettings : public rt::Object {
    RT_CLASS(PlayerSettings)
public:
    PlayerSettings(int32_t id, KeyboardScheme scheme);

    int32_t id;
    // Named "player" + id.
    rt::Ref<Controls> controls;

    static int32_t numPlayers;
    static int32_t numAvatars;
    static rt::Ref<PlayerSettings> player1;
    static rt::Ref<PlayerSettings> player2;
    static rt::Ref<px::PxSignal1> onAvatarAdd;
    static rt::Ref<px::PxSignal1> onAvatarRemove;

    // Makes the players that are missing and binds gamepads 0 and 1 (player 2 exists only with two
    // or more pads). An empty slot is skipped, and a pad whose default buttons the player's set
    // already holds is not bound again, so the title screen may call this every time it opens.
    static void init();
    // Forgets both players (their sets are not destroyed).
    static void reset();
    // The player's keyboard inputs replaced by the scheme's.
    void setKeyboardScheme(KeyboardScheme scheme);
};

}  // namespace game
