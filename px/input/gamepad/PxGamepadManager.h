// PxGamepadManager: PxG::gamepads. Turns the platform's game-input devices into gamepads: it takes
// the devices present when it is made, follows "deviceAdded" and "deviceRemoved", recognises each
// device's model, updates every gamepad once per step and answers queries across them.
//
// A gamepad's id is its device's slot: the lowest id free when the device came, kept while it stays
// plugged in, so unplugging one pad never moves another. The manager owns its gamepads and holds
// the game-input service it listens to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/GameInput.h"
#include "px/input/IPxInputManager.h"
#include "px/input/gamepad/PxGamepad.h"
#include "px/input/gamepad/PxGamepadModel.h"
#include "px/util/PxSignal.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadManager : public rt::Object, public IPxInputManager {
    RT_CLASS(PxGamepadManager)
public:
    // Listens to `gameInput` (the application's by default; none in a test without one).
    explicit PxGamepadManager(app::GameInput* gameInput = app::GameInput::current());
    ~PxGamepadManager() override;

    // The first gamepad created while this was null, and the one created last; cleared when removed.
    rt::Ref<PxGamepad> firstActive;
    rt::Ref<PxGamepad> lastActive;
    // When set, every gamepad's dead zone.
    std::optional<double> globalDeadZone;
    rt::Ref<PxSignal1> deviceConnected = rt::make<PxSignal1>();
    rt::Ref<PxSignal1> deviceDisconnected = rt::make<PxSignal1>();
    // By id; a removed gamepad leaves a null hole.
    std::vector<rt::Ref<PxGamepad>> _gamepads;
    // In the order the gamepads came; a new one fills the first hole.
    std::vector<rt::Ref<PxGamepad>> _activeGamepads;
    rt::Ref<app::GameInput> _gameInput;

    int32_t get_numActiveGamepads() const;

    // The gamepad with that id, or null.
    PxGamepad* getByID(int32_t id) const;
    void removeByID(int32_t id);
    PxGamepad* createByID(int32_t id, std::optional<PxGamepadModel> model = std::nullopt);
    std::vector<int32_t> getActiveGamepadIDs() const;
    std::vector<rt::Ref<PxGamepad>> getActiveGamepads() const;
    int32_t getFirstActiveGamepadID() const;
    PxGamepad* getFirstActiveGamepad() const;
    bool anyButton(int32_t state = 1) const;
    bool anyInput() const;
    bool anyPressed(int32_t id) const { return anyHasState(id, 1); }
    bool anyJustPressed(int32_t id) const { return anyHasState(id, 2); }
    bool anyJustReleased(int32_t id) const { return anyHasState(id, -1); }
    bool anyHasState(int32_t id, int32_t state) const;
    double anyMovedXAxis(const PxGamepadAnalogStick* stick) const;
    double anyMovedYAxis(const PxGamepadAnalogStick* stick) const;

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

    // The gamepad id of a listed device (its slot); -1 for none or a device not listed.
    int32_t findGamepadIndex(app::GameInputDevice* device) const;
    void addGamepad(app::GameInputDevice* device);
    void removeGamepad(app::GameInputDevice* device);
    // The model a device name names; UNKNOWN when none does.
    static PxGamepadModel getModelFromDeviceName(const std::optional<std::string>& name);
    // SDL's controller family first (it also knows pads whose names say nothing), then the name.
    static PxGamepadModel getModelFromDevice(const app::GameInputDevice& device);

private:
    void stopListening();
    app::ListenerId addedListener_ = 0;
    app::ListenerId removedListener_ = 0;
};

}  // namespace px
