// The standard conversions and type tests scripts bind by name ("Std"): value to text, float to
// Int, text to numbers, a random Int and `isOfType` against a class or an enum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"

namespace rt {

class Std : public Object {
    RT_CLASS(Std)
public:
    static std::string string(const Value& v);
    static int32_t int_(double v);
    // Null when the text starts with no number.
    static std::optional<int32_t> parseInt(const std::string& s);
    static double parseFloat(const std::string& s);
    // Uniform in [0, max); 0 when max is 0 or less.
    static int32_t random(int32_t max);
    // `type` is a class value (instances of it and of its subclasses; String and Array for
    // texts and arrays) or an enum (its values).
    static bool isOfType(const Value& v, const Value& type);
};

}  // namespace rt
