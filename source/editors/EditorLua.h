// EditorLua: the reduced Lua host of the chart editor's test play. It runs one note-type script
// in a state of its own: 30 globals, nine host functions that reach the test play's fields by
// name, and `changePresence`; `onCreate` is the only hook it ever calls. The test play stops it
// soon after, closing the state. The host owns its Lua state and its callback table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Value.h"

struct lua_State;

namespace game {

class LuaStateHandle;

class EditorLua : public rt::Object {
    RT_CLASS(EditorLua)
public:
    static int32_t Function_Stop;
    static int32_t Function_Continue;

    // The object every host function names fields on (the running test play); null when none.
    static std::function<rt::Value()> testPlay;
    // Shows a load failure (message, title); replaceable for tests.
    static std::function<void(const std::string&, const std::string&)> showAlert;

    // Loads and runs the script, sets the globals, registers the host functions and calls
    // onCreate. A script that fails to load leaves the host without a state.
    explicit EditorLua(const std::string& scriptPath);
    ~EditorLua() override;

    lua_State* lua = nullptr;
    // `lua` by name: an opaque handle to the state (null once closed); written by name it takes
    // only null, which stops the script, or the script's own handle.
    rt::Value get_lua();
    void set_lua(const rt::Value& handle);

    // Calls the script's global function; Function_Continue on any failure, reported nowhere.
    rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args);
    void set(const std::string& global, const rt::Value& value);
    bool getBool(const std::string& global);
    // Whether the value at a stack position is nil, a boolean, a number, a string or a table; false
    // for other kinds and for a position that holds no value.
    static bool resultIsAllowed(lua_State* state, int32_t position);
    // Closes the state; while the script runs, once it has returned.
    void stop();

    using Fn = std::function<rt::Value(rt::Args)>;

private:
    struct Callback {
        int32_t params = 0;
        Fn fn;
    };
    void load(const std::string& scriptPath);
    void setGlobals();
    void registerCallbacks();
    void addCallback(const std::string& name, int32_t params, Fn fn);
    static int dispatch(lua_State* L);

    std::unordered_map<std::string, Callback> callbacks_;
    int32_t running_ = 0;
    bool stopPending_ = false;
    rt::Ref<LuaStateHandle> handle_;
};

}  // namespace game
