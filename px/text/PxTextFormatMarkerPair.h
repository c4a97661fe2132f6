// PxTextFormatMarkerPair: one markup rule of a text: the parts of a text enclosed in `marker`
// take `format`. Holds the format by reference.
#pragma once

#include <string>

#include "px/text/PxTextFormat.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxTextFormatMarkerPair : public rt::Object {
    RT_CLASS(PxTextFormatMarkerPair)
public:
    PxTextFormatMarkerPair(rt::Ref<PxTextFormat> format, std::string marker)
        : format(std::move(format)), marker(std::move(marker)) {}

    rt::Ref<PxTextFormat> format;
    std::string marker;
};

}  // namespace px
