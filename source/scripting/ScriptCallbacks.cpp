// ScriptCallbacks: script-to-script callbacks.
#include "source/scripting/ScriptCallbacks.h"

#include <algorithm>

extern "C" {
#include <lua.h>
}

#include "runtime/Files.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "source/startup/DiscordClient.h"

namespace game {

using namespace luaargs;

namespace {

using lualookup::kRed;

// Lets one script find, call, start, stop and share globals with the others of its session. A
// script is known by its resolved path: resolveScript turns the name a script gives into a file
// that exists, and that text is compared with the scriptName of the entries in the session's
// luaArray. The same file may be running more than once, and most callbacks here then act on the
// first entry, while setGlobalFromScript acts on every match. Names that resolve to nothing end
// quietly, or with a red line when adding or removing.
rt::Ref<TavrinLua> firstRunning(ScriptSession& session, const std::string& path) {
    // The search ends at the first matching path even if that entry is not a TavrinLua. The cast
    // then gives null, which callers treat as not running.
    for (auto& script : session.luaArray)
        if (script->scriptName == path) return rt::Ref<TavrinLua>(dynamic_cast<TavrinLua*>(script.get()));
    return nullptr;
}

// Gives callers a list they can use without a null check, for a missing argument as well as one
// that is not a list. A list argument is returned itself, not copied, so a push on the result
// changes it.
rt::Ref<rt::Array> listOrEmpty(rt::Args a, size_t i) {
    if (i < a.size()) {
        if (auto* array = a[i].as<rt::Array>()) return rt::Ref<rt::Array>(array);
    }
    return rt::make<rt::Array>();
}

}  // namespace

// The extension is optional and added once, so "intro" and "intro.lua" name the same script. The
// mod folder is tried first, then the path as given, then the same path under assets, so a mod's
// file hides a bundled one. The result keeps the prefix it was found under, as running scripts are
// compared by that text.
std::optional<std::string> ScriptCallbacks::resolveScript(const std::string& name) {
    std::string file = rt::endsWith(name, ".lua") ? name : name + ".lua";
    // A refused name ends here, before any folder is searched.
    if (!rt::PathGuard::cleanName(file)) return std::nullopt;
    std::string modPath = Paths::modFolders(file);
    if (!modPath.empty() && rt::Files::exists(modPath)) return modPath;
    if (rt::Files::exists(file)) return file;
    if (rt::Files::exists("assets/" + file)) return "assets/" + file;
    return std::nullopt;
}

void ScriptCallbacks::add(TavrinLua& host) {
    host.addCallback("getRunningScripts", 0, [](TavrinLua& self, rt::Args) {
        auto names = rt::make<rt::Array>();
        // Names come in list order, and a script running twice is listed twice.
        for (auto& script : self.session().luaArray) names->push(rt::Value(script->scriptName));
        return rt::Value(names);
    });
    host.addCallback("callOnLuas", 5, [](TavrinLua& self, rt::Args a) {
        // Argument positions in messages count from 1, as in Lua, while `a` counts from 0.
        if (a[0].isNull()) TavrinLua::badArgument(1, "callOnLuas");
        bool ignoreStops = flag(a, 2);
        // Leaving this out skips the caller, so a script that broadcasts from inside its own hook
        // doesn't call itself again by default. Only an explicit false includes it.
        bool ignoreSelf = a[3].isNull() ? true : flag(a, 3);
        rt::Ref<rt::Array> exclusions = listOrEmpty(a, 4);
        if (ignoreSelf) {
            // The script's own global, which it may have changed, not the host's field.
            LuaSandbox::getGlobal(self.lua, "scriptName");
            // The text is copied into the value before the pop, because Lua may free the string
            // once it is off the stack.
            rt::Value name(rt::Value(lua_isstring(self.lua, -1) ? lua_tostring(self.lua, -1) : "null"));
            lua_pop(self.lua, 1);
            if (!exclusions->contains(name)) exclusions->push(name);
        }
        self.session().callOnLuas(a[0].toString(), listOrEmpty(a, 1), ignoreStops, exclusions);
        return rt::Value();
    });
    host.addCallback("callScript", 3, [](TavrinLua& self, rt::Args a) {
        if (a[0].isNull()) TavrinLua::badArgument(1, "callScript");
        if (a[1].isNull()) TavrinLua::badArgument(2, "callScript");
        if (auto path = resolveScript(a[0].toString())) {
            // Only the first running copy is called. Its result is not passed back, and a script
            // that isn't running is skipped without a message.
            if (auto script = firstRunning(self.session(), *path)) script->call(a[1].toString(), listOrEmpty(a, 2));
        }
        return rt::Value();
    });
    host.addCallback("getGlobalFromScript", 2, [](TavrinLua& self, rt::Args a) {
        if (a[0].isNull()) TavrinLua::badArgument(1, "getGlobalFromScript");
        if (a[1].isNull()) TavrinLua::badArgument(2, "getGlobalFromScript");
        auto path = resolveScript(a[0].toString());
        rt::Ref<TavrinLua> script = path ? firstRunning(self.session(), *path) : nullptr;
        // A script can still be listed without a Lua state, so the state is checked before
        // anything is pushed on it.
        if (!script || !script->lua) return rt::Value();
        lua_State* L = script->lua;
        LuaSandbox::getGlobal(L, a[1].toString());
        rt::Value result;
        // lua_isnumber also accepts text that reads as a number, so a global holding "12" comes
        // back as the number 12. Testing for text first would change that.
        if (lua_isnumber(L, -1))
            result = rt::Value(lua_tonumber(L, -1));
        else if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TBOOLEAN)
            result = LuaValue::read(L, -1);
        // getGlobal left one value on the other script's stack. It is removed only after being
        // read, and also when a table or function gave no result, or that stack would grow with
        // each call.
        lua_pop(L, 1);
        return result;
    });
    host.addCallback("setGlobalFromScript", 3, [](TavrinLua& self, rt::Args a) {
        auto path = resolveScript(textOr(a, 0));
        std::string name = textOr(a, 1);
        if (!path || name.empty()) return rt::Value();
        // The loop runs over a copy whose references keep the scripts alive, so it stays valid
        // even if the session's list changes while values are being set.
        std::vector<rt::Ref<PlayScript>> scripts = self.session().luaArray;
        for (auto& script : scripts)
            if (script->scriptName == *path) script->set(name, a[2]);
        return rt::Value();
    });
    host.addCallback("isRunning", 1, [](TavrinLua& self, rt::Args a) {
        auto path = resolveScript(textOr(a, 0));
        return rt::Value(path && firstRunning(self.session(), *path) != nullptr);
    });
    host.addCallback("addLuaScript", 2, [](TavrinLua& self, rt::Args a) {
        auto path = resolveScript(textOr(a, 0));
        if (!path) {
            self.luaTrace("addLuaScript: Script doesn't exist!", false, false, kRed);
            return rt::Value();
        }
        // A true second argument allows another copy of a script that is already running;
        // otherwise the request ends with a trace line.
        if (!flag(a, 1) && firstRunning(self.session(), *path)) {
            self.luaTrace("addLuaScript: The script \"" + *path + "\" is already running!");
            return rt::Value();
        }
        // A load is a lot of work for one callback; past the bound the caller raises at once.
        if (!LuaSandbox::charge(self.lua, LuaSandbox::kScriptLoadCost)) return rt::Value();
        self.session().addScript(*path, &self);
        return rt::Value();
    });
    host.addCallback("removeLuaScript", 2, [](TavrinLua& self, rt::Args a) {
        auto path = resolveScript(textOr(a, 0));
        if (!path) {
            self.luaTrace("removeLuaScript: Script doesn't exist!", false, false, kRed);
            return rt::Value();
        }
        if (flag(a, 1)) return rt::Value();
        ScriptSession& session = self.session();
        // The position is needed, not the script itself, because removeScript takes an index. With
        // several copies running, one call removes the first.
        auto it = std::find_if(session.luaArray.begin(), session.luaArray.end(),
                               [&](const rt::Ref<PlayScript>& s) { return s->scriptName == *path; });
        // Kept open (its objects stay in the game) and closed when the session ends.
        if (it != session.luaArray.end()) session.removeScript(size_t(it - session.luaArray.begin()));
        return rt::Value();
    });
    host.addCallback("debugPrint", 5, [](TavrinLua& self, rt::Args a) {
        std::string line;
        // Missing arguments are skipped and the rest joined without separators: "Score:" and "ok"
        // print as "Score:ok".
        for (const rt::Value& v : a)
            if (!v.isNull()) line += v.toString();
        self.luaTrace(line, true, false);
        return rt::Value();
    });
    host.addCallback("close", 0, [](TavrinLua& self, rt::Args) {
        // Only the flag is set. The Lua state must stay open here, as it is still running this
        // very callback.
        self.closed = true;
        return rt::Value(self.closed);
    });
    host.addCallback("changePresence", 5, [](TavrinLua&, rt::Args a) {
        // The first text falls back to a default when missing, while the next two are passed on as
        // absent.
        DiscordClient::changePresence(textOr(a, 0), text(a, 1), text(a, 2), flag(a, 3), number(a, 4));
        return rt::Value();
    });
}

}  // namespace game
