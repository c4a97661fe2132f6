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

    // A host's `lua` read by name: its handle, made on first use; null once the state is closed.
    static rt::Value read(lua_State* state, rt::Ref<LuaStateHandle>& handle);
    // A host's `lua` written by name: true when the host is to stop (null), false for its own
    // handle; anything else raises, since a state is never swapped.
    static bool stopsOnWrite(lua_State* state, const rt::Value& value);
    // The host closes its state: the handle reads closed from now on.
    static void closed(rt::Ref<LuaStateHandle>& handle);

    lua_State* state;
};

}  // namespace game
