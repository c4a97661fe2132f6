// LuaValue: moves values between a script's Lua stack and the game's untyped values, both ways.
// A table whose keys are all whole numbers from 1 is an array (gaps become nulls) as long as it is
// not mostly gaps; any other table is a record. Each crossing converts a table or a game list once:
// a table reached twice becomes one game value, and a game value reached twice one table.
#pragma once

#include <optional>
#include <string>

#include "runtime/Value.h"

struct lua_State;

namespace game {

class TavrinLua;

class LuaValue {
public:
    // Tables nested deeper than this are refused on their way into the game; game lists and
    // records nested deeper reach Lua as nil below that depth.
    static constexpr int kMaxDepth = 64;
    // A table with gaps is an array up to this length, or up to twice its entries; past both it is
    // a record, so a few far keys never size a huge array.
    static constexpr size_t kMinSparseLength = 64;

    // The value at `index` as a game value. Whole numbers from -1 to 255 arrive as Int, other
    // numbers as Float; functions become callable references owned by `host` (null when none).
    // A table that holds itself, or tables nested past kMaxDepth, raise an error (the stack may
    // then hold leftovers above `index`: the caller restores its top). A table met twice counts
    // at each of its places, so what the game takes reaches Lua again whole. A value the game has
    // no form for (a coroutine, userdata such as a file handle) arrives as null; `leftOut` then
    // receives the first such kind ("a coroutine", "a file handle", "userdata", "light userdata"),
    // else "".
    static rt::Value read(lua_State* L, int index, TavrinLua* host = nullptr, std::string* leftOut = nullptr);
    // Pushes one Lua value (nil for kinds Lua has no form for: instances, classes, functions). A
    // game value that holds itself becomes a table that holds itself. Map entries whose key Lua
    // cannot hold (NaN, kinds other than texts and numbers) are left out. What it builds counts
    // against the script's memory cap; when Lua refuses it, nil is pushed instead and the answer
    // is Lua's message.
    static std::optional<std::string> push(lua_State* L, const rt::Value& value);
    // The same inside a protected call the caller runs: a refusal raises Lua's error there.
    static void pushOrRaise(lua_State* L, const rt::Value& value);
};

}  // namespace game
