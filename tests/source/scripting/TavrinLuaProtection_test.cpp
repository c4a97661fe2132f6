// Lua errors raised while the host works for a script (a table key Lua cannot hold, memory past the
// script's cap) never leave the host unprotected: a map with a NaN key crosses without that entry,
// and a value too big for the script ends only that call, with the usual script error.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace game::testing {

// A class whose static field a script reads with getPropertyFromClass.
class HostTestStatics : public rt::Object {
    RT_CLASS(HostTestStatics)
public:
    static rt::Value held;
};

rt::Value HostTestStatics::held;

RT_REGISTER_CLASS(HostTestStatics, "HostTestStatics", rt::Object) {
    b.staticField("held", &HostTestStatics::held);
}

namespace {

using TavrinLuaProtectionTest = LuaScriptTest;

// The ways a game value reaches a script: as a callback's result, a hook's argument, a global the
// host sets and an argument of a Lua function the game holds.
enum class Route { Property, ClassField, HookArgument, Global, FunctionArgument };

const char* kScript = R"(
    function describe(v)
        if type(v) ~= 'table' then return type(v) end
        local keys = {}
        for k, value in pairs(v) do keys[#keys + 1] = tostring(k) .. '=' .. tostring(value) end
        table.sort(keys)
        return table.concat(keys, ',')
    end
    function fromProperty() ok, answer = pcall(function() return describe(getProperty('given')) end) end
    function fromClass()
        ok, answer = pcall(function() return describe(getPropertyFromClass('HostTestStatics', 'held')) end)
    end
    function onHeard(v) ok, answer = true, describe(v) end
    function fromGlobal() ok, answer = true, describe(given) end
    function heard(v) ok, answer = true, describe(v) return 'called' end
    function fill()
        -- Everything the script may hold, less a little room for its own small work.
        hold = {}
        pcall(function() while true do hold[#hold + 1] = ('x'):rep(2^20 - 64) .. #hold end end)
        for i = 1, 4 do hold[#hold] = nil end
        collectgarbage()
    end
    function stillWorks() return 'yes' end
)";

}  // namespace

TEST_F(TavrinLuaProtectionTest, ValuesLuaCannotTakeEndOnlyTheCallThatCarriesThem) {
    auto withNaN = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    withNaN->set(rt::Value(std::nan("")), rt::Value("lost"));
    withNaN->set(rt::Value(2.5), rt::Value("kept"));
    withNaN->set(rt::Value("name"), rt::Value("also kept"));
    const rt::Value huge(std::string(size_t(16) << 20, 'y'));

    struct Case {
        const char* what;
        Route route;
        rt::Value value;
        bool full;           // the script holds all it may before the value comes
        const char* answer;  // what the script made of it, or the error it got ("" for none)
    };
    const Case cases[] = {
        {"NaN key by getProperty", Route::Property, rt::Value(withNaN), false, "2.5=kept,name=also kept"},
        {"NaN key by getPropertyFromClass", Route::ClassField, rt::Value(withNaN), false, "2.5=kept,name=also kept"},
        {"NaN key in a hook argument", Route::HookArgument, rt::Value(withNaN), false, "2.5=kept,name=also kept"},
        {"NaN key in a global", Route::Global, rt::Value(withNaN), false, "2.5=kept,name=also kept"},
        {"NaN key in a Lua function's argument", Route::FunctionArgument, rt::Value(withNaN), false,
         "2.5=kept,name=also kept"},
        {"too big for a full script by getProperty", Route::Property, huge, true, "CALLBACK ERROR! not enough memory"},
        {"too big for a full script by getPropertyFromClass", Route::ClassField, huge, true,
         "CALLBACK ERROR! not enough memory"},
        {"too big for a full script in a hook argument", Route::HookArgument, huge, true,
         "ERROR (onHeard): not enough memory"},
        {"too big for a full script in a global", Route::Global, huge, true, "set given: not enough memory"},
        {"too big for a full script in a Lua function's argument", Route::FunctionArgument, huge, true,
         "not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->debugLines.clear();
        rt::TraceCapture traced;
        auto script = load("protected", std::string("function onCreate() luaDebugMode = true end\n") + kScript);
        ASSERT_NE(script->lua, nullptr);
        if (c.full) script->call("fill", rt::make<rt::Array>());
        state->variables->set(rt::Value("given"), c.value);
        HostTestStatics::held = c.value;
        std::string failure;
        switch (c.route) {
            case Route::Property:
                script->call("fromProperty", rt::make<rt::Array>());
                break;
            case Route::ClassField:
                script->call("fromClass", rt::make<rt::Array>());
                break;
            case Route::HookArgument:
                EXPECT_EQ(script->call("onHeard", rt::newArray({c.value})), rt::Value(TavrinLua::Function_Continue));
                break;
            case Route::Global:
                script->set("given", c.value);
                script->call("fromGlobal", rt::make<rt::Array>());
                break;
            case Route::FunctionArgument: {
                lua_getglobal(script->lua, "heard");
                rt::Value heard = LuaValue::read(script->lua, -1, script.get());
                lua_pop(script->lua, 1);
                rt::Value args[] = {c.value};
                ASSERT_NE(heard.function(), nullptr);
                // Called by the game, a refusal is the script's red line and the call answers nothing.
                rt::Value result;
                if (heard.function()->tryCall(rt::Args(args, 1), &result)) {
                    EXPECT_EQ(result, rt::Value("called"));
                }
                break;
            }
        }
        std::string seen = global(*script, "answer").toString() + failure;
        for (const std::string& line : state->debugLines) seen += "\n" + line;
        for (const std::string& line : traced.lines()) seen += "\n" + line;
        EXPECT_NE(seen.find(c.answer), std::string::npos) << seen.substr(0, 2000);
        if (c.full) {
            EXPECT_EQ(seen.find("yyyy"), std::string::npos) << "the value reached the script";
            EXPECT_LE(LuaSandbox::memoryUsed(script->lua), LuaSandbox::kMemoryLimit);
        }
        // The script goes on.
        EXPECT_EQ(script->call("stillWorks", rt::make<rt::Array>()), rt::Value("yes"));
        script->stop();
    }
    HostTestStatics::held = rt::Value();
}

// The host relies on LuaJIT unwinding a Lua error like a C++ exception (as it does on x64): a host
// frame inside protected work has its destructors run, and a C++ error comes out unchanged.
TEST(LuaSandboxProtect, ALuaErrorUnwindsHostFramesAndAHostErrorComesOutAsItIs) {
    lua_State* L = LuaSandbox::newState();
    int destroyed = 0;
    struct Counted {
        int& count;
        ~Counted() { ++count; }
    };
    int top = lua_gettop(L);
    int status = LuaSandbox::protect(L, 1, [&](lua_State* S) {
        Counted held{destroyed};
        lua_pushliteral(S, "pushed first");
        luaL_error(S, "raised through the host");
    });
    EXPECT_NE(status, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "raised through the host");
    lua_settop(L, top);
    try {
        LuaSandbox::protect(L, 0, [&](lua_State*) {
            Counted held{destroyed};
            rt::throwError("from the host");
        });
        ADD_FAILURE() << "returned";
    } catch (const rt::Exception& error) {
        EXPECT_EQ(error.value().toString(), "from the host");
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(lua_gettop(L), top);
    LuaSandbox::close(L);
}

}  // namespace game::testing
