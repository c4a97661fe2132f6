// PxActionInputDigitalSteam: the inert Steam digital input.
#include "px/input/actions/PxActionInputDigitalSteam.h"

#include "px/PxG.h"
#include "px/input/actions/PxSteamController.h"
#include "runtime/Bind.h"

namespace px {

// Polls one digital Steam action in update and feeds the result to an owned PxInput as a press or
// a release. The check never asks the controller; it answers from the state that the last update
// left in steamInput.
PxActionInputDigitalSteam::PxActionInputDigitalSteam(int32_t actionHandle, int32_t trigger, int32_t deviceID)
    : PxActionInputDigital(PxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, deviceID),
      steamInput(rt::make<PxInput>(rt::Value(0))) {
    PxG::warn("steamwrap library not installed; steam inputs will be ignored.");
}

void PxActionInputDigitalSteam::update() {
    getSteamControllerData(deviceID) ? steamInput->press() : steamInput->release_();
}

bool PxActionInputDigitalSteam::getSteamControllerData(int32_t controllerHandle) const {
    // FIRST_ACTIVE is resolved at each poll rather than in the constructor, so the input can
    // follow a change of the first active controller.
    if (controllerHandle == PxInputDeviceID::FIRST_ACTIVE) controllerHandle = PxSteamController::getFirstActiveHandle();
    rt::Ref<DigitalActionData> data = PxSteamController::getDigitalActionData(controllerHandle, inputID);
    // Both flags have to be set: an action that is not active counts as released, whatever its
    // bState says.
    return data->bActive && data->bState;
}

bool PxActionInputDigitalSteam::check(PxAction*) {
    // RELEASED answers true for every state but a settled release.
    if (trigger == InputState::RELEASED) return steamInput->current != InputState::RELEASED;
    return compareState(trigger, steamInput->current);
}

RT_REGISTER_CLASS(PxActionInputDigitalSteam, "px.input.actions.PxActionInputDigitalSteam", PxActionInputDigital) {
    using S = PxActionInputDigitalSteam;
    b.rawField("steamInput", [](S& s) { return rt::Value(s.steamInput); });
    b.method("getSteamControllerData", &S::getSteamControllerData);
    b.constructor<int32_t, int32_t, int32_t>({rt::Value(PxInputDeviceID::FIRST_ACTIVE)});
}

}  // namespace px
