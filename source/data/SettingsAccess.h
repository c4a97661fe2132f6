// SettingsAccess: one door to the player's settings for the asset paths, the helpers and the option
// rows. A setting the settings store (ClientPrefs) has a field for is read from and written to that
// field; any other name lives in a small record here.
#pragma once

#include <string>

#include "runtime/Containers.h"

namespace game {

class SettingsAccess {
public:
    // The gameplay modifiers (modifier name -> value): the settings store's own map, shared by
    // reference. Defaults: "scrollspeed" 1.0, "scrolltype" "multiplicative", "songspeed",
    // "healthgain", "healthloss" 1.0, "instakill", "practice", "botplay", "opponentplay" false.
    static rt::Ref<rt::Map>& gameplaySettings();
    // Puts the defaults back (tests).
    static void resetGameplaySettings();

    // A plain setting by name: the settings store's field of that name, else the record's entry,
    // else null. The record starts with these defaults: "safeFrames" 10,
    // "sickWindow" 45, "goodWindow" 90, "badWindow" 135, "noteOffset" 0, "ratingOffset" 0, "downScroll" false,
    // "middleScroll" false, "noteSplashes" true, "globalAntialiasing" true, "arrowHSV" four lists [hue, saturation,
    // brightness] of 0.
    static rt::Value setting(const std::string& name);
    // A setting read as a switch (absent reads false).
    static bool flag(const std::string& name) { return setting(name).asBool(); }
    // Changes one of those (the store's field when it has one).
    static void setSetting(const std::string& name, const rt::Value& value);
    static void resetSettings();
};

}  // namespace game
