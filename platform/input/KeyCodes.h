// Translation of SDL keys into the browser-style key codes, character codes and key locations
// that keyboard events carry (the engine keyboard's key table is built on these codes).
#pragma once

#include <cstdint>

#include "platform/app/Event.h"

namespace app {

// The key codes the keyboard events use that are not plain ASCII.
namespace keycode {
inline constexpr int32_t BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALT = 18, BREAK = 19,
                         CAPSLOCK = 20, ESCAPE = 27, SPACE = 32, PAGEUP = 33, PAGEDOWN = 34, END = 35, HOME = 36,
                         LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45, DELETE = 46, WINDOWS = 15,
                         NUMPAD_0 = 96, NUMPAD_MULTIPLY = 106, NUMPAD_ADD = 107, NUMPAD_SUBTRACT = 109,
                         NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, F1 = 112, F13 = 124, NUMLOCK = 144,
                         SCROLL_LOCK = 145, SEMICOLON = 186, EQUAL = 187, COMMA = 188, MINUS = 189, PERIOD = 190,
                         SLASH = 191, BACKQUOTE = 192, LEFTBRACKET = 219, BACKSLASH = 220, RIGHTBRACKET = 221,
                         QUOTE = 222, PRINTSCREEN = 301, MENU = 302;
}  // namespace keycode

// Largest key code the translation produces, plus one (size of per-key tables).
inline constexpr int32_t kKeyCodeLimit = 512;

struct TranslatedKey {
    int32_t keyCode = 0;  // 0 when the key has no code
    uint32_t charCode = 0;
    KeyLocation location = KeyLocation::Standard;
};

// `sym` and `scancode` are SDL_Keycode and SDL_Scancode values; `shift` is the shift modifier.
// Keys whose symbol the table does not know (a layout with non-Latin letters) fall back to the
// physical key's code on a US layout.
TranslatedKey translateKey(int32_t sym, int32_t scancode, bool shift);

}  // namespace app
