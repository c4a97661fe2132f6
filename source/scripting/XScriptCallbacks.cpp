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
        // Its steps are the calling script's work: they count against its call like instructions.
        int64_t stepsBefore = xscript::Interp::stepsTaken();
        // What the code starts (timers, functions it leaves with the game) is the script's and
        // ends when the script is stopped, even when it runs from the script's first run; a
        // function that names none (a class's static function) is the script's that hands it over.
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
