// ActionSetRegister: recording, marking and the index shift on removal.
#include "px/input/actions/ActionSetRegister.h"

#include "px/PxG.h"
#include "px/input/actions/PxSteamController.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "runtime/Bind.h"

namespace px {

namespace {

// Maps devices to action sets by list index and turns those records into the sets' active flags.
// setActivate only changes records; a set's flag follows at the next markActiveSets, which resets
// the flags and has syncDevice raise them again for each device kind. Because the records are
// positions and not references, taking a set out of the list must be followed by onSetRemoved, or
// devices would silently move to a neighbouring set.
bool inRange(int32_t index, const ActionSetRegister::SetList& sets) {
    return index >= 0 && static_cast<size_t>(index) < sets.size();
}

// Only ever raises the flag, so several devices may name the same set. An index outside the list
// or an empty slot is passed over.
void markActive(int32_t index, const ActionSetRegister::SetList& sets) {
    if (inRange(index, sets) && sets[static_cast<size_t>(index)]) sets[static_cast<size_t>(index)]->active = true;
}

// After the set at `removed` left the list: that index becomes none, later ones move down.
int32_t shifted(int32_t index, int32_t removed) {
    // With 2 removed, 2 becomes -1, 3 becomes 2 and 1 stays. A record of -1 also stays, being
    // below any real index.
    if (index == removed) return -1;
    return index > removed ? index - 1 : index;
}

}  // namespace

ActionSetRegister::ActionSetRegister() {
    PxSteamController::init();
}

void ActionSetRegister::writeEntry(std::vector<int32_t>& list, int32_t index, int32_t value) {
    // A negative index means no such device, as when the first active gamepad is asked for and
    // there is no gamepad manager; nothing is recorded then.
    if (index < 0) return;
    // New slots are filled with -1 because 0 would name the first set: writing index 2 into an
    // empty list gives -1, -1, value.
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1, -1);
    list[static_cast<size_t>(index)] = value;
}

// By device kind:
//   MOUSE, KEYBOARD: their one entry.
//   GAMEPAD, STEAM_CONTROLLER: NONE (-3) clears the entries holding the set; FIRST_ACTIVE (-2)
//   writes the first active device's entry; ALL (-1) clears every entry and writes the all-devices
//   entry; a number writes that device's entry.
//   ALL: mouse, keyboard and gamepads; NONE: clears those three; any other kind: nothing.
void ActionSetRegister::setActivate(int32_t setIndex, PxInputDevice device, int32_t deviceID, bool doActivate) {
    // Clearing is written as -1 through the same paths. For mouse and keyboard this drops whatever
    // set was recorded, even one other than setIndex.
    int32_t value = doActivate ? setIndex : -1;
    switch (device) {
        case PxInputDevice::MOUSE:
            mouseSet = value;
            break;
        case PxInputDevice::KEYBOARD:
            keyboardSet = value;
            break;
        case PxInputDevice::GAMEPAD:
            if (deviceID == PxInputDeviceID::NONE) {
                // Here doActivate plays no part: the set is taken off the individual gamepads
                // either way, and the all-gamepads entry is left as it was.
                clearSetFromArray(setIndex, gamepadSets);
            } else if (deviceID == PxInputDeviceID::FIRST_ACTIVE) {
                int32_t first = PxG::gamepads ? PxG::gamepads->getFirstActiveGamepadID() : -1;
                writeEntry(gamepadSets, first, value);
            } else if (deviceID == PxInputDeviceID::ALL) {
                clearSetFromArray(-1, gamepadSets);
                gamepadAllSet = value;
            } else {
                // The number is used directly as the list position. The entry has no effect on the
                // flags while the all-gamepads entry names a set in the list, since syncDevice
                // looks at that one first.
                writeEntry(gamepadSets, deviceID, value);
            }
            break;
        case PxInputDevice::STEAM_CONTROLLER:
            if (deviceID == PxInputDeviceID::NONE) {
                clearSetFromArray(setIndex, steamControllerSets);
            } else if (deviceID == PxInputDeviceID::FIRST_ACTIVE) {
                writeEntry(steamControllerSets, PxSteamController::getFirstActiveHandle(), value);
            } else if (deviceID == PxInputDeviceID::ALL) {
                steamControllerAllSet = value;
                clearSetFromArray(-1, steamControllerSets);
            } else {
                writeEntry(steamControllerSets, deviceID, value);
            }
            break;
        case PxInputDevice::ALL:
            // The device ID matters only to the gamepad call; mouse and keyboard ignore it.
            setActivate(setIndex, PxInputDevice::MOUSE, deviceID, doActivate);
            setActivate(setIndex, PxInputDevice::KEYBOARD, deviceID, doActivate);
            setActivate(setIndex, PxInputDevice::GAMEPAD, deviceID, doActivate);
            break;
        case PxInputDevice::NONE:
            // Goes through ALL with doActivate false, so the device ID still decides which gamepad
            // entries are cleared: the default FIRST_ACTIVE reaches just one.
            setActivate(setIndex, PxInputDevice::ALL, deviceID, false);
            break;
        default:
            break;
    }
}

void ActionSetRegister::clearSetFromArray(int32_t setIndex, std::vector<int32_t>& list) {
    for (int32_t& entry : list) {
        // Entries are overwritten and not erased, because an entry's position is its device's
        // number.
        if (setIndex == -1 || entry == setIndex) entry = -1;
    }
}

void ActionSetRegister::markActiveSets(const SetList& sets) {
    // The reset has to come before all four syncs. They only raise flags, so a set that lost its
    // last device would otherwise stay active, and a reset between them would undo an earlier
    // device's mark.
    for (const auto& set : sets) {
        if (set) set->active = false;
    }
    syncDevice(PxInputDevice::MOUSE, sets);
    syncDevice(PxInputDevice::KEYBOARD, sets);
    syncDevice(PxInputDevice::GAMEPAD, sets);
    syncDevice(PxInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(PxInputDevice device, const SetList& sets) {
    auto syncList = [&sets](int32_t allSet, const std::vector<int32_t>& entries) {
        // A valid all-devices set replaces the individual entries instead of adding to them. If it
        // is -1 or past the end of the list, each device's own entry counts.
        if (inRange(allSet, sets)) {
            markActive(allSet, sets);
            return;
        }
        for (int32_t entry : entries) markActive(entry, sets);
    };
    switch (device) {
        case PxInputDevice::MOUSE:
            markActive(mouseSet, sets);
            break;
        case PxInputDevice::KEYBOARD:
            markActive(keyboardSet, sets);
            break;
        case PxInputDevice::GAMEPAD:
            syncList(gamepadAllSet, gamepadSets);
            break;
        case PxInputDevice::STEAM_CONTROLLER:
            syncList(steamControllerAllSet, steamControllerSets);
            break;
        default:
            break;
    }
}

void ActionSetRegister::update(const SetList& sets) {
    // Index loop over a list an update may not change, but a set is held while it runs.
    for (size_t i = 0; i < sets.size(); ++i) {
        if (rt::Ref<PxActionSet> set = sets[i]) set->update();
    }
}

void ActionSetRegister::onSetRemoved(int32_t index) {
    mouseSet = shifted(mouseSet, index);
    keyboardSet = shifted(keyboardSet, index);
    gamepadAllSet = shifted(gamepadAllSet, index);
    steamControllerAllSet = shifted(steamControllerAllSet, index);
    // The lists keep their length, so slot i still belongs to device i. Removing set 2 turns 0, 2,
    // 3 into 0, -1, 2.
    for (int32_t& entry : gamepadSets) entry = shifted(entry, index);
    for (int32_t& entry : steamControllerSets) entry = shifted(entry, index);
}

// Two running sums modulo 255, the second adding up the first, so order counts: 1, 2 gives sums 3
// and 4, packed as 4 * 256 + 3 = 1027, while 2, 1 gives 1283. Different lists can share a result,
// as 0 and 255 do, so equal sums do not prove equal lists.
int32_t ActionSetRegister::cheapChecksum(const std::vector<int32_t>& list) {
    int32_t first = 0, second = 0;
    for (int32_t x : list) {
        first = rt::wrapAdd(first, x) % 255;
        second = rt::wrapAdd(second, first) % 255;
    }
    return rt::shl(second, 8) | first;
}

void ActionSetRegister::changeSteamControllerActionSet(int32_t handle, int32_t setIndex, const SetList& sets) {
    int32_t current = PxSteamController::getCurrentActionSet(handle);
    // A controller already on the wanted set is left alone, which avoids releasing and attaching
    // it again.
    if (current == setIndex) return;
    // The old set is called with false before the new one attaches. With a setIndex outside the
    // list, only this first call happens.
    if (inRange(current, sets)) sets[static_cast<size_t>(current)]->attachSteamController(handle, false);
    if (inRange(setIndex, sets)) sets[static_cast<size_t>(setIndex)]->attachSteamController(handle);
}

void ActionSetRegister::destroy() {
    // Only the per-device lists are emptied; the four single entries keep their values.
    gamepadSets.clear();
    steamControllerSets.clear();
}

RT_REGISTER_CLASS(ActionSetRegister, "px.input.actions.ActionSetRegister", rt::Object) {
    using R = ActionSetRegister;
    b.field("mouseSet", &R::mouseSet);
    b.field("keyboardSet", &R::keyboardSet);
    b.field("gamepadAllSet", &R::gamepadAllSet);
    b.field("steamControllerAllSet", &R::steamControllerAllSet);
    b.field("gamepadSets", &R::gamepadSets);
    b.field("steamControllerSets", &R::steamControllerSets);
    b.method("activate", &R::activate, {rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
    b.method("setActivate", &R::setActivate, {rt::Value(PxInputDeviceID::FIRST_ACTIVE), rt::Value(true)});
    b.staticMethod("cheapChecksum", &R::cheapChecksum);
    b.method("destroy", &R::destroy);
    // Clears the entries of the list given, in place, as the register does with its own lists.
    b.rawStaticMethod("clearSetFromArray", [](rt::Args a) {
        rt::Array* list = a.size() > 1 ? a[1].array() : nullptr;
        // Without an array or a set index there is nothing to do, and the list stays untouched.
        if (!list || a[0].isNull()) return rt::Value();
        std::vector<int32_t> values = rt::fromValue<std::vector<int32_t>>(a[1]);
        R::clearSetFromArray(a[0].asInt(), values);
        // The clearing ran on a converted vector, so the results are copied back for the caller's
        // array to change.
        for (size_t i = 0; i < values.size(); ++i) list->set(int32_t(i), rt::Value(values[i]));
        return rt::Value();
    });
    b.method("markActiveSets", &R::markActiveSets);
    b.method("syncDevice", &R::syncDevice);
    b.method("update", &R::update);
    b.method("changeSteamControllerActionSet", &R::changeSteamControllerActionSet);
}

}  // namespace px
