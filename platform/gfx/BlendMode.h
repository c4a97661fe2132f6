// How a drawn colour combines with what is already there: the 15 named modes of the display list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/EnumInfo.h"

namespace gfx {

// Numbered as scripts and saved data know them (ADD = 0 ... SUBTRACT = 14).
enum class BlendMode : uint8_t {
    ADD,
    ALPHA,
    DARKEN,
    DIFFERENCE,
    ERASE,
    HARDLIGHT,
    INVERT,
    LAYER,
    LIGHTEN,
    MULTIPLY,
    NORMAL,
    OVERLAY,
    SCREEN,
    SHADER,
    SUBTRACT,
};

// "add", "ADD", "Add" ... ; no value for an unknown name.
std::optional<BlendMode> blendModeFromString(std::string_view name);
// The lower-case name ("add").
const char* blendModeName(BlendMode mode);

}  // namespace gfx

RT_DECLARE_ENUM(gfx::BlendMode);
