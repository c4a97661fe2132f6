// PxActionManager: the set list, activation, device news, state switches and the action-set
// document.
#include "px/input/actions/PxActionManager.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/input/actions/PxSteamController.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Text.h"

// Ties an ordered list of action sets to a register that records, by list index, which set each
// device uses. Adding, removing and activating all end in onChange, where the register marks the
// active sets again, so code that alters the list or the register directly has to call it too.
// Gamepad news comes in through two listeners hooked up by the constructor and goes out through
// the manager's own signals, while a state switch removes sets according to resetOnStateSwitch.
RT_REGISTER_ENUM(px::ResetPolicy, "px.input.actions.ResetPolicy", {"NONE", "ALL_SETS", "DEFAULT_SET_ONLY"});

namespace px {

namespace {

// Uses the model's number as an index into the registered enum names, which works only while the
// enumerators count up from 0 in the order of registration. A number past the end gives an empty
// text.
std::string modelText(const PxGamepad& gamepad) {
    const auto& names = rt::EnumTraits<PxGamepadModel>::info().constructors();
    auto i = static_cast<size_t>(gamepad.model);
    return i < names.size() ? rt::toLowerAscii(names[i].name) : std::string();
}

rt::Value deviceValue(PxInputDevice device) {
    return rt::toValue(device);
}

}  // namespace

PxActionManager::PxActionManager() : register_(rt::make<ActionSetRegister>()) {
    listen();
    // These callbacks belong to PxSteamController, not to one manager, so each new manager
    // replaces them for all. Being empty, they do not lead to onSteamConnected.
    PxSteamController::onControllerConnect = [] {};
    PxSteamController::onOriginUpdate = [] {};
}

PxActionManager::~PxActionManager() {
    stopListening();
}

void PxActionManager::listen() {
    // The listeners hold the manager weakly: a manager that is gone hears nothing.
    rt::WeakRef<PxActionManager> self(this);
    connectedListener_ = rt::makeFunction([self](rt::Args a) {
        if (PxActionManager* m = self.get())
            m->onDeviceConnected(rt::fromValue<PxGamepad*>(a.size() ? a[0] : rt::Value()));
        return rt::Value();
    });
    disconnectedListener_ = rt::makeFunction([self](rt::Args a) {
        if (PxActionManager* m = self.get())
            m->onDeviceDisconnected(rt::fromValue<PxGamepad*>(a.size() ? a[0] : rt::Value()));
        return rt::Value();
    });
    // This runs only from the constructor, so a manager made while PxG::gamepads is null is never
    // hooked up to gamepad signals.
    if (PxGamepadManager* pads = PxG::gamepads.get()) {
        // Remembered so that stopListening unhooks from the very object used here, even if
        // PxG::gamepads points elsewhere by then.
        gamepads_ = pads;
        pads->deviceConnected->add(connectedListener_);
        pads->deviceDisconnected->add(disconnectedListener_);
    }
    atSwitch_ = PxSwitchUpkeep::Work(this, &PxActionManager::onStateSwitched);
}

void PxActionManager::stopListening() {
    if (PxGamepadManager* pads = gamepads_.get()) {
        if (pads->deviceConnected) pads->deviceConnected->remove(connectedListener_);
        if (pads->deviceDisconnected) pads->deviceDisconnected->remove(disconnectedListener_);
    }
    atSwitch_.end();
}

int32_t PxActionManager::addSet(const rt::Ref<PxActionSet>& set) {
    if (!set) return -1;
    // Sets are compared by identity, not by name: two sets called "menu" can both be listed, and
    // getSetIndex then finds the earlier one.
    if (std::any_of(sets.begin(), sets.end(), [&set](const auto& s) { return s.get() == set.get(); })) return -1;
    sets.push_back(set);
    // Has to follow the push, so that the new set's active flag is worked out from the register as
    // well. Being listed does not by itself activate a set for a device.
    onChange();
    return get_numSets() - 1;
}

bool PxActionManager::removeSet(PxActionSet* set, bool destroy) {
    auto it = std::find_if(sets.begin(), sets.end(), [set](const auto& s) { return s.get() == set; });
    if (!set || it == sets.end()) return false;
    // The list may hold the last reference, and set is still used after the erase. The reference
    // also covers callers that pass a bare pointer taken from the list itself.
    rt::Ref<PxActionSet> keep(set);
    auto index = static_cast<int32_t>(it - sets.begin());
    sets.erase(it);
    // The devices keep the sets they had: a removed set is no device's any more, and the sets
    // behind it are recorded under their new indices.
    if (register_) register_->onSetRemoved(index);
    if (destroy) set->destroy();
    // Comes after onSetRemoved because marking relies on the shifted indices: with set 1 of three
    // removed, a device recorded with index 2 must already say 1.
    onChange();
    return true;
}

PxActionSet* PxActionManager::getSet(int32_t index) const {
    // The range test also takes in -1, the mark for no set, so lookup results can be passed here
    // unchecked and come back as null.
    return index >= 0 && index < get_numSets() ? sets[static_cast<size_t>(index)].get() : nullptr;
}

int32_t PxActionManager::getSetIndex(const std::optional<std::string>& name) const {
    for (size_t i = 0; i < sets.size(); ++i) {
        if (sets[i]->name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string PxActionManager::getSetName(int32_t index) const {
    PxActionSet* set = getSet(index);
    // An index out of range and a set without a name both give the empty text, so the result
    // cannot tell them apart.
    return set && set->name ? *set->name : std::string();
}

bool PxActionManager::addAction(PxAction* action, int32_t setIndex) {
    // Happens whatever setIndex is. On an empty manager, addAction(a, 2) makes the default set at
    // index 0, finds no set 2 and returns false, but the default set stays.
    if (sets.empty()) {
        defaultSet = rt::make<PxActionSet>(std::string("default"));
        activateSet(addSet(defaultSet), PxInputDevice::ALL, PxInputDeviceID::ALL);
    }
    PxActionSet* set = getSet(setIndex);
    bool result = set && action && set->add(action);
    onChange();
    return result;
}

bool PxActionManager::addActions(const std::vector<rt::Ref<PxAction>>& actions, int32_t setIndex) {
    bool all = true;
    // The call stands before "&& all" so that one failure does not stop the rest: if the second of
    // three actions is a duplicate, the first and third are still added and the result is false.
    for (const auto& action : actions) all = addAction(action.get(), setIndex) && all;
    return all;
}

bool PxActionManager::removeAction(PxAction* action, int32_t setIndex) {
    PxActionSet* set = getSet(setIndex);
    bool result = set && set->remove(action);
    onChange();
    return result;
}

void PxActionManager::activateSet(int32_t setIndex, PxInputDevice device, int32_t deviceID) {
    if (register_) register_->activate(setIndex, device, deviceID);
    onChange();
}

void PxActionManager::deactivateSet(int32_t setIndex, int32_t deviceID) {
    // There is no separate call for taking a set off its devices; the device kind NONE tells the
    // register to do it.
    if (register_) register_->activate(setIndex, PxInputDevice::NONE, deviceID);
    onChange();
}

PxActionSet* PxActionManager::getSetActivatedForDevice(PxInputDevice device, int32_t deviceID) const {
    if (!register_) return nullptr;
    const ActionSetRegister& r = *register_;
    auto entry = [](const std::vector<int32_t>& list, int32_t n) {
        // The per-device lists may be shorter than a device number, and the number may be -1 when
        // no pad is active; both give -1, no set.
        return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)] : -1;
    };
    int32_t index = -1;
    switch (device) {
        case PxInputDevice::MOUSE:
            index = r.mouseSet;
            break;
        case PxInputDevice::KEYBOARD:
            index = r.keyboardSet;
            break;
        case PxInputDevice::GAMEPAD:
            if (deviceID == PxInputDeviceID::FIRST_ACTIVE) {
                // The first active pad is looked up in the per-pad list alone; gamepadAllSet is
                // not consulted here.
                index = entry(r.gamepadSets, PxG::gamepads ? PxG::gamepads->getFirstActiveGamepadID() : -1);
            } else if (deviceID == PxInputDeviceID::ALL) {
                index = r.gamepadAllSet;
            } else if (deviceID != PxInputDeviceID::NONE) {
                // A set for all pads wins over the pad's own. With gamepadAllSet 2 and gamepadSets
                // {0, 1}, pad 1 gets set 2; with gamepadAllSet -1 it gets set 1.
                index = r.gamepadAllSet != -1 ? r.gamepadAllSet : entry(r.gamepadSets, deviceID);
            }
            break;
        case PxInputDevice::STEAM_CONTROLLER:
            if (deviceID == PxInputDeviceID::ALL) {
                index = r.steamControllerAllSet;
            } else if (deviceID != PxInputDeviceID::NONE) {
                index =
                    r.steamControllerAllSet != -1 ? r.steamControllerAllSet : entry(r.steamControllerSets, deviceID);
            }
            break;
        case PxInputDevice::ALL:
            // For all devices at once the all-gamepads record gives the answer. ALL together with
            // a single device number leaves the index at -1 and so gives null.
            if (deviceID == PxInputDeviceID::ALL) index = r.gamepadAllSet;
            break;
        default:
            break;
    }
    return getSet(index);
}

void PxActionManager::update() {
    if (register_) register_->update(sets);
}

void PxActionManager::destroy() {
    PxDestroyUtil::destroyArray(sets);
    // The other methods test register_ before they use it, so calls that arrive after this, such
    // as a late signal, do not depend on it.
    register_ = PxDestroyUtil::destroy(register_);
}

void PxActionManager::onChange() {
    if (register_) register_->markActiveSets(sets);
}

int32_t PxActionManager::initFromJson(const rt::Value& document, const PxActionDigital::Callback& digitalCallback,
                                      const PxActionAnalog::Callback& analogCallback) {
    rt::Record* fields = document.record();
    const rt::Value* list = fields ? fields->find("actionSets") : nullptr;
    rt::Array* records = list ? list->array() : nullptr;
    // A document that is no object, or has no "actionSets" list, adds nothing and is not reported.
    if (!records) return 0;
    int32_t added = 0;
    for (const rt::Value& record : records->items) {
        rt::Ref<PxActionSet> set = PxActionSet::fromJson(record, digitalCallback, analogCallback);
        // A refused record is passed over and the loop goes on: three records with a nameless one
        // in the middle return 2.
        if (set && addSet(set) != -1) ++added;
    }
    onChange();
    return added;
}

// Writes the form that initFromJson reads, so inputs, callbacks, Steam handles and active flags
// are not kept. A set without a name is written with a null name, which makes fromJson refuse it
// on the way back.
std::string PxActionManager::exportToJson() const {
    auto names = [](const auto& actions) {
        auto list = rt::make<rt::Array>();
        for (const auto& a : actions) list->push(rt::Value(a->name));
        return rt::Value(list);
    };
    auto list = rt::make<rt::Array>();
    for (const auto& set : sets) {
        auto r = rt::make<rt::Record>();
        r->set("name", set->name ? rt::Value(*set->name) : rt::Value());
        r->set("analogActions", names(set->analogActions));
        r->set("digitalActions", names(set->digitalActions));
        list->push(rt::Value(r));
    }
    auto doc = rt::make<rt::Record>();
    doc->set("actionSets", rt::Value(list));
    return rt::Json::stringify(rt::Value(doc), "\t");
}

void PxActionManager::onDeviceConnected(PxGamepad* gamepad) {
    if (!gamepad) return;
    deviceConnected->dispatch(deviceValue(PxInputDevice::GAMEPAD), rt::Value(gamepad->id),
                              rt::Value(modelText(*gamepad)));
}

void PxActionManager::onDeviceDisconnected(PxGamepad* gamepad) {
    if (!gamepad) return;
    PxActionSet* set = getSetActivatedForDevice(PxInputDevice::GAMEPAD, gamepad->id);
    // Unlike a connection, which is always passed on, this is dropped when the pad has no active
    // set. Listeners cannot count on a disconnection for each connection.
    if (set && set->active) {
        deviceDisconnected->dispatch(deviceValue(PxInputDevice::GAMEPAD), rt::Value(gamepad->id),
                                     rt::Value(modelText(*gamepad)));
    }
}

void PxActionManager::onSteamConnected(int32_t handle) {
    // A set recorded for all controllers goes first and is activated again for ALL, not just for
    // this handle. Otherwise a set is activated again only if it is already recorded for this
    // handle and active.
    if (register_ && register_->steamControllerAllSet != -1) {
        activateSet(register_->steamControllerAllSet, PxInputDevice::STEAM_CONTROLLER, PxInputDeviceID::ALL);
    } else if (PxActionSet* set = getSetActivatedForDevice(PxInputDevice::STEAM_CONTROLLER, handle);
               set && set->active) {
        activateSet(getSetIndex(set->name), PxInputDevice::STEAM_CONTROLLER, handle);
    }
    deviceConnected->dispatch(deviceValue(PxInputDevice::STEAM_CONTROLLER), rt::Value(handle), rt::Value(""));
}

void PxActionManager::onSteamDisconnected(int32_t handle) {
    // The lookup below would not be enough to refuse these, since a set for all controllers can
    // answer for a negative handle too.
    if (handle < 0) return;
    PxActionSet* set = getSetActivatedForDevice(PxInputDevice::STEAM_CONTROLLER, handle);
    if (set && set->active) {
        deviceDisconnected->dispatch(deviceValue(PxInputDevice::STEAM_CONTROLLER), rt::Value(handle), rt::Value(""));
    }
}

void PxActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
        case ResetPolicy::NONE:
            // Returns instead of breaking, so that defaultSet is kept along with the sets.
            return;
        // Each removeSet takes out the front entry, which ends the loop. This relies on the list
        // holding no null: removeSet refuses null, and the loop would then never finish.
        case ResetPolicy::ALL_SETS:
            while (!sets.empty()) removeSet(sets.front().get(), true);
            break;
        case ResetPolicy::DEFAULT_SET_ONLY:
            // If the default set has been removed from the list already, removeSet returns false
            // and does not destroy it.
            if (defaultSet) removeSet(defaultSet.get(), true);
            break;
    }
    // Drops the last tie to the removed set. The next addAction makes a new default set, but only
    // if no other sets are left.
    defaultSet = nullptr;
}

RT_REGISTER_CLASS(PxActionManager, "px.input.actions.PxActionManager", rt::Object) {
    using M = PxActionManager;
    b.field("sets", &M::sets);
    // The word register is reserved in C++, so the member carries an underscore while the bound
    // name does not.
    b.rawField("register", [](M& m) { return rt::Value(m.register_); });
    b.rawField("defaultSet", [](M& m) { return rt::Value(m.defaultSet); });
    b.rawField("deviceDisconnected", [](M& m) { return rt::Value(m.deviceDisconnected); });
    b.rawField("deviceConnected", [](M& m) { return rt::Value(m.deviceConnected); });
    b.rawField("inputsChanged", [](M& m) { return rt::Value(m.inputsChanged); });
    b.field("resetOnStateSwitch", &M::resetOnStateSwitch);
    b.property("numSets", &M::get_numSets);
    b.method("get_numSets", &M::get_numSets);
    b.method("addSet", &M::addSet);
    b.method("removeSet", &M::removeSet, {rt::Value(true)});
    b.method("getSet", &M::getSet);
    b.method("getSetIndex", &M::getSetIndex);
    b.method("getSetName", &M::getSetName);
    b.method("addAction", &M::addAction, {rt::Value(0)});
    b.method("addActions", &M::addActions, {rt::Value(0)});
    b.method("removeAction", &M::removeAction);
    b.method("activateSet", &M::activateSet);
    b.method("deactivateSet", &M::deactivateSet, {rt::Value(PxInputDeviceID::ALL)});
    b.method("getSetActivatedForDevice", &M::getSetActivatedForDevice, {rt::Value(PxInputDeviceID::ALL)});
    b.method("update", &M::update);
    b.method("destroy", &M::destroy);
    b.method("exportToJson", &M::exportToJson);
    // Bound by hand so that trailing arguments may be left out: missing callbacks become empty
    // ones, and a missing document adds no sets and returns 0.
    b.rawMethod("initFromJson", [](M& m, rt::Args a) {
        auto digital = a.size() > 1 ? rt::fromValue<PxActionDigital::Callback>(a[1]) : PxActionDigital::Callback();
        auto analog = a.size() > 2 ? rt::fromValue<PxActionAnalog::Callback>(a[2]) : PxActionAnalog::Callback();
        return rt::Value(m.initFromJson(a.size() > 0 ? a[0] : rt::Value(), digital, analog));
    });
    b.method("onStateSwitched", &M::onStateSwitched);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<M>()); });
    b.method("onDeviceConnected", &PxActionManager::onDeviceConnected);
    b.method("onSteamConnected", &PxActionManager::onSteamConnected);
    b.method("updateSteamControllers", &PxActionManager::updateSteamControllers);
    b.method("onChange", &PxActionManager::onChange);
}

}  // namespace px
