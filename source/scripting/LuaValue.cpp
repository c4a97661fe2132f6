// LuaValue: conversions between Lua values and game values.
#include "source/scripting/LuaValue.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "source/scripting/LuaFunction.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/TavrinLua.h"

namespace game {

namespace {

// Whether the number is whole and in the range the game keeps as an integer.
bool isSmallWhole(double d) {
    return d >= -1 && d <= 255 && std::floor(d) == d;
}

// Lists, records and maps reach Lua as tables.
bool becomesTable(const rt::Value& value) {
    return value.isArray() || value.isRecord() || value.isMap();
}

// Keys that are all whole numbers from 1 make an array of the largest key's length, gaps null,
// unless it would be mostly gaps and longer than kMinSparseLength; anything else (0, negatives,
// fractions, text) a record. Counting first keeps a far key such as 1e9 from ever sizing an array.
bool isArray(lua_State* L, int index, size_t& length) {
    size_t count = 0;
    double maxKey = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        double k = lua_tonumber(L, -1);
        if (!(k >= 1) || std::floor(k) != k) {
            lua_pop(L, 1);
            return false;
        }
        if (k > maxKey) maxKey = k;
        ++count;
    }
    if (count == 0) return false;
    if (maxKey > double(std::max(LuaValue::kMinSparseLength, 2 * count))) return false;
    length = size_t(maxKey);
    return true;
}

// A map key Lua can hold: a text, or a number other than NaN.
bool luaKey(const rt::Value& key) {
    return key.isString() || (key.isNumber() && !std::isnan(key.asFloat()));
}

// One crossing into the game: every table is converted once, tables on the current path are open.
class Reader {
public:
    Reader(lua_State* L, TavrinLua* host) : L_(L), host_(host) {}

    // `height` is set to the tables nested in the value, itself included (0 for other values).
    rt::Value read(int index, int depth, int& height) {
        height = 0;
        if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L_) + index + 1;
        switch (lua_type(L_, index)) {
            case LUA_TBOOLEAN:
                return rt::Value(lua_toboolean(L_, index) != 0);
            case LUA_TNUMBER: {
                double d = lua_tonumber(L_, index);
                return isSmallWhole(d) ? rt::Value(rt::toInt(d)) : rt::Value(d);
            }
            case LUA_TSTRING: {
                size_t len = 0;
                const char* s = lua_tolstring(L_, index, &len);
                return rt::Value(std::string_view(s, len));
            }
            case LUA_TTABLE:
                return table(index, depth, height);
            case LUA_TFUNCTION: {
                if (!host_) return {};
                lua_pushvalue(L_, index);
                return rt::Value(rt::Ref<rt::Function>(rt::make<LuaFunction>(*host_, L_)));
            }
            case LUA_TNIL:
            case LUA_TNONE:
                return {};
            default:
                // No form in the game: it arrives as null, and the first such kind is noted.
                if (leftOut_.empty()) leftOut_ = kindOf(index);
                return {};
        }
    }

    const std::string& leftOut() const { return leftOut_; }

private:
    rt::Value table(int index, int depth, int& height) {
        const void* id = lua_topointer(L_, index);
        if (open_.count(id)) rt::throwError("A table that holds itself cannot be passed to the game");
        // A table met again counts at its new depth too: what the game takes goes back whole.
        if (auto it = done_.find(id); it != done_.end()) {
            height = it->second.height;
            if (depth + height > LuaValue::kMaxDepth) tooDeep();
            return it->second.value;
        }
        if (depth >= LuaValue::kMaxDepth || !lua_checkstack(L_, 4)) tooDeep();
        open_.insert(id);
        rt::Value result;
        height = 1;
        int inner = 0;
        size_t count = 0;
        if (isArray(L_, index, count)) {
            auto array = rt::make<rt::Array>();
            array->items.reserve(count);
            for (size_t i = 1; i <= count; ++i) {
                lua_rawgeti(L_, index, int(i));
                array->items.push_back(read(-1, depth + 1, inner));
                height = std::max(height, inner + 1);
                lua_pop(L_, 1);
            }
            result = rt::Value(array);
        } else {
            auto record = rt::make<rt::Record>();
            lua_pushnil(L_);
            while (lua_next(L_, index) != 0) {
                int keyType = lua_type(L_, -2);
                if (keyType == LUA_TSTRING) {
                    size_t len = 0;
                    const char* k = lua_tolstring(L_, -2, &len);
                    record->set(std::string_view(k, len), read(-1, depth + 1, inner));
                } else if (keyType == LUA_TNUMBER) {
                    // Not lua_tostring: it would turn the key itself into a string mid-walk.
                    record->set(rt::formatNumber(lua_tonumber(L_, -2)), read(-1, depth + 1, inner));
                } else {
                    inner = 0;
                }
                height = std::max(height, inner + 1);
                lua_pop(L_, 1);
            }
            result = rt::Value(record);
        }
        open_.erase(id);
        done_.emplace(id, Converted{result, height});
        return result;
    }

    std::string kindOf(int index) const {
        switch (lua_type(L_, index)) {
            case LUA_TTHREAD:
                return "a coroutine";
            case LUA_TLIGHTUSERDATA:
                return "light userdata";
            case LUA_TUSERDATA: {
                bool file = false;
                if (lua_checkstack(L_, 2) && lua_getmetatable(L_, index)) {
                    luaL_getmetatable(L_, "FILE*");
                    file = lua_rawequal(L_, -1, -2) != 0;
                    lua_pop(L_, 2);
                }
                return file ? "a file handle" : "userdata";
            }
            default:
                return std::string("a value of type ") + lua_typename(L_, lua_type(L_, index));
        }
    }

    [[noreturn]] static void tooDeep() {
        rt::throwError("Tables nested more than " + std::to_string(LuaValue::kMaxDepth) +
                       " deep cannot be passed to the game");
    }

    struct Converted {
        rt::Value value;
        int height;
    };

    lua_State* L_;
    TavrinLua* host_;
    std::unordered_map<const void*, Converted> done_;
    std::unordered_set<const void*> open_;
    std::string leftOut_;
};

// One crossing into Lua: the tables made so far, by the game object they stand for, sit in a
// scratch table at `memo_`, so a list reached again (or from inside itself) is the same table.
class Pusher {
public:
    Pusher(lua_State* L, int memo) : L_(L), memo_(memo) {}

    void push(const rt::Value& value, int depth) {
        // Only lists and records count towards the bound: a number inside the deepest table the
        // game accepts from a script goes back with it.
        if ((becomesTable(value) && depth >= LuaValue::kMaxDepth) || !lua_checkstack(L_, 4)) {
            lua_pushnil(L_);
        } else if (value.isBool()) {
            lua_pushboolean(L_, value.asBool());
        } else if (value.isInt()) {
            lua_pushinteger(L_, value.asInt());
        } else if (value.isFloat()) {
            lua_pushnumber(L_, value.asFloat());
        } else if (value.isString()) {
            const std::string& s = value.asString();
            lua_pushlstring(L_, s.data(), s.size());
        } else if (auto* array = value.as<rt::Array>()) {
            if (reuse(array, array->length(), 0)) return;
            for (int32_t i = 0; i < array->length(); ++i) {
                push(array->items[size_t(i)], depth + 1);
                lua_rawseti(L_, -2, i + 1);
            }
        } else if (auto* record = value.as<rt::Record>()) {
            if (reuse(record, 0, int(record->size()))) return;
            for (auto& [name, field] : record->fields()) {
                // With its length: a name may hold a zero byte.
                lua_pushlstring(L_, name.data(), name.size());
                push(field, depth + 1);
                lua_rawset(L_, -3);
            }
        } else if (auto* map = value.as<rt::Map>()) {
            if (reuse(map, 0, int(map->size()))) return;
            for (auto& [key, entry] : map->entries()) {
                if (!luaKey(key)) continue;
                push(key, depth + 1);
                push(entry, depth + 1);
                lua_rawset(L_, -3);
            }
        } else {
            lua_pushnil(L_);
        }
    }

private:
    // Pushes the table already made for `object` (true), or a new one, remembered before it is
    // filled (false).
    bool reuse(const void* object, int arraySize, int recordSize) {
        lua_pushlightuserdata(L_, const_cast<void*>(object));
        lua_rawget(L_, memo_);
        if (!lua_isnil(L_, -1)) return true;
        lua_pop(L_, 1);
        lua_createtable(L_, arraySize, recordSize);
        lua_pushlightuserdata(L_, const_cast<void*>(object));
        lua_pushvalue(L_, -2);
        lua_rawset(L_, memo_);
        return false;
    }

    lua_State* L_;
    int memo_;
};

}  // namespace

rt::Value LuaValue::read(lua_State* L, int index, TavrinLua* host, std::string* leftOut) {
    // Most callback arguments are plain values: read without the walk's bookkeeping.
    if (leftOut) leftOut->clear();
    switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            return isSmallWhole(d) ? rt::Value(rt::toInt(d)) : rt::Value(d);
        }
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return rt::Value(std::string_view(s, len));
        }
        case LUA_TBOOLEAN:
            return rt::Value(lua_toboolean(L, index) != 0);
        case LUA_TNIL:
        case LUA_TNONE:
            return {};
        default:
            break;
    }
    Reader reader(L, host);
    int height = 0;
    rt::Value value = reader.read(index, 0, height);
    if (leftOut) *leftOut = reader.leftOut();
    return value;
}

void LuaValue::pushOrRaise(lua_State* L, const rt::Value& value) {
    const bool container = becomesTable(value);
    if (!container || !lua_checkstack(L, 4)) {
        Pusher(L, 0).push(container ? rt::Value() : value, 0);
        return;
    }
    lua_newtable(L);
    int memo = lua_gettop(L);
    Pusher(L, memo).push(value, 0);
    lua_remove(L, memo);
}

std::optional<std::string> LuaValue::push(lua_State* L, const rt::Value& value) {
    // Nothing to allocate: no refusal possible.
    if (value.isNull() || value.isBool() || value.isNumber()) {
        pushOrRaise(L, value);
        return std::nullopt;
    }
    int status = LuaSandbox::protect(
        L, 1, [&](lua_State* S) { pushOrRaise(S, value); }, true);
    if (status == 0) return std::nullopt;
    std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "not enough memory";
    lua_pop(L, 1);
    lua_pushnil(L);
    return message;
}

}  // namespace game
