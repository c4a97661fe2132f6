// LuaSandbox: the globals a script gets, its file access and its memory cap.
//
// Sections: the capped allocator; the instruction count; protected host work; files; the wrapped
// functions; C calls nested inside one another; building the globals.
#include "source/scripting/LuaSandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "runtime/Files.h"
#include "runtime/Function.h"
#include "source/scripting/LuaPattern.h"
#include "source/scripting/ScriptFiles.h"
#include "xscript/Interp.h"
#include "xscript/InterpClock.h"

namespace game {

struct LuaSandbox::State {
    lua_State* main = nullptr;
    lua_Alloc alloc = nullptr;
    void* allocData = nullptr;
    size_t used = 0;
    bool capped = false;
    // What the script held after the last full collection, the size at which the next one runs at
    // a safe point, whether a refusal asked for one there, how many the host ran, and the wall
    // time they took that no call of the script has been charged yet.
    size_t live = 0;
    size_t collectAt = LuaSandbox::kMemoryLimit / 2;
    bool collectWanted = false;
    // Calls from the game that ran script code since the last collection, and how many of them
    // the next collection near the cap waits for.
    int codeCalls = 0;
    int nearCapWait = 1;
    uint64_t collections = 0;
    int64_t collectTime = 0;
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
// The collection time of all states not taken yet: most calls find none, without a look at their
// state.
int64_t untakenCollectTime = 0;

// The running call into scripts: how many capped scopes are alive, its number, what is left,
// its time bound, when the count hook last looked at the coarse clock, and the bound expression
// scripts had before it (they keep to the call's own while it runs).
struct RunningCall {
    int scopes = 0;
    uint64_t call = 0;
    int64_t left = 0;
    bool ranOut = false;
    xscript::TimeBound bound;
    // Whether `bound` is set: at the first script code the call runs (a call that runs none, such
    // as one into an expression function, reads no clock for it).
    bool timed = false;
    int64_t lastLook = 0;
    xscript::TimeBound outerBound;
    // The bound it ran out by, for the red line.
    enum class Passed { kInstructions, kProcessorTime, kWallClock } passed = Passed::kInstructions;
} running;
int64_t instructionLimit = LuaSandbox::kInstructionLimit;

constexpr int64_t kTimeLimitNanoseconds = LuaSandbox::kTimeLimitSeconds * 1'000'000'000LL;
constexpr int64_t kWallLimitNanoseconds = LuaSandbox::kWallLimitSeconds * 1'000'000'000LL;

// The processor time a call starts at, read once per tick of the coarse clock: calls start by the
// thousand a second (each global the game sets is one), and one that starts up to a tick later
// than this reading says only has its bound that much sooner.
int64_t callStartCpu(int64_t wall) {
    static int64_t readAtWall = INT64_MIN;
    static int64_t cpu = 0;
    if (wall != readAtWall || !xscript::InterpClock::gated()) {
        readAtWall = wall;
        cpu = xscript::InterpClock::cpu();
    }
    return cpu;
}

bool chargeState(State* s, int64_t instructions, bool arm = true);

// ---- the capped allocator ---------------------------------------------------------------------

void* cappedAlloc(void* data, void* block, size_t oldSize, size_t newSize) {
    auto* s = static_cast<State*>(data);
    // Lua never lets a shrinking or freeing call fail; only growth is refused.
    if (newSize > oldSize) {
        size_t growth = newSize - oldSize;
        if (s->capped &&
            (s->used + growth > LuaSandbox::kMemoryLimit || totalUsed + growth > LuaSandbox::kTotalMemoryLimit)) {
            // No collection may run from inside the allocator: the next safe point runs one, so
            // that garbage keeps the script out of memory no longer than until then.
            if (growth <= LuaSandbox::kMemoryLimit) s->collectWanted = true;
            return nullptr;
        }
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

// The collector's own next threshold lies at twice what survived its last cycle: past half the cap
// it lies past the cap, and growth is refused before the collector runs. So at safe points (the
// count hook and the start of each capped scope, never inside the allocator) a full collection
// runs once the script has grown by half the room it had left after the last one (at least
// kMinCollectGap), or after the cap refused growth: on what the script allocates. Within
// kNearCap of its cap, what a script drops without allocating is seen nowhere else, and the
// script's next allocation would be refused for it: there a call from the game that runs script
// code starts with one too, once script code has run since the last, and each one that frees
// nothing doubles the calls the next waits for (up to kMaxNearCapWait), so a script that holds
// its cap and idles costs the game next to nothing. The collector's work is the script's: charged
// by what it walked through, its time told to the script's host.
constexpr size_t kMinCollectGap = size_t(1) << 20;
constexpr size_t kNearCap = size_t(4) << 20;
constexpr int kMaxNearCapWait = 1024;

void setCollectAt(State* s) {
    size_t room = s->live < LuaSandbox::kMemoryLimit ? LuaSandbox::kMemoryLimit - s->live : 0;
    s->collectAt = s->live + std::max(room / 2, kMinCollectGap);
}

void collectIfDue(lua_State* L, State* s, bool gameCall) {
    // The collector's own cycles freed what was garbage: the next bound follows.
    if (s->used < s->live) {
        s->live = s->used;
        setCollectAt(s);
    }
    bool due = s->collectWanted || s->used >= s->collectAt;
    bool nearCap = gameCall && s->codeCalls >= s->nearCapWait && s->used + kNearCap > LuaSandbox::kMemoryLimit;
    if (!due && !nearCap) [[likely]]
        return;
    s->collectWanted = false;
    ++s->collections;
    int64_t start = xscript::InterpClock::preciseWall();
    size_t walked = s->used;
    // Uncapped while it runs: what the collector itself allocates (a smaller string table) must
    // not fail half way.
    bool capped = s->capped;
    s->capped = false;
    lua_gc(L, LUA_GCCOLLECT, 0);
    s->capped = capped;
    s->live = s->used;
    setCollectAt(s);
    s->codeCalls = 0;
    if (walked - std::min(walked, s->used) >= kMinCollectGap)
        s->nearCapWait = 1;
    else if (!due)
        s->nearCapWait = std::min(s->nearCapWait * 2, kMaxNearCapWait);
    const int64_t took = xscript::InterpClock::preciseWall() - start;
    s->collectTime += took;
    untakenCollectTime += took;
    // Not armed from here: the hook or the scope that called looks at the count next.
    chargeState(s, int64_t(walked / LuaSandbox::kBytesPerInstruction), false);
}

// ---- the instruction count --------------------------------------------------------------------

void countHook(lua_State* L, lua_Debug*);

void setHook(State* s, int every) {
    // Only on a change: setting the hook starts its interval again.
    if (s->hookEvery == every) return;
    s->hookEvery = every;
    lua_sethook(s->main, countHook, LUA_MASKCOUNT, every);
}

void startBound();

bool chargeState(State* s, int64_t instructions, bool arm) {
    if (running.scopes == 0) return true;
    if (!running.ranOut) {
        running.left -= instructions;
        if (running.left > 0) return true;
        running.ranOut = true;
        if (s) s->blamedCall = running.call;
        // An expression script the call runs now, or starts later, stops at once too.
        startBound();
        xscript::Interp::setHostBound(xscript::TimeBound::at(INT64_MIN, INT64_MIN));
    }
    // From now on each instruction raises, so no pcall in a loop can catch the error for ever.
    if (s && arm) setHook(s, 1);
    return false;
}

// Past the time bound the call runs out; false then.
bool runOutByTime(State* s) {
    if (!running.ranOut)
        running.passed = xscript::InterpClock::wall() > running.bound.wallDeadline()
                             ? RunningCall::Passed::kWallClock
                             : RunningCall::Passed::kProcessorTime;
    return chargeState(s, running.left);
}

// Whether the running call is past its time bound (not before its first script code).
bool pastTime() {
    return running.timed && running.bound.passed();
}

bool callWithinTime(State* s) {
    return !pastTime() || runOutByTime(s);
}

// The hook is the whole state's (every coroutine's): raising here ends what runs at that point.
// Some single instructions copy or compare long texts: when the instructions since the last look
// took long, the hook looks again after the next one, and then less often while they are quick,
// so a loop of such instructions is seen by the clock within a few of them.
void countHook(lua_State* L, lua_Debug*) {
    State* s = stateOf(L);
    if (!s || !s->capped) return;
    collectIfDue(L, s, false);
    bool within = chargeState(s, s->hookEvery);
    if (within) {
        int64_t now = xscript::InterpClock::wall();
        bool slow = now - running.lastLook > LuaSandbox::kSlowLookNanoseconds;
        running.lastLook = now;
        within = callWithinTime(s);
        if (within) setHook(s, slow ? 1 : std::min(s->hookEvery * 2, LuaSandbox::kInstructionsPerCheck));
    }
    if (!within) luaL_error(L, "%s", LuaSandbox::runOutError());
}

// Raises the run-out error when the work would pass the bound.
void chargeOrRaise(lua_State* L, int64_t instructions) {
    if (!chargeState(stateOf(L), instructions)) luaL_error(L, "%s", LuaSandbox::runOutError());
}

// After library work that may have taken long (a long text made, copied or scanned): charges
// what it gave back (the `results` values on top), looks at the clock and raises when the call
// is past either bound.
int finishLong(lua_State* L, int results) {
    State* s = stateOf(L);
    int64_t made = results;
    for (int i = lua_gettop(L) - results + 1; i <= lua_gettop(L); ++i) {
        size_t length = 0;
        if (lua_type(L, i) == LUA_TSTRING) lua_tolstring(L, i, &length);
        made += int64_t(length) / LuaSandbox::kBytesPerInstruction;
    }
    if (!chargeState(s, made) || (running.scopes > 0 && !callWithinTime(s)))
        return luaL_error(L, "%s", LuaSandbox::runOutError());
    return results;
}

// ---- protected host work ----------------------------------------------------------------------

struct Protected {
    void (*run)(void*, lua_State*);
    void* work;
    int results;
    std::exception_ptr failure;
};

// Lua's own errors pass through (they are not std::exception); C++ ones wait until Lua's frame
// is gone.
int runProtected(lua_State* L) {
    auto* p = static_cast<Protected*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    try {
        p->run(p->work, L);
    } catch (const std::exception&) {
        p->failure = std::current_exception();
        return 0;
    }
    return p->results;
}

// ---- files ------------------------------------------------------------------------------------
//
// Every file a script opens by name is opened by the file policy (rt::FilePolicy: reads under
// mods/ and assets/, writes under mods/, links judged at the opening, regular files only) and then
// handed to the library as one of its own handles. Writes through those handles and io.write are
// bounded (ScriptFiles: what each file and all the files scripts wrote hold; the standard output's
// total) and a seek past the end of a file is refused.

// Registry keys, by address: the library functions the file functions build on, the bytes the
// script has written, and the handles it opened itself (weak keys).
char kIoOriginals;
char kWrittenBytes;
char kOwnHandles;

// Tells the state's owner why; the owner's own failure must not unwind through the script.
void tellRefused(lua_State* L, const std::string& reason) noexcept {
    State* s = stateOf(L);
    if (!s || !s->refused) return;
    try {
        s->refused(reason);
    } catch (...) {
    }
}

void pushRegistry(lua_State* L, const char* key) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void setRegistry(lua_State* L, const char* key) {
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The library's own io function `name`, kept when the globals were built.
void pushOriginal(lua_State* L, const char* name) {
    pushRegistry(L, &kIoOriginals);
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

uint64_t* writtenBytes(lua_State* L) {
    pushRegistry(L, &kWrittenBytes);
    auto* count = static_cast<uint64_t*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return count;
}

// The answer of Lua's file functions to a failure: nil, the message and the error number.
int fileFailure(lua_State* L, const std::string& message, int err) {
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    lua_pushinteger(L, err);
    return 3;
}

// The open flags of a C mode ("r", "w" or "a", then "+" and "b"); nothing for any other text.
std::optional<int> flagsOfMode(std::string_view mode) {
    if (mode.empty()) return std::nullopt;
    int flags = 0;
    switch (mode[0]) {
        case 'r':
            flags = O_RDONLY;
            break;
        case 'w':
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            return std::nullopt;
    }
    bool plus = false;
    for (char c : mode.substr(1)) {
        if (c == '+' && !plus)
            plus = true;
        else if (c != 'b')
            return std::nullopt;
    }
    if (plus) flags = (flags & ~O_ACCMODE) | O_RDWR;
    return flags;
}

// The C stream of the file handle at `index`; null for a closed handle or anything else.
FILE* streamOf(lua_State* L, int index) {
    void* data = lua_touserdata(L, index);
    if (!data || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    bool file = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return file ? *static_cast<FILE**>(data) : nullptr;
}

// Opens `name` as the policy allows and pushes a handle of the library's own kind on it (1), or
// the failure as io.open gives it (3 values); a refusal by the policy is told to the owner.
int openHandle(lua_State* L, const char* function, const std::string& name, const char* mode) {
    std::optional<int> flags = flagsOfMode(mode);
    if (!flags) return fileFailure(L, name + ": " + std::strerror(EINVAL), EINVAL);
    const bool write = (*flags & O_ACCMODE) != O_RDONLY;
    rt::PathGuard::Opened opened = rt::FilePolicy::open(name, *flags);
    if (!opened) {
        if (opened.error == rt::PathGuard::kOutside) {
            tellRefused(L, ScriptFiles::refusal(function, name, write, opened.hardLink));
            return fileFailure(L, name + ": " + std::strerror(EACCES), EACCES);
        }
        int err = opened.error == rt::PathGuard::kNotRegular ? EINVAL : opened.error;
        return fileFailure(L, name + ": " + rt::PathGuard::errorText(opened.error), err);
    }
    // The library makes the handle (on the empty device); the opened file then takes its place.
    pushOriginal(L, "open");
    lua_pushliteral(L, "/dev/null");
    lua_pushliteral(L, "r");
    lua_call(L, 2, 1);
    FILE* placeholder = streamOf(L, -1);
    FILE* stream = placeholder ? ::fdopen(opened.file.get(), mode) : nullptr;
    if (!stream) {
        lua_pop(L, 1);
        return fileFailure(L, name + ": " + std::strerror(ENOMEM), ENOMEM);
    }
    opened.file.release();
    *static_cast<FILE**>(lua_touserdata(L, -1)) = stream;
    std::fclose(placeholder);
    if (write) {
        // What it holds from now on (emptied by "w") is what the scripts' files account sees.
        ScriptFiles::written(fileno(stream), 0);
        pushRegistry(L, &kOwnHandles);
        lua_pushvalue(L, -2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return 1;
}

// The error io.lines and io.input raise for a file they cannot open, from openHandle's failure.
int raiseOpenFailure(lua_State* L, int pushed) {
    return luaL_argerror(L, 1, lua_tostring(L, -pushed + 1));
}

int callOriginal(lua_State* L) {
    int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L);
}

// Loads the file at `path` as a text chunk, as luaL_loadfilex would, read through the policy.
int loadChunk(lua_State* L, const char* function, const std::string& path) {
    rt::PathGuard::Opened opened = rt::FilePolicy::open(path, O_RDONLY);
    if (!opened) {
        if (opened.error == rt::PathGuard::kOutside)
            tellRefused(L, ScriptFiles::refusal(function, path, false, opened.hardLink));
        std::string why =
            opened.error == rt::PathGuard::kOutside ? std::strerror(EACCES) : rt::PathGuard::errorText(opened.error);
        lua_pushfstring(L, "cannot open %s: %s", path.c_str(), why.c_str());
        return LUA_ERRFILE;
    }
    std::string text;
    try {
        text = rt::Files::readText(opened.file, path, ScriptFiles::kMaxFileBytes);
    } catch (const std::exception& error) {
        lua_pushstring(L, error.what());
        return LUA_ERRFILE;
    }
    std::string chunkName = "@" + path;
    return luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
}

// ---- the wrapped functions (each holds the library's own function as its upvalue) ------------

// The file name at `arg`, NUL bytes and all: the policy refuses those, where a C string would cut
// the name short at the first.
std::string checkName(lua_State* L, int arg) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, arg, &length);
    return std::string(text, length);
}

int ioOpen(lua_State* L) {
    std::string name = checkName(L, 1);
    return openHandle(L, "io.open", name, luaL_optstring(L, 2, "r"));
}

// One line (or whatever the formats read) per call; the file closes when it ends.
int linesStep(lua_State* L) {
    int formats = int(lua_tointeger(L, lua_upvalueindex(2)));
    lua_settop(L, 0);
    lua_getfield(L, lua_upvalueindex(1), "read");
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 0; i < formats; ++i) lua_pushvalue(L, lua_upvalueindex(3 + i));
    lua_call(L, 1 + formats, LUA_MULTRET);
    if (lua_isnil(L, 1)) {
        lua_getfield(L, lua_upvalueindex(1), "close");
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_call(L, 1, 0);
    }
    return lua_gettop(L);
}

int ioLines(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return callOriginal(L);
    std::string name = checkName(L, 1);
    int formats = lua_gettop(L) - 1;
    luaL_checkstack(L, formats + 4, "too many formats");
    int pushed = openHandle(L, "io.lines", name, "r");
    if (pushed != 1) return raiseOpenFailure(L, pushed);
    lua_replace(L, 1);
    lua_pushinteger(L, formats);
    lua_insert(L, 2);
    lua_pushcclosure(L, linesStep, 2 + formats);
    return 1;
}

// io.input and io.output with a name: the file opened by the policy, then handed to the library.
int setDefaultFile(lua_State* L, const char* function, const char* mode) {
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        std::string name = checkName(L, 1);
        lua_settop(L, 1);
        int pushed = openHandle(L, function, name, mode);
        if (pushed != 1) return raiseOpenFailure(L, pushed);
        lua_replace(L, 1);
    }
    return callOriginal(L);
}
int ioInput(lua_State* L) {
    return setDefaultFile(L, "io.input", "r");
}
int ioOutput(lua_State* L) {
    return setDefaultFile(L, "io.output", "w");
}

// The bytes the values from `first` on take when written (numbers become their text in place, the
// same text write gives them).
uint64_t bytesToWrite(lua_State* L, int first) {
    uint64_t total = 0;
    for (int i = first; i <= lua_gettop(L); ++i) {
        int type = lua_type(L, i);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) continue;
        size_t length = 0;
        lua_tolstring(L, i, &length);
        total += length;
    }
    return total;
}

// The file's size, counting what still waits in the stream's buffer.
uint64_t streamSize(FILE* stream) {
    struct stat st {};
    uint64_t size = ::fstat(fileno(stream), &st) == 0 ? uint64_t(st.st_size) : 0;
    off_t at = ftello(stream);
    return at > 0 ? std::max(size, uint64_t(at)) : size;
}

// Whether the handle at `index` is a file the script opened itself (not the standard output).
bool ownHandle(lua_State* L, int index) {
    pushRegistry(L, &kOwnHandles);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    bool own = lua_toboolean(L, -1);
    lua_pop(L, 2);
    return own;
}

// Why `bytes` more may not go to `stream` (empty: they may): the size the script's file would grow
// to, with what the other files scripts wrote hold, or the standard output's total.
std::string writeRefusal(lua_State* L, bool own, FILE* stream, uint64_t bytes) {
    if (!own) return *writtenBytes(L) + bytes > ScriptFiles::kMaxOutputBytes ? ScriptFiles::outputReason() : "";
    uint64_t size = streamSize(stream);
    int flags = ::fcntl(fileno(stream), F_GETFL);
    off_t at = ftello(stream);
    uint64_t start = (flags >= 0 && (flags & O_APPEND)) || at < 0 ? size : uint64_t(at);
    return ScriptFiles::writeRefusal(fileno(stream), std::max(size, start + bytes));
}

// After a write of `bytes` that went through: what the file holds now, or the output's total.
void noteWrite(lua_State* L, bool own, FILE* stream, uint64_t bytes) {
    if (own)
        ScriptFiles::written(fileno(stream), streamSize(stream));
    else
        *writtenBytes(L) += bytes;
}

// A bounded write of the values from `first` on to the handle at `index`, through the library's
// write at `original` (called with the arguments as they are on the stack).
int boundedWrite(lua_State* L, const char* function, int index, int first) {
    FILE* stream = streamOf(L, index);
    if (!stream) return callOriginal(L);  // a closed handle: the library's own error
    uint64_t bytes = bytesToWrite(L, first);
    bool own = ownHandle(L, index);
    std::string refusal = writeRefusal(L, own, stream, bytes);
    if (!refusal.empty()) {
        tellRefused(L, std::string(function) + ": " + refusal);
        return fileFailure(L, std::strerror(EFBIG), EFBIG);
    }
    int results = callOriginal(L);
    if (results > 0 && !lua_isnil(L, -results)) noteWrite(L, own, stream, bytes);
    return results;
}

int fileWrite(lua_State* L) {
    return boundedWrite(L, "file:write", 1, 2);
}

int ioWrite(lua_State* L) {
    int values = lua_gettop(L);
    uint64_t bytes = bytesToWrite(L, 1);
    pushOriginal(L, "output");
    lua_call(L, 0, 1);
    FILE* stream = streamOf(L, -1);
    bool own = stream && ownHandle(L, values + 1);
    std::string refusal = stream ? writeRefusal(L, own, stream, bytes) : std::string();
    lua_settop(L, values);
    if (!refusal.empty()) {
        tellRefused(L, "io.write: " + refusal);
        return fileFailure(L, std::strerror(EFBIG), EFBIG);
    }
    int results = callOriginal(L);
    // The default output stays referenced by the library: its stream is still the one looked at.
    if (results > 0 && !lua_isnil(L, -results) && stream) noteWrite(L, own, stream, bytes);
    return results;
}

// Past the end lies nothing but the hole a sparse giant is made of: such a seek is refused.
int fileSeek(lua_State* L) {
    FILE* stream = streamOf(L, 1);
    if (!stream) return callOriginal(L);
    std::string_view whence = luaL_optstring(L, 2, "cur");
    double offset = luaL_optnumber(L, 3, 0);
    uint64_t size = streamSize(stream);
    double base = 0;
    if (whence == "cur") {
        off_t at = ftello(stream);
        base = at < 0 ? 0 : double(at);
    } else if (whence == "end") {
        base = double(size);
    } else if (whence != "set") {
        return callOriginal(L);  // the library's own error for a bad option
    }
    if (base + offset > double(size)) {
        tellRefused(L, "file:seek: " + ScriptFiles::seekReason());
        return fileFailure(L, std::strerror(EINVAL), EINVAL);
    }
    return callOriginal(L);
}

// Chunks load as text only: crafted bytecode can break out of the interpreter into native code.
void forceTextMode(lua_State* L, int modeArg) {
    if (lua_gettop(L) < modeArg) lua_settop(L, modeArg);
    lua_pushliteral(L, "t");
    lua_replace(L, modeArg);
}

// The script's reader (upvalue 1), called by the library's load from C: a piece that is no text
// is refused with the place of the script's load (upvalue 2), as the library words it.
int loadReader(lua_State* L) {
    lua_settop(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    if (lua_isnil(L, 1)) return 1;
    if (lua_isstring(L, 1)) return finishLong(L, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushliteral(L, "reader function must return a string");
    lua_concat(L, 2);
    return lua_error(L);
}

int64_t textCost(lua_State* L, int arg);

// A reader function runs inside the parser, which may be deep in a chunk by then: counted.
// Compiling is work without instructions, linear in the text (a reader's pieces are charged as
// they come): charged by its length up front, and the clock looked at once it is done.
int baseLoad(lua_State* L) {
    forceTextMode(L, 3);
    if (lua_type(L, 1) == LUA_TFUNCTION) {
        lua_pushvalue(L, 1);
        luaL_where(L, 1);
        lua_pushcclosure(L, loadReader, 2);
        lua_replace(L, 1);
    } else {
        chargeOrRaise(L, textCost(L, 1));
    }
    LuaSandbox::Nested nested(L);
    return finishLong(L, callOriginal(L));
}
int baseLoadstring(lua_State* L) {
    lua_settop(L, 2);
    return baseLoad(L);
}

// Without a name both read the standard input, which a script's is not: it reads as empty.
// Reading and compiling a file is work without instructions: the clock is looked at after.
int loadNamedOrEmpty(lua_State* L, const char* function) {
    if (lua_isnil(L, 1)) return luaL_loadbuffer(L, "", 0, "=stdin");
    int status = loadChunk(L, function, checkName(L, 1));
    finishLong(L, 0);
    return status;
}
int baseLoadfile(lua_State* L) {
    lua_settop(L, 3);
    if (loadNamedOrEmpty(L, "loadfile") != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (!lua_isnil(L, 3)) {
        lua_pushvalue(L, 3);
        lua_setfenv(L, -2);
    }
    return 1;
}
int baseDofile(lua_State* L) {
    lua_settop(L, 1);
    if (loadNamedOrEmpty(L, "dofile") != 0) return lua_error(L);
    LuaSandbox::Nested nested(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The collector keeps running: stopping it, or slowing it to a crawl, would let garbage grow
// without end. A collection walks all the script holds: charged by that.
int baseCollectgarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    for (const char* allowed : {"collect", "count", "step", "restart", "isrunning"}) {
        if (std::strcmp(option, allowed) != 0) continue;
        State* s = stateOf(L);
        const int64_t held = s ? int64_t(s->used) : 0;
        if (option[0] == 'c' && option[1] == 'o' && option[2] == 'l') {
            chargeOrRaise(L, held / LuaSandbox::kBytesPerInstruction);
        } else if (option[0] == 's') {
            // A step does the work of its size in kilobytes, up to a whole collection.
            const double work = std::max(1.0, luaL_optnumber(L, 2, 0)) * 1024;
            chargeOrRaise(L, int64_t(std::min(double(held), work)) / LuaSandbox::kBytesPerInstruction);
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

// Text functions whose work is the text they give back (lower, upper, reverse, sub, format,
// byte, char): that is charged, after the call, and the clock looked at. A result equal to a
// text already held allocates nothing, so the allocator's charge would not see a loop of them.
int chargedByResult(lua_State* L) {
    return finishLong(L, callOriginal(L));
}

// table.concat walks the list, then the text it made: both charged.
int tableConcat(lua_State* L) {
    chargeOrRaise(L, tableLength(L, 1));
    return finishLong(L, callOriginal(L));
}

// Its comparator (or __lt) runs inside it: counted as a call back into scripts.
int tableSort(lua_State* L) {
    double n = double(tableLength(L, 1));
    chargeOrRaise(L, int64_t(n * std::log2(n + 2)));
    LuaSandbox::Nested nested(L);
    return callOriginal(L);
}

// table.foreach and foreachi call their function from C.
int tableForeach(lua_State* L) {
    chargeOrRaise(L, tableLength(L, 1));
    LuaSandbox::Nested nested(L);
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
    return finishLong(L, callOriginal(L));
}

// ---- C calls nested inside one another -----------------------------------------------------
//
// Library functions that call back into scripts do it from C, each call a C frame more. LuaJIT
// stops a recursion when the Lua stack of one coroutine is full, but every coroutine has its own,
// and frames like gsub's buffer are large: such calls count their levels here (LuaSandbox::Nested)
// and stop at kMaxCallDepth, when they have taken kMaxCallStackBytes of the C stack, or when the
// thread's stack has less than rt::CallDepth::kMinStackLeft left (calls through the engine below
// them may have taken most of it).

struct CallNesting {
    int depth = 0;
    // Where the outermost counted call's frame is.
    uintptr_t base = 0;
} nesting;

// The library's own function (upvalue 1), called when nothing it does can call back into a
// script: called from C it finds neither its name nor the script's line for its own errors, so
// they are raised again as the script's call of it would have raised them.
int callOriginalAsCalled(lua_State* L) {
    int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    int status = lua_pcall(L, args, LUA_MULTRET, 0);
    if (status == 0) return lua_gettop(L);
    if (status != LUA_ERRRUN || lua_type(L, -1) != LUA_TSTRING) return lua_error(L);
    std::string message = lua_tostring(L, -1);
    static constexpr std::string_view kBadArgument = "bad argument #";
    static constexpr std::string_view kNoName = " to '?' (";
    size_t digits = kBadArgument.size();
    while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') ++digits;
    if (message.rfind(kBadArgument, 0) == 0 && digits > kBadArgument.size() &&
        message.compare(digits, kNoName.size(), kNoName) == 0 && message.back() == ')') {
        int arg = std::atoi(message.c_str() + kBadArgument.size());
        std::string why = message.substr(digits + kNoName.size(), message.size() - digits - kNoName.size() - 1);
        lua_Debug ar{};
        const char* name = "?";
        if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar)) {
            if (ar.name) name = ar.name;
            if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) --arg;
        }
        message = arg == 0 ? "calling '" + std::string(name) + "' on bad self (" + why + ")"
                           : "bad argument #" + std::to_string(arg) + " to '" + name + "' (" + why + ")";
    }
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    return lua_error(L);
}

int coroutineResume(lua_State* L) {
    if (!lua_isthread(L, 1)) return luaL_argerror(L, 1, "coroutine expected");
    LuaSandbox::Nested nested(L);
    return callOriginal(L);
}

// The function coroutine.wrap gives: the coroutine (upvalue 1) resumed by the library's resume
// (upvalue 2), its errors raised as the library's own wrap raises them.
int wrappedCoroutine(lua_State* L) {
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    lua_Debug ar{};
    if (co == L) return luaL_error(L, "cannot resume running coroutine");
    if (lua_status(co) == 0 && lua_getstack(co, 0, &ar)) {
        lua_pushliteral(L, "cannot resume running coroutine");
        return lua_error(L);
    }
    LuaSandbox::Nested nested(L);
    int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 2);
    lua_call(L, args + 1, LUA_MULTRET);
    if (!lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        return lua_error(L);
    }
    lua_remove(L, 1);
    return lua_gettop(L);
}

// coroutine.wrap over the library's create (upvalue 1) and resume (upvalue 2).
int coroutineWrap(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, wrappedCoroutine, 2);
    return 1;
}

// print calls the script's own tostring for each value.
int basePrint(lua_State* L) {
    int values = lua_gettop(L);
    LuaSandbox::Nested nested(L);
    LuaSandbox::getGlobal(L, "tostring");
    for (int i = 1; i <= values; ++i) {
        lua_pushvalue(L, values + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (!text) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) std::fputc('\t', stdout);
        std::fwrite(text, 1, length, stdout);
        lua_pop(L, 1);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

// os.time reads a date table's fields, through its __index: they are read here first, counted,
// and the library gets a plain table.
int osTime(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE) {
        LuaSandbox::Nested nested(L);
        lua_settop(L, 1);
        lua_createtable(L, 0, 7);
        for (const char* field : {"sec", "min", "hour", "day", "month", "year", "isdst"}) {
            lua_getfield(L, 1, field);
            lua_setfield(L, 2, field);
        }
        lua_replace(L, 1);
    }
    return callOriginalAsCalled(L);
}

// string.format's %s calls a value's __tostring: such values become their texts here first,
// counted, and the library's format calls back no more.
int stringFormat(lua_State* L) {
    size_t length = 0;
    const char* format = luaL_checklstring(L, 1, &length);
    int top = lua_gettop(L);
    std::optional<LuaSandbox::Nested> nested;
    int arg = 1;
    for (size_t i = 0; i < length && arg < top; ++i) {
        if (format[i] != '%') continue;
        if (++i < length && format[i] == '%') continue;
        while (i < length && std::strchr("-+ #0123456789.", format[i]) && format[i] != '\0') ++i;
        ++arg;
        if (i >= length || format[i] != 's') continue;
        int type = lua_type(L, arg);
        if (type != LUA_TTABLE && type != LUA_TUSERDATA) continue;
        if (!nested) nested.emplace(L);
        if (luaL_callmeta(L, arg, "__tostring")) lua_replace(L, arg);
    }
    // Its work is the text it gives back: charged after the call, and the clock looked at.
    return finishLong(L, callOriginalAsCalled(L));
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

// What the file functions keep in the registry: the library's own open and output, the count of
// bytes written and the table of handles the script opened (weak keys, so they can be collected).
void keepFileState(lua_State* L, int globals) {
    lua_getfield(L, globals, LUA_IOLIBNAME);
    lua_newtable(L);
    for (const char* name : {"open", "output"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    setRegistry(L, &kIoOriginals);
    lua_pop(L, 1);
    *static_cast<uint64_t*>(lua_newuserdata(L, sizeof(uint64_t))) = 0;
    setRegistry(L, &kWrittenBytes);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    setRegistry(L, &kOwnHandles);
}

// Wraps the write and seek methods of the handles' metatable at `meta` (the methods live in its
// __index table, which may be the metatable itself).
void boundFileMethods(lua_State* L, int meta) {
    lua_getfield(L, meta, "__index");
    int methods = lua_istable(L, -1) ? lua_gettop(L) : meta;
    const std::pair<const char*, lua_CFunction> wrapped[] = {{"write", fileWrite}, {"seek", fileSeek}};
    for (auto& [name, wrapper] : wrapped) {
        lua_getfield(L, methods, name);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushcclosure(L, wrapper, 1);
        lua_setfield(L, methods, name);
    }
    lua_pop(L, 1);
}

// coroutine.wrap of the library table on top, over the library's own create and resume (of the
// old globals at `globals`): its functions count their calls like coroutine.resume.
void wrapCoroutines(lua_State* L, int globals) {
    lua_getfield(L, globals, LUA_COLIBNAME);
    lua_getfield(L, -1, "create");
    lua_getfield(L, -2, "resume");
    lua_pushcclosure(L, coroutineWrap, 2);
    lua_setfield(L, -3, "wrap");
    lua_pop(L, 1);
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
        {"print", basePrint},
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
                      {{"create"}, {"isyieldable"}, {"resume", coroutineResume}, {"running"}, {"status"}, {"yield"}});
    wrapCoroutines(L, old);
    lua_setfield(L, env, LUA_COLIBNAME);
    restrictedLibrary(L, old, LUA_TABLIBNAME,
                      {{"concat", tableConcat},
                       {"foreach", tableForeach},
                       {"foreachi", tableForeach},
                       {"getn"},
                       {"insert", chargedByLength},
                       {"maxn", chargedByLength},
                       {"move", tableMove},
                       {"remove", chargedByLength},
                       {"sort", tableSort}});
    lua_setfield(L, env, LUA_TABLIBNAME);
    restrictedLibrary(L, old, LUA_STRLIBNAME,
                      {{"byte", chargedByResult},
                       {"char", chargedByResult},
                       {"dump"},
                       {"find", LuaPattern::find},
                       {"format", stringFormat},
                       {"gmatch", LuaPattern::gmatch},
                       {"gsub", LuaPattern::gsub},
                       {"len"},
                       {"lower", chargedByResult},
                       {"match", LuaPattern::match},
                       {"rep", stringRep},
                       {"reverse", chargedByResult},
                       {"sub", chargedByResult},
                       {"upper", chargedByResult}});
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
    keepFileState(L, old);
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
                       {"write", ioWrite}});
    lua_setfield(L, env, LUA_IOLIBNAME);
    restrictedLibrary(L, old, LUA_OSLIBNAME, {{"clock"}, {"time", osTime}});
    lua_setfield(L, env, LUA_OSLIBNAME);
    restrictedLibrary(L, old, LUA_JITLIBNAME, {{"off"}});
    lua_pushcfunction(L, jitOn);
    lua_setfield(L, -2, "on");
    lua_setfield(L, env, LUA_JITLIBNAME);

    // File handles share one metatable; hidden, so no script can give them a finalizer that
    // would run while the host closes the state. Their writes and seeks are bounded.
    lua_getfield(L, env, LUA_IOLIBNAME);
    lua_getfield(L, -1, "stdout");
    if (lua_getmetatable(L, -1)) {
        lua_pushliteral(L, "file");
        lua_setfield(L, -2, "__metatable");
        boundFileMethods(L, lua_gettop(L));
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
    s->live = s->used;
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
    if (s) {
        totalUsed -= std::min(totalUsed, s->used);
        untakenCollectTime -= s->collectTime;
    }
    delete s;
}

size_t LuaSandbox::memoryUsed(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    return s ? s->used : 0;
}

size_t LuaSandbox::memoryLeft(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    if (!s) return 0;
    auto room = [](size_t used, size_t limit) { return used < limit ? limit - used : 0; };
    return std::min(room(s->used, kMemoryLimit), room(totalUsed, kTotalMemoryLimit));
}

int LuaSandbox::loadFile(lua_State* L, const std::string& path) {
    return loadChunk(L, "lua script", path);
}

size_t LuaSandbox::totalMemoryUsed() {
    return totalUsed;
}

// Around every callback: the script's state is looked up only once the call runs out.
bool LuaSandbox::charge(lua_State* L, int64_t instructions) {
    if (running.scopes == 0) return true;
    if (!running.ranOut) {
        running.left -= instructions;
        if (running.left > 0) [[likely]]
            return true;
    }
    return chargeState(L ? stateOf(L) : nullptr, 0);
}

bool LuaSandbox::ranOut() {
    return running.scopes > 0 && running.ranOut;
}

bool LuaSandbox::withinTime(lua_State* L) {
    if (running.scopes == 0) return true;
    if (running.ranOut) return false;
    if (!pastTime()) [[likely]]
        return true;
    return runOutByTime(L ? stateOf(L) : nullptr);
}

uint64_t LuaSandbox::collections(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    return s ? s->collections : 0;
}

int64_t LuaSandbox::takeCollectionTime(lua_State* L) {
    if (untakenCollectTime == 0) [[likely]]
        return 0;
    State* s = L ? stateOf(L) : nullptr;
    if (!s) return 0;
    untakenCollectTime -= s->collectTime;
    return std::exchange(s->collectTime, 0);
}

bool LuaSandbox::goesOn(lua_State* L) {
    if (running.scopes == 0 || running.ranOut || !pastTime()) [[likely]]
        return true;
    return runOutByTime(L ? stateOf(L) : nullptr);
}

bool LuaSandbox::callRanOut() {
    return running.call != 0 && running.ranOut;
}

uint64_t LuaSandbox::callNumber() {
    return running.call;
}

int64_t LuaSandbox::now() {
    return xscript::InterpClock::cpu();
}

bool LuaSandbox::takeBlame(lua_State* L) {
    State* s = L ? stateOf(L) : nullptr;
    if (!s || s->blamedCall == 0 || s->blamedCall != running.call) return false;
    s->blamedCall = 0;
    return true;
}

void LuaSandbox::passBlame(lua_State* from, lua_State* to) {
    if (!takeBlame(from)) return;
    if (State* s = to ? stateOf(to) : nullptr) s->blamedCall = running.call;
}

const char* LuaSandbox::runOutError() {
    static std::string text;
    switch (running.passed) {
        case RunningCall::Passed::kInstructions:
            text = "script call ran too long (past " + std::to_string(instructionLimit) + " instructions)";
            break;
        case RunningCall::Passed::kProcessorTime:
            text =
                "script call ran too long (past " + std::to_string(kTimeLimitSeconds) + " seconds of processor time)";
            break;
        case RunningCall::Passed::kWallClock:
            text =
                "script call ran too long (past " + std::to_string(kWallLimitSeconds) + " seconds of the wall clock)";
            break;
    }
    return text.c_str();
}

int64_t LuaSandbox::setInstructionLimit(int64_t limit) {
    int64_t previous = instructionLimit;
    instructionLimit = limit;
    return previous;
}

// Expression scripts keep to the bounds of Lua calls: they read the same clocks.
LuaSandbox::Clock LuaSandbox::setClock(Clock next) {
    return xscript::InterpClock::setCpu(std::move(next));
}

LuaSandbox::Clock LuaSandbox::setWallClock(Clock next) {
    return xscript::InterpClock::setWall(std::move(next));
}

int LuaSandbox::protectWork(lua_State* L, int results, void (*run)(void*, lua_State*), void* work, bool again) {
    int top = lua_gettop(L);
    if (!lua_checkstack(L, std::max(results, 2) + 1)) {
        lua_pushliteral(L, "stack overflow");
        return LUA_ERRRUN;
    }
    Protected p{run, work, results, nullptr};
    State* s = stateOf(L);
    int status = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Pushed with the cap off: they are the host's.
        lua_pushcfunction(L, runProtected);
        lua_pushlightuserdata(L, &p);
        {
            // Building values and setting globals runs no script code.
            Capped capped(L, true, !again);
            status = lua_pcall(L, 1, results, 0);
        }
        if (status != LUA_ERRMEM || !again || !s || !s->collectWanted || p.failure) break;
        // Once more only when the collection made room: else the refusal stands as it was.
        size_t before = s->used;
        collectIfDue(L, s, false);
        if (before - std::min(before, s->used) < kMinCollectGap) break;
        lua_settop(L, top);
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

namespace {

// The numbers calls and their shares were given, each once.
uint64_t lastCallNumber = 0;

// The running call's time bound, set once, at its first script code: from then, and no later than
// the bound of an expression-script run in progress (which began with the call), so the call's
// code keeps to one bound with whatever ran before it in the call. Expression scripts it runs keep
// to it too.
void startBound() {
    if (running.timed) return;
    running.timed = true;
    int64_t wall = xscript::InterpClock::wall();
    running.bound = xscript::TimeBound::from(callStartCpu(wall), wall, kTimeLimitNanoseconds, kWallLimitNanoseconds)
                        .earlier(xscript::Interp::runBound());
    running.lastLook = wall;
    running.outerBound = xscript::Interp::setHostBound(running.bound);
}

// The outermost scope of a call from the game starts its count; a scope that runs script code
// (`code`) starts its time bound.
bool enterCall(bool code) {
    const bool gameCall = running.scopes++ == 0;
    if (gameCall) {
        running.call = ++lastCallNumber;
        running.left = instructionLimit;
        running.ranOut = false;
        running.passed = RunningCall::Passed::kInstructions;
        running.timed = false;
    }
    if (code) startBound();
    return gameCall;
}

void leaveCall() {
    if (--running.scopes == 0 && running.timed) {
        running.timed = false;
        xscript::Interp::setHostBound(running.outerBound);
    }
}

}  // namespace

LuaSandbox::OneCall::OneCall() {
    enterCall(false);
}

LuaSandbox::OneCall::~OneCall() {
    leaveCall();
}

LuaSandbox::Share::Share(int32_t parts) {
    enterCall(true);
    outerLeft_ = running.left;
    outerCall_ = running.call;
    outerRanOut_ = running.ranOut;
    outerPassed_ = int32_t(running.passed);
    outerBound_ = running.bound;
    const int64_t n = std::max<int32_t>(parts, 1);
    // An occasion of its own: what a script earns in its share is for that script alone.
    running.call = ++lastCallNumber;
    running.left = std::max<int64_t>(running.left, 0) / n;
    given_ = running.left;
    const int64_t wall = xscript::InterpClock::wall();
    const int64_t cpu = xscript::InterpClock::cpu();
    const int64_t cpuLeft = std::max<int64_t>(running.bound.cpuDeadline() - cpu, 0);
    const int64_t wallLeft = std::max<int64_t>(running.bound.wallDeadline() - wall, 0);
    running.bound = xscript::TimeBound::from(cpu, wall, cpuLeft / n, wallLeft / n);
    running.lastLook = wall;
    xscript::Interp::setHostBound(running.ranOut ? xscript::TimeBound::at(INT64_MIN, INT64_MIN) : running.bound);
}

LuaSandbox::Share::~Share() {
    // What the share spent (a run-out may have overshot it a little) comes off the call's.
    running.left = outerLeft_ - (given_ - running.left);
    running.call = outerCall_;
    running.bound = outerBound_;
    running.passed = RunningCall::Passed(outerPassed_);
    running.ranOut = outerRanOut_ || running.left <= 0;
    if (running.ranOut && !outerRanOut_) running.passed = RunningCall::Passed::kInstructions;
    xscript::Interp::setHostBound(running.ranOut ? xscript::TimeBound::at(INT64_MIN, INT64_MIN) : running.bound);
    leaveCall();
}

LuaSandbox::Capped::Capped(lua_State* L, bool on, bool runsCode) : state_(L ? stateOf(L) : nullptr) {
    if (!state_) return;
    previous_ = state_->capped;
    state_->capped = on;
    if (!on) return;
    counted_ = true;
    const bool gameCall = enterCall(true);
    // Counted in the call the scope is part of.
    collectIfDue(L, state_, gameCall && runsCode);
    if (gameCall && runsCode && state_->codeCalls < kMaxNearCapWait) ++state_->codeCalls;
    setHook(state_, running.ranOut ? 1 : kInstructionsPerCheck);
}

LuaSandbox::Capped::~Capped() {
    if (!state_) return;
    state_->capped = previous_;
    if (counted_) leaveCall();
}

LuaSandbox::Nested::Nested(lua_State* L) {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // The C stack's own end comes first when calls through the engine have taken most of it.
    if (!rt::CallDepth::stackLeft()) luaL_error(L, "stack overflow");
    if (nesting.depth == 0)
        nesting.base = here;
    else if (nesting.depth >= kMaxCallDepth || (nesting.base > here && nesting.base - here > kMaxCallStackBytes))
        luaL_error(L, "stack overflow");
    ++nesting.depth;
}

LuaSandbox::Nested::~Nested() {
    --nesting.depth;
}

int LuaSandbox::callDepth() {
    return nesting.depth;
}

}  // namespace game
