// The kinds of runtime values (see Value.h).
#pragma once

#include <cstdint>

namespace rt {

enum class Type : uint8_t { Null, Bool, Int, Float, String, Array, Record, Map, Instance, Class, Enum, EnumValue, Function };

const char* typeName(Type t);

}  // namespace rt
