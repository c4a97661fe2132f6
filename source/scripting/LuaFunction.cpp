// LuaFunction: a Lua function called from the game.
#include "source/scripting/LuaFunction.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Exception.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/TavrinLua.h"

namespace game {

LuaFunction::LuaFunction(TavrinLua& host) : host_(&host), ref_(luaL_ref(host.lua, LUA_REGISTRYINDEX)) {}

LuaFunction::~LuaFunction() {
    TavrinLua* host = host_.get();
    if (host && host->lua) luaL_unref(host->lua, LUA_REGISTRYINDEX, ref_);
}

rt::Value LuaFunction::call(rt::Args args) {
    TavrinLua* host = host_.get();
    if (!host || !host->lua) return {};
    lua_State* L = host->lua;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    for (const rt::Value& arg : args) LuaValue::push(L, arg);
    int status = lua_pcall(L, int(args.size()), 1, 0);
    if (status != 0) {
        std::string message = host->getErrorMessage(status);
        throw rt::Exception(rt::Value(message));
    }
    rt::Value result = LuaValue::read(L, -1, host);
    lua_pop(L, 1);
    return result;
}

}  // namespace game
