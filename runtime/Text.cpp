/*
 * Works on UTF-8 text held as plain bytes. The code point functions rest on validLen, which tells
 * how many bytes the character at an offset takes and counts a malformed byte as a character of
 * its own. Lengths, offsets, splitting and decoding therefore agree on where characters begin, and
 * a change to that rule moves them all together. Finding a character by index walks from the start
 * of the text, so its cost grows with the index. Trimming, ASCII case and percent-encoding work on
 * single bytes.
 */
#include "runtime/Text.h"

#include <algorithm>

namespace rt {

// Takes an unsigned byte, so the bytes of multi-byte characters, 128 and up, are never blank and
// trimming cannot cut into one.
static bool blank(unsigned char c) { return c == 32 || (c >= 9 && c <= 13); }

// `pos` is a byte offset, not a character index.
bool isSpace(std::string_view s, size_t pos) { return pos < s.size() && blank(static_cast<unsigned char>(s[pos])); }

std::string ltrim(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return std::string(s.substr(i));
}

std::string rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && blank(static_cast<unsigned char>(s[n - 1]))) --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) {
    // The second loop stops at `i`, so a text of blanks alone gives an empty range rather than a
    // negative length.
    size_t i = 0, n = s.size();
    while (i < n && blank(static_cast<unsigned char>(s[i]))) ++i;
    while (n > i && blank(static_cast<unsigned char>(s[n - 1]))) --n;
    return std::string(s.substr(i, n - i));
}

std::string toLowerAscii(std::string_view s) {
    std::string r(s);
    // Only the 26 ASCII letters change; bytes of multi-byte characters fall outside the range and
    // pass through.
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return r;
}

std::string toUpperAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

// Reads the length a lead byte announces from its top bits: 0xC3 is 110xxxxx, so 2. Continuation
// bytes and 0xF8 upwards give 1.
static size_t seqLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Length of the valid sequence at i, or 1 for an invalid byte.
static size_t validLen(std::string_view s, size_t i) {
    size_t n = seqLen(static_cast<unsigned char>(s[i]));
    // A sequence cut off by the end of the text counts byte by byte, which also keeps the loop
    // below within the text.
    if (n == 1 || i + n > s.size()) return 1;
    // The bytes after the lead must have the form 10xxxxxx; one that does not makes the lead a
    // character of its own.
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    // An empty text gives no pieces here, but one empty piece with a real separator.
    if (sep.empty()) {
        for (size_t i = 0; i < s.size();) {
            size_t n = validLen(s, i);
            out.emplace_back(s.substr(i, n));
            i += n;
        }
        return out;
    }
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        // Resumes after the separator, so matches never overlap: "aaa" split on "aa" gives "" and
        // "a".
        start = p + sep.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) r += sep;
        r += parts[i];
    }
    return r;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) {
        // Inserts `to` between code points, as splitting on "" then joining would.
        return join(split(s, ""), to);
    }
    std::string r;
    size_t start = 0;
    // Searches only the source, never the text already written, so a `to` that contains `from`
    // does not loop: "a" by "aa" turns "aba" into "aabaa".
    for (;;) {
        size_t p = s.find(from, start);
        if (p == std::string_view::npos) break;
        r.append(s.substr(start, p - start));
        r.append(to);
        start = p + from.size();
    }
    r.append(s.substr(start));
    return r;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test must come first, as the subtraction would wrap around for a shorter text.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += validLen(s, i)) ++n;
    return n;
}

// `n` must come from validLen for the same `i`; the bytes are not checked again. For E2 82 AC the
// three parts 0x2000, 0x80 and 0x2C give 0x20AC.
static uint32_t decodeAt(std::string_view s, size_t i, size_t n) {
    auto b = [&](size_t k) { return uint32_t(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1: return b(0) < 0x80 ? b(0) : 0xFFFD;
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

std::vector<uint32_t> utf8Decode(std::string_view s) {
    std::vector<uint32_t> out;
    // A code point takes at least one byte, so this is room enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = validLen(s, i);
        out.push_back(decodeAt(s, i, n));
        i += n;
    }
    return out;
}

// Picks the shortest form by range, the reverse of decodeAt: 0x20AC becomes E2 82 AC. A code above
// 0x10FFFF is written as U+FFFD.
void utf8Append(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        utf8Append(out, 0xFFFD);
    }
}

std::string utf8Encode(const std::vector<uint32_t>& cps) {
    std::string r;
    for (auto c : cps) utf8Append(r, c);
    return r;
}

size_t utf8Offset(std::string_view s, size_t index) {
    return utf8Advance(s, 0, index);
}

size_t utf8Advance(std::string_view s, size_t from, size_t count) {
    size_t i = from;
    while (count > 0 && i < s.size()) {
        i += validLen(s, i);
        --count;
    }
    // The walk itself cannot pass the end; the limit matters when `from` already lies beyond it.
    return std::min(i, s.size());
}

size_t utf8CharBytes(std::string_view s, size_t i) {
    // Gives 0 at the end, which lets a caller take an empty substring there.
    return i < s.size() ? validLen(s, i) : 0;
}

std::string utf8Sub(std::string_view s, size_t pos, long len) {
    size_t a = utf8Offset(s, pos);
    if (len < 0) return std::string(s.substr(a));
    // Measures the length from `a` onwards, so the first part is not walked twice. In "aéb",
    // position 1 and length 1 give bytes 1 to 3.
    size_t b = a + utf8Offset(s.substr(a), size_t(len));
    return std::string(s.substr(a, b - a));
}

int32_t utf8CodeAt(std::string_view s, size_t index) {
    size_t i = utf8Offset(s, index);
    if (i >= s.size()) return -1;
    return int32_t(decodeAt(s, i, validLen(s, i)));
}

std::string urlEncode(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string r;
    // The unsigned type keeps both digit indexes within 0 to 15. Each byte is escaped by itself,
    // so "é" becomes "%C3%A9".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            r += char(c);
        } else {
            r += '%';
            r += digits[c >> 4];
            r += digits[c & 15];
        }
    }
    return r;
}

static int hexVal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string urlDecode(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text, so a "%" or "%4" at the end stays as it is. A "+"
        // is not turned into a space.
        if (s[i] == '%' && i + 2 < s.size()) {
            int h = hexVal(s[i + 1]), l = hexVal(s[i + 2]);
            if (h >= 0 && l >= 0) {
                r += char(h * 16 + l);
                // With the loop's own step this passes the three characters of the escape.
                i += 2;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

}  // namespace rt
