// Control: the twelve game controls the binding code names (menu directions, note directions,
// reset, accept, back, pause). A direction covers three actions of a control set (held, pressed
// this step, released this step); the other four one action each.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace game {

enum class Control : int32_t {
    UI_UP = 0,
    UI_LEFT,
    UI_RIGHT,
    UI_DOWN,
    NOTE_UP,
    NOTE_LEFT,
    NOTE_RIGHT,
    NOTE_DOWN,
    RESET,
    ACCEPT,
    BACK,
    PAUSE,
};

inline constexpr int32_t kControlCount = 12;

}  // namespace game

RT_DECLARE_ENUM(game::Control);
