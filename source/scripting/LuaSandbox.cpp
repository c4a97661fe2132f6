// LuaSandbox: the globals a script gets, its file access and its memory cap.
//
// Sections: the capped allocator; the instruction count; paths; the wrapped functions; building the
// globals.
#include "source/scripting/LuaSandbox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "source/scripting/ScriptFiles.h"

namespace game {

struct LuaSandbox::State {
    lua_State* main = nullptr;
    lua_Alloc alloc = nullptr;
    void* allocData = nullptr;
    size_t used = 0;
    bool capped = false;
    // The count hook's interval now set (1 once the call has run out).
    int hookEvery = 0;
    // The call (by number) that ran out while this script ran.
    uint64_t blamedCall = 0;
    Refused refused;
};

namespace {

using State = LuaSandbox::State;

// What all states hold.
size_t totalUsed = 0;

// The running call into scripts: how many capped scopes are alive, its number, what is left and
// when it started.
struct RunningCall {
    int scopes = 0;
    uint64_t call = 0;
    int64_t left = 0;
    bool ranOut = false;
    int64_t started = 0;
} running;
int64_t instructionLimit = LuaSandbox::kInstructionLimit;

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
LuaSandbox::Clock callClock = steadyNanoseconds;

bool chargeState(State* s, int64_t instructions, bool arm = true);

// ---- the capped allocator ---------------------------------------------------------------------

void* cappedAlloc(void* data, void* block, size_t oldSize, size_t newSize) {
    auto* s = static_cast<State*>(data);
    // Lua never lets a shrinking or freeing call fail; only growth is refused.
    if (newSize > oldSize) {
        size_t growth = newSize - oldSize;
        if (s->capped &&
            (s->used + growth > LuaSandbox::kMemoryLimit || totalUsed + growth > LuaSandbox::kTotalMemoryLimit))
            return nullptr;
        // Building big values is work the instruction count does not see. The hook is not reset
        // from here, in the middle of an instruction: it notices at its next look.
        chargeState(s, int64_t(growth) / LuaSandbox::kBytesPerInstruction, false);
    }
    void* result = s->alloc(s->allocData, block, oldSize, newSize);
    if (result || newSize == 0) {
        size_t freed = std::min(s->used, oldSize);
        s->used = s->used - freed + newSize;
        totalUsed = totalUsed - std::min(totalUsed, freed) + newSize;
    }
    return result;
}

State* stateOf(lua_State* L) {
    void* data = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &data);
    return alloc == &cappedAlloc ? static_cast<State*>(data) : nullptr;
}

// ---- the instruction count --------------------------------------------------------------------

void countHook(lua_State* L, lua_Debug*);

void setHook(State* s, int every) {
    // Only on a change: setting the hook starts its interval again.
    if (s->hookEvery == every) return;
    s->hookEvery = every;
    lua_sethook(s->main, countHook, LUA_MASKCOUNT, every);
}

bool chargeState(State* s, int64_t instructions, bool arm) {
    if (running.scopes == 0) return true;
    if (!running.ranOut) {
        running.left -= instructions;
        if (running.left > 0) return true;
        running.ranOut = true;
        if (s) s->blamedCall = running.call;
    }
    // From now on each instruction raises, so no pcall in a loop can catch the error for ever.
    if (s && arm) setHook(s, 1);
    return false;
}

// The hook is the whole state's (every coroutine's): raising here ends what runs at that point.
// Some single instructions copy or compare long texts; the time bound catches a loop of them.
void countHook(lua_State* L, lua_Debug*) {
    State* s = stateOf(L);
    if (!s || !s->capped) return;
    bool within = chargeState(s, s->hookEvery);
    if (within && callClock() - running.started > LuaSandbox::kTimeLimitSeconds * 1'000'000'000LL)
        within = chargeState(s, running.left);
    if (!within) luaL_error(L, "%s", LuaSandbox::runOutError());
}

// Raises the run-out error when the work would pass the bound.
void chargeOrRaise(lua_State* L, int64_t instructions) {
    if (!chargeState(stateOf(L), instructions)) luaL_error(L, "%s", LuaSandbox::runOutError());
}

// ---- protected host work ----------------------------------------------------------------------

struct Protected {
    const LuaSandbox::Work* work;
    int results;
    std::exception_ptr failure;
};

// Lua's own errors pass through (they are not std::exception); C++ ones wait until Lua's frame
// is gone.
int runProtected(lua_State* L) {
    auto* p = static_cast<Protected*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    try {
        (*p->work)(L);
    } catch (const std::exception&) {
        p->failure = std::current_exception();
        return 0;
    }
    return p->results;
}

// ---- paths ------------------------------------------------------------------------------------

enum class Access { Read, Write };

// Tells the state's owner why; the owner's own failure must not unwind through the script.
void tellRefused(lua_State* L, const std::string& reason) noexcept {
    State* s = stateOf(L);
    if (!s || !s->refused) return;
    try {
        s->refused(reason);
    } catch (...) {
    }
}

// Checks the path at `arg` (a text, or a number Lua would take as one; anything else is no path
// and is left to the function) and puts the cleaned path in its place. False when refused.
bool allowPath(lua_State* L, int arg, Access access, const char* function) {
    if (!lua_isstring(L, arg)) return true;
    size_t length = 0;
    const char* text = lua_tolstring(L, arg, &length);
    std::string_view path(text, length);
    std::optional<std::string> clean =
        access == Access::Write ? ScriptFiles::writable(path) : ScriptFiles::readable(path);
    if (clean) {
        lua_pushlstring(L, clean->data(), clean->size());
        lua_replace(L, arg);
        return true;
    }
    tellRefused(L, ScriptFiles::refusal(function, path, access == Access::Write));
    return false;
}

// The answer of io.open for a file it cannot open: nil, the message and the error number.
int cannotOpen(lua_State* L, int arg) {
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", lua_tostring(L, arg), std::strerror(EACCES));
    lua_pushinteger(L, EACCES);
    return 3;
}

// The error functions that raise for a file they cannot open raise.
int raiseCannotOpen(lua_State* L, int arg) {
    lua_pushfstring(L, "%s: %s", lua_tostring(L, arg), std::strerror(EACCES));
    return lua_error(L);
}

// ---- the wrapped functions (each holds the library's own function as its upvalue) ------------

int callOriginal(lua_State* L) {
    int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L);
}

// A mode with 'w', 'a' or '+' writes.
bool writesByMode(lua_State* L, int arg) {
    if (!lua_isstring(L, arg)) return false;
    return std::string_view(lua_tostring(L, arg)).find_first_of("wa+") != std::string_view::npos;
}

int ioOpen(lua_State* L) {
    if (!allowPath(L, 1, writesByMode(L, 2) ? Access::Write : Access::Read, "io.open")) return cannotOpen(L, 1);
    return callOriginal(L);
}
int ioLines(lua_State* L) {
    if (!allowPath(L, 1, Access::Read, "io.lines")) return raiseCannotOpen(L, 1);
    return callOriginal(L);
}
int ioInput(lua_State* L) {
    if (!allowPath(L, 1, Access::Read, "io.input")) return raiseCannotOpen(L, 1);
    return callOriginal(L);
}
int ioOutput(lua_State* L) {
    if (!allowPath(L, 1, Access::Write, "io.output")) return raiseCannotOpen(L, 1);
    return callOriginal(L);
}

// Chunks load as text only: crafted bytecode can break out of the interpreter into native code.
void forceTextMode(lua_State* L, int modeArg) {
    if (lua_gettop(L) < modeArg) lua_settop(L, modeArg);
    lua_pushliteral(L, "t");
    lua_replace(L, modeArg);
}

int baseLoad(lua_State* L) {
    forceTextMode(L, 3);
    return callOriginal(L);
}
int baseLoadstring(lua_State* L) {
    lua_settop(L, 2);
    return baseLoad(L);
}
int baseLoadfile(lua_State* L) {
    if (!allowPath(L, 1, Access::Read, "loadfile")) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s: %s", lua_tostring(L, 1), std::strerror(EACCES));
        return 2;
    }
    forceTextMode(L, 2);
    return callOriginal(L);
}
int baseDofile(lua_State* L) {
    if (!allowPath(L, 1, Access::Read, "dofile")) {
        lua_pushfstring(L, "cannot open %s: %s", lua_tostring(L, 1), std::strerror(EACCES));
        return lua_error(L);
    }
    lua_settop(L, 1);
    // No name reads standard input, as Lua does; text only there too.
    if (luaL_loadfilex(L, lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr, "t") != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The collector keeps running: stopping it, or slowing it to a crawl, would let garbage grow
// without end. A collection walks all the script holds: charged by that.
int baseCollectgarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    for (const char* allowed : {"collect", "count", "step", "restart", "isrunning"}) {
        if (std::strcmp(option, allowed) != 0) continue;
        if (option[0] == 'c' && option[1] == 'o' && option[2] == 'l') {
            State* s = stateOf(L);
            chargeOrRaise(L, s ? int64_t(s->used) / LuaSandbox::kBytesPerInstruction : 0);
        }
        return callOriginal(L);
    }
    return luaL_error(L, "collectgarbage: option '%s' is not allowed in scripts", option);
}

// Library functions whose work grows with a text or a table they are given, with hardly any
// script instructions: charged by that size before they run, so a loop around them runs out of
// instructions like any other.
int64_t textCost(lua_State* L, int arg) {
    size_t length = 0;
    if (lua_type(L, arg) == LUA_TSTRING) lua_tolstring(L, arg, &length);
    return int64_t(length) / LuaSandbox::kBytesPerInstruction;
}

int64_t tableLength(lua_State* L, int arg) {
    return lua_type(L, arg) == LUA_TTABLE ? int64_t(lua_objlen(L, arg)) : 0;
}

int chargedByText(lua_State* L) {
    chargeOrRaise(L, textCost(L, 1));
    return callOriginal(L);
}

int chargedByLength(lua_State* L) {
    chargeOrRaise(L, tableLength(L, 1));
    return callOriginal(L);
}

int tableSort(lua_State* L) {
    double n = double(tableLength(L, 1));
    chargeOrRaise(L, int64_t(n * std::log2(n + 2)));
    return callOriginal(L);
}

// table.move(a1, f, e, t [, a2]) walks e - f + 1 places whatever the table holds.
int tableMove(lua_State* L) {
    double from = lua_isnumber(L, 2) ? lua_tonumber(L, 2) : 0;
    double to = lua_isnumber(L, 3) ? lua_tonumber(L, 3) : 0;
    double places = to - from + 1;
    chargeOrRaise(L, places > 0 ? int64_t(std::min(places, 9e18)) : 0);
    return callOriginal(L);
}

// Scripts run without the compiler: turning it on answers as if it were done.
int jitOn(lua_State*) {
    return 0;
}

// A message handler runs where the error was raised: inside the count hook, where the hook is
// silent, a handler that loops would never end. So the handler runs once the call has unwound;
// without the debug library a script cannot tell the difference.
constexpr const char* kXpcall = R"(
local pcall = ...
local function finish(handler, ok, ...)
    if ok then return true, ... end
    local handled, answer = pcall(handler, (...))
    if handled then return false, answer end
    return false, "error in error handling"
end
return function(f, handler, ...)
    return finish(handler, pcall(f, ...))
end
)";

// A clear refusal for a result the cap would refuse anyway, before any of it is built.
int stringRep(lua_State* L) {
    size_t length = 0, separator = 0;
    luaL_checklstring(L, 1, &length);
    double count = luaL_checknumber(L, 2);
    luaL_optlstring(L, 3, "", &separator);
    double bytes = count > 0 ? double(length) * count + double(separator) * (count - 1) : 0;
    if (bytes > double(LuaSandbox::kMemoryLimit))
        return luaL_error(L, "string.rep: a result of %f bytes is more than a script may hold", bytes);
    return callOriginal(L);
}

// ---- building the globals ---------------------------------------------------------------------

struct Member {
    const char* name;
    lua_CFunction wrapper = nullptr;  // null: the library's own value as it is
};

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Copies `member` of the table at `from` into the table on top, wrapped when it says so.
void copyMember(lua_State* L, int from, const Member& member) {
    lua_getfield(L, from, member.name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    if (member.wrapper) lua_pushcclosure(L, member.wrapper, 1);
    lua_setfield(L, -2, member.name);
}

// A new table with the listed members of the library `name` (of the old globals at `globals`): a
// member the library gains in another version stays out until it is listed here.
void restrictedLibrary(lua_State* L, int globals, const char* name, std::initializer_list<Member> members) {
    lua_getfield(L, globals, name);
    int from = lua_gettop(L);
    lua_newtable(L);
    for (const Member& m : members) copyMember(L, from, m);
    lua_remove(L, from);
}

// Empties the table at `index`, so nothing is left to find through a reference that survives.
void clearTable(lua_State* L, int index) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, index);
    }
}

// The game's standard input is no script's: a read from it would wait for a line that never comes
// and hold the game. `io.stdin` and the default input read an empty file instead.
void emptyStandardInput(lua_State* L, int globals) {
    lua_getfield(L, globals, LUA_IOLIBNAME);
    int io = lua_gettop(L);
    lua_getfield(L, io, "open");
    lua_pushliteral(L, "/dev/null");
    lua_pushliteral(L, "r");
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) {
        lua_pushvalue(L, -1);
        lua_setfield(L, io, "stdin");
        lua_getfield(L, io, "input");
        lua_insert(L, -2);
        lua_call(L, 1, 0);
    } else {
        lua_pop(L, 1);
        // Without the empty file nothing can stand in: the script gets no standard input at all.
        lua_pushnil(L);
        lua_setfield(L, io, "stdin");
    }
    lua_settop(L, io - 1);
}

void buildGlobals(lua_State* L) {
    // The libraries open into the state's first globals table; the script gets a new one.
    openLibrary(L, luaopen_base, "");
    openLibrary(L, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L, luaopen_io, LUA_IOLIBNAME);
    openLibrary(L, luaopen_os, LUA_OSLIBNAME);
    openLibrary(L, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(L, luaopen_bit, LUA_BITLIBNAME);
    openLibrary(L, luaopen_jit, LUA_JITLIBNAME);

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    int old = lua_gettop(L);
    lua_newtable(L);
    int env = lua_gettop(L);

    const Member base[] = {
        {"assert"},
        {"collectgarbage", baseCollectgarbage},
        {"dofile", baseDofile},
        {"error"},
        {"getfenv"},
        {"getmetatable"},
        {"ipairs"},
        {"load", baseLoad},
        {"loadfile", baseLoadfile},
        {"next"},
        {"pairs"},
        {"pcall"},
        {"print"},
        {"rawequal"},
        {"rawget"},
        {"rawset"},
        {"select"},
        {"setfenv"},
        {"setmetatable"},
        {"tonumber", chargedByText},
        {"tostring"},
        {"type"},
        {"unpack"},
        {"_VERSION"},
    };
    lua_pushvalue(L, env);
    for (const Member& m : base) copyMember(L, old, m);
    // loadstring is load with its first two arguments.
    lua_getfield(L, old, "load");
    lua_pushcclosure(L, baseLoadstring, 1);
    lua_setfield(L, -2, "loadstring");
    if (luaL_loadbuffer(L, kXpcall, std::strlen(kXpcall), "=xpcall") == 0) {
        // Its environment is empty: it needs none, and a script's getfenv finds nothing there.
        lua_newtable(L);
        lua_setfenv(L, -2);
        lua_getfield(L, old, "pcall");
        lua_call(L, 1, 1);
        lua_setfield(L, -2, "xpcall");
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
    restrictedLibrary(L, old, LUA_COLIBNAME,
                      {{"create"}, {"isyieldable"}, {"resume"}, {"running"}, {"status"}, {"wrap"}, {"yield"}});
    lua_setfield(L, env, LUA_COLIBNAME);
    restrictedLibrary(L, old, LUA_TABLIBNAME,
                      {{"concat", chargedByLength},
                       {"foreach", chargedByLength},
                       {"foreachi", chargedByLength},
                       {"getn"},
                       {"insert", chargedByLength},
                       {"maxn", chargedByLength},
                       {"move", tableMove},
                       {"remove", chargedByLength},
                       {"sort", tableSort}});
    lua_setfield(L, env, LUA_TABLIBNAME);
    restrictedLibrary(L, old, LUA_STRLIBNAME,
                      {{"byte"},
                       {"char"},
                       {"dump"},
                       {"find", chargedByText},
                       {"format"},
                       {"gmatch", chargedByText},
                       {"gsub", chargedByText},
                       {"len"},
                       {"lower"},
                       {"match", chargedByText},
                       {"rep", stringRep},
                       {"reverse"},
                       {"sub"},
                       {"upper"}});
    // Methods on texts ("x"):rep(n) find the script's string table, wrapped functions included.
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
    lua_setfield(L, env, LUA_STRLIBNAME);
    restrictedLibrary(
        L, old, LUA_MATHLIBNAME,
        {{"abs"},   {"acos"}, {"asin"},  {"atan"},   {"atan2"},      {"ceil"}, {"cos"},   {"cosh"}, {"deg"}, {"exp"},
         {"floor"}, {"fmod"}, {"frexp"}, {"huge"},   {"ldexp"},      {"log"},  {"log10"}, {"max"},  {"min"}, {"modf"},
         {"pi"},    {"pow"},  {"rad"},   {"random"}, {"randomseed"}, {"sin"},  {"sinh"},  {"sqrt"}, {"tan"}, {"tanh"}});
    lua_setfield(L, env, LUA_MATHLIBNAME);
    restrictedLibrary(L, old, LUA_BITLIBNAME,
                      {{"arshift"},
                       {"band"},
                       {"bnot"},
                       {"bor"},
                       {"bswap"},
                       {"bxor"},
                       {"lshift"},
                       {"rol"},
                       {"ror"},
                       {"rshift"},
                       {"tobit"},
                       {"tohex"}});
    lua_setfield(L, env, LUA_BITLIBNAME);
    emptyStandardInput(L, old);
    restrictedLibrary(L, old, LUA_IOLIBNAME,
                      {{"close"},
                       {"input", ioInput},
                       {"lines", ioLines},
                       {"open", ioOpen},
                       {"output", ioOutput},
                       {"read"},
                       {"stderr"},
                       {"stdin"},
                       {"stdout"},
                       {"type"},
                       {"write"}});
    lua_setfield(L, env, LUA_IOLIBNAME);
    restrictedLibrary(L, old, LUA_OSLIBNAME, {{"clock"}, {"time"}});
    lua_setfield(L, env, LUA_OSLIBNAME);
    restrictedLibrary(L, old, LUA_JITLIBNAME, {{"off"}});
    lua_pushcfunction(L, jitOn);
    lua_setfield(L, -2, "on");
    lua_setfield(L, env, LUA_JITLIBNAME);

    // File handles share one metatable; hidden, so no script can give them a finalizer that
    // would run while the host closes the state.
    lua_getfield(L, env, LUA_IOLIBNAME);
    lua_getfield(L, -1, "stdout");
    if (lua_getmetatable(L, -1)) {
        lua_pushliteral(L, "file");
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
    lua_pop(L, 2);

    // Nothing of the first globals or the loaded-library list stays reachable.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) clearTable(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_pushvalue(L, env);
    lua_replace(L, LUA_GLOBALSINDEX);
    clearTable(L, old);
    lua_settop(L, old - 1);
}

}  // namespace

lua_State* LuaSandbox::newState(Refused refused) {
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    auto* s = new State;
    s->main = L;
    s->alloc = lua_getallocf(L, &s->allocData);
    s->used = size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB, 0));
    totalUsed += s->used;
    s->refused = std::move(refused);
    lua_setallocf(L, &cappedAlloc, s);
    setHook(s, kInstructionsPerCheck);
    buildGlobals(L);
    // Compiled traces never look at the count hook. Opening the jit library turned it on.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    return L;
}

void LuaSandbox::close(lua_State* L) {
    if (!L) return;
    State* s = stateOf(L);
    // The state's own allocator back first: it releases its whole arena only when it sees itself.
    if (s) lua_setallocf(L, s->alloc, s->allocData);
    lua_close(L);
    if (s) totalUsed -= std::min(totalUsed, s->used);
    delete s;
}

size_t LuaSandbox::memoryUsed(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    return s ? s->used : 0;
}

size_t LuaSandbox::totalMemoryUsed() {
    return totalUsed;
}

bool LuaSandbox::charge(lua_State* L, int64_t instructions) {
    return chargeState(L ? stateOf(L) : nullptr, instructions);
}

bool LuaSandbox::ranOut() {
    return running.scopes > 0 && running.ranOut;
}

bool LuaSandbox::takeBlame(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    if (!s || s->blamedCall == 0 || s->blamedCall != running.call) return false;
    s->blamedCall = 0;
    return true;
}

const char* LuaSandbox::runOutError() {
    static std::string text;
    text = "script call ran too long (past " + std::to_string(instructionLimit) + " instructions or " +
           std::to_string(kTimeLimitSeconds) + " seconds)";
    return text.c_str();
}

int64_t LuaSandbox::setInstructionLimit(int64_t limit) {
    int64_t previous = instructionLimit;
    instructionLimit = limit;
    return previous;
}

LuaSandbox::Clock LuaSandbox::setClock(Clock next) {
    Clock previous = std::move(callClock);
    callClock = next ? std::move(next) : Clock(steadyNanoseconds);
    return previous;
}

int LuaSandbox::protect(lua_State* L, int results, const Work& work) {
    int top = lua_gettop(L);
    if (!lua_checkstack(L, std::max(results, 2) + 1)) {
        lua_pushliteral(L, "stack overflow");
        return LUA_ERRRUN;
    }
    Protected p{&work, results, nullptr};
    lua_pushcfunction(L, runProtected);
    lua_pushlightuserdata(L, &p);
    int status = 0;
    {
        Capped capped(L, true);
        status = lua_pcall(L, 1, results, 0);
    }
    if (p.failure) {
        lua_settop(L, top);
        std::rethrow_exception(p.failure);
    }
    return status;
}

void LuaSandbox::getGlobal(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void LuaSandbox::setGlobal(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

LuaSandbox::Capped::Capped(lua_State* L, bool on) : state_(L ? stateOf(L) : nullptr) {
    if (!state_) return;
    previous_ = state_->capped;
    state_->capped = on;
    if (!on) return;
    counted_ = true;
    if (running.scopes++ == 0) {
        ++running.call;
        running.left = instructionLimit;
        running.ranOut = false;
        running.started = callClock();
    }
    setHook(state_, running.ranOut ? 1 : kInstructionsPerCheck);
}

LuaSandbox::Capped::~Capped() {
    if (!state_) return;
    state_->capped = previous_;
    if (counted_) --running.scopes;
}

}  // namespace game
