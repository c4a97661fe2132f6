/*
 * Converts between doubles, 32-bit integers and text, with fixed results for NaN, infinities and
 * values out of range. The rounding helpers end in toInt and so share its range handling, and
 * formatNumber wraps appendNumber. The parsers scan by hand to find where the number ends and
 * ignore whatever follows.
 */
#include "runtime/Number.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>

namespace rt {

int32_t toInt(double d) noexcept {
    if (std::isnan(d)) return INT32_MIN;
    if (d >= -2147483648.0 && d < 2147483648.0) return int32_t(d);
    if (!(std::fabs(d) < 9.2233720368547758e18)) return INT32_MIN;  // beyond int64: no low bits to keep
    // Going through int64 and then unsigned keeps the low 32 bits: 4294967301 (2^32 + 5) gives 5,
    // and 2147483648 gives INT32_MIN.
    return int32_t(uint32_t(uint64_t(int64_t(d))));
}

int32_t roundToInt(double d) noexcept { return toInt(std::floor(d + 0.5)); }
int32_t floorToInt(double d) noexcept { return toInt(std::floor(d)); }
int32_t ceilToInt(double d) noexcept { return toInt(std::ceil(d)); }

void appendNumber(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "NaN";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Whole values below 1e15 have at most 15 digits and print in full as integers; 1e15 itself
    // falls through and prints as 1e+15.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, int64_t(d));
        // The integer conversion drops the sign of negative zero, so buf holds a plain 0 here.
        if (d == 0 && std::signbit(d)) {
            out += "-0";
            return;
        }
        out.append(buf, r.ptr);
        return;
    }
    // to_chars is locale-independent, unlike snprintf.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    out.append(buf, r.ptr);
}

std::string formatNumber(double d) {
    std::string s;
    appendNumber(s, d);
    return s;
}

static bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

std::optional<int32_t> parseInt(std::string_view s) noexcept {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    // Unsigned, so long input wraps without undefined overflow: 4294967297 gives 1 and 0xFFFFFFFF
    // gives -1.
    uint32_t v = 0;
    size_t digits = 0;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        for (; i < s.size(); ++i, ++digits) {
            char c = s[i];
            int n;
            if (c >= '0' && c <= '9') n = c - '0';
            else if (c >= 'a' && c <= 'f') n = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') n = c - 'A' + 10;
            else break;
            v = v * 16 + uint32_t(n);
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) v = v * 10 + uint32_t(s[i] - '0');
    }
    // Also catches a bare 0x, whose prefix is consumed without counting as a digit.
    if (digits == 0) return std::nullopt;
    return neg ? int32_t(0u - v) : int32_t(v);
}

double parseFloat(std::string_view s) noexcept {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t mant = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    // A lone point is no number, while "5." and ".5" both are.
    bool any = i > mant && !(i == mant + 1 && s[mant] == '.');
    if (!any) return std::nan("");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        size_t ed = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        // The exponent is taken only when a digit follows, so "2e+" parses as 2.
        if (j > ed) i = j;
    }
    std::string_view num = s.substr(start, i - start);
    // from_chars accepts a leading minus but not a plus.
    if (!num.empty() && num[0] == '+') num.remove_prefix(1);
    double out = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), out);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports overflow instead of giving infinity or zero.
        std::string tmp(num);
        return std::strtod(tmp.c_str(), nullptr);
    }
    return out;
}

std::string hex(uint32_t value, int digits) {
    char buf[16];
    // The width is a minimum: hex(255, 4) gives 00FF, and hex(255) gives FF.
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

}  // namespace rt
