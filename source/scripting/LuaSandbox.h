// LuaSandbox: the Lua state a mod's script runs in. Its globals are built from scratch for each
// state as an allow-list: the base functions (chunks load as text only, collectgarbage cannot stop
// the collector), coroutine, table, string, math and bit, io's file functions, os.time and
// os.clock, jit.on and jit.off; the standard input reads as empty. No debug, package, require, ffi
// or native code. Every path a script names goes through ScriptFiles: a refused path answers as
// Lua answers for a file it cannot open, and the state's owner is told why. Writes are bounded per
// file and in all (ScriptFiles::kMaxFileBytes, kMaxWrittenBytes) and no seek goes past the end of a
// file. What the script's own code allocates is capped.
// The caller owns the state and closes it with `close`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct lua_State;

namespace game {

class LuaSandbox {
public:
    // What one script may hold at once; past it the script's allocations fail with Lua's "not
    // enough memory".
    static constexpr size_t kMemoryLimit = size_t(256) << 20;

    // Told the reason each time a path is refused (the script itself gets Lua's usual answer).
    using Refused = std::function<void(const std::string& reason)>;

    // A new state with the script's globals in place.
    static lua_State* newState(Refused refused = {});
    // Closes a state made by newState (null: nothing).
    static void close(lua_State* L);
    // The bytes the state holds now.
    static size_t memoryUsed(lua_State* L);

    // Loads a script file as a text chunk, as luaL_loadfilex does, but read through the scripts'
    // file rules: a refused, missing or non-regular file gives LUA_ERRFILE and "cannot open ...".
    static int loadFile(lua_State* L, const std::string& path);
    // Takes `bytes` from what the state's script may still write in all; false, taking nothing,
    // when that would pass ScriptFiles::kMaxWrittenBytes.
    static bool takeWrite(lua_State* L, uint64_t bytes);

    // The host's reads (pushing the value) and writes (popping it) of a script's globals: raw, so a
    // metatable the script gives its globals runs no script code where an error would end the game.
    static void getGlobal(lua_State* L, std::string_view name);
    static void setGlobal(lua_State* L, std::string_view name);

    // While one of these is alive with `on`, the cap holds: around each protected call into the
    // script. Callbacks turn it off while the host works, since a failed allocation there would
    // unwind through host code; so it is off outside protected calls, where it would end the game.
    struct State;

    class Capped {
    public:
        Capped(lua_State* L, bool on);
        ~Capped();
        Capped(const Capped&) = delete;
        Capped& operator=(const Capped&) = delete;

    private:
        State* state_;
        bool previous_ = false;
    };
};

}  // namespace game
