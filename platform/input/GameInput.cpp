// Game controllers: SDL controller events to the device list, its controls and its events.
#include "platform/input/GameInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/app/Application.h"
#include "runtime/Bind.h"
#include "runtime/Trace.h"

namespace app {

// Keeps a list of open SDL game controllers and mirrors their axes and buttons into plain values
// that game code and scripts can poll. Devices enter through open, either from a scan of what is
// already plugged in or from an SDL added event, and each gets the lowest free slot. From then on
// handleEvent looks the device up by SDL instance id and writes the changed control. Axes and
// buttons share one control array, axes first, so button b sits at AXIS_COUNT + b. Removal closes
// the SDL handle, zeroes the controls and tells listeners.
GameInputDevice::GameInputDevice() {
    for (int32_t i = 0; i < CONTROL_COUNT; ++i) {
        bool isAxis = i < AXIS_COUNT;
        std::string id = isAxis ? "AXIS_" + std::to_string(i) : "BUTTON_" + std::to_string(i - AXIS_COUNT);
        // Triggers (axes 4 and 5) only go from 0 to 1.
        double lo = isAxis && i < 4 ? -1.0 : 0.0;
        controls_[size_t(i)] = rt::make<GameInputControl>(std::move(id), lo, 1.0);
    }
}

GameInputControl* GameInputDevice::getControlAt(int32_t index) const {
    if (index < 0 || index >= CONTROL_COUNT) return nullptr;
    return controls_[size_t(index)].get();
}

// Reads 0 for an index outside the axes, so a caller can poll without checking the range first.
double GameInputDevice::axis(int32_t index) const {
    return index >= 0 && index < AXIS_COUNT ? controls_[size_t(index)]->value : 0.0;
}

// The index counts buttons only: button(2) reads controls_[AXIS_COUNT + 2], the control whose id
// is "BUTTON_2".
bool GameInputDevice::button(int32_t index) const {
    return index >= 0 && index < BUTTON_COUNT && controls_[size_t(AXIS_COUNT + index)]->value != 0;
}

// Takes the combined index (axes, then buttons) and ignores one out of range. The timestamp
// belongs to the whole device, so it tells when any control was last written, not which one.
void GameInputDevice::setControl(int32_t index, double value, double when) {
    if (index < 0 || index >= CONTROL_COUNT) return;
    controls_[size_t(index)]->value = value;
    timestamp = when;
}

void GameInputDevice::clearControls() {
    for (auto& c : controls_) c->value = 0;
}

GameInput::~GameInput() {
    closeAll();
}

GameInputDevice* GameInput::getDeviceAt(int32_t index) const {
    if (index < 0 || index >= int32_t(devices_.size())) return nullptr;
    return devices_[size_t(index)].get();
}

// A slot is not a list position: when an earlier device leaves, getDeviceAt indexes shift down
// while the remaining devices keep their slots.
GameInputDevice* GameInput::deviceInSlot(int32_t slot) const {
    for (auto& d : devices_)
        if (d->slot == slot) return d.get();
    return nullptr;
}

GameInputDevice* GameInput::findInstance(int32_t instanceId) const {
    for (auto& d : devices_)
        if (d->instanceId == instanceId) return d.get();
    return nullptr;
}

// Lowest slot no listed device holds: with 0 and 2 taken it returns 1, so a pad plugged in again
// can fill the gap. The loop ends because the list is finite.
int32_t GameInput::freeSlot() const {
    for (int32_t s = 0;; ++s)
        if (!deviceInSlot(s)) return s;
}

static double axisValue(int16_t raw, int32_t axis) {
    // Sticks -1..1 (the negative side has one step more), triggers 0..1.
    double v = double(raw) / 32767.0;
    // The lowest raw value, -32768, divides to about -1.00003 and is clamped to -1; 32767 gives
    // exactly 1.
    v = std::clamp(v, -1.0, 1.0);
    return axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? std::max(v, 0.0) : v;
}

static const char* typeName(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
            return "xbox360";
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return "xboxone";
        case SDL_CONTROLLER_TYPE_PS3:
            return "ps3";
        case SDL_CONTROLLER_TYPE_PS4:
            return "ps4";
        case SDL_CONTROLLER_TYPE_PS5:
            return "ps5";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return "switchpro";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            return "joyconleft";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            return "joyconright";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return "joyconpair";
        case SDL_CONTROLLER_TYPE_VIRTUAL:
            return "virtual";
        case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
            return "luna";
        case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
            return "stadia";
        case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD:
            return "shield";
        default:
            return "";
    }
}

// Takes SDL's device index, which is only good for finding the device now; the instance id read
// from it identifies the controller from here on. Returns null for a joystick without a controller
// mapping, one already listed, or one that fails to open. It sends no event itself; that is left
// to the caller.
rt::Ref<GameInputDevice> GameInput::open(int32_t deviceIndex, double now) {
    if (!SDL_IsGameController(deviceIndex)) return nullptr;
    // Buttons by position (the bottom face button is always the first), whatever the pad prints
    // on them: the model mappings name the printed letters themselves. A user setting still wins.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0", SDL_HINT_DEFAULT);
    int32_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || findInstance(instance)) return nullptr;  // already ours: announced once only
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        RT_TRACE(std::string("Game controller could not be opened: ") + SDL_GetError());
        return nullptr;
    }
    auto dev = rt::make<GameInputDevice>();
    dev->controller = gc;
    dev->instanceId = instance;
    const char* name = SDL_GameControllerName(gc);
    // SDL may have no name for the controller, and a std::string must not be built from a null
    // pointer.
    dev->name = name ? name : "";
    // Room for the GUID's 32 hex digits and the terminator.
    char guid[40] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(gc)), guid, sizeof guid);
    dev->id = guid;
    dev->type = typeName(SDL_GameControllerGetType(gc));
    dev->timestamp = now;
    // Start from the controller's current state; later changes arrive as events.
    for (int32_t a = 0; a < GameInputDevice::AXIS_COUNT; ++a)
        dev->setControl(a, axisValue(SDL_GameControllerGetAxis(gc, SDL_GameControllerAxis(a)), a), now);
    for (int32_t b = 0; b < GameInputDevice::BUTTON_COUNT; ++b)
        dev->setControl(GameInputDevice::AXIS_COUNT + b,
                        SDL_GameControllerGetButton(gc, SDL_GameControllerButton(b)) ? 1.0 : 0.0, now);
    addDevice(dev, now, false);
    return dev;
}

// Adds the controllers already plugged in without sending DEVICE_ADDED. If SDL later reports one
// of them as added, open finds its instance id listed and returns null, so that event is not
// announced either.
void GameInput::openPresent(double now) {
    int32_t n = SDL_NumJoysticks();
    for (int32_t i = 0; i < n; ++i) open(i, now);
}

void GameInput::removeInstance(int32_t instanceId) {
    // This reference keeps the device alive through the close and the removal below.
    rt::Ref<GameInputDevice> dev = findInstance(instanceId);
    if (!dev) return;
    if (dev->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(dev->controller));
    dev->controller = nullptr;
    removeDevice(dev.get());
}

void GameInput::addDevice(rt::Ref<GameInputDevice> device, double now, bool announce) {
    // A null device or one already listed is ignored, so a device never holds two slots.
    if (!device || std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return;
    // Chosen before the device joins the list, so its own old slot value cannot count as taken.
    device->slot = freeSlot();
    device->connected = true;
    devices_.push_back(device);
    if (!announce) return;
    auto e = rt::make<GameInputEvent>(GameInputEvent::DEVICE_ADDED, device);
    e->timestamp = now;
    dispatchEvent(*e);
}

bool GameInput::removeDevice(GameInputDevice* device) {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const rt::Ref<GameInputDevice>& d) { return d.get() == device; });
    if (it == devices_.end()) return false;
    // Erasing the list entry may drop the last other reference, so one is held here until the
    // event has been sent.
    rt::Ref<GameInputDevice> dev = *it;
    devices_.erase(it);
    dev->connected = false;
    // Anyone still holding the device reads every control as released instead of a button stuck
    // down.
    dev->clearControls();
    auto ev = rt::make<GameInputEvent>(GameInputEvent::DEVICE_REMOVED, dev);
    dispatchEvent(*ev);
    // Cleared only after the dispatch, so listeners can still read which slot the device had.
    dev->slot = -1;
    return true;
}

// Returns true for the controller events it takes, even when no listed device matches, and false
// for any other event.
bool GameInput::handleEvent(const SDL_Event& ev, double now) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added event `which` is a device index, as open expects; in the removed, axis
            // and button events it is an instance id.
            if (auto dev = open(ev.cdevice.which, now)) {
                auto e = rt::make<GameInputEvent>(GameInputEvent::DEVICE_ADDED, dev);
                e->timestamp = now;
                dispatchEvent(*e);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            removeInstance(ev.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // The axis bound matters because setControl accepts the combined range: an axis number
            // equal to AXIS_COUNT would overwrite BUTTON_0.
            if (auto* dev = findInstance(ev.caxis.which))
                if (ev.caxis.axis < GameInputDevice::AXIS_COUNT)
                    dev->setControl(ev.caxis.axis, axisValue(ev.caxis.value, ev.caxis.axis), now);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto* dev = findInstance(ev.cbutton.which))
                if (ev.cbutton.button < GameInputDevice::BUTTON_COUNT)
                    dev->setControl(GameInputDevice::AXIS_COUNT + ev.cbutton.button,
                                    ev.type == SDL_CONTROLLERBUTTONDOWN ? 1.0 : 0.0, now);
            return true;
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

// Sends no DEVICE_REMOVED events. The handle is nulled because a device may outlive the list
// through other references.
void GameInput::closeAll() {
    for (auto& d : devices_) {
        if (d->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(d->controller));
        d->controller = nullptr;
        d->connected = false;
    }
    devices_.clear();
}

GameInput* GameInput::current() {
    Application* a = Application::current();
    return a ? &a->gameInput() : nullptr;
}

RT_REGISTER_CLASS(GameInputControl, "openfl.ui.GameInputControl", rt::Object) {
    b.readOnly("id", &GameInputControl::id).readOnly("value", &GameInputControl::value);
    b.readOnly("minValue", &GameInputControl::minValue).readOnly("maxValue", &GameInputControl::maxValue);
}

RT_REGISTER_CLASS(GameInputDevice, "openfl.ui.GameInputDevice", rt::Object) {
    b.readOnly("name", &GameInputDevice::name).readOnly("id", &GameInputDevice::id);
    b.readOnly("type", &GameInputDevice::type);
    b.field("enabled", &GameInputDevice::enabled);
    b.property("numControls", &GameInputDevice::get_numControls);
    // A call without arguments looks up -1, which is out of range and so yields null.
    b.rawMethod("getControlAt", [](GameInputDevice& d, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(d.getControlAt(a.empty() ? -1 : a[0].asInt())));
    });
}

RT_REGISTER_CLASS(GameInputEvent, "openfl.events.GameInputEvent", Event) {
    b.rawField("device", [](GameInputEvent& e) { return rt::Value(e.device); });
}

RT_REGISTER_CLASS(GameInput, "openfl.ui.GameInput", EventDispatcher) {
    b.property("numDevices", &GameInput::get_numDevices);
    b.rawMethod("getDeviceAt", [](GameInput& g, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(g.getDeviceAt(a.empty() ? -1 : a[0].asInt())));
    });
}

}  // namespace app
