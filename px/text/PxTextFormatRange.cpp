// One applied format range of a text.
#include "px/text/PxTextFormatRange.h"

#include "runtime/Bind.h"

namespace px {

// Pairs a shared format with a range object made for this instance alone, so moving one range's
// ends leaves other ranges of the same format untouched. The bounds are stored as given, with no
// check of their order.
PxTextFormatRange::PxTextFormatRange(rt::Ref<PxTextFormat> f, int32_t start, int32_t end)
    : range(rt::make<PxRange>(rt::Value(start), rt::Value(end))), format(std::move(f)) {}

RT_REGISTER_CLASS(PxTextFormatRange, "px.text.PxTextFormatRange", rt::Object) {
    b.constructor<rt::Ref<PxTextFormat>, int32_t, int32_t>();
    b.field("range", &PxTextFormatRange::range);
    b.field("format", &PxTextFormatRange::format);
}

}  // namespace px
