// Game controllers through SDL's game-controller API, as a list of devices in connection order.
// Each device has 21 controls: the 6 axes (left x, left y, right x, right y, left trigger, right
// trigger; sticks -1..1, triggers 0..1) then the 15 buttons (0 or 1), both in SDL's
// game-controller order. A device keeps its `slot` (lowest free number at connection) while it
// stays connected; its position in the list moves up when an earlier device leaves.
// Owned by the Application, which feeds it SDL's controller events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"

union SDL_Event;

namespace app {

class GameInputControl : public rt::Object {
    RT_CLASS(GameInputControl)
public:
    GameInputControl(std::string id = "", double minValue = 0, double maxValue = 1)
        : id(std::move(id)), minValue(minValue), maxValue(maxValue) {}
    std::string id;  // "AXIS_0".."AXIS_5", "BUTTON_0".."BUTTON_14"
    double value = 0;
    double minValue;
    double maxValue;
};

class GameInputDevice : public rt::Object {
    RT_CLASS(GameInputDevice)
public:
    static constexpr int32_t AXIS_COUNT = 6;
    static constexpr int32_t BUTTON_COUNT = 15;
    static constexpr int32_t CONTROL_COUNT = AXIS_COUNT + BUTTON_COUNT;

    GameInputDevice();

    std::string name;  // the controller's name; empty when SDL knows none
    std::string id;    // SDL's joystick GUID as text
    // SDL's controller family as one word: "xbox360", "xboxone", "ps3", "ps4", "ps5", "switchpro",
    // "joyconleft", "joyconright", "joyconpair", "virtual", "luna", "stadia", "shield" or "" when
    // SDL does not know it.
    std::string type;
    bool enabled = false;
    // Stable while connected; the per-slot state of the application reads by it.
    int32_t slot = -1;
    bool connected = false;

    int32_t get_numControls() const { return CONTROL_COUNT; }
    // The control at an index, null outside 0..20.
    GameInputControl* getControlAt(int32_t index) const;
    double axis(int32_t index) const;  // 0..5
    bool button(int32_t index) const;  // 0..14
    double timestamp = 0;              // clock time of the last change

    // Used by GameInput.
    int32_t instanceId = -1;
    void* controller = nullptr;  // SDL_GameController*
    void setControl(int32_t index, double value, double when);
    void clearControls();

private:
    std::array<rt::Ref<GameInputControl>, CONTROL_COUNT> controls_;
};

class GameInputEvent : public Event {
    RT_CLASS(GameInputEvent)
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";
    explicit GameInputEvent(std::string type = DEVICE_ADDED, rt::Ref<GameInputDevice> device = nullptr)
        : Event(std::move(type), false, false), device(std::move(device)) {}
    rt::Ref<GameInputDevice> device;
};

class GameInput : public EventDispatcher {
    RT_CLASS(GameInput)
public:
    GameInput() = default;
    ~GameInput() override;

    // The list in connection order; a device is in it before its "deviceAdded" is dispatched and
    // has left it when its "deviceRemoved" is dispatched.
    int32_t get_numDevices() const { return int32_t(devices_.size()); }
    GameInputDevice* getDeviceAt(int32_t index) const;
    // The connected device holding a slot, or null.
    GameInputDevice* deviceInSlot(int32_t slot) const;

    // The Application's hooks. `openPresent` takes the controllers already plugged in without
    // announcing them (a manager reads the list when it is made); SDL's own "added" event for
    // them, which follows at the first poll, is then recognised and dropped, so each pad is
    // announced at most once.
    void openPresent(double now);
    // True when the event was a controller event.
    bool handleEvent(const SDL_Event& ev, double now);
    void closeAll();

    // Lists a device under the lowest free slot and, when `announce`, dispatches "deviceAdded".
    // SDL's controllers come through here; a test gives devices of its own to stand in for them.
    void addDevice(rt::Ref<GameInputDevice> device, double now, bool announce = true);
    // Takes a listed device out and dispatches "deviceRemoved"; false when it was not listed.
    bool removeDevice(GameInputDevice* device);

    // The application's GameInput (null without an application).
    static GameInput* current();

private:
    GameInputDevice* findInstance(int32_t instanceId) const;
    rt::Ref<GameInputDevice> open(int32_t deviceIndex, double now);
    void removeInstance(int32_t instanceId);
    int32_t freeSlot() const;

    std::vector<rt::Ref<GameInputDevice>> devices_;
};

}  // namespace app
