// A point in time as milliseconds since 1970-01-01 00:00 UTC, the date kind of untyped values
// (the serialisation format writes it with its own tag). Registered as "Date".
#pragma once

#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace rt {

class Date final : public Object {
    RT_CLASS(Date)
public:
    explicit Date(double time = 0) : time(time) {}

    // Milliseconds since the epoch, UTC.
    double time;
    double getTime() const { return time; }

    // "YYYY-MM-DD hh:mm:ss" read as local time; null when the text is not of that form.
    static Ref<Date> fromLocalString(std::string_view text);
    // The local time in the same form.
    std::string toLocalString() const;
};

}  // namespace rt
