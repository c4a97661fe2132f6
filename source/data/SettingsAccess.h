// SettingsAccess: where the asset paths, the helpers and the option rows read the player's settings
// until the settings store exists. Each accessor names one setting; the settings store takes them
// over by returning its own fields here, and nothing else needs to change.
#pragma once

#include <string>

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

    // A plain setting by name, as the settings store's static field of that name would read; null
    // for a name the store has no field for. Known until then, with their defaults: "safeFrames" 10,
    // "sickWindow" 45, "goodWindow" 90, "badWindow" 135, "noteOffset" 0, "ratingOffset" 0, "downScroll" false,
    // "middleScroll" false, "noteSplashes" true, "globalAntialiasing" true, "arrowHSV" four lists [hue, saturation,
    // brightness] of 0.
    static rt::Value setting(const std::string& name);
    // A setting read as a switch (absent reads false).
    static bool flag(const std::string& name) { return setting(name).asBool(); }
    // Changes one of those (tests, and scripts until the store exists).
    static void setSetting(const std::string& name, const rt::Value& value);
    static void resetSettings();
};

}  // namespace game
