// The standard text utilities scripts reach by name ("StringTools"): trimming, prefixes and
// suffixes, replacing, padding, hex, URL and HTML escaping, code reads. Results are bounded:
// padding past kMaxPadLength characters or a replacement past kMaxResultBytes raises instead of
// allocating without limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"

namespace rt {

class StringTools : public Object {
    RT_CLASS(StringTools)
public:
    static constexpr int32_t kMaxPadLength = 1 << 20;
    static constexpr size_t kMaxResultBytes = size_t(64) << 20;

    static bool contains(const std::string& s, const std::string& value);
    static std::string replace(const std::string& s, const std::string& sub, const std::string& by);
    // Prepends (appends) `c` until the text has at least `l` characters; an empty `c` adds nothing.
    static std::string lpad(const std::string& s, const std::string& c, int32_t l);
    static std::string rpad(const std::string& s, const std::string& c, int32_t l);
    // "&", "<", ">" and, with quotes, '"' and "'" as entities.
    static std::string htmlEscape(const std::string& s, bool quotes = false);
    static std::string htmlUnescape(const std::string& s);
    // The code point at a character index, or null past the end.
    static std::optional<int32_t> fastCodeAt(const std::string& s, int32_t index);
    static bool isEof(const std::optional<int32_t>& c);
};

}  // namespace rt
