// LuaArgs: how callbacks read their arguments (already converted from Lua): numbers (nil 0),
// integers (fraction dropped), switches (non-zero counts as true) and texts (nil stays absent).
#pragma once

#include <optional>
#include <string>

#include "runtime/Number.h"
#include "runtime/Value.h"

namespace game::luaargs {

inline double number(rt::Args a, size_t i) {
    return i < a.size() && a[i].isNumber() ? a[i].asFloat() : 0.0;
}

inline int32_t integer(rt::Args a, size_t i) {
    return i < a.size() && a[i].isNumber() ? rt::toInt(a[i].asFloat()) : 0;
}

// True, or a number that is not 0 once its fraction is dropped.
inline bool flag(rt::Args a, size_t i) {
    if (i >= a.size()) return false;
    if (a[i].isBool()) return a[i].asBool();
    return a[i].isNumber() && rt::toInt(a[i].asFloat()) != 0;
}

inline std::optional<std::string> text(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].toString();
}

// The text, or "" when absent (callbacks whose texts may be nil without failing).
inline std::string textOr(rt::Args a, size_t i, const std::string& fallback = "") {
    auto t = text(a, i);
    return t ? *t : fallback;
}

}  // namespace game::luaargs
