// The look of a run of characters. Every attribute may be unset: applying a format changes only
// the attributes it sets. Sizes, margins and spacing are pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace text {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY, START, END };

// "left", "center", "right", "justify", "start", "end"; anything else reads as none.
std::optional<TextFormatAlign> alignFromString(const std::string& s);
const char* alignToString(TextFormatAlign a);

class TextFormat : public rt::Object {
    RT_CLASS(TextFormat)
public:
    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size, std::optional<uint32_t> color,
               std::optional<bool> bold = {}, std::optional<bool> italic = {}, std::optional<bool> underline = {},
               std::optional<std::string> url = {}, std::optional<std::string> target = {},
               std::optional<TextFormatAlign> align = {}, std::optional<double> leftMargin = {},
               std::optional<double> rightMargin = {}, std::optional<double> indent = {},
               std::optional<double> leading = {});

    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<TextFormatAlign> align;
    std::optional<double> leading;
    std::optional<double> letterSpacing;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> blockIndent;
    std::optional<bool> kerning;

    // Copies every attribute that `other` sets over this one.
    void merge(const TextFormat& other);
    rt::Ref<TextFormat> clone() const;
};

}  // namespace text
