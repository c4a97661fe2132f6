// LuaPattern: string.find, string.match, string.gmatch and string.gsub for mods' scripts, over
// Lua 5.1's pattern language (with the %g class the interpreter's library adds) with the
// interpreter's own answers and error texts. The library's
// matcher backtracks inside one C call where the instruction count never looks, so a pattern
// could hold the game for ever; this one charges its steps to the running script call
// (LuaSandbox::charge) and raises LuaSandbox::runOutError() once that has run out, and it bounds
// how deep a pattern may nest; gsub with a function or a table counts as a call back into scripts
// (LuaSandbox::Nested). The functions are plain lua_CFunctions; LuaSandbox registers them.
#pragma once

#include <cstdint>

struct lua_State;

namespace game {

class LuaPattern {
public:
    // How deep one match may recurse (each choice a quantified item makes and each capture nests
    // one level), where the interpreter's library stops too; past it the call raises "pattern too
    // complex".
    static constexpr int kMaxDepth = 200;
    // Captures one pattern may open, as the library allows.
    static constexpr int kMaxCaptures = 32;
    // Steps (items tried, members of a set looked at, characters scanned, backtracks) counted
    // before they are charged, one instruction each.
    static constexpr int64_t kStepsPerCharge = 4096;

    static int find(lua_State* L);
    static int match(lua_State* L);
    static int gmatch(lua_State* L);
    static int gsub(lua_State* L);
};

}  // namespace game
