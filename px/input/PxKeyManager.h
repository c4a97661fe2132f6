// PxKeyManager: one PxInput per key code, fed by the stage's "keyDown" and "keyUp", aged once per
// step, and every question the game asks about keys (by code and state, for arrays of codes, the
// first key in a state, the keys down). Base of PxKeyboard; its four state lists come from the
// factory the subclass passes. It owns its inputs and lists; the lists point back weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/app/Event.h"
#include "px/input/IPxInputManager.h"
#include "px/input/PxInput.h"
#include "px/input/PxStageListeners.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxBaseKeyList;

class PxKeyManager : public rt::Object, public IPxInputManager {
    RT_CLASS(PxKeyManager)
public:
    using KeyListFactory = std::function<rt::Ref<PxBaseKeyList>(int32_t state, PxKeyManager* manager)>;

    explicit PxKeyManager(const KeyListFactory& createKeyList);

    // Gates only the state changes key events make; updates, resets and queries go on.
    bool enabled = true;
    // Codes whose events are stopped (propagation only; the default action stays).
    rt::Ref<rt::Array> preventDefaultKeys;
    rt::Ref<PxBaseKeyList> pressed;
    rt::Ref<PxBaseKeyList> justPressed;
    rt::Ref<PxBaseKeyList> released;
    rt::Ref<PxBaseKeyList> justReleased;
    // Each input once in each, under its own ID; empty after destroy.
    std::vector<rt::Ref<PxInput>> _keyListArray;
    std::unordered_map<int32_t, rt::Ref<PxInput>> _keyListMap;

    // ---- queries
    bool checkStatus(int32_t key, int32_t state) const;
    // Only for codes that have an input (false for the others).
    bool checkStatusUnsafe(int32_t key, int32_t state) const;
    bool checkKeyArrayState(const rt::Array* keys, int32_t state) const;
    bool anyPressed(const rt::Array* keys) const { return checkKeyArrayState(keys, InputState::PRESSED); }
    bool anyJustPressed(const rt::Array* keys) const { return checkKeyArrayState(keys, InputState::JUST_PRESSED); }
    bool anyJustReleased(const rt::Array* keys) const { return checkKeyArrayState(keys, InputState::JUST_RELEASED); }
    // The ID of the first input (in _keyListArray order) in the state; -1 when none is.
    int32_t firstPressed() const { return firstWith(InputState::PRESSED); }
    int32_t firstJustPressed() const { return firstWith(InputState::JUST_PRESSED); }
    int32_t firstJustReleased() const { return firstWith(InputState::JUST_RELEASED); }
    std::vector<rt::Ref<PxInput>> getIsDown() const;
    PxInput* getKey(int32_t key) const;
    bool inKeyArray(const rt::Array* keys, app::KeyboardEvent& event);

    // ---- events
    virtual void onKeyUp(app::KeyboardEvent& event);
    virtual void onKeyDown(app::KeyboardEvent& event);
    virtual int32_t resolveKeyCode(app::KeyboardEvent& event) { return event.keyCode; }
    void handlePreventDefaultKeys(int32_t keyCode, app::KeyboardEvent& event);
    // Presses or releases the code's input, whatever `enabled` says.
    void updateKeyStates(int32_t key, bool down);

    // ---- manager interface
    void update() override;
    // Releases every key, so a held key reads justReleased once.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Drops the inputs and takes the stage listeners off.
    void destroy() override;

protected:
    PxStageListeners listeners_;

private:
    int32_t firstWith(int32_t state) const;
    void onKeyEvent(app::Event& e, bool down);
};

}  // namespace px
