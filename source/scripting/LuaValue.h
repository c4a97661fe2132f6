// LuaValue: moves values between a script's Lua stack and the game's untyped values, both ways.
// A table is an array only when its keys are exactly 1..n; any other table is a record.
#pragma once

#include "runtime/Value.h"

struct lua_State;

namespace game {

class TavrinLua;

class LuaValue {
public:
    // Tables nested deeper than this (or reaching themselves) stop converting: the deeper part
    // reads as null, so a cyclic table can never hang or exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // The value at `index` as a game value. Whole numbers from -1 to 255 arrive as Int, other
    // numbers as Float; functions become callable references owned by `host` (null when none).
    static rt::Value read(lua_State* L, int index, TavrinLua* host = nullptr, int depth = 0);
    // Pushes one Lua value (nil for kinds Lua has no form for: instances, classes, functions).
    static void push(lua_State* L, const rt::Value& value, int depth = 0);
};

}  // namespace game
