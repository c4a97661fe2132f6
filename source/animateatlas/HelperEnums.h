// The two value sets of the texture-atlas player: how a symbol's frame numbers wrap (`LoopMode`) and
// how a parent drives a nested symbol (`SymbolType`). Both are plain texts compared exactly.
#pragma once

#include <optional>
#include <string>

#include "runtime/ClassInfo.h"

namespace game {

class LoopMode : public rt::Object {
    RT_CLASS(LoopMode)
public:
    static constexpr const char* LOOP = "loop";
    static constexpr const char* PLAY_ONCE = "playonce";
    static constexpr const char* SINGLE_FRAME = "singleframe";

    // True only for one of the three texts, case included; null is not valid.
    static bool isValid(const std::optional<std::string>& value);
};

class SymbolType : public rt::Object {
    RT_CLASS(SymbolType)
public:
    static constexpr const char* GRAPHIC = "graphic";
    static constexpr const char* MOVIE_CLIP = "movieclip";
    static constexpr const char* BUTTON = "button";

    static bool isValid(const std::optional<std::string>& value);
};

}  // namespace game
