// PxTextFormatRange: one format applied to a text from `range.start` up to, not including,
// `range.end` (positions in code points; -1 as in the text field's ranges). Holds its format by
// reference.
#pragma once

#include <cstdint>

#include "px/text/PxTextFormat.h"
#include "px/util/helpers/PxRange.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxTextFormatRange : public rt::Object {
    RT_CLASS(PxTextFormatRange)
public:
    PxTextFormatRange(rt::Ref<PxTextFormat> format, int32_t start, int32_t end);

    // Integer start and end (scripts may write them, so they are read back as numbers).
    rt::Ref<PxRange> range;
    rt::Ref<PxTextFormat> format;

    int32_t start() const { return range && range->start.isNumber() ? range->start.asInt() : -1; }
    int32_t end() const { return range && range->end.isNumber() ? range->end.asInt() : -1; }
    void setStart(int32_t v) { range->start = rt::Value(v); }
    void setEnd(int32_t v) { range->end = rt::Value(v); }
};

}  // namespace px
