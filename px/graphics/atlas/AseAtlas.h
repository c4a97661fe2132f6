// Typed names for three text values of an Aseprite JSON export's metadata: a colour, the playback
// direction of a frame tag and its repeat count. Each is the plain text with a few static
// operations; any text (or none) can be handed to them. The frame-list reader reads frames and
// durations only, so these are for code that looks into the export's "meta" block itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "px/util/PxColor.h"
#include "runtime/ClassInfo.h"

namespace px {

// A colour written as one leading character ('#') and hexadecimal digits.
class AseAtlasColor : public rt::Object {
    RT_CLASS(AseAtlasColor)
public:
    // The digits after the first character as they stand (no channel reordering, no alpha
    // added), read as one 32-bit number; no digits give 0, no text gives no value.
    static std::optional<PxColor> toPxColor(const std::optional<std::string>& text);
    static std::optional<std::string> toString(const std::optional<std::string>& text) { return text; }
};

// The direction a frame tag plays in.
class AseAtlasTagDirection : public rt::Object {
    RT_CLASS(AseAtlasTagDirection)
public:
    static constexpr const char* FORWARD = "forward";
    static constexpr const char* REVERSE = "reverse";
    static constexpr const char* PINGPONG = "pingpong";
    static constexpr const char* PINGPONG_REVERSE = "pingpong_reverse";

    // "forward" and "pingpong".
    static bool isForward(const std::optional<std::string>& text);
    // Everything that is not forward, no text included.
    static bool isReverse(const std::optional<std::string>& text) { return !isForward(text); }
    static bool isPingPong(const std::optional<std::string>& text);
};

// How often a frame tag repeats, as decimal text.
class AseAtlasTagRepeat : public rt::Object {
    RT_CLASS(AseAtlasTagRepeat)
public:
    static std::optional<int32_t> toInt(const std::optional<std::string>& text);
    // A count above 0.
    static bool get_loops(const std::optional<std::string>& text);
};

}  // namespace px
