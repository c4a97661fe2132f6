// PxSteamController: statics and registration.
#include "px/input/actions/PxSteamController.h"

#include "runtime/Bind.h"

namespace px {

// Defines the static state of the Steam interface and binds its stub methods for scripts. The
// controller list holds no value until init stores an empty vector in it, and clear leaves it as
// it is. Handle lookups answer -1 and both limits are 0, so a loop bounded by them runs no pass.
std::optional<std::vector<int32_t>> PxSteamController::controllers;
std::function<void()> PxSteamController::onControllerConnect;
std::function<void()> PxSteamController::onOriginUpdate;

RT_REGISTER_CLASS(PxSteamController, "px.input.actions.PxSteamController", rt::Object) {
    using S = PxSteamController;
    b.staticProperty("MAX_CONTROLLERS", [] { return rt::Value(S::get_MAX_CONTROLLERS()); });
    b.staticProperty("MAX_ORIGINS", [] { return rt::Value(S::get_MAX_ORIGINS()); });
    b.staticProperty("CONTROLLER_CONNECT_POLL_TIME", [] { return rt::Value(S::CONTROLLER_CONNECT_POLL_TIME); });
    b.staticProperty("ORIGIN_DATA_POLL_TIME", [] { return rt::Value(S::ORIGIN_DATA_POLL_TIME); });
    // Converts the list anew at each read, so a script sees the change that init makes.
    b.staticProperty("controllers", [] { return rt::toValue(S::controllers); });
    b.staticMethod("init", &S::init);
    b.staticMethod("clear", &S::clear);
    b.staticMethod("getActionSetHandle", &S::getActionSetHandle);
    b.staticMethod("getDigitalActionHandle", &S::getDigitalActionHandle);
    b.staticMethod("getAnalogActionHandle", &S::getAnalogActionHandle);
    b.staticMethod("activateActionSet", &S::activateActionSet);
    b.staticMethod("getCurrentActionSet", &S::getCurrentActionSet);
    b.staticMethod("getConnectedControllers", &S::getConnectedControllers);
    b.staticMethod("getFirstActiveHandle", &S::getFirstActiveHandle);
    b.staticMethod("getDigitalActionData", &S::getDigitalActionData);
    // Ignores its arguments and returns null; the class has no C++ method behind this name.
    b.rawStaticMethod("getAnalogActionData", [](rt::Args) { return rt::Value(); });
    b.staticMethod("get_MAX_CONTROLLERS", &S::get_MAX_CONTROLLERS);
    b.staticMethod("get_MAX_ORIGINS", &S::get_MAX_ORIGINS);
}

}  // namespace px
