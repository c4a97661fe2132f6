// PlayerSettings: the players and the binding of their gamepads.
#include "source/data/PlayerSettings.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "runtime/Bind.h"

namespace game {

int32_t PlayerSettings::numPlayers = 0;
int32_t PlayerSettings::numAvatars = 0;
rt::Ref<PlayerSettings> PlayerSettings::player1;
rt::Ref<PlayerSettings> PlayerSettings::player2;
rt::Ref<px::PxSignal1> PlayerSettings::onAvatarAdd = rt::make<px::PxSignal1>();
rt::Ref<px::PxSignal1> PlayerSettings::onAvatarRemove = rt::make<px::PxSignal1>();

namespace {

// Gives the player the default buttons of the pad in `slot`, unless the slot is empty (a pad
// that was unplugged leaves its slot empty while others stay counted) or the player has them.
void bindPad(PlayerSettings& player, int32_t slot) {
    if (!px::PxG::gamepads || !px::PxG::gamepads->getByID(slot)) return;
    const auto& added = player.controls->gamepadsAdded;
    if (std::find(added.begin(), added.end(), slot) != added.end()) return;
    player.controls->addDefaultGamepad(slot);
}

}  // namespace

PlayerSettings::PlayerSettings(int32_t id, KeyboardScheme scheme)
    : id(id), controls(rt::make<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::init() {
    if (!player1) {
        player1 = rt::make<PlayerSettings>(0, KeyboardScheme::solo());
        ++numPlayers;
    }
    int32_t pads = px::PxG::gamepads ? px::PxG::gamepads->get_numActiveGamepads() : 0;
    if (pads >= 1) bindPad(*player1, 0);
    if (pads >= 2) {
        if (!player2) {
            player2 = rt::make<PlayerSettings>(1, KeyboardScheme::none());
            ++numPlayers;
        }
        bindPad(*player2, 1);
    }
}

void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) {
    controls->setKeyboardScheme(scheme);
}

RT_REGISTER_CLASS(PlayerSettings, "PlayerSettings", rt::Object) {
    using P = PlayerSettings;
    b.field("id", &P::id);
    // The players' controls are the game's own input: read by name, never replaced.
    b.rawField("controls", [](P& p) { return rt::Value(p.controls); });
    b.method("setKeyboardScheme", &P::setKeyboardScheme);
    b.staticField("numPlayers", &P::numPlayers);
    b.staticField("numAvatars", &P::numAvatars);
    b.ownStatic("player1", &P::player1);
    b.ownStatic("player2", &P::player2);
    b.staticField("onAvatarAdd", &P::onAvatarAdd);
    b.staticField("onAvatarRemove", &P::onAvatarRemove);
    b.staticMethod("init", &P::init);
    b.staticMethod("reset", &P::reset);
    b.constructor<int32_t, KeyboardScheme>();
}

}  // namespace game
