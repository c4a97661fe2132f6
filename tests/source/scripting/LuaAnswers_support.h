// Runs `return <shower>(<expressions>)` in a Lua state and gives "ok <what it returned>" or
// "error <message>": the form the tests compare between a script's state and a plain one.
#pragma once

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace luatest {

inline std::string answerOf(lua_State* L, const std::string& shower, const std::string& expressions) {
    std::string chunk = "return " + shower + "(" + expressions + ")";
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = std::string("error ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return error;
    }
    std::string out = std::string("ok ") + lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

}  // namespace luatest
