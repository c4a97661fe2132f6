// LuaSandbox: opens the standard libraries in a script's state, less what would run native code
// or other programs (os.execute, io.popen, package.loadlib, C modules, ffi), and with every file
// function of io, os and the base library confined to the folders ScriptFiles allows. Chunks
// load as text only (load, loadstring, loadfile, dofile and the script file itself).
#pragma once

struct lua_State;

namespace game {

class LuaSandbox {
public:
    static void open(lua_State* L);
};

}  // namespace game
