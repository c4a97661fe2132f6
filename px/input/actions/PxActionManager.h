// PxActionManager: the input manager of action sets. It keeps an ordered list of sets (a set's
// position is its index), updates them once per step through its register, records which set is
// active for which device, passes gamepad connections and disconnections on through signals of
// its own, removes sets on a state switch by its reset policy, and reads and writes its sets as
// the action-set document ({"actionSets": [...]}). It owns its sets; the game's controls make one
// and add it to PxG::inputs, which drives it after the devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/PxSwitchUpkeep.h"
#include "px/input/IPxInputManager.h"
#include "px/input/actions/ActionSetRegister.h"
#include "px/input/actions/PxActionSet.h"
#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepad;
class PxGamepadManager;
class PxSignal0;

// Which sets a state switch removes.
enum class ResetPolicy : int32_t { NONE = 0, ALL_SETS = 1, DEFAULT_SET_ONLY = 2 };

class PxActionManager : public rt::Object, public IPxInputManager {
    RT_CLASS(PxActionManager)
public:
    PxActionManager();
    ~PxActionManager() override;

    // The managed sets; never holds a set twice or a null entry.
    std::vector<rt::Ref<PxActionSet>> sets;
    rt::Ref<ActionSetRegister> register_;
    // The set "default" that addAction makes on an empty manager.
    rt::Ref<PxActionSet> defaultSet;
    // (device kind, device number, model) when a device whose set is active goes away.
    rt::Ref<PxSignal3> deviceDisconnected = rt::make<PxSignal3>();
    // (device kind, device number, model) when a gamepad or Steam controller comes.
    rt::Ref<PxSignal3> deviceConnected = rt::make<PxSignal3>();
    // Never dispatched here.
    rt::Ref<PxSignal1> inputsChanged = rt::make<PxSignal1>();
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    int32_t get_numSets() const { return static_cast<int32_t>(sets.size()); }

    // The new set's index; -1 for null or a set already listed.
    int32_t addSet(const rt::Ref<PxActionSet>& set);
    // Later sets move down one index, and the devices' records follow them.
    bool removeSet(PxActionSet* set, bool destroy = true);
    PxActionSet* getSet(int32_t index) const;
    // First set of that name; -1 when none. No name matches only a set without one.
    int32_t getSetIndex(const std::optional<std::string>& name) const;
    std::string getSetName(int32_t index) const;

    // Adds to the set at the index; an empty manager first makes the active set "default".
    bool addAction(PxAction* action, int32_t setIndex = 0);
    bool addActions(const std::vector<rt::Ref<PxAction>>& actions, int32_t setIndex = 0);
    // Removes and destroys the action.
    bool removeAction(PxAction* action, int32_t setIndex);

    void activateSet(int32_t setIndex, PxInputDevice device, int32_t deviceID);
    void deactivateSet(int32_t setIndex, int32_t deviceID = PxInputDeviceID::ALL);
    PxActionSet* getSetActivatedForDevice(PxInputDevice device, int32_t deviceID = PxInputDeviceID::ALL) const;

    void update() override;
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override;

    // Appends the document's sets (action names only); returns how many were added.
    int32_t initFromJson(const rt::Value& document, const PxActionDigital::Callback& digitalCallback = {},
                         const PxActionAnalog::Callback& analogCallback = {});
    // {"actionSets": [{"name", "analogActions", "digitalActions"}]}, tab-indented, keys in order.
    std::string exportToJson() const;

    void onDeviceConnected(PxGamepad* gamepad);
    void onDeviceDisconnected(PxGamepad* gamepad);
    void onSteamConnected(int32_t handle);
    void onSteamDisconnected(int32_t handle);
    void onStateSwitched();
    void updateSteamControllers() {}
    void updateSteamOrigins() {}
    // Recomputes every set's `active` from the register.
    void onChange();

private:
    void listen();
    void stopListening();
    rt::WeakRef<PxGamepadManager> gamepads_;
    rt::Ref<rt::Function> connectedListener_;
    rt::Ref<rt::Function> disconnectedListener_;
    PxSwitchUpkeep::Work atSwitch_;
};

}  // namespace px

RT_DECLARE_ENUM(px::ResetPolicy);
