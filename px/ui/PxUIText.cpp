// PxUIText: captions and registration.
#include "px/ui/PxUIText.h"

#include "runtime/Bind.h"

namespace px {

// Makes a caption with the ordinary constructor, then gives it the kit's text colour; the
// registration below offers the same to bound callers.
rt::Ref<PxUIText> PxUIText::caption(double x, double y, const std::string& text, int32_t size, double fieldWidth) {
    auto made = rt::make<PxUIText>(x, y, fieldWidth, text, size);
    made->set_color(TEXT_COLOR);
    return made;
}

RT_REGISTER_CLASS(PxUIText, "px.ui.PxUIText", PxText) {
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>({0, 0, 0, rt::Value(), 8, true});
    b.field("name", &PxUIText::name);
    b.staticConstant("TEXT_COLOR", rt::Value(PxUIText::TEXT_COLOR));
    // These defaults stand in parameter order, with fieldWidth last, and repeat the header's.
    b.staticMethod("caption", &PxUIText::caption, {0, 0, rt::Value(""), 8, 0});
}

}  // namespace px
