/*
 * Text utilities for scripts, built on the helpers of Text.h, with lengths and positions counted
 * in code points. Replacing, padding and escaping first work out an upper bound on the result's
 * bytes and put it to MemoryBudget, and only then build the text, so the order of those two steps
 * matters. Replacing and padding also raise past a fixed limit. The registration at the end ties
 * the functions, some through small local wrappers, to the names scripts call.
 */
#include "runtime/StringTools.h"

#include <algorithm>

#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/StringMethods.h"
#include "runtime/Text.h"

namespace rt {

bool StringTools::contains(const std::string& s, const std::string& value) {
    return s.find(value) != std::string::npos;
}

std::string StringTools::replace(const std::string& s, const std::string& sub, const std::string& by) {
    // The result is measured before it is built: a long `by` over many matches could otherwise
    // ask for any amount of memory.
    size_t matches = 0;
    if (sub.empty()) {
        // With an empty `sub`, replaceAll puts `by` between code points, so this count is an upper
        // bound: "abc" counts 4 where 2 are inserted.
        matches = utf8Length(s) + 1;
    } else {
        // Steps over whole matches as replaceAll does, so overlaps count once: "aaa" holds one
        // "aa".
        for (size_t p = s.find(sub); p != std::string::npos; p = s.find(sub, p + sub.size())) ++matches;
    }
    // Doubles, because the product of two sizes could wrap around in size_t and slip under the
    // limit. Once this test passes, the integer product below cannot overflow. The bytes of the
    // removed matches are not subtracted.
    if (double(s.size()) + double(matches) * double(by.size()) > double(kMaxResultBytes))
        throwError("Text too long: the replacement would exceed " + std::to_string(kMaxResultBytes) + " bytes");
    MemoryBudget::reserve(s.size() + matches * by.size());
    return replaceAll(s, sub, by);
}

namespace {

std::string pad(const std::string& s, const std::string& c, int32_t l, bool left) {
    size_t have = utf8Length(s);
    // The sign of `l` is tested before the cast, which would turn a negative into a huge size.
    // Text that needs no padding returns here, ahead of the length limit.
    if (c.empty() || l <= 0 || have >= size_t(l)) return s;
    if (l > StringTools::kMaxPadLength) throwError("Padding too long: " + std::to_string(l));
    size_t step = utf8Length(c);
    // The division plus one covers a last, partly needed copy of `c`.
    MemoryBudget::reserve(s.size() + ((size_t(l) - have) / step + 1) * c.size());
    std::string fill;
    // Whole copies of `c` are added, so the result may pass `l`: "7" padded to 4 with "ab" gets
    // "abab" and ends with 5 characters.
    while (have < size_t(l)) {
        fill += c;
        have += step;
    }
    return left ? fill + s : s + fill;
}

}  // namespace

std::string StringTools::lpad(const std::string& s, const std::string& c, int32_t l) {
    return pad(s, c, l, true);
}

std::string StringTools::rpad(const std::string& s, const std::string& c, int32_t l) {
    return pad(s, c, l, false);
}

std::string StringTools::htmlEscape(const std::string& s, bool quotes) {
    MemoryBudget::reserve(6 * s.size());  // each character becomes at most six
    std::string r;
    r.reserve(s.size());
    // Going byte by byte leaves multi-byte characters whole, since their bytes never equal one of
    // these ASCII characters.
    for (char c : s) {
        switch (c) {
            case '&':
                r += "&amp;";
                break;
            case '<':
                r += "&lt;";
                break;
            case '>':
                r += "&gt;";
                break;
            case '"':
                r += quotes ? "&quot;" : "\"";
                break;
            case '\'':
                r += quotes ? "&#039;" : "'";
                break;
            default:
                r += c;
        }
    }
    return r;
}

std::string StringTools::htmlUnescape(const std::string& s) {
    std::string r = replaceAll(s, "&gt;", ">");
    r = replaceAll(r, "&lt;", "<");
    r = replaceAll(r, "&quot;", "\"");
    r = replaceAll(r, "&#039;", "'");
    // The ampersand comes last: done first, "&amp;lt;" would become "&lt;" and then "<", undoing
    // two levels of escaping instead of one.
    return replaceAll(r, "&amp;", "&");
}

std::optional<int32_t> StringTools::fastCodeAt(const std::string& s, int32_t index) {
    return StringMethods::charCodeAt(s, index);
}

bool StringTools::isEof(const std::optional<int32_t>& c) {
    return !c.has_value();
}

namespace {
std::string trimOf(const std::string& s) {
    return trim(s);
}
std::string ltrimOf(const std::string& s) {
    return ltrim(s);
}
std::string rtrimOf(const std::string& s) {
    return rtrim(s);
}
bool startsWithOf(const std::string& s, const std::string& p) {
    return startsWith(s, p);
}
bool endsWithOf(const std::string& s, const std::string& p) {
    return endsWith(s, p);
}
bool isSpaceOf(const std::string& s, int32_t pos) {
    // `pos` counts characters while isSpace takes a byte offset; a negative one is refused before
    // the cast.
    return pos >= 0 && isSpace(s, utf8Offset(s, size_t(pos)));
}
std::string hexOf(int32_t n, std::optional<int32_t> digits) {
    // The cast gives a negative number its 32-bit two's complement pattern. Without `digits` the
    // width is 0, which pads nothing, and a width above 64 counts as 64.
    return StringTools::lpad(hex(uint32_t(n)), "0", std::min(digits.value_or(0), 64));
}
std::string urlEncodeOf(const std::string& s) {
    MemoryBudget::reserve(3 * s.size());  // each byte becomes at most three
    return urlEncode(s);
}
std::string urlDecodeOf(const std::string& s) {
    return urlDecode(s);
}
}  // namespace

RT_REGISTER_CLASS(StringTools, "StringTools", Object) {
    b.staticMethod("trim", &trimOf).staticMethod("ltrim", &ltrimOf).staticMethod("rtrim", &rtrimOf);
    b.staticMethod("startsWith", &startsWithOf).staticMethod("endsWith", &endsWithOf);
    b.staticMethod("contains", &StringTools::contains).staticMethod("replace", &StringTools::replace);
    b.staticMethod("lpad", &StringTools::lpad).staticMethod("rpad", &StringTools::rpad);
    b.staticMethod("isSpace", &isSpaceOf).staticMethod("hex", &hexOf);
    b.staticMethod("urlEncode", &urlEncodeOf).staticMethod("urlDecode", &urlDecodeOf);
    b.staticMethod("htmlEscape", &StringTools::htmlEscape).staticMethod("htmlUnescape", &StringTools::htmlUnescape);
    // Both names run the same bounds-checked read, so "unsafeCodeAt" also gives null outside the
    // text.
    b.staticMethod("fastCodeAt", &StringTools::fastCodeAt).staticMethod("unsafeCodeAt", &StringTools::fastCodeAt);
    b.staticMethod("isEof", &StringTools::isEof);
}

}  // namespace rt
