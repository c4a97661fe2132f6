// ScriptDoor: calls from the game into scripts' functions.
#include "source/scripting/ScriptDoor.h"

#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "source/scripting/XScriptCallbacks.h"

namespace game {

namespace {

// The red line of an engine call's error (the reporter the door installs; a test may put its own).
void reportEngineCall(rt::WorkOwner* owner, const rt::Function*, const std::exception& error) {
    // Inside the door's call it is that call's: one strike at most for it, however it failed.
    if (TavrinLua* script = TavrinLua::ofWorkOwner(owner))
        XScriptCallbacks::report(*script, error, LuaSandbox::callNumber());
    else
        rt::trace(__FILE__, __LINE__, XScript::errorText(error));
}

// Through the installed reporter, which never raises.
void tell(rt::WorkOwner* owner, const rt::Function& fn, const std::exception& error) noexcept {
    rt::reportScriptError(owner, &fn, error);
}

void chargeWork(rt::WorkOwner* owner, int64_t nanoseconds) {
    if (TavrinLua* script = TavrinLua::ofWorkOwner(owner)) script->spend(nanoseconds);
}

}  // namespace

ScriptDoor& ScriptDoor::installed() {
    static ScriptDoor door;
    static const bool put = [] {
        rt::setScriptHost(&door);
        rt::setScriptErrorReporter(&reportEngineCall);
        rt::setScriptWorkCharger(&chargeWork);
        return true;
    }();
    (void)put;
    return door;
}

namespace {

// In place before the game's first frame: any program that links the script host has its door.
[[maybe_unused]] const bool kInstalled = (ScriptDoor::installed(), true);

}  // namespace

bool ScriptDoor::run(rt::WorkOwner* owner, const rt::Function& fn, void (*body)(void*), void* context) noexcept {
    return TavrinLua::runFromGame(owner, fn, body, context);
}

void ScriptDoor::refused(rt::WorkOwner* owner, const rt::Function& fn, const std::exception& error) noexcept {
    tell(owner, fn, error);
}

}  // namespace game
