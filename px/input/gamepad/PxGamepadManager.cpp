// PxGamepadManager: devices to gamepads, model recognition, the per-step walk and the queries.
#include "px/input/gamepad/PxGamepadManager.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"

// Keeps one gamepad per device slot and fans the per-step update, resets and queries out over
// them. Device events lead to addGamepad and removeGamepad, which work through createByID and
// removeByID; scripts can call those directly too. Gamepads live in _gamepads, indexed by id,
// where removal leaves a null, so every walk has to skip nulls. Signals are dispatched in the
// middle of these changes, which is why several methods hold references or re-read sizes.
RT_REGISTER_ENUM(px::PxGamepadModel, "px.input.gamepad.PxGamepadModel",
                 {"LOGITECH", "OUYA", "PS4", "PSVITA", "XINPUT", "MAYFLASH_WII_REMOTE", "WII_REMOTE", "MFI",
                  "SWITCH_PRO", "SWITCH_JOYCON_LEFT", "SWITCH_JOYCON_RIGHT", "UNKNOWN"});

namespace px {

// Without a game-input service the manager starts empty and hears no events, yet createByID still
// works. Both listeners capture this, so they have to be removed before the manager goes away.
PxGamepadManager::PxGamepadManager(app::GameInput* gameInput) : _gameInput(gameInput) {
    if (!_gameInput) return;
    addedListener_ = _gameInput->addEventListener(app::GameInputEvent::DEVICE_ADDED, [this](app::Event& e) {
        if (auto* ev = dynamic_cast<app::GameInputEvent*>(&e)) addGamepad(ev->device.get());
    });
    removedListener_ = _gameInput->addEventListener(app::GameInputEvent::DEVICE_REMOVED, [this](app::Event& e) {
        if (auto* ev = dynamic_cast<app::GameInputEvent*>(&e)) removeGamepad(ev->device.get());
    });
    // The pads plugged in before the game started; the platform announces none of them again.
    int32_t n = _gameInput->get_numDevices();
    // Takes the same path as a device event, so these pads are announced through deviceConnected
    // as well; a device reported by both routes is stopped by the duplicate check in addGamepad.
    for (int32_t i = 0; i < n; ++i) addGamepad(_gameInput->getDeviceAt(i));
}

PxGamepadManager::~PxGamepadManager() {
    stopListening();
}

// Zero marks a listener as not registered. Clearing both ids makes a second call do nothing, which
// matters because destroy() and the destructor both come here.
void PxGamepadManager::stopListening() {
    if (!_gameInput) return;
    if (addedListener_) _gameInput->removeEventListener(addedListener_);
    if (removedListener_) _gameInput->removeEventListener(removedListener_);
    addedListener_ = removedListener_ = 0;
}

// Counts gamepads that exist, whether or not they are being used: [pad, null, pad] gives 2.
// getActiveGamepads, by contrast, keeps just those with input.
int32_t PxGamepadManager::get_numActiveGamepads() const {
    return int32_t(std::count_if(_gamepads.begin(), _gamepads.end(), [](const auto& g) { return g != nullptr; }));
}

PxGamepad* PxGamepadManager::getByID(int32_t id) const {
    // The unsigned cast folds two checks into one: -1 becomes 4294967295 and fails the size test.
    // A hole inside the range also gives null.
    return uint32_t(id) < _gamepads.size() ? _gamepads[size_t(id)].get() : nullptr;
}

// Returns the gamepad already under that id if there is one, and the model argument is then
// ignored. Either way it becomes lastActive.
PxGamepad* PxGamepadManager::createByID(int32_t id, std::optional<PxGamepadModel> model) {
    if (id < 0) return nullptr;
    rt::Ref<PxGamepad> gamepad = getByID(id);
    if (!gamepad) {
        gamepad = rt::make<PxGamepad>(id, this, model);
        // The list grows to reach the id and the gap is filled with nulls: id 2 on an empty list
        // gives three entries, with the gamepad in the last.
        if (size_t(id) >= _gamepads.size()) _gamepads.resize(size_t(id) + 1);
        _gamepads[size_t(id)] = gamepad;
        // Position here follows arrival and not id: with [null, pad 1, pad 2], a new pad 3 takes
        // the first position.
        auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (hole != _activeGamepads.end()) {
            *hole = gamepad;
        } else {
            _activeGamepads.push_back(gamepad);
        }
    }
    lastActive = gamepad;
    if (!firstActive) firstActive = gamepad;
    return gamepad.get();
}

void PxGamepadManager::removeByID(int32_t id) {
    // This reference keeps the gamepad alive once both lists have let go of it, through the signal
    // and destroy() below.
    rt::Ref<PxGamepad> gamepad = getByID(id);
    if (!gamepad) return;
    // Emptied before the signal, so a listener that calls getByID with this id gets null, or may
    // create a new gamepad there.
    _gamepads[size_t(id)] = nullptr;
    auto slot = std::find(_activeGamepads.begin(), _activeGamepads.end(), gamepad);
    if (slot != _activeGamepads.end()) {
        *slot = nullptr;
        // Listeners still see the gamepad whole; it is destroyed after them.
        deviceDisconnected->dispatch(rt::Value(gamepad));
    }
    gamepad->destroy();
    // Compared with the removed gamepad because a listener may have made a new one lastActive
    // meanwhile; that one has to stay.
    if (lastActive == gamepad) lastActive = nullptr;
    if (firstActive == gamepad) firstActive = nullptr;
}

int32_t PxGamepadManager::findGamepadIndex(app::GameInputDevice* device) const {
    if (!device || !_gameInput) return -1;
    int32_t n = _gameInput->get_numDevices();
    // The loop only establishes that the device is listed. Its position i is not the id: after
    // slot 0 is unplugged, the device in slot 1 can be first in the list and still has id 1.
    for (int32_t i = 0; i < n; ++i)
        if (_gameInput->getDeviceAt(i) == device) return device->slot;
    return -1;
}

void PxGamepadManager::addGamepad(app::GameInputDevice* device) {
    if (!device) return;
    device->enabled = true;
    int32_t id = findGamepadIndex(device);
    if (id < 0) return;
    // A device already read by its gamepad was announced when it came.
    if (PxGamepad* existing = getByID(id); existing && existing->_device.get() == device) return;
    // Reached also when the id already holds a gamepad with another device or none, for example
    // one made by a script. That gamepad is kept, with its model, and is bound to the new device.
    PxGamepad* gamepad = createByID(id, getModelFromDevice(*device));
    // Bound before the signal, so that listeners find the device in place. The pointer cannot be
    // null here, since createByID refuses only negative ids.
    gamepad->_device = device;
    deviceConnected->dispatch(rt::Value(gamepad));
}

void PxGamepadManager::removeGamepad(app::GameInputDevice* device) {
    if (!device) return;
    // Matches on the device pointer and not through findGamepadIndex, so it does not depend on the
    // device still being listed. The size is tested again on each pass because removeByID runs
    // listeners, which may shorten the list.
    for (size_t i = 0, n = _gamepads.size(); i < n && i < _gamepads.size(); ++i)
        if (_gamepads[i] && _gamepads[i]->_device.get() == device) removeByID(int32_t(i));
}

PxGamepadModel PxGamepadManager::getModelFromDeviceName(const std::optional<std::string>& name) {
    if (!name) return PxGamepadModel::UNKNOWN;
    std::string n;
    // Drops hyphens and underscores and lower-cases ASCII letters, so "Joy-Con (L)" becomes
    // "joycon (l)". The fragments tested below have to be written in that form; one with a capital
    // or a hyphen could never match.
    for (char c : *name) {
        if (c == '-' || c == '_') continue;
        n.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    auto has = [&n](const char* part) { return n.find(part) != std::string::npos; };
    // The first match wins, so the order of these tests is part of the result: a name containing
    // both "logitech" and "xinput" gives LOGITECH.
    if (has("ouya")) return PxGamepadModel::OUYA;
    if (has("wireless controller") || has("ps4")) return PxGamepadModel::PS4;
    if (has("logitech")) return PxGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return PxGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return PxGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return PxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return PxGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return PxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return PxGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return PxGamepadModel::MFI;
    return PxGamepadModel::UNKNOWN;
}

PxGamepadModel PxGamepadManager::getModelFromDevice(const app::GameInputDevice& device) {
    // Several families share a model, and so share its mappings: "ps3" and "ps5" both give PS4,
    // and "joyconpair" gives SWITCH_PRO. A type not listed here falls through to the name.
    const std::string& t = device.type;
    if (t == "xbox360" || t == "xboxone") return PxGamepadModel::XINPUT;
    if (t == "ps3" || t == "ps4" || t == "ps5") return PxGamepadModel::PS4;
    if (t == "switchpro" || t == "joyconpair") return PxGamepadModel::SWITCH_PRO;
    if (t == "joyconleft") return PxGamepadModel::SWITCH_JOYCON_LEFT;
    if (t == "joyconright") return PxGamepadModel::SWITCH_JOYCON_RIGHT;
    return getModelFromDeviceName(device.name);
}

// Active here means having input at the moment of the call. The ids come out in ascending order,
// because the walk follows _gamepads.
std::vector<int32_t> PxGamepadManager::getActiveGamepadIDs() const {
    std::vector<int32_t> ids;
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) ids.push_back(g->id);
    return ids;
}

std::vector<rt::Ref<PxGamepad>> PxGamepadManager::getActiveGamepads() const {
    std::vector<rt::Ref<PxGamepad>> list;
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) list.push_back(g);
    return list;
}

// The lowest id with input wins. This is computed on each call and is unrelated to the firstActive
// field, which records creation.
PxGamepad* PxGamepadManager::getFirstActiveGamepad() const {
    for (const auto& g : _gamepads)
        if (g && g->anyInput()) return g.get();
    return nullptr;
}

int32_t PxGamepadManager::getFirstActiveGamepadID() const {
    PxGamepad* g = getFirstActiveGamepad();
    return g ? g->id : -1;
}

bool PxGamepadManager::anyButton(int32_t state) const {
    return std::any_of(_gamepads.begin(), _gamepads.end(), [state](const auto& g) { return g && g->anyButton(state); });
}

bool PxGamepadManager::anyInput() const {
    return std::any_of(_gamepads.begin(), _gamepads.end(), [](const auto& g) { return g && g->anyInput(); });
}

// The id is passed unchanged to every gamepad's checkStatus, so it names an input and not a
// gamepad.
bool PxGamepadManager::anyHasState(int32_t id, int32_t state) const {
    return std::any_of(_gamepads.begin(), _gamepads.end(),
                       [id, state](const auto& g) { return g && g->checkStatus(id, state); });
}

double PxGamepadManager::anyMovedXAxis(const PxGamepadAnalogStick* stick) const {
    for (const auto& g : _gamepads)
        if (g)
            if (double v = g->getAnalogXAxisValue(stick); v != 0) return v;
    return 0;
}

double PxGamepadManager::anyMovedYAxis(const PxGamepadAnalogStick* stick) const {
    for (const auto& g : _gamepads)
        if (g)
            if (double v = g->getYAxisRaw(stick); v != 0) return v;
    return 0;
}

void PxGamepadManager::update() {
    // Held: a listener may unplug a gamepad meanwhile.
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (rt::Ref<PxGamepad> g = _gamepads[i]) g->update();
}

// Also runs when focus is lost, through onFocusLost. The gamepads stay registered; each one is
// only asked to reset itself.
void PxGamepadManager::reset() {
    for (size_t i = 0; i < _gamepads.size(); ++i)
        if (rt::Ref<PxGamepad> g = _gamepads[i]) g->reset();
}

// Ends all gamepads without dispatching deviceDisconnected, unlike removeByID.
void PxGamepadManager::destroy() {
    PxG::refuseEndingInput(this);
    for (auto& g : _gamepads)
        if (g) g->destroy();
    _gamepads.clear();
    firstActive = nullptr;
    lastActive = nullptr;
    // Once the listeners are gone, later device events can no longer add gamepads to the emptied
    // manager.
    stopListening();
}

namespace {

int32_t managerIntArg(rt::Args a, size_t i = 0, int32_t fallback = 0) {
    return a.size() > i && !a[i].isNull() ? a[i].asInt() : fallback;
}

// An object of another class becomes null through the dynamic_cast, so the queries have to be
// ready to pass on a null stick.
PxGamepadAnalogStick* managerStickArg(rt::Args a) {
    return a.empty() ? nullptr : dynamic_cast<PxGamepadAnalogStick*>(a[0].object());
}

// Appends to a script's array when it gives one, else to a new one.
rt::Value appendTo(rt::Args a, const std::vector<rt::Value>& items) {
    // A script's own array is extended in place and returned: [5] with the ids 0 and 1 becomes [5,
    // 0, 1]. Earlier contents are not cleared, so a reused array accumulates.
    rt::Ref<rt::Array> out = !a.empty() && a[0].array() ? rt::Ref<rt::Array>(a[0].array()) : rt::make<rt::Array>();
    for (const auto& v : items) out->push(v);
    return rt::Value(out);
}

}  // namespace

RT_REGISTER_CLASS(PxGamepadManager, "px.input.gamepad.PxGamepadManager", rt::Object) {
    using M = PxGamepadManager;
    b.rawField("firstActive", [](M& m) { return rt::Value(m.firstActive); });
    b.rawField("lastActive", [](M& m) { return rt::Value(m.lastActive); });
    b.field("globalDeadZone", &M::globalDeadZone);
    b.rawField("deviceConnected", [](M& m) { return rt::Value(m.deviceConnected); });
    b.rawField("deviceDisconnected", [](M& m) { return rt::Value(m.deviceDisconnected); });
    b.property("numActiveGamepads", &M::get_numActiveGamepads);
    b.method("get_numActiveGamepads", &M::get_numActiveGamepads);
    // A missing or null id falls back to -1 in the by-id methods, so it finds, removes or creates
    // nothing; the helper's usual 0 would select a real gamepad.
    b.rawMethod("getByID",
                [](M& m, rt::Args a) { return rt::Value(static_cast<rt::Object*>(m.getByID(managerIntArg(a, 0, -1)))); });
    b.rawMethod("removeByID", [](M& m, rt::Args a) {
        m.removeByID(managerIntArg(a, 0, -1));
        return rt::Value();
    });
    b.rawMethod("createByID", [](M& m, rt::Args a) {
        std::optional<PxGamepadModel> model;
        // Without a second argument the model stays empty, which the new gamepad receives as no
        // model given, as distinct from UNKNOWN.
        if (a.size() > 1 && !a[1].isNull()) model = rt::fromValue<PxGamepadModel>(a[1]);
        return rt::Value(static_cast<rt::Object*>(m.createByID(managerIntArg(a, 0, -1), model)));
    });
    b.rawMethod("getActiveGamepadIDs", [](M& m, rt::Args a) {
        std::vector<rt::Value> ids;
        for (int32_t id : m.getActiveGamepadIDs()) ids.emplace_back(id);
        return appendTo(a, ids);
    });
    b.rawMethod("getActiveGamepads", [](M& m, rt::Args a) {
        std::vector<rt::Value> pads;
        for (const auto& g : m.getActiveGamepads()) pads.emplace_back(g);
        return appendTo(a, pads);
    });
    b.method("getFirstActiveGamepadID", &M::getFirstActiveGamepadID);
    b.rawMethod("getFirstActiveGamepad",
                [](M& m, rt::Args) { return rt::Value(static_cast<rt::Object*>(m.getFirstActiveGamepad())); });
    b.rawMethod("anyButton",
                [](M& m, rt::Args a) { return rt::Value(m.anyButton(managerIntArg(a, 0, InputState::PRESSED))); });
    b.method("anyInput", &M::anyInput);
    b.method("anyPressed", &M::anyPressed);
    b.method("anyJustPressed", &M::anyJustPressed);
    b.method("anyJustReleased", &M::anyJustReleased);
    b.method("anyHasState", &M::anyHasState);
    b.rawMethod("anyMovedXAxis", [](M& m, rt::Args a) { return rt::Value(m.anyMovedXAxis(managerStickArg(a))); });
    b.rawMethod("anyMovedYAxis", [](M& m, rt::Args a) { return rt::Value(m.anyMovedYAxis(managerStickArg(a))); });
    b.method("destroy", &M::destroy);
    b.method("reset", &M::reset);
    b.method("update", &M::update);
    b.method("onFocus", &M::onFocus);
    b.method("onFocusLost", &M::onFocusLost);
    // A missing or null name is passed on as no name, which gives UNKNOWN.
    b.rawStaticMethod("getModelFromDeviceName", [](rt::Args a) {
        std::optional<std::string> name;
        if (!a.empty() && !a[0].isNull()) name = rt::fromValue<std::string>(a[0]);
        return rt::toValue(M::getModelFromDeviceName(name));
    });
    b.method("findGamepadIndex", &PxGamepadManager::findGamepadIndex);
    b.method("addGamepad", &PxGamepadManager::addGamepad);
    b.method("removeGamepad", &PxGamepadManager::removeGamepad);
}

}  // namespace px
