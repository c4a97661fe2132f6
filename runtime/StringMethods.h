// The members scripts reach on text values ("a,b".split(","), s.substr(1, 2), String.fromCharCode):
// positions and lengths count code points, as everywhere the runtime counts characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class ClassInfo;

class StringMethods {
public:
    // The class description of text values, registered as "String".
    static const ClassInfo& classInfo();

    static int32_t length(std::string_view s);
    // "" past either end.
    static std::string charAt(std::string_view s, int32_t index);
    // Null past either end.
    static std::optional<int32_t> charCodeAt(std::string_view s, int32_t index);
    // The first match at or after `start` (negative counts as 0); -1 when there is none.
    static int32_t indexOf(std::string_view s, std::string_view sub, std::optional<int32_t> start = {});
    // The last match that begins at or before `start` (default: the end); -1 when there is none.
    static int32_t lastIndexOf(std::string_view s, std::string_view sub, std::optional<int32_t> start = {});
    static std::vector<std::string> split(std::string_view s, std::string_view delimiter);
    // `len` characters from `pos`; a negative `pos` counts from the end, a negative `len` stops
    // that many characters before the end, an absent one runs to the end.
    static std::string substr(std::string_view s, int32_t pos, std::optional<int32_t> len = {});
    // The characters from `start` up to `end` (excluded); negatives count as 0, the two are
    // swapped when start > end, an absent end is the length.
    static std::string substring(std::string_view s, int32_t start, std::optional<int32_t> end = {});
    static std::string fromCharCode(int32_t code);
};

}  // namespace rt
