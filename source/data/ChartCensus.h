// ChartCensus: a counting pass over chart text before any value is built from it. It follows the
// JSON reader's events with only a stack of where it is, counts every value and every note entry,
// and keeps each hold length; it refuses a chart (rt::Exception) as soon as a count passes its cap,
// and at the end counts the hold pieces the play state will make at the chart's tempo. So a chart
// too large to play is refused after a read that allocates next to nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

class ChartCensus {
public:
    // Refuses text that holds more than Song::kMaxValues values, or more than Song::kMaxNotes notes
    // and hold pieces together. Text that is not JSON passes: the reader that builds the values
    // reports it with its line and column.
    static void check(std::string_view text);
};

}  // namespace game
