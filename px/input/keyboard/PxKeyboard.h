// PxKeyboard: the keyboard (PxG::keys): one input per named key, the correction of native key
// codes by (character code, key code) pairs, and the replay record of the keys down. Created once
// at engine start-up and added first to the input front end.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/input/PxKeyManager.h"
#include "px/input/keyboard/PxKeyList.h"
#include "px/system/replay/CodeValuePair.h"

namespace px {

class PxKeyboard : public PxKeyManager {
    RT_CLASS(PxKeyboard)
public:
    PxKeyboard();

    // "charCode_keyCode" to the code it stands for.
    std::unordered_map<std::string, int32_t> _nativeCorrection;

    // The four lists as key lists (the base holds them as base lists).
    PxKeyList* keyList(int32_t state) const;

    void onKeyUp(app::KeyboardEvent& event) override { PxKeyManager::onKeyUp(event); }
    void onKeyDown(app::KeyboardEvent& event) override { PxKeyManager::onKeyDown(event); }
    // The corrected code of the event, or its own key code.
    int32_t resolveKeyCode(app::KeyboardEvent& event) override;

    // The keys down now; none at all (not an empty array) when no key is.
    std::optional<std::vector<rt::Ref<CodeValuePair>>> record() const;
    // Sets each listed key's current state; its last state stays.
    void playback(const std::vector<rt::Ref<CodeValuePair>>& records);
};

}  // namespace px
