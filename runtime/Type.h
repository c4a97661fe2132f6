// The kinds of runtime values (see Value.h).
#pragma once

#include <cstdint>

namespace rt {

// The kinds held through a counted object come last, from String on (see Value::isHeap).
enum class Type : uint8_t {
    Null,
    Bool,
    Int,
    Float,
    Class,
    Enum,
    String,
    Array,
    Record,
    Map,
    Instance,
    EnumValue,
    Function
};

const char* typeName(Type t);

}  // namespace rt
