// LuaSandbox: the Lua state a mod's script runs in. Its globals are built from scratch for each
// state as an allow-list: the base functions (chunks load as text only, collectgarbage cannot stop
// the collector), coroutine, table, string, math and bit, io's file functions, os.time and
// os.clock, jit.on and jit.off; the standard input reads as empty. No debug, package, require, ffi
// or native code. Every path a script names goes through ScriptFiles: a refused path answers as
// Lua answers for a file it cannot open, and the state's owner is told why. Writes are bounded by
// what each file and all the files scripts wrote hold (ScriptFiles) and no seek goes past the end
// of a file. What a script holds is capped, and so is what all scripts hold together; the JIT compiler is
// off (its traces would run past the instruction count), and one call into scripts runs a bounded
// count of instructions. The caller owns the state and closes it with `close`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "xscript/InterpClock.h"

struct lua_State;

namespace game {

class LuaSandbox {
public:
    // What one script may hold at once; past it the script's allocations fail with Lua's "not
    // enough memory". What the host builds for the script (hook arguments, globals, callback
    // results) counts against it too.
    static constexpr size_t kMemoryLimit = size_t(256) << 20;
    // What all scripts of the game may hold together: a script can start other scripts.
    static constexpr size_t kTotalMemoryLimit = size_t(512) << 20;

    // The work one call from the game into a script may do, with everything it sets off in other
    // scripts, in Lua instructions (a few seconds of the interpreter), and in time, for the
    // library and game work instructions do not see: kTimeLimitSeconds of the processor time of
    // the thread that runs it, callbacks included (xscript::InterpClock), and kWallLimitSeconds of
    // the wall clock as a backstop. Past any, every script still running in that call raises
    // runOutError() at its next instruction, and no new script call starts until the call has
    // returned.
    static constexpr int64_t kInstructionLimit = 1'000'000'000;
    static constexpr int64_t kTimeLimitSeconds = 10;
    static constexpr int64_t kWallLimitSeconds = 60;
    // The count is looked at every so many instructions (at most), and the coarse clock with it;
    // when the instructions since the last look took longer than kSlowLookNanoseconds (a few that
    // copy or compare long texts), the next look comes after one instruction, and the interval
    // grows back while they are quick. The processor clock is read only when the coarse clock
    // says the call may be past its bound. Expression scripts a call runs keep to its bound.
    static constexpr int kInstructionsPerCheck = 1024;
    static constexpr int64_t kSlowLookNanoseconds = 1'000'000;
    // Work the host and the libraries do without script instructions, in instructions: each
    // callback, each debug line drawn, each script loaded from a script, and every so many bytes
    // allocated or searched.
    static constexpr int64_t kCallbackCost = 1000;
    static constexpr int64_t kDebugLineCost = 100'000;
    static constexpr int64_t kScriptLoadCost = 10'000'000;
    static constexpr int64_t kBytesPerInstruction = 16;

    // Told the reason each time a path is refused (the script itself gets Lua's usual answer).
    using Refused = std::function<void(const std::string& reason)>;

    // A new state with the script's globals in place.
    static lua_State* newState(Refused refused = {});
    // Closes a state made by newState (null: nothing).
    static void close(lua_State* L);
    // The bytes the state holds now, and all states together.
    static size_t memoryUsed(lua_State* L);
    static size_t totalMemoryUsed();
    // What the script of `L` may still take before its own cap or the cap of all scripts refuses
    // (0 for a state newState did not make): what a callback builds for it must fit in this.
    static size_t memoryLeft(lua_State* L);

    // Counts work done for the script of `L` against the running call. False once the call has run
    // out: the script then raises at its next instruction.
    static bool charge(lua_State* L, int64_t instructions);
    // Whether the running call has run out of instructions.
    static bool ranOut();
    // Looks at the clock for the running call: false once it has run out (past its time now, the
    // script of `L` blamed when nothing was before). Callbacks ask after the game's work; it costs
    // a read of the coarse clock while the bound is far.
    static bool withinTime(lua_State* L);
    // The full collections the host has run for the script of `L` (at safe points, on what it
    // allocated or after the cap refused it), and the wall time they took since the last ask: the
    // script's host counts it as the script's.
    static uint64_t collections(lua_State* L);
    static int64_t takeCollectionTime(lua_State* L);
    // After a callback: false when the running call has just passed its time (the callback raises),
    // true while it is within it or had run out before (the script's next instruction raises).
    static bool goesOn(lua_State* L);
    // Whether the running call, or the last one when none runs, has run out.
    static bool callRanOut();
    // The number of the running call into scripts, or of the last one (0 before any).
    static uint64_t callNumber();
    // The script clock's time now (the thread's processor time), in nanoseconds.
    static int64_t now();
    // Whether the call ran out while the script of `L` was running (the one to blame); asked once.
    static bool takeBlame(lua_State* L);
    // A run-out while the script of `from` ran, in a call that was the script of `to`'s (code of
    // one script that another's run called): the blame passes to `to` (null: to no one).
    static void passBlame(lua_State* from, lua_State* to);
    // The error a script raises when the call has run out, naming the bound it passed.
    static const char* runOutError();
    // The instruction bound in force (tests lower it); answers the previous one.
    static int64_t setInstructionLimit(int64_t limit);
    // The processor clock the time bound and the busy rule read, and the wall clock of the
    // backstop and of strike forgiveness, in nanoseconds (tests give their own; empty: the
    // thread's processor time, the system's coarse clock); each answers the previous one. With the
    // processor clock set alone, every look reads it. Expression scripts read the same clocks.
    using Clock = std::function<int64_t()>;
    static Clock setClock(Clock clock);
    static Clock setWallClock(Clock clock);

    // Runs host work that may raise a Lua error (an index Lua refuses, memory the cap refuses, a
    // stack that cannot grow) inside a protected call on `L`, with the cap on: the status of that
    // call, with the `results` values `work` left on top (0), or the error value (not 0), as
    // lua_pcall leaves them. A C++ exception from `work` comes out as it is, the stack as before.
    // `again`: work that may run twice (building values, setting a global) runs once more after a
    // collection when the cap refused it, so that what the script dropped without allocating since
    // does not refuse what the game hands it.
    // The work is borrowed, not copied: the game calls into scripts by the thousand a frame.
    template <class F>
    static int protect(lua_State* L, int results, F&& work, bool again = false) {
        using W = std::remove_reference_t<F>;
        auto run = [](void* w, lua_State* S) { (*static_cast<W*>(w))(S); };
        return protectWork(L, results, run, const_cast<void*>(static_cast<const void*>(std::addressof(work))), again);
    }
    static int protectWork(lua_State* L, int results, void (*run)(void*, lua_State*), void* work, bool again);

    // Loads a script file as a text chunk, as luaL_loadfilex does, but read through the scripts'
    // file rules: a refused, missing or non-regular file gives LUA_ERRFILE and "cannot open ...".
    static int loadFile(lua_State* L, const std::string& path);

    // The host's reads (pushing the value) and writes (popping it) of a script's globals: raw, so a
    // metatable the script gives its globals runs no script code where an error would end the game.
    static void getGlobal(lua_State* L, std::string_view name);
    static void setGlobal(lua_State* L, std::string_view name);

    // While one of these is alive with `on`, the cap holds: around each protected call into the
    // script. Callbacks turn it off while the host works, since a failed allocation there would
    // unwind through host code; so it is off outside protected calls, where it would end the game.
    // The outermost one alive with `on` (over all states) starts a new instruction count.
    struct State;

    class Capped {
    public:
        // `runsCode`: false for host work that runs no script code (a global set, a value built).
        Capped(lua_State* L, bool on, bool runsCode = true);
        ~Capped();
        Capped(const Capped&) = delete;
        Capped& operator=(const Capped&) = delete;

    private:
        State* state_;
        bool previous_ = false;
        bool counted_ = false;
    };

    // While one lives, every call into scripts it spans is part of one call from the game, with one
    // bound for them all (the end of a session: every script's onDestroy together). Inside a call
    // already running it adds nothing.
    class OneCall {
    public:
        OneCall();
        ~OneCall();
        OneCall(const OneCall&) = delete;
        OneCall& operator=(const OneCall&) = delete;
    };

    // A share of the running call (of a new one when none runs): while it lives, a call of its own
    // inside it, with 1/parts of the instructions and of the time the running call has left. Past
    // its share the scripts in it run out as at a call's end, the one whose code ran then to
    // blame, and only they: once it ends the running call goes on with what is left. So each of n
    // scripts heard in turn, each in a share of what those before it left, gets at least 1/n of
    // the bound, and all of them together no more than the bound.
    class Share {
    public:
        explicit Share(int32_t parts);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

    private:
        // What the running call had before it, and what the share was given.
        int64_t outerLeft_ = 0;
        uint64_t outerCall_ = 0;
        bool outerRanOut_ = false;
        int32_t outerPassed_ = 0;
        xscript::TimeBound outerBound_;
        int64_t given_ = 0;
    };

    // How deep C functions that call back into scripts may run one inside another (string.gsub
    // with a function or table, coroutine.resume and coroutine.wrap's functions, table.sort,
    // table.foreach/foreachi, load, dofile, print, string.format, os.time), over all scripts, and
    // how much of the C stack they may take from the outermost one on: LuaJIT bounds only each
    // coroutine's own Lua stack, and every coroutine starts a new one. Past either, or with less
    // than rt::CallDepth::kMinStackLeft of the thread's stack left (what calls through the engine
    // below them left), the call raises "stack overflow", which a pcall catches like LuaJIT's own.
    static constexpr int kMaxCallDepth = 200;
    static constexpr size_t kMaxCallStackBytes = size_t(1) << 20;

    // One level of that depth, held while a C function may call back into scripts. Lua errors
    // unwind through it like C++ exceptions (LuaJIT on x64), so the level is given back on every
    // way out. Raises "stack overflow" (a Lua error) instead of starting a level past the bounds.
    class Nested {
    public:
        explicit Nested(lua_State* L);
        ~Nested();
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };
    // The levels held now (0 outside every C function that calls back).
    static int callDepth();
};

}  // namespace game
