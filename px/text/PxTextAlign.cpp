// Text alignments and their mapping to the text field's.
#include "px/text/PxTextAlign.h"

#include "runtime/Bind.h"

namespace px {

// Translates between the alignment strings scripts use and the text field's alignment enum, in
// both directions. The four constants are the single spelling that both directions rely on, and
// each direction falls back to left. The script versions wrap the C++ ones and use strings on both
// sides, so scripts never handle the enum itself.
const std::string PxTextAlign::LEFT = "left";
const std::string PxTextAlign::CENTER = "center";
const std::string PxTextAlign::RIGHT = "right";
const std::string PxTextAlign::JUSTIFY = "justify";

// Matching is exact, including case: "center" gives CENTER, while "Center" falls through to LEFT.
text::TextFormatAlign PxTextAlign::toOpenFL(const std::optional<std::string>& align) {
    if (!align) return text::TextFormatAlign::LEFT;
    if (*align == CENTER) return text::TextFormatAlign::CENTER;
    if (*align == RIGHT) return text::TextFormatAlign::RIGHT;
    if (*align == JUSTIFY) return text::TextFormatAlign::JUSTIFY;
    return text::TextFormatAlign::LEFT;
}

std::string PxTextAlign::fromOpenFL(std::optional<text::TextFormatAlign> align) {
    if (!align) return LEFT;
    switch (*align) {
        case text::TextFormatAlign::CENTER:
            return CENTER;
        case text::TextFormatAlign::RIGHT:
            return RIGHT;
        case text::TextFormatAlign::JUSTIFY:
            return JUSTIFY;
        // Start and end also land here, so a round trip through both functions can turn them into
        // plain left.
        default:
            return LEFT;
    }
}

RT_REGISTER_CLASS(PxTextAlign, "px.text.PxTextAlign", rt::Object) {
    b.staticProperty("LEFT", [] { return rt::Value(PxTextAlign::LEFT); });
    b.staticProperty("CENTER", [] { return rt::Value(PxTextAlign::CENTER); });
    b.staticProperty("RIGHT", [] { return rt::Value(PxTextAlign::RIGHT); });
    b.staticProperty("JUSTIFY", [] { return rt::Value(PxTextAlign::JUSTIFY); });
    b.rawStaticMethod("toOpenFL", [](rt::Args a) {
        std::optional<std::string> s;
        // A missing or non-string argument leaves `s` empty, which reads as left instead of
        // raising an error.
        if (!a.empty() && a[0].isString()) s = a[0].asString();
        return rt::Value(text::alignToString(PxTextAlign::toOpenFL(s)));
    });
    b.rawStaticMethod("fromOpenFL", [](rt::Args a) {
        std::optional<text::TextFormatAlign> f;
        if (!a.empty() && a[0].isString()) f = text::alignFromString(a[0].asString());
        return rt::Value(PxTextAlign::fromOpenFL(f));
    });
}

}  // namespace px
