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

LuaFunction::LuaFunction(TavrinLua& host, lua_State* L) : host_(&host), ref_(luaL_ref(L, LUA_REGISTRYINDEX)) {}

LuaFunction::~LuaFunction() {
    TavrinLua* host = host_.get();
    if (host && host->lua) luaL_unref(host->lua, LUA_REGISTRYINDEX, ref_);
}

rt::Value LuaFunction::call(rt::Args args) {
    TavrinLua* host = host_.get();
    if (!host || !host->lua) return {};
    TavrinLua::Entry entry(*host);
    if (!entry.allowed()) rt::throwError(TavrinLua::kNestingError);
    lua_State* L = host->lua;
    int top = lua_gettop(L);
    if (!lua_checkstack(L, int(args.size()) + 2)) rt::throwError("too many arguments for a Lua function");
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    try {
        for (const rt::Value& arg : args) LuaValue::push(L, arg);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    int status = 0;
    {
        LuaSandbox::Capped capped(L, true);
        status = lua_pcall(L, int(args.size()), 1, 0);
    }
    if (status != 0) {
        std::string message = host->getErrorMessage(status);
        lua_settop(L, top);
        throw rt::Exception(rt::Value(message));
    }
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
