// The look of a text format range.
#include "px/text/PxTextFormat.h"

#include "runtime/Bind.h"

namespace px {

// Builds the text-field format that a range applies, leaving unset whatever the caller did not
// give. The font colour loses its alpha byte, so 0xFFFF0000 is stored as 0xFF0000, while the
// border colour is kept as given, or 0.
PxTextFormat::PxTextFormat(std::optional<int32_t> fontColor, std::optional<bool> bold, std::optional<bool> italic,
                           std::optional<int32_t> border)
    : borderColor(border.value_or(0)) {
    std::optional<uint32_t> color;
    if (fontColor) color = uint32_t(*fontColor) & 0xFFFFFFu;
    format = rt::make<text::TextFormat>(std::nullopt, std::nullopt, color, bold, italic);
}

int32_t PxTextFormat::set_leading(int32_t value) {
    leading = value;
    // `format` is a public field and may be null; the value is then only stored, and a format
    // assigned later does not receive it.
    if (format) format->leading = value;
    return value;
}

RT_REGISTER_CLASS(PxTextFormat, "px.text.PxTextFormat", rt::Object) {
    b.constructor<std::optional<int32_t>, std::optional<bool>, std::optional<bool>, std::optional<int32_t>>(
        {rt::Value(), rt::Value(), rt::Value(), rt::Value()});
    b.field("borderColor", &PxTextFormat::borderColor);
    b.field("format", &PxTextFormat::format);
    b.property("leading", &PxTextFormat::get_leading, &PxTextFormat::set_leading);
    b.method("set_leading", &PxTextFormat::set_leading);
}

}  // namespace px
