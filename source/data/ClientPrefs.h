// ClientPrefs: every player setting as a static field (statics only, never instantiated), with
// the gameplay modifiers, the key binds and a copy of the built-in binds. saveSettings writes
// them to the default save slot and the "controls_v2" slot; loadPrefs reads them back. The list
// and map settings are shared objects: readers that change an element change the setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace game {

class ClientPrefs : public rt::Object {
    RT_CLASS(ClientPrefs)
public:
    static bool downScroll;
    static bool middleScroll;
    static bool opponentStrums;
    static bool showFPS;
    static bool flashing;
    static bool globalAntialiasing;
    static bool noteSplashes;
    static bool lowQuality;
    static bool shaders;
    static int32_t framerate;
    static bool cursing;
    static bool violence;
    static bool camZooms;
    static bool hideHud;
    static int32_t noteOffset;
    static rt::Ref<rt::Array> arrowHSV;  // 4 lists (left, down, up, right) of hue, saturation, brightness
    static bool ghostTapping;
    static std::string timeBarType;
    static bool scoreZoom;
    static bool noReset;
    static double healthBarAlpha;
    static bool controllerMode;
    static double hitsoundVolume;
    static std::string pauseMusic;
    static bool checkForUpdates;
    static bool comboStacking;
    static rt::Ref<rt::Map> gameplaySettings;  // modifier name -> value
    static rt::Ref<rt::Array> comboOffset;     // rating x, y, combo x, y
    static int32_t ratingOffset;
    static int32_t sickWindow;
    static int32_t goodWindow;
    static int32_t badWindow;
    static double safeFrames;
    static rt::Ref<rt::Map> keyBinds;     // action name -> list of two key codes (-1: empty slot)
    static rt::Ref<rt::Map> defaultKeys;  // the built-in binds, null until loadDefaultKeys

    // The presence service's application id; empty leaves presence off. Not saved: a build setting.
    static std::string presenceApplicationId;

    // The frame rates the options offer; a stored rate outside them is clamped on load.
    static constexpr int32_t kMinFramerate = 60;
    static constexpr int32_t kMaxFramerate = 240;
    // Name of the key-bind slot and its fixed folder.
    static constexpr const char* kControlsSlot = "controls_v2";
    static constexpr const char* kControlsFolder = "GloamPelwick";

    // The codes in order with every empty slot (-1) left out; the given list is not changed.
    static rt::Ref<rt::Array> copyKey(const rt::Ref<rt::Array>& keys);
    static std::vector<int32_t> keyCodes(const rt::Value& keys);
    // The modifier's value when the map has an entry (even null or false), else the fallback.
    static rt::Value getGameplaySetting(const std::string& name, const rt::Value& fallback);
    // defaultKeys becomes a deep copy of keyBinds as they are now.
    static void loadDefaultKeys();
    // Re-applies the key binds to player 1's controls (the Solo scheme) and hands the volume keys
    // (empty slots dropped) to the engine's sound front end.
    static void reloadControls();

    // The note lanes, each with a row of arrowHSV.
    static constexpr int32_t kNoteLanes = 4;
    // What the options keep and the settings file takes: texts (the time bar's kind, the pause
    // music) of at most kMaxTextBytes; at most kMaxMapEntries modifiers and key binds, keys of
    // at most kMaxKeyBytes; at most kMaxBindKeys codes a bind. Every option a script can reach
    // lives as long as the run and goes into the save the scores share.
    static constexpr size_t kMaxTextBytes = 1024;
    static constexpr size_t kMaxMapEntries = 256;
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxBindKeys = 16;
    // The note colours' ranges, as the colours menu offers them: hue, then saturation and brightness.
    static constexpr int32_t kMaxHue = 180;
    static constexpr int32_t kMaxShift = 100;
    // The stored note colours as four rows of three whole numbers within the ranges: rows past the
    // fourth dropped, missing rows and values 0, values past a range at its end. The same list
    // when it already has that shape; null when the value is not a list at all.
    static rt::Ref<rt::Array> normaliseArrowHSV(const rt::Value& stored);
    // Why a script may not write `value` into the option `name` (the shape or a bound it breaks),
    // or nothing when it may; a value of the wrong type is setField's to refuse.
    static std::optional<std::string> writeRefusal(const std::string& name, const rt::Value& value);
    // Gives the engine `framerate` as its update and draw rate, in the order that never leaves the
    // update rate below the draw rate between the two.
    static void applyFramerate();

    // Writes every saved option into the default save and the key binds into theirs. What goes in
    // is a copy in the shape and bounds the reader takes, whatever a script did to the live
    // options: an option that breaks them keeps its last saved value, and the rest is saved.
    static void saveSettings();
    static void loadPrefs();

    // A fresh map of the modifiers' start values.
    static rt::Ref<rt::Map> defaultGameplaySettings();
    // Every field back to the value it has at program start (tests).
    static void resetToDefaults();

    // A setting by its field name, as scripts read it; null for an unknown name.
    static rt::Value getField(const std::string& name);
    // Sets a setting by name; false (and nothing changes) for an unknown name or a value of the
    // wrong type.
    static bool setField(const std::string& name, const rt::Value& value);
    // The names of the settings written to the default save slot, in the order they are written.
    static const std::vector<std::string>& savedFieldNames();
};

}  // namespace game
