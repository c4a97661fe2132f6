// EditorRecord: reading and writing the editors' untyped JSON records by field name (statics only).
// The editors keep the files they edit exactly as the JSON reader produced them, so every read
// tolerates a missing field or one of another type, and every write goes into the record itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Containers.h"
#include "runtime/Value.h"

namespace game {

class EditorRecord {
public:
    // The field's value; null when the value is not a record or has no such field.
    static rt::Value field(const rt::Value& record, std::string_view name);
    // The field as text: "" for a missing or null field, a string as it is, anything else written out.
    static std::string text(const rt::Value& record, std::string_view name);
    // The field as a number: a number as it is, true 1, false 0, anything else `fallback`.
    static double number(const rt::Value& record, std::string_view name, double fallback = 0);
    // The field's list, or null when it holds none.
    static rt::Array* list(const rt::Value& record, std::string_view name);
    // Element i of the field's list as a number; 0 when missing or not a number.
    static double element(const rt::Value& record, std::string_view name, size_t i);
    // Sets the field when `record` is a record; does nothing otherwise.
    static void set(const rt::Value& record, std::string_view name, rt::Value value);
    // A value as compact JSON ("[12,-3]" for an offset pair); "null" for a missing one.
    static std::string compact(const rt::Value& value);
};

}  // namespace game
