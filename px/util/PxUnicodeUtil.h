// Measuring, indexing, cutting and comparing texts by Unicode code points (a character above
// U+FFFF counts once). Texts are UTF-8; an invalid byte counts as one code point.
// UnicodeBuffer is a text that grows by one code point at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"

namespace px {

class PxUnicodeUtil : public rt::Object {
    RT_CLASS(PxUnicodeUtil)
public:
    static int32_t uLength(std::string_view s);
    // Nothing for a negative index or one past the end.
    static std::optional<int32_t> uCharCodeAt(std::string_view s, int32_t index);
    // Negative start and length count from the end; never cuts a code point.
    static std::string uSub(std::string_view s, int32_t start, int32_t length);
    static bool uEquals(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }
};

// A value over one text; adding a character makes a new buffer.
struct UnicodeBuffer {
    std::string text;

    explicit UnicodeBuffer(std::optional<std::string> s = std::nullopt) : text(s ? std::move(*s) : std::string()) {}
    // Lone surrogates and codes above U+10FFFF add U+FFFD.
    UnicodeBuffer addChar(int32_t code) const;
    const std::string& toString() const { return text; }
};

}  // namespace px
