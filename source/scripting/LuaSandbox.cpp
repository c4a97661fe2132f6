// LuaSandbox: the libraries a script gets.
#include "source/scripting/LuaSandbox.h"

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "source/scripting/ScriptFiles.h"

namespace game {

namespace {

// The original library functions live in a registry table under this key. The registry is out of
// the script's reach (debug.getregistry is removed), and the wrappers carry no upvalues that
// debug.getupvalue could hand out.
char originalsKey;

enum class Access { Read, Write, ByMode };

struct Guarded {
    const char* library;  // nullptr for the base library
    const char* name;
    lua_CFunction wrapper;
};

void pushOriginal(lua_State* L, const char* library, const char* name) {
    lua_pushlightuserdata(L, &originalsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, (std::string(library ? library : "_G") + "." + name).c_str());
    lua_remove(L, -2);
}

// Checks the path argument at `arg` (when it is text) and replaces it with the cleaned path.
void checkPath(lua_State* L, int arg, bool write, const char* what) {
    if (lua_type(L, arg) != LUA_TSTRING) return;
    bool allowed = false;
    {
        auto clean = write ? ScriptFiles::writable(lua_tostring(L, arg)) : ScriptFiles::readable(lua_tostring(L, arg));
        if (clean) {
            allowed = true;
            lua_pushlstring(L, clean->data(), clean->size());
            lua_replace(L, arg);
        }
    }
    // Raised with no C++ object alive in this frame.
    if (!allowed) luaL_error(L, "%s: access to '%s' is not allowed", what, lua_tostring(L, arg));
}

int callOriginal(lua_State* L, const char* library, const char* name) {
    int args = lua_gettop(L);
    pushOriginal(L, library, name);
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L);
}

// A mode with 'w', 'a' or '+' writes.
bool writesByMode(lua_State* L, int arg) {
    const char* mode = lua_type(L, arg) == LUA_TSTRING ? lua_tostring(L, arg) : "r";
    return std::string(mode).find_first_of("wa+") != std::string::npos;
}

int ioOpen(lua_State* L) {
    checkPath(L, 1, writesByMode(L, 2), "io.open");
    return callOriginal(L, "io", "open");
}
int ioLines(lua_State* L) {
    checkPath(L, 1, false, "io.lines");
    return callOriginal(L, "io", "lines");
}
int ioInput(lua_State* L) {
    checkPath(L, 1, false, "io.input");
    return callOriginal(L, "io", "input");
}
int ioOutput(lua_State* L) {
    checkPath(L, 1, true, "io.output");
    return callOriginal(L, "io", "output");
}
int osRemove(lua_State* L) {
    luaL_checkstring(L, 1);
    checkPath(L, 1, true, "os.remove");
    return callOriginal(L, "os", "remove");
}
int osRename(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    checkPath(L, 1, true, "os.rename");
    checkPath(L, 2, true, "os.rename");
    return callOriginal(L, "os", "rename");
}
// Chunks load as text only: crafted bytecode can break out of the interpreter into native code.
void forceTextMode(lua_State* L, int modeArg) {
    if (lua_gettop(L) < modeArg) lua_settop(L, modeArg);
    lua_pushliteral(L, "t");
    lua_replace(L, modeArg);
}

int baseDofile(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return callOriginal(L, nullptr, "dofile");
    checkPath(L, 1, false, "dofile");
    lua_settop(L, 1);
    if (luaL_loadfilex(L, lua_tostring(L, 1), "t") != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}
int baseLoadfile(lua_State* L) {
    checkPath(L, 1, false, "loadfile");
    forceTextMode(L, 2);
    return callOriginal(L, nullptr, "loadfile");
}
int baseLoad(lua_State* L) {
    forceTextMode(L, 3);
    return callOriginal(L, nullptr, "load");
}
int baseLoadstring(lua_State* L) {
    lua_settop(L, 2);
    forceTextMode(L, 3);
    return callOriginal(L, nullptr, "load");
}

// The Lua-file searcher of `require`, loading text only; package.path names the folders.
int textSearcher(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "searchpath");
    lua_pushvalue(L, 1);
    lua_getfield(L, -3, "path");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2)) return 1;  // the searched names, for require's message
    lua_pop(L, 1);
    if (luaL_loadfilex(L, lua_tostring(L, -1), "t") != 0) return lua_error(L);
    return 1;
}

constexpr Guarded kGuarded[] = {
    {"io", "open", ioOpen},          {"io", "lines", ioLines},
    {"io", "input", ioInput},        {"io", "output", ioOutput},
    {"os", "remove", osRemove},      {"os", "rename", osRename},
    {nullptr, "dofile", baseDofile}, {nullptr, "loadfile", baseLoadfile},
    {nullptr, "load", baseLoad},     {nullptr, "loadstring", baseLoadstring},
};

void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void clearField(lua_State* L, const char* library, const char* name) {
    lua_getglobal(L, library);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

void pushLibrary(lua_State* L, const char* library) {
    if (library)
        lua_getglobal(L, library);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
}

}  // namespace

void LuaSandbox::open(lua_State* L) {
    // Library by library: the all-in-one opener would also preload ffi.
    openLibrary(L, luaopen_base, "");
    openLibrary(L, luaopen_package, LUA_LOADLIBNAME);
    openLibrary(L, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L, luaopen_io, LUA_IOLIBNAME);
    openLibrary(L, luaopen_os, LUA_OSLIBNAME);
    openLibrary(L, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(L, luaopen_debug, LUA_DBLIBNAME);
    openLibrary(L, luaopen_bit, LUA_BITLIBNAME);
    openLibrary(L, luaopen_jit, LUA_JITLIBNAME);

    // Programs and native code.
    clearField(L, LUA_OSLIBNAME, "execute");
    clearField(L, LUA_OSLIBNAME, "tmpname");  // makes a file outside the allowed folders
    clearField(L, LUA_IOLIBNAME, "popen");
    clearField(L, LUA_LOADLIBNAME, "loadlib");
    clearField(L, LUA_DBLIBNAME, "getregistry");
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "preload");
    lua_pushnil(L);
    lua_setfield(L, -2, "ffi");
    lua_pop(L, 1);
    // Only the preload and Lua-file searchers stay; Lua modules come from mods/ and assets/.
    lua_getfield(L, -1, "loaders");
    for (int i = int(lua_objlen(L, -1)); i > 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pushcfunction(L, textSearcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 1);
    lua_pushstring(L, "mods/?.lua;assets/?.lua");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);

    // File functions: keep the originals out of reach and put the confined wrappers in place.
    lua_pushlightuserdata(L, &originalsKey);
    lua_newtable(L);
    for (const Guarded& g : kGuarded) {
        pushLibrary(L, g.library);
        lua_getfield(L, -1, g.name);
        lua_setfield(L, -3, (std::string(g.library ? g.library : "_G") + "." + g.name).c_str());
        lua_pushcfunction(L, g.wrapper);
        lua_setfield(L, -2, g.name);
        lua_pop(L, 1);
    }
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace game
