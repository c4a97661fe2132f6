// The runtime's number semantics, one helper each: double to int, 32-bit wrapping arithmetic,
// number text ("%.15g", '.' in every locale) and the integer and float parsers.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Truncates toward zero; outside the int32 range keeps the low 32 bits of the 64-bit
// truncation; NaN gives INT_MIN.
int32_t toInt(double d) noexcept;

// floor(x + 0.5) then toInt, so halves go up (2.5 -> 3, -2.5 -> -2).
int32_t roundToInt(double d) noexcept;
int32_t floorToInt(double d) noexcept;
int32_t ceilToInt(double d) noexcept;

// std::trunc and std::floor, exact for every double (sign of zero, NaN and infinities kept),
// inline: without SSE4.1 the standard ones are calls or long sequences, and the draw path rounds
// a few numbers per sprite.
inline double truncDouble(double d) noexcept {
    // Beyond 2^52 every double is already whole.
    if (!(d > -4503599627370496.0 && d < 4503599627370496.0)) return d;
    return std::copysign(double(int64_t(d)), d);
}
inline double floorDouble(double d) noexcept {
    if (!(d > -4503599627370496.0 && d < 4503599627370496.0)) return d;
    double t = double(int64_t(d));
    return std::copysign(t > d ? t - 1 : t, d);
}

// 32-bit wrapping arithmetic (no undefined overflow).
inline int32_t wrapAdd(int32_t a, int32_t b) noexcept { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) noexcept { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) noexcept { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int32_t wrapNeg(int32_t a) noexcept { return int32_t(0u - uint32_t(a)); }
inline int32_t shl(int32_t a, int32_t n) noexcept { return int32_t(uint32_t(a) << (n & 31)); }
inline int32_t shr(int32_t a, int32_t n) noexcept { return a >> (n & 31); }
inline int32_t ushr(int32_t a, int32_t n) noexcept { return int32_t(uint32_t(a) >> (n & 31)); }

// "%.15g" with '.' whatever the locale; whole values print without ".0"; NaN and the
// infinities print as "NaN", "Infinity" and "-Infinity".
std::string formatNumber(double d);
void appendNumber(std::string& out, double d);
inline std::string formatInt(int32_t i) { return std::to_string(i); }

// Skips leading blanks, takes a sign, "0x"/"0X" hex or decimal digits up to the first other
// character; no digits gives no value. Decimal values wrap to 32 bits.
std::optional<int32_t> parseInt(std::string_view s) noexcept;

// The longest valid prefix after leading blanks ("1.5e3x" -> 1500); NaN when there is none.
double parseFloat(std::string_view s) noexcept;

// Formats an integer in hexadecimal upper case, at least `digits` wide (0-padded).
std::string hex(uint32_t value, int digits = 0);

}  // namespace rt
