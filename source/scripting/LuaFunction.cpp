// LuaFunction: a Lua function called from the game.
#include "source/scripting/LuaFunction.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Exception.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/TavrinLua.h"

namespace game {

LuaFunction::LuaFunction(TavrinLua& host, lua_State* L) : host_(&host), ref_(luaL_ref(L, LUA_REGISTRYINDEX)) {
    addFamilyTag(kFamilyTag);
}

// Null once the host is gone, so the work then has no owner.
rt::WorkOwner* LuaFunction::workOwner() const noexcept {
    TavrinLua* host = host_.get();
    return host ? host->workOwner.get() : nullptr;
}

LuaFunction::~LuaFunction() {
    TavrinLua* host = host_.get();
    // The registry slot belongs to the Lua state, so it is given back only while that state is
    // open; after closing there is nothing left to release it from.
    if (host && host->lua) luaL_unref(host->lua, LUA_REGISTRYINDEX, ref_);
}

rt::Value LuaFunction::invoke(rt::Args args) {
    TavrinLua* host = host_.get();
    if (!host || !host->lua) return {};
    TavrinLua* payer = TavrinLua::paying();
    // With no paying script, or when the host itself pays, the call is its own. If script A is
    // paying and calls a function of script B, own is false and a failure is passed on to A below.
    const bool own = !payer || payer == host;
    TavrinLua::Entry entry(*host, own);
    if (!entry.allowed()) rt::throwError(TavrinLua::kNestingError);
    if (LuaSandbox::ranOut()) rt::throwError(LuaSandbox::runOutError());
    lua_State* L = host->lua;
    int top = lua_gettop(L);
    int count = int(args.size());
    // The arguments are built inside the protected call, so what Lua refuses there is the call's
    // error.
    int status = LuaSandbox::protect(L, 1, [&](lua_State* S) {
        // Room for the function, its arguments and one spare slot: three arguments ask for five.
        if (!lua_checkstack(S, count + 2)) luaL_error(S, "too many arguments for a Lua function");
        lua_rawgeti(S, LUA_REGISTRYINDEX, ref_);
        for (const rt::Value& arg : args) LuaValue::pushOrRaise(S, arg);
        lua_call(S, count, 1);
    });
    if (status != 0) {
        // The text is taken before the stack is cut back, which discards whatever the failed call
        // left there.
        std::string message = host->getErrorMessage(status);
        lua_settop(L, top);
        if (own)
            host->stopIfBlamed();
        else
            LuaSandbox::passBlame(host->lua, payer->lua);
        throw rt::Exception(rt::Value(message));
    }
    // Reading the result may throw, so both ways out restore the stack height; otherwise each
    // failed read would leave a value behind.
    try {
        rt::Value result = LuaValue::read(L, -1, host);
        lua_settop(L, top);
        return result;
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

}  // namespace game
