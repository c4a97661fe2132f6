/*
 * Turns blend modes into lower-case names and back through one table indexed by the enum's value,
 * and registers the enumerators' upper-case names with the runtime.
 */
#include "platform/gfx/BlendMode.h"

#include "runtime/Text.h"

namespace gfx {

// Must stay in enum order: MULTIPLY is 9, so "multiply" sits at index 9.
static constexpr const char* kNames[] = {"add",       "alpha",   "darken", "difference", "erase",
                                         "hardlight", "invert",  "layer",  "lighten",    "multiply",
                                         "normal",    "overlay", "screen", "shader",     "subtract"};

std::optional<BlendMode> blendModeFromString(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        std::string_view n = kNames[i];
        // Equal lengths keep name[k] below in range.
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k) {
            char c = name[k];
            // Only the input is folded, ASCII letters alone, so table entries must be lower-case.
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            same = c == n[k];
        }
        if (same) return BlendMode(i);
    }
    return std::nullopt;
}

const char* blendModeName(BlendMode mode) {
    auto i = size_t(mode);
    // A value cast from beyond the table, such as 15, reads as "normal".
    return i < std::size(kNames) ? kNames[i] : "normal";
}

}  // namespace gfx

RT_REGISTER_ENUM(gfx::BlendMode, "openfl.display.BlendMode",
                 {"ADD", "ALPHA", "DARKEN", "DIFFERENCE", "ERASE", "HARDLIGHT", "INVERT", "LAYER", "LIGHTEN",
                  "MULTIPLY", "NORMAL", "OVERLAY", "SCREEN", "SHADER", "SUBTRACT"});
