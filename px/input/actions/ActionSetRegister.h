// ActionSetRegister: the action manager's record of which set is active for which device: set
// indices (positions in the manager's list) for the mouse, the keyboard, all gamepads, all Steam
// controllers, and per gamepad id and per Steam handle. From it the register sets the sets'
// `active` flags. Only PxActionManager makes and uses one; every set list it is given is the
// manager's own.
#pragma once

#include <cstdint>
#include <vector>

#include "px/input/actions/PxActionSet.h"
#include "px/input/actions/PxInputDevice.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class ActionSetRegister : public rt::Object, public IPxDestroyable {
    RT_CLASS(ActionSetRegister)
public:
    using SetList = std::vector<rt::Ref<PxActionSet>>;

    ActionSetRegister();

    // -1 (and any index naming no set) means none.
    int32_t mouseSet = -1;
    int32_t keyboardSet = -1;
    int32_t gamepadAllSet = -1;
    int32_t steamControllerAllSet = -1;
    // Entry i: the set of gamepad i (of Steam handle i); grows when written past its end.
    std::vector<int32_t> gamepadSets;
    std::vector<int32_t> steamControllerSets;

    void activate(int32_t setIndex, PxInputDevice device, int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE) {
        setActivate(setIndex, device, deviceID, true);
    }
    // Records (or with `doActivate` false, clears) the set for the device: see the .cpp table.
    void setActivate(int32_t setIndex, PxInputDevice device, int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE,
                     bool doActivate = true);
    // Entries equal to setIndex (every entry for -1) become -1.
    static void clearSetFromArray(int32_t setIndex, std::vector<int32_t>& list);
    // Every set inactive, then the recorded ones active.
    void markActiveSets(const SetList& sets);
    void syncDevice(PxInputDevice device, const SetList& sets);
    // Every set's update, in list order.
    void update(const SetList& sets);
    // The set at `index` left the list: its records are cleared and later indices move down one,
    // so every device keeps the set it had.
    void onSetRemoved(int32_t index);
    static int32_t cheapChecksum(const std::vector<int32_t>& list);
    void changeSteamControllerActionSet(int32_t handle, int32_t setIndex, const SetList& sets);
    void destroy() override;

private:
    static void writeEntry(std::vector<int32_t>& list, int32_t index, int32_t value);
};

}  // namespace px
