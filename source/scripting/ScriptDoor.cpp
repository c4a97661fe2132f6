// ScriptDoor: calls from the game into scripts' functions.
#include "source/scripting/ScriptDoor.h"

#include <optional>

#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"
#include "source/scripting/LuaFunction.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"
#include "source/scripting/XScriptCallbacks.h"

namespace game {

namespace {

rt::WeakRef<TavrinLua> lastRunner;

// The script a call or its error belongs to: the owner's host, else (a function naming none) the
// script that ran expression code last.
TavrinLua* scriptOf(rt::WorkOwner* owner) {
    if (owner) return TavrinLua::ofWorkOwner(owner);
    return lastRunner.get();
}

// The red line of an engine call's error (the reporter the door installs; a test may put its own).
void reportEngineCall(rt::WorkOwner* owner, const rt::Function*, const std::exception& error) {
    // Inside the door's call it is that call's: one strike at most for it, however it failed.
    if (TavrinLua* script = scriptOf(owner))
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

void ScriptDoor::codeRan(TavrinLua& script) {
    lastRunner = &script;
}

bool ScriptDoor::run(rt::WorkOwner* owner, const rt::Function& fn, void (*body)(void*), void* context) noexcept {
    TavrinLua* found = scriptOf(owner);
    rt::Ref<TavrinLua> script(found);  // the call may stop the script and drop its last holder
    rt::WorkOwner::Scope scope(owner);
    try {
        // A call from the game into scripts, as a hook's is: one bound for all it sets off, and
        // one occasion for the strikes it earns.
        std::optional<LuaSandbox::OneCall> call;
        if (script) call.emplace();
        // A call that names its script is the script's work, on its clock and in its nesting
        // bound; a Lua function enters its script itself.
        std::optional<TavrinLua::Entry> entry;
        if (owner && script && !dynamic_cast<const LuaFunction*>(&fn)) {
            entry.emplace(*script);
            if (!entry->allowed()) {
                if (entry->firstRefusal()) tell(owner, fn, rt::Exception(rt::Value(TavrinLua::kNestingError)));
                return false;
            }
        }
        try {
            body(context);
            return true;
        } catch (const std::exception& error) {
            // Told inside the call: the red line's cost is the script's too.
            tell(owner, fn, error);
            return false;
        }
    } catch (const std::exception& error) {
        tell(owner, fn, error);
        return false;
    }
}

void ScriptDoor::refused(rt::WorkOwner* owner, const rt::Function& fn, const std::exception& error) noexcept {
    tell(owner, fn, error);
}

}  // namespace game
