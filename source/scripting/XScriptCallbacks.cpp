// XScriptCallbacks: expression scripts from Lua.
#include "source/scripting/XScriptCallbacks.h"

#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/TavrinLua.h"
#include "source/scripting/XScript.h"

namespace game {

using namespace luaargs;

namespace {

constexpr const char* kRanTooLong = "an expression script it ran ran too long";

// The script that ran expression code last: the one to tell of a failing function that names
// no script (an engine method bound by code, written into a callback field).
rt::WeakRef<TavrinLua> lastCodeRunner;

// What the engine called for a script (a completion, a listener, a walk's function) failed
// outside any script's run: the red line of the script that handed it over.
void reportEngineCall(rt::WorkOwner* owner, const rt::Function*, const std::exception& error) {
    TavrinLua* script = TavrinLua::ofWorkOwner(owner);
    if (!script && !owner) script = lastCodeRunner.get();
    if (script)
        XScriptCallbacks::report(*script, error, 0);
    else
        rt::trace(__FILE__, __LINE__, XScript::errorText(error));
}

[[maybe_unused]] const bool kReporterInstalled = (rt::setScriptErrorReporter(&reportEngineCall), true);

}  // namespace

void XScriptCallbacks::report(TavrinLua& self, const std::exception& error, uint64_t occasion) {
    self.luaTrace(self.scriptName + ":" + self.lastCalledFunction + " - " + XScript::errorText(error), false, false,
                  int32_t(0xFFFF0000));
    // Code that runs out each time it is run would cost its whole bound each frame.
    if (XScript::ranTooLong(error)) self.strike(kRanTooLong, occasion);
}

void XScriptCallbacks::add(TavrinLua& host) {
    host.addCallback("runScriptCode", 1, [](TavrinLua& self, rt::Args a) {
        self.initScriptModule();
        // The code may end the session, which lets go of the shared host while it still runs.
        rt::Ref<XScript> host = TavrinLua::xscript;
        lastCodeRunner = &self;
        // Functions the code leaves with the game (a timer's callback) report their errors as
        // the code's own, through the script that ran code last.
        host->interp->callbackErrorHandler = [caller = rt::WeakRef<TavrinLua>(&self)](const rt::Exception& error) {
            if (TavrinLua* script = caller.get())
                report(*script, error, 0);
            else
                rt::trace(__FILE__, __LINE__, XScript::errorText(error));
        };
        // Its steps are the calling script's work: they count against its call like instructions.
        int64_t stepsBefore = xscript::Interp::stepsTaken();
        // What the code starts (timers, functions it leaves with the game) is the script's and
        // ends when the script is stopped, even when it runs from the script's first run.
        rt::WorkOwner::Scope owner(self.workOwner.get());
        try {
            host->execute(textOr(a, 0, "null"));
        } catch (const std::exception& error) {
            report(self, error, LuaSandbox::callNumber());
        }
        LuaSandbox::charge(self.lua, xscript::Interp::stepsTaken() - stepsBefore);
        return rt::Value();
    });
    host.addCallback("addScriptLibrary", 2, [](TavrinLua& self, rt::Args a) {
        std::string className = textOr(a, 0, "null");
        std::string packageName = textOr(a, 1);
        self.initScriptModule();
        try {
            // Only classes and enums in the registry can be found: nothing else is reachable by name.
            std::string fullName = packageName.empty() ? className : packageName + "." + className;
            rt::Value bound;
            if (const rt::ClassInfo* cls = rt::ClassInfo::find(fullName))
                bound = rt::Value::ofClass(cls);
            else if (const rt::EnumInfo* en = rt::EnumInfo::find(fullName))
                bound = rt::Value::ofEnum(en);
            TavrinLua::xscript->interp->setVar(className, bound);
        } catch (const std::exception& error) {
            report(self, error, LuaSandbox::callNumber());
        }
        return rt::Value();
    });
}

}  // namespace game
