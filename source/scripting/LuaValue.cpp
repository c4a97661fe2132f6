// LuaValue: conversions between Lua values and game values.
#include "source/scripting/LuaValue.h"

#include <cmath>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "runtime/Containers.h"
#include "runtime/Number.h"
#include "source/scripting/LuaFunction.h"
#include "source/scripting/TavrinLua.h"

namespace game {

namespace {

// Whether the number is whole and in the range the game keeps as an integer.
bool isSmallWhole(double d) {
    return d >= -1 && d <= 255 && std::floor(d) == d;
}

// Keys exactly 1..n make an array; anything else (0, negatives, fractions, gaps, text) a record.
// Counting first keeps a sparse key such as 1e9 from ever sizing an array.
bool isSequence(lua_State* L, int index, size_t& count) {
    count = 0;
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
    return count > 0 && maxKey == double(count);
}

}  // namespace

rt::Value LuaValue::read(lua_State* L, int index, TavrinLua* host, int depth) {
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return rt::Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            return isSmallWhole(d) ? rt::Value(rt::toInt(d)) : rt::Value(d);
        }
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return rt::Value(std::string_view(s, len));
        }
        case LUA_TTABLE: {
            if (depth >= kMaxDepth || !lua_checkstack(L, 4)) return {};
            size_t count = 0;
            if (isSequence(L, index, count)) {
                auto array = rt::make<rt::Array>();
                array->items.reserve(count);
                for (size_t i = 1; i <= count; ++i) {
                    lua_rawgeti(L, index, int(i));
                    array->items.push_back(read(L, -1, host, depth + 1));
                    lua_pop(L, 1);
                }
                return rt::Value(array);
            }
            auto record = rt::make<rt::Record>();
            lua_pushnil(L);
            while (lua_next(L, index) != 0) {
                int keyType = lua_type(L, -2);
                if (keyType == LUA_TSTRING) {
                    size_t len = 0;
                    const char* k = lua_tolstring(L, -2, &len);
                    record->set(std::string_view(k, len), read(L, -1, host, depth + 1));
                } else if (keyType == LUA_TNUMBER) {
                    // Not lua_tostring: it would turn the key itself into a string mid-walk.
                    record->set(rt::formatNumber(lua_tonumber(L, -2)), read(L, -1, host, depth + 1));
                }
                lua_pop(L, 1);
            }
            return rt::Value(record);
        }
        case LUA_TFUNCTION: {
            if (!host) return {};
            lua_pushvalue(L, index);
            return rt::Value(rt::Ref<rt::Function>(rt::make<LuaFunction>(*host)));
        }
        default:
            return {};
    }
}

void LuaValue::push(lua_State* L, const rt::Value& value, int depth) {
    if (depth >= kMaxDepth || !lua_checkstack(L, 3)) {
        lua_pushnil(L);
        return;
    }
    if (value.isBool()) {
        lua_pushboolean(L, value.asBool());
    } else if (value.isInt()) {
        lua_pushinteger(L, value.asInt());
    } else if (value.isFloat()) {
        lua_pushnumber(L, value.asFloat());
    } else if (value.isString()) {
        const std::string& s = value.asString();
        lua_pushlstring(L, s.data(), s.size());
    } else if (auto* array = value.as<rt::Array>()) {
        lua_createtable(L, array->length(), 0);
        for (int32_t i = 0; i < array->length(); ++i) {
            push(L, array->items[size_t(i)], depth + 1);
            lua_rawseti(L, -2, i + 1);
        }
    } else if (auto* record = value.as<rt::Record>()) {
        lua_createtable(L, 0, int(record->size()));
        for (auto& [name, field] : record->fields()) {
            push(L, field, depth + 1);
            lua_setfield(L, -2, name.c_str());
        }
    } else if (auto* map = value.as<rt::Map>()) {
        lua_createtable(L, 0, int(map->size()));
        for (auto& [key, entry] : map->entries()) {
            if (!key.isString() && !key.isNumber()) continue;
            push(L, key, depth + 1);
            push(L, entry, depth + 1);
            lua_rawset(L, -3);
        }
    } else {
        lua_pushnil(L);
    }
}

}  // namespace game
