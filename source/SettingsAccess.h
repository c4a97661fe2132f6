// SettingsAccess: where the asset paths, the helpers and the option rows read the player's settings
// until the settings store exists. Each accessor names one setting; the settings store takes them
// over by returning its own fields here, and nothing else needs to change.
#pragma once

#include "runtime/Containers.h"

namespace game {

class SettingsAccess {
public:
    // The gameplay modifiers (modifier name -> value), shared by reference. Holds the defaults
    // ("scrollspeed" 1.0, "scrolltype" "multiplicative", "songspeed", "healthgain", "healthloss"
    // 1.0, "instakill", "practice", "botplay", "opponentplay" false) until replaced.
    static rt::Ref<rt::Map>& gameplaySettings();
    // Puts the defaults back (tests).
    static void resetGameplaySettings();
};

}  // namespace game
