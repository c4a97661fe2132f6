// LuaStateHandle: the by-name form of a script's Lua state.
#include "source/scripting/LuaStateHandle.h"

#include "runtime/Bind.h"

namespace game {

lua_State* LuaStateHandle::stateOf(const rt::Value& value) {
    auto* handle = value.as<LuaStateHandle>();
    return handle ? handle->state : nullptr;
}

RT_REGISTER_CLASS(LuaStateHandle, "LuaStateHandle", rt::Object) {
    b.rawField("open", [](LuaStateHandle& h) { return rt::Value(h.state != nullptr); });
}

}  // namespace game
