// LuaStateHandle: the by-name form of a script's Lua state.
#include "source/scripting/LuaStateHandle.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"

namespace game {

// Answers null both for a value that is no handle and for a handle already closed.
lua_State* LuaStateHandle::stateOf(const rt::Value& value) {
    auto* handle = value.as<LuaStateHandle>();
    return handle ? handle->state : nullptr;
}

// `handle` is the host's own slot, filled once, so repeated reads give scripts the same object.
rt::Value LuaStateHandle::read(lua_State* state, rt::Ref<LuaStateHandle>& handle) {
    if (!state) return {};
    if (!handle) handle = rt::make<LuaStateHandle>(state);
    return rt::Value(handle);
}

// The test of `state` matters: a closed handle's state is null too and would otherwise match a
// host without one.
bool LuaStateHandle::stopsOnWrite(lua_State* state, const rt::Value& value) {
    if (value.isNull()) return true;
    if (state && stateOf(value) == state) return false;
    rt::throwError("lua: a script's state can be closed (null) but not replaced");
}

// Scripts may still hold the handle, so its state is cleared before the host's reference goes.
void LuaStateHandle::closed(rt::Ref<LuaStateHandle>& handle) {
    if (handle) handle->state = nullptr;
    handle = nullptr;
}

RT_REGISTER_CLASS(LuaStateHandle, "LuaStateHandle", rt::Object) {
    b.rawField("open", [](LuaStateHandle& h) { return rt::Value(h.state != nullptr); });
}

}  // namespace game
