// Lua values crossing into the game through the callbacks scripts call. The input describes values
// built directly on a script's Lua stack: nil, booleans, numbers (NaN, infinities, -0, huge), byte
// strings, tables with any keys (sequences, gaps, zero, negative, fractional, text, boolean and
// table keys), tables shared between places, tables holding themselves, and chains nested past
// the game's depth bound. Each value is passed as a script passes it:
//   setProperty / getProperty on a field of the running state,
//   callOnLuas and setGlobalFromScript into a second script (which keeps what it receives),
//   setDataFromSave, flushSaveData, and the save read back from its file.
// What arrives must be what left: the game's reading of the original and of each copy that came
// back are compared (any difference is lost data). A value the game refuses (a table holding
// itself, nesting past the bound) must be refused with a script error, never crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "GameFuzz.h"
#include "px/PxState.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace fuzz {

// The state scripts name objects on: a field of any value for values to land in.
class LuaFuzzState : public px::PxState {
    RT_CLASS(LuaFuzzState)
public:
    rt::Value anything;
    rt::Ref<rt::Map> variables = rt::make<rt::Map>();
    void addTextToDebug(const std::string&, int32_t) {}
};

RT_REGISTER_CLASS(LuaFuzzState, "LuaFuzzState", px::PxState) {
    b.field("anything", &LuaFuzzState::anything);
    b.field("variables", &LuaFuzzState::variables);
    b.method("addTextToDebug", &LuaFuzzState::addTextToDebug);
}

}  // namespace fuzz

namespace {

// Reads the input front to back; past its end every read gives 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }
    std::string text(size_t length) {
        std::string out;
        while (length-- > 0 && !empty()) out.push_back(char(next()));
        return out;
    }
    double number() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Builds values on a Lua stack from the input. Tables made so far can be placed again (shared, or
// inside themselves while they are still being filled).
class Builder {
public:
    Builder(lua_State* L, Bytes& in) : L_(L), in_(in) {
        lua_newtable(L_);
        tables_ = lua_gettop(L_);
    }

    // Pushes one value.
    void value(int depth) {
        if (!lua_checkstack(L_, 8)) {
            lua_pushnil(L_);
            return;
        }
        const uint8_t kind = in_.next();
        switch (kind % 10) {
            case 0:
                lua_pushnil(L_);
                break;
            case 1:
                lua_pushboolean(L_, kind & 0x10);
                break;
            case 2:
                lua_pushnumber(L_, int8_t(in_.next()));
                break;
            case 3: {
                static const double special[] = {0.5, -0.0, 255, 256, -1, -2, 1e300, 2147483648.0, NAN, INFINITY};
                lua_pushnumber(L_, special[in_.next() % 10]);
                break;
            }
            case 4:
                lua_pushnumber(L_, in_.number());
                break;
            case 5: {
                const std::string s = in_.text(in_.next() % 24);
                lua_pushlstring(L_, s.data(), s.size());
                break;
            }
            case 6:
            case 7:
                if (depth < 10) {
                    table(depth);
                } else {
                    lua_pushinteger(L_, depth);
                }
                break;
            case 8: {
                // A table made before (or one still being filled: a cycle).
                const int count = int(lua_objlen(L_, tables_));
                if (count == 0) {
                    lua_pushnil(L_);
                } else {
                    lua_rawgeti(L_, tables_, 1 + in_.next() % count);
                }
                break;
            }
            default: {
                // A chain of single-element tables around a value, up to 100 deep.
                const int links = in_.next() % 101;
                value(depth + 10);
                for (int i = 0; i < links && lua_checkstack(L_, 4); ++i) {
                    lua_createtable(L_, 1, 0);
                    lua_insert(L_, -2);
                    lua_rawseti(L_, -2, 1);
                }
                break;
            }
        }
    }

private:
    void table(int depth) {
        lua_newtable(L_);
        lua_pushvalue(L_, -1);
        lua_rawseti(L_, tables_, int(lua_objlen(L_, tables_)) + 1);
        const int entries = in_.next() % 9;
        int next = 1;
        for (int i = 0; i < entries && !in_.empty(); ++i) {
            const uint8_t keyKind = in_.next();
            switch (keyKind % 7) {
                case 0:
                case 1:
                    lua_pushinteger(L_, next++);
                    break;
                case 2:
                    lua_pushinteger(L_, int8_t(in_.next()));
                    break;
                case 3: {
                    static const double keys[] = {0, 1.5, -1, 1e9, 4294967296.0, -0.5, 2, 3};
                    lua_pushnumber(L_, keys[in_.next() % 8]);
                    break;
                }
                case 4:
                case 5: {
                    const std::string k = in_.text(in_.next() % 8);
                    lua_pushlstring(L_, k.data(), k.size());
                    break;
                }
                default:
                    if (keyKind & 0x80) {
                        lua_pushboolean(L_, keyKind & 0x10);
                    } else {
                        lua_newtable(L_);
                    }
                    break;
            }
            value(depth + 1);
            lua_rawset(L_, -3);
        }
    }

    lua_State* L_;
    Bytes& in_;
    int tables_;
};

using Seen = std::set<std::pair<const void*, const void*>>;

// Equal as game values: numbers by value (NaN equal to NaN, -0 to 0; with `asText`, as their
// text, the 15 significant digits a save file keeps of a float), records by field names whatever
// their order, shared lists compared once. On a difference `where` is the path to it.
bool same(const rt::Value& a, const rt::Value& b, Seen& seen, bool asText, std::string& where) {
    where = ": " + a.toString() + " became " + b.toString();
    if (a.isNumber() || b.isNumber()) {
        if (!a.isNumber() || !b.isNumber()) return false;
        const double x = a.asFloat(), y = b.asFloat();
        if (asText) return rt::formatNumber(x) == rt::formatNumber(y);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.isBool() || b.isBool()) return a.isBool() && b.isBool() && a.asBool() == b.asBool();
    if (a.isString() || b.isString()) return a.isString() && b.isString() && a.asString() == b.asString();
    if (const rt::Array* x = a.array()) {
        const rt::Array* y = b.array();
        if (!y || x->length() != y->length()) return false;
        if (!seen.insert({x, y}).second) return true;
        for (int32_t i = 0; i < x->length(); ++i) {
            if (!same(x->get(i), y->get(i), seen, asText, where)) {
                where = "[" + std::to_string(i) + "]" + where;
                return false;
            }
        }
        return true;
    }
    if (const rt::Record* x = a.record()) {
        const rt::Record* y = b.record();
        if (!y || x->size() != y->size()) return false;
        if (!seen.insert({x, y}).second) return true;
        for (const auto& [name, field] : x->fields()) {
            const rt::Value* other = y->find(name);
            if (!other || !same(field, *other, seen, asText, where)) {
                where = "." + name + where;
                return false;
            }
        }
        return true;
    }
    return false;
}

// The game's reading of the value at the top of the stack; null when it is refused.
bool readTop(lua_State* L, rt::Value& out) {
    const int top = lua_gettop(L);
    try {
        out = game::LuaValue::read(L, -1);
        lua_settop(L, top);
        return true;
    } catch (const rt::Exception&) {
        lua_settop(L, top);
        return false;
    }
}

// Calls the callback global with the arguments pushed by `args`; the call's first result stays on
// the stack (nil when it failed). False when the call raised a script error.
template <class Args>
bool callback(lua_State* L, const char* name, Args args) {
    game::LuaSandbox::getGlobal(L, name);
    const int before = lua_gettop(L);
    args();
    const int count = lua_gettop(L) - before;
    if (lua_pcall(L, count, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return false;
    }
    return true;
}

[[noreturn]] void lost(const char* way, const rt::Value& sent, const rt::Value& arrived,
                       const std::string& where = "") {
    std::fprintf(stderr, "A value changed on its way through %s (at %s):\nsent    %s\narrived %s\n", way, where.c_str(),
                 sent.toString().c_str(), arrived.toString().c_str());
    std::abort();
}

void expectSame(const char* way, const rt::Value& sent, const rt::Value& arrived, bool asText = false) {
    Seen seen;
    std::string where;
    if (!same(sent, arrived, seen, asText, where)) lost(way, sent, arrived, where.empty() ? "the top" : where);
}

// The receiving script's global `name` holds what was sent `way`.
void expectGlobal(lua_State* R, const char* name, const char* way, const rt::Value& sent) {
    game::LuaSandbox::getGlobal(R, name);
    rt::Value arrived;
    if (readTop(R, arrived)) expectSame(way, sent, arrived);
    lua_pop(R, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool scripts = [] {
        fuzz::writeFile("mods/fuzz/scripts/sender.lua", "function onCreate() end\n");
        fuzz::writeFile("mods/fuzz/scripts/receiver.lua",
                        "function onReceive(value) received = value end\n"
                        "function onCreate() end\n");
        return true;
    }();
    (void)scripts;
    {
        fuzz::Game game;
        auto state = rt::make<fuzz::LuaFuzzState>();
        auto session = rt::make<game::ScriptSession>(state.get());
        rt::Ref<game::TavrinLua> sender = session->addScript("mods/fuzz/scripts/sender.lua");
        rt::Ref<game::TavrinLua> receiver = session->addScript("mods/fuzz/scripts/receiver.lua");
        lua_State* L = sender ? sender->lua : nullptr;
        if (L && receiver && receiver->lua) {
            Bytes in(data, size);
            Builder build(L, in);
            const int base = lua_gettop(L);
            build.value(0);
            const int v = lua_gettop(L);
            rt::Value sent;
            const bool accepted = readTop(L, sent);
            auto pushValue = [&] { lua_pushvalue(L, v); };

            // Into a field of the state and back.
            if (callback(L, "setProperty", [&] {
                    lua_pushstring(L, "anything");
                    pushValue();
                })) {
                if (!accepted) lost("setProperty (a refused value was taken)", sent, state->anything);
                lua_pop(L, 1);
                callback(L, "getProperty", [&] { lua_pushstring(L, "anything"); });
                rt::Value back;
                if (readTop(L, back)) expectSame("setProperty and getProperty", sent, back);
            }
            lua_settop(L, v);

            // Into another script, as a hook's argument (inside the list of arguments, one level
            // deeper) and as its global.
            lua_createtable(L, 1, 0);
            pushValue();
            lua_rawseti(L, -2, 1);
            const int argList = lua_gettop(L);
            rt::Value listSent;
            const bool listAccepted = readTop(L, listSent);
            callback(L, "callOnLuas", [&] {
                lua_pushstring(L, "onReceive");
                lua_pushvalue(L, argList);
            });
            lua_settop(L, v);
            lua_State* R = receiver->lua;
            if (listAccepted && R) expectGlobal(R, "received", "callOnLuas", sent);
            callback(L, "setGlobalFromScript", [&] {
                lua_pushstring(L, "mods/fuzz/scripts/receiver.lua");
                lua_pushstring(L, "kept");
                pushValue();
            });
            lua_settop(L, v);
            if (accepted && R) expectGlobal(R, "kept", "setGlobalFromScript", sent);

            // Into a save, written and read back from its file.
            callback(L, "initSaveData", [&] {
                lua_pushstring(L, "fuzzsave");
                lua_pushstring(L, "fuzzfolder");
            });
            lua_settop(L, v);
            if (callback(L, "setDataFromSave",
                         [&] {
                             lua_pushstring(L, "fuzzsave");
                             lua_pushstring(L, "field");
                             pushValue();
                         }) &&
                accepted) {
                lua_settop(L, v);
                callback(L, "flushSaveData", [&] { lua_pushstring(L, "fuzzsave"); });
                px::PxSharedObject::forgetAll();
                auto again = rt::make<px::PxSave>();
                again->bindForScript("fuzzsave", rt::Value("fuzzfolder"));
                // Floats are written with 15 significant digits, as the save format has them.
                expectSame("a save file", sent, rt::getField(again->data, "field", rt::NullMode::Lenient), true);
                again->erase();
            }
            lua_settop(L, base);
        }
        session->end();
        state->destroy();
        px::PxSharedObject::forgetAll();
        std::error_code ignored;
        std::filesystem::remove_all(fuzz::gameFolder() / "save", ignored);
    }
    fuzz::endInput();
    return 0;
}
