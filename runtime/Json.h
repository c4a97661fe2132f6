// JSON text to runtime values and back. Objects become Records that keep their key order,
// integers that fit 32 bits become Int (anything else, and any number written with a point or
// an exponent, Float), and a field holding null stays apart from a missing one.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class Json {
public:
    // Deeper nesting is refused: charts and mods are untrusted, and deep trees cost stack to free.
    static constexpr int kMaxDepth = 512;

    // Raises rt::Exception on malformed text; the message carries the line and column.
    static Value parse(std::string_view text);
    // As parse, over a whole file; messages start with the path.
    static Value parseFile(const std::string& path);

    // Writes a value as JSON text. `indent` is repeated per level ("\t" by default); an empty
    // indent gives the compact form. Keys keep their order, Int prints in decimal, Float as the
    // runtime prints numbers, non-finite numbers as null. Instances write their readable fields.
    // Raises on a value that contains itself.
    static std::string stringify(const Value& value, std::string_view indent = "\t");
};

}  // namespace rt
