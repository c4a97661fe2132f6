// LuaStateHandle: a script's Lua state as scripts see it by name (the hosts' `lua` field): an
// opaque value that knows whether the state is still open. The host that owns the state makes it
// on the first read by name and clears it when it closes the state, so a handle kept longer never
// reaches a closed state.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

struct lua_State;

namespace game {

class LuaStateHandle : public rt::Object {
    RT_CLASS(LuaStateHandle)
public:
    explicit LuaStateHandle(lua_State* state) : state(state) {}

    // The open state a by-name value stands for, or null (not a handle, or closed).
    static lua_State* stateOf(const rt::Value& value);

    lua_State* state;
};

}  // namespace game
