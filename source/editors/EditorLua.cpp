// EditorLua: the test play's note-type script host.
//
// Sections: construction and stop; calling and globals; host functions; dispatch; registration.
#include "source/editors/EditorLua.h"

#include <cerrno>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaStateHandle.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ScriptFiles.h"
#include "source/scripting/TavrinLua.h"
#include "source/startup/DiscordClient.h"

namespace game {

using namespace game::luaargs;
using game::LuaValue;

// Scripts see both numbers as globals of the same names. Function_Continue is also what call()
// answers when a hook gives no usable result.
int32_t EditorLua::Function_Stop = 1;
int32_t EditorLua::Function_Continue = 0;

// Looked up by name at each use, so a host function works on the test play running at that moment
// and not on one remembered from loading.
std::function<rt::Value()> EditorLua::testPlay = [] { return rt::resolveClass("editors.EditorPlayState.instance"); };

std::function<void(const std::string&, const std::string&)> EditorLua::showAlert = [](const std::string& message,
                                                                                      const std::string& title) {
    app::Application* application = app::Application::current();
    // With no window to show it on, the alert is dropped; load() still traces the message.
    if (!application || application->isHeadless() || !application->window()) return;
    application->window()->alert(message, title);
};

// ---- construction and stop --------------------------------------------------------------------

EditorLua::EditorLua(const std::string& scriptPath) {
    // onCreate runs from here and holds the host while it runs.
    beginConstructionHold();
    load(scriptPath);
    endConstructionHold();
}

void EditorLua::load(const std::string& scriptPath) {
    lua = game::LuaSandbox::newState([](const std::string& reason) { rt::trace(__FILE__, __LINE__, reason); });
    int status = 0;
    // A refused path puts a message and an error status in place just as a failed load does, so
    // both go through the same report below.
    if (!ScriptFiles::readable(scriptPath)) {
        // A script is one of the files scripts may read, wherever a link in a mod points.
        lua_pushfstring(lua, "cannot open %s: %s", scriptPath.c_str(), std::strerror(EACCES));
        status = LUA_ERRFILE;
    } else {
        // The cap covers loading and the script's top level, and ends with this block, before the
        // host sets its globals.
        game::LuaSandbox::Capped capped(lua, true);
        status = game::LuaSandbox::loadFile(lua, scriptPath);
        // The top level runs before setGlobals() and registerCallbacks(), so the script can use
        // the globals and host functions from onCreate on, but not in code outside its functions.
        if (status == 0) status = lua_pcall(lua, 0, LUA_MULTRET, 0);
    }
    if (status != 0) {
        // lua_isstring also accepts numbers, so error(5) is reported as "5", while error({}) gives
        // no text.
        const char* text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : nullptr;
        // An error value that is no text leaves no message: the script goes on as loaded.
        if (text) {
            // Copied because the characters belong to the Lua state, which stop() closes a few
            // lines further on.
            std::string message = text;
            showAlert(message, "Error on .LUA script!");
            rt::trace(__FILE__, __LINE__, "Error on .LUA script! " + message);
            stop();
            return;
        }
    }
    // Drops whatever the top level returned, or an error value that was no text, so that onCreate
    // starts on an empty stack.
    lua_settop(lua, 0);
    rt::trace(__FILE__, __LINE__, "Lua file loaded succesfully:" + scriptPath);
    setGlobals();
    registerCallbacks();
    call("onCreate", rt::make<rt::Array>());
}

EditorLua::~EditorLua() {
    // Runs before the members are destroyed, so the state is closed while the callback entries its
    // functions point to still exist.
    stop();
}

void EditorLua::stop() {
    // A second stop finds no state and does nothing, so the timer's stop and the destructor's may
    // both come.
    if (!lua) return;
    // Closing the state now would free it under the lua_pcall still running on it. The request is
    // noted, and call() carries it out once the outermost hook has returned.
    if (running_ > 0) {
        stopPending_ = true;
        return;
    }
    stopPending_ = false;
    // The handle is told first, so that a value a script or the test play got through `lua` no
    // longer stands for a state about to be closed.
    LuaStateHandle::closed(handle_);
    game::LuaSandbox::close(lua);
    lua = nullptr;
}

rt::Value EditorLua::get_lua() {
    return LuaStateHandle::read(lua, handle_);
}

void EditorLua::set_lua(const rt::Value& handle) {
    // Writing does not replace the state; the one effect it can have is a stop.
    if (LuaStateHandle::stopsOnWrite(lua, handle)) stop();
}

// ---- calling and globals ----------------------------------------------------------------------

rt::Value EditorLua::call(const std::string& hook, const rt::Ref<rt::Array>& args) {
    // Once a stop is pending, further hooks are refused as if the state were already closed.
    if (!lua || stopPending_) return rt::Value(Function_Continue);
    // A stop from inside the script (by name) waits until the script has returned.
    rt::Ref<EditorLua> keep(this);
    // A counter and not a flag, because a running hook can lead to another call() on this host;
    // just the outermost one may close the state.
    ++running_;
    // Remembered so that one lua_settop below clears the stack on every path, including a failed
    // call or an exception.
    int top = lua_gettop(lua);
    rt::Value result(Function_Continue);
    try {
        // A hook the script does not define is nil here. Calling nil fails inside lua_pcall, so
        // the result stays Function_Continue without a separate test.
        game::LuaSandbox::getGlobal(lua, hook);
        int count = args ? args->length() : 0;
        // Lua guarantees a limited number of free stack slots, so room for the function and its
        // arguments is asked for first. If it is refused, the hook is not called.
        if (lua_checkstack(lua, count + 2)) {
            for (int i = 0; i < count; ++i) LuaValue::push(lua, args->items[size_t(i)]);
            int status = 0;
            {
                game::LuaSandbox::Capped capped(lua, true);
                status = lua_pcall(lua, count, 1, 0);
            }
            // One result was asked for, so a hook that returns nothing leaves nil. Nil reads as
            // null and keeps Function_Continue; a function or userdata is turned away before it is
            // read.
            if (status == 0 && resultIsAllowed(lua, -1)) {
                rt::Value v = LuaValue::read(lua, -1);
                if (!v.isNull()) result = v;
            }
        }
    } catch (const std::exception&) {
    }
    // Must come before the stop below, which may close the state that this call still needs.
    lua_settop(lua, top);
    if (--running_ == 0 && stopPending_) stop();
    return result;
}

void EditorLua::set(const std::string& global, const rt::Value& value) {
    // After a stop or a failed load there is no state, and the value is dropped.
    if (!lua) return;
    LuaValue::push(lua, value);
    game::LuaSandbox::setGlobal(lua, global);
}

bool EditorLua::getBool(const std::string& global) {
    if (!lua) return false;
    game::LuaSandbox::getGlobal(lua, global);
    rt::Value v = LuaValue::read(lua, -1);
    lua_pop(lua, 1);
    // The comparison is by text, so the boolean true and the string "true" both count, while the
    // number 1 does not.
    return !v.isNull() && v.toString() == "true";
}

bool EditorLua::resultIsAllowed(lua_State* state, int32_t position) {
    // Only a position on the stack: anything else (0, past the top, pseudo-indices) holds no value.
    int32_t top = state ? lua_gettop(state) : 0;
    // With three values on the stack, 1 to 3 and -3 to -1 pass, while 4 and -4 do not. A null
    // state counts as an empty stack, so lua_type is not reached with it.
    if (position == 0 || position > top || position < -top) return false;
    switch (lua_type(state, position)) {
        case LUA_TNIL:
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TSTRING:
        case LUA_TTABLE:
            return true;
        default:
            return false;
    }
}

void EditorLua::setGlobals() {
    // Without a chart the values taken from it are set as null; the rest do not depend on it.
    rt::Value chart = game::PlayStateAccess::SONG;
    auto chartField = [&](const char* name) {
        return chart.isNull() ? rt::Value() : rt::getField(chart, name, rt::NullMode::Lenient);
    };
    set("Function_Stop", rt::Value(Function_Stop));
    set("Function_Continue", rt::Value(Function_Continue));
    set("inChartEditor", rt::Value(true));
    set("curBpm", rt::Value(game::Conductor::bpm));
    set("bpm", chartField("bpm"));
    set("scrollSpeed", chartField("speed"));
    set("crochet", rt::Value(game::Conductor::crochet));
    set("stepCrochet", rt::Value(game::Conductor::stepCrochet));
    // The length is 0 when there is no sound front end or no music loaded.
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    set("songLength", rt::Value(front && front->music ? front->music->get_length() : 0.0));
    set("songName", chartField("song"));
    set("screenWidth", rt::Value(px::PxG::width));
    set("screenHeight", rt::Value(px::PxG::height));
    // Makes 16 globals, from defaultPlayerStrumX0 to defaultOpponentStrumY3. They are 0 whatever
    // the arrows' positions on screen.
    for (int lane = 0; lane < 4; ++lane) {
        std::string digit = std::to_string(lane);
        for (const char* name :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            set(name + digit, rt::Value(0));
    }
    set("downscroll", rt::Value(game::ClientPrefs::downScroll));
    set("middlescroll", rt::Value(game::ClientPrefs::middleScroll));
}

// ---- host functions ---------------------------------------------------------------------------

namespace {

rt::Value field(const rt::Value& target, const std::string& name) {
    // Null in gives null out, so a path can be followed past a missing part without a test at each
    // step.
    return target.isNull() ? rt::Value() : rt::getField(target, name, rt::NullMode::Lenient);
}

// The value holding the last part of a dotted path from the test play (null where it breaks).
rt::Value holderOf(const std::vector<std::string>& parts) {
    rt::Value v = EditorLua::testPlay();
    // For "a.b.c" this walks to b and leaves c to the caller. A single name skips the loop and
    // gives the test play itself.
    for (size_t i = 0; i + 1 < parts.size(); ++i) v = field(v, parts[i]);
    return v;
}

// The group member or list element a group function works on.
rt::Value element(const rt::Value& container, int32_t index) {
    // The error thrown for a missing container reaches the script as a Lua error through
    // runCallback().
    if (container.isNull()) rt::throwError(rt::kNullObjectReference);
    if (auto* group = container.as<px::PxGroup>()) return group->members ? group->members->get(index) : rt::Value();
    if (auto* list = container.as<rt::Array>()) return list->get(index);
    return {};
}

rt::Ref<px::PxSprite> sprite(const std::string& name) {
    // Looks at direct fields of the test play, not at dotted paths. A field that is missing or no
    // sprite gives null, and the callers then do nothing.
    return field(EditorLua::testPlay(), name).as<px::PxSprite>();
}

}  // namespace

void EditorLua::registerCallbacks() {
    addCallback("getProperty", 1, [](rt::Args a) {
        std::vector<std::string> parts = rt::split(textOr(a, 0, "null"), ".");
        return field(holderOf(parts), parts.back());
    });
    addCallback("setProperty", 2, [](rt::Args a) {
        std::vector<std::string> parts = rt::split(textOr(a, 0, "null"), ".");
        rt::Value holder = holderOf(parts);
        // A path that breaks on the way is ignored without an error.
        if (!holder.isNull()) rt::setField(holder, parts.back(), a[1]);
        return rt::Value();
    });
    addCallback("getPropertyFromGroup", 3, [](rt::Args a) {
        rt::Value container = field(testPlay(), textOr(a, 0, "null"));
        rt::Value item = element(container, integer(a, 1));
        if (item.isNull()) return rt::Value();
        // In a list of lists an integer key is a second index: index 2 with key 1 reads item 1 of
        // row 2. For a group member the key is taken as a field name.
        if (!container.as<px::PxGroup>() && a[2].isInt()) return element(item, a[2].asInt());
        return field(item, a[2].toString());
    });
    addCallback("setPropertyFromGroup", 4, [](rt::Args a) {
        rt::Value container = field(testPlay(), textOr(a, 0, "null"));
        rt::Value item = element(container, integer(a, 1));
        if (item.isNull()) return rt::Value();
        if (!container.as<px::PxGroup>() && a[2].isInt()) {
            if (auto* list = item.as<rt::Array>()) list->set(a[2].asInt(), a[3]);
            return rt::Value();
        }
        rt::setField(item, a[2].toString(), a[3]);
        return rt::Value();
    });
    addCallback("removeFromGroup", 3, [](rt::Args a) {
        rt::Value container = field(testPlay(), textOr(a, 0, "null"));
        bool keep = flag(a, 2);
        if (auto* group = container.as<px::PxGroup>()) {
            rt::Value item = element(container, integer(a, 1));
            auto* member = item.as<px::PxBasic>();
            // An empty slot is an error when the member should be destroyed, and is passed over
            // when it should be kept.
            if (!member && !keep) rt::throwError(rt::kNullObjectReference);
            // Unless it is kept, the member is killed while still in the group and destroyed after
            // it has left, so the group does not hold a destroyed member.
            if (!keep) member->kill();
            if (member) group->remove(member, true);
            if (!keep) member->destroy();
            return rt::Value();
        }
        rt::Value item = element(container, integer(a, 1));
        if (auto* list = container.as<rt::Array>()) list->remove(item);
        return rt::Value();
    });
    addCallback("getColorFromHex", 1,
                [](rt::Args a) { return rt::Value(game::TavrinLua::colorFromString(text(a, 0))); });
    addCallback("setGraphicSize", 3, [](rt::Args a) {
        if (rt::Ref<px::PxSprite> s = sprite(textOr(a, 0, "null"))) {
            s->setGraphicSize(integer(a, 1), integer(a, 2));
            // The hitbox does not follow a change of size by itself, so it is brought up to date
            // here and in scaleObject.
            s->updateHitbox();
        }
        return rt::Value();
    });
    addCallback("scaleObject", 3, [](rt::Args a) {
        if (rt::Ref<px::PxSprite> s = sprite(textOr(a, 0, "null"))) {
            s->scale->set(number(a, 1), number(a, 2));
            s->updateHitbox();
        }
        return rt::Value();
    });
    addCallback("updateHitbox", 1, [](rt::Args a) {
        if (rt::Ref<px::PxSprite> s = sprite(textOr(a, 0, "null"))) s->updateHitbox();
        return rt::Value();
    });
    addCallback("changePresence", 5, [](rt::Args a) {
        game::DiscordClient::changePresence(textOr(a, 0), text(a, 1), text(a, 2), flag(a, 3), number(a, 4));
        return rt::Value();
    });
}

// ---- dispatch ---------------------------------------------------------------------------------

void EditorLua::addCallback(const std::string& name, int32_t params, Fn fn) {
    // The Lua function keeps this entry's address. An unordered_map does not move its elements
    // when it grows, so later registrations leave it valid; an entry must not be erased while the
    // state is open.
    Callback& entry = callbacks_[name];
    entry.params = params;
    entry.fn = std::move(fn);
    lua_pushlightuserdata(lua, &entry);
    // The functions share one C entry point and differ in this upvalue, from which dispatch()
    // learns which callback to run.
    lua_pushcclosure(lua, &EditorLua::dispatch, 1);
    game::LuaSandbox::setGlobal(lua, name);
}

namespace {

constexpr int32_t kMaxParams = 8;

// Runs the callback; on failure leaves the error text on the stack and answers -1, so the caller
// raises the Lua error once every C++ object of this frame is gone.
int runCallback(lua_State* L, const EditorLua::Fn& fn, int32_t params) noexcept {
    // The function is noexcept and turns exceptions into text, because a C++ exception must not
    // pass through Lua's C frames.
    std::string error;
    try {
        // Arguments the script leaves out stay null, so a callback may index up to its own
        // parameter count: setProperty("x") writes null to x. Arguments beyond that count are not
        // read.
        rt::Value args[kMaxParams];
        int32_t count = std::min(params, kMaxParams);
        int top = lua_gettop(L);
        for (int32_t i = 0; i < count && i < top; ++i) args[i] = LuaValue::read(L, i + 1);
        rt::Value result = fn(rt::Args(args, size_t(count)));
        if (result.isNull()) return 0;
        LuaValue::push(L, result);
        return 1;
    } catch (const rt::Exception& failure) {
        error = failure.value().toString();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Level 1 is the code that called the host function, so the message starts with the script's
    // name and line. The three pieces are then joined into one string.
    luaL_where(L, 1);
    lua_pushstring(L, "CALLBACK ERROR! ");
    lua_pushlstring(L, error.data(), error.size());
    lua_concat(L, 3);
    return -1;
}

}  // namespace

int EditorLua::dispatch(lua_State* L) {
    auto* entry = static_cast<Callback*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = 0;
    {
        // The host's own work is not the script's to pay for, and must not fail halfway.
        game::LuaSandbox::Capped uncapped(L, false);
        results = runCallback(L, entry->fn, entry->params);
    }
    // lua_error does not return and may jump out without running destructors, which is why the
    // block above ends first and puts the cap back.
    if (results < 0) return lua_error(L);
    return results;
}

// ---- registration -----------------------------------------------------------------------------

RT_REGISTER_CLASS(EditorLua, "editors.EditorLua", rt::Object) {
    // The test play makes its note-type hosts by this name, with the script's path.
    b.constructor<std::string>();
    b.property("lua", &EditorLua::get_lua, &EditorLua::set_lua);
    b.method("call", &EditorLua::call);
    b.method("set", &EditorLua::set);
    b.method("stop", &EditorLua::stop);
    b.method("getBool", &EditorLua::getBool);
    b.rawMethod("resultIsAllowed", [](EditorLua&, rt::Args a) {
        lua_State* state = a.size() > 0 ? LuaStateHandle::stateOf(a[0]) : nullptr;
        // A missing position, or one that is no number, becomes 0, which resultIsAllowed() answers
        // with false.
        int32_t position = a.size() > 1 && a[1].isNumber() ? rt::toInt(a[1].asFloat()) : 0;
        return rt::Value(state != nullptr && EditorLua::resultIsAllowed(state, position));
    });
    b.staticField("Function_Stop", &EditorLua::Function_Stop);
    b.staticField("Function_Continue", &EditorLua::Function_Continue);
}

}  // namespace game
