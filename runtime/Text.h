// Text helpers with the runtime's semantics: trimming, ASCII case, splitting, replacing,
// code points over UTF-8 and percent-encoding. Text is UTF-8 std::string everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Blank: codes 9 to 13 and 32.
bool isSpace(std::string_view s, size_t pos);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string trim(std::string_view s);

std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);

// Splits on every occurrence of `sep`, keeping empty fields ("a,,b" -> "a","","b").
// An empty separator splits into single code points.
std::vector<std::string> split(std::string_view s, std::string_view sep);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);

// Code points over UTF-8. Invalid bytes count as one code point each (U+FFFD when decoded).
size_t utf8Length(std::string_view s);
std::vector<uint32_t> utf8Decode(std::string_view s);
void utf8Append(std::string& out, uint32_t codePoint);
std::string utf8Encode(const std::vector<uint32_t>& codePoints);
// Byte offset of the code point at `index` (s.size() when past the end).
size_t utf8Offset(std::string_view s, size_t index);
// Substring by code-point position and length (a negative length means to the end).
std::string utf8Sub(std::string_view s, size_t pos, long len = -1);
// The code point at `index`, or -1 past the end.
int32_t utf8CodeAt(std::string_view s, size_t index);
// From byte `from` (where a code point starts), the byte offset `count` code points on (s.size()
// at most).
size_t utf8Advance(std::string_view s, size_t from, size_t count);
// The bytes of the code point starting at byte `i` (1 for an invalid byte).
size_t utf8CharBytes(std::string_view s, size_t i);

// Percent-encoding of everything but unreserved characters (A-Z a-z 0-9 - _ . ~).
std::string urlEncode(std::string_view s);
// Decodes %XX sequences; a malformed sequence is kept as it stands.
std::string urlDecode(std::string_view s);

}  // namespace rt
