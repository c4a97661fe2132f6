// A markup rule of a text.
#include "px/text/PxTextFormatMarkerPair.h"

#include "runtime/Bind.h"

namespace px {

RT_REGISTER_CLASS(PxTextFormatMarkerPair, "px.text.PxTextFormatMarkerPair", rt::Object) {
    b.constructor<rt::Ref<PxTextFormat>, std::string>();
    b.field("format", &PxTextFormatMarkerPair::format);
    b.field("marker", &PxTextFormatMarkerPair::marker);
}

}  // namespace px
