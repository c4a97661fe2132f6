/*
 * Converts between a moment in milliseconds and a fixed 19-character local-time text, and
 * registers the class with its constructor and two methods. Both directions work in whole seconds
 * through the C library's time zone, so a round trip through text drops the milliseconds.
 */
#include "runtime/Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/Bind.h"

namespace rt {

namespace {

bool digitsAt(std::string_view s, size_t pos, size_t n, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

// The length test comes first, so the fixed indexes stay in range. Digits and separators are
// checked but not calendar ranges: mktime carries the excess, so 2023-02-30 becomes 2 March 2023.
Ref<Date> Date::fromLocalString(std::string_view s) {
    int y, mo, d, h, mi, se;
    if (s.size() != 19 || !digitsAt(s, 0, 4, y) || s[4] != '-' || !digitsAt(s, 5, 2, mo) || s[7] != '-' ||
        !digitsAt(s, 8, 2, d) || s[10] != ' ' || !digitsAt(s, 11, 2, h) || s[13] != ':' || !digitsAt(s, 14, 2, mi) ||
        s[16] != ':' || !digitsAt(s, 17, 2, se))
        return nullptr;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    // Negative lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // -1 is also the time of 1969-12-31 23:59:59 UTC: only an untouched week day tells failure.
    tm.tm_wday = -1;
    std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1) && tm.tm_wday == -1) return nullptr;
    return make<Date>(double(t) * 1000.0);
}

std::string Date::toLocalString() const {
    // Rounding down keeps times before 1970 in their own second: -500 ms gives -1, where a cast
    // would give 0.
    double seconds = std::floor(time / 1000.0);
    // Beyond what the calendar functions take (or not a number): no text.
    if (!(seconds > -1e15 && seconds < 1e15)) return "";
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

RT_REGISTER_CLASS(Date, "Date", Object) {
    b.constructor<double>({0.0});
    b.method("getTime", &Date::getTime);
    b.method("toString", &Date::toLocalString);
}

}  // namespace rt
