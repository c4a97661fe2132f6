// PxTextFormat: the look of a format range of a text: the text-field format applied to its
// characters, the colour they take in the border pass, and their line spacing. Texts and ranges
// share formats by reference; a change shows at each text's next regeneration.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text/TextFormat.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxTextFormat : public rt::Object {
    RT_CLASS(PxTextFormat)
public:
    // Attributes not given stay unset, so a range changes only what it sets.
    explicit PxTextFormat(std::optional<int32_t> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                          std::optional<bool> italic = std::nullopt, std::optional<int32_t> borderColor = std::nullopt);

    // Only the low 24 bits are used.
    int32_t borderColor = 0;
    rt::Ref<text::TextFormat> format;

    int32_t get_leading() const { return leading; }
    // Stores the value and writes it into `format`.
    int32_t set_leading(int32_t value);

private:
    int32_t leading = 0;
};

}  // namespace px
