// PxTextAlign: the text alignments as the strings scripts use ("left", "center", "right",
// "justify"), and their mapping to the text field's paragraph alignment. Statics only.
#pragma once

#include <optional>
#include <string>

#include "platform/text/TextFormat.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxTextAlign : public rt::Object {
    RT_CLASS(PxTextAlign)
public:
    static const std::string LEFT;
    static const std::string CENTER;
    static const std::string RIGHT;
    static const std::string JUSTIFY;

    // Any other string, or none, aligns left.
    static text::TextFormatAlign toOpenFL(const std::optional<std::string>& align);
    // The field's start and end alignments, and none, read as "left".
    static std::string fromOpenFL(std::optional<text::TextFormatAlign> align);
};

}  // namespace px
