// SDL key symbol to browser key code. Letters always carry a character code: the engine keyboard
// corrects native codes by (charCode, keyCode) pairs, and a letter with character 0 would read as
// a function or navigation key there.
#include "platform/input/KeyCodes.h"

#include <SDL.h>

namespace app {

namespace {

// Returns 0 for a symbol the table lacks, which translateKey takes as the signal to try the
// physical key. `loc` is written only for keypad keys and for the left and right modifiers;
// otherwise the caller's value stays, so it must come in as Standard.
int32_t codeForSym(SDL_Keycode sym, KeyLocation& loc) {
    using namespace keycode;
    // SDL's letter symbols are the lowercase ASCII characters, while the key codes are the
    // uppercase ones: 'd' is 100, 100 - 97 = 3, and 3 + 65 gives 68.
    if (sym >= SDLK_a && sym <= SDLK_z) return int32_t(sym - SDLK_a) + 65;
    if (sym >= SDLK_0 && sym <= SDLK_9) return int32_t(sym - SDLK_0) + 48;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return int32_t(sym - SDLK_F1) + F1;
    // A range of its own, because SDL's symbols for F13 and up do not follow on from F12, though
    // the key codes do (F12 is 123, F13 is 124).
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return int32_t(sym - SDLK_F13) + F13;
    // SDL orders the keypad digits 1 to 9 and then 0, so keypad 0 can't join this range and has
    // its own case below. Keypad 1 gives 97 and keypad 9 gives 105.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        loc = KeyLocation::NumPad;
        return int32_t(sym - SDLK_KP_1) + NUMPAD_0 + 1;
    }
    switch (sym) {
        case SDLK_BACKSPACE:
            return BACKSPACE;
        case SDLK_TAB:
            return TAB;
        case SDLK_RETURN:
            return ENTER;
        // Shares code 13 with the main Enter key; only the location tells the two apart, as it
        // does for the left and right modifiers below.
        case SDLK_KP_ENTER:
            loc = KeyLocation::NumPad;
            return ENTER;
        case SDLK_LSHIFT:
            loc = KeyLocation::Left;
            return SHIFT;
        case SDLK_RSHIFT:
            loc = KeyLocation::Right;
            return SHIFT;
        case SDLK_LCTRL:
            loc = KeyLocation::Left;
            return CONTROL;
        case SDLK_RCTRL:
            loc = KeyLocation::Right;
            return CONTROL;
        case SDLK_LALT:
            loc = KeyLocation::Left;
            return ALT;
        case SDLK_RALT:
            loc = KeyLocation::Right;
            return ALT;
        case SDLK_LGUI:
            loc = KeyLocation::Left;
            return WINDOWS;
        case SDLK_RGUI:
            loc = KeyLocation::Right;
            return WINDOWS;
        case SDLK_PAUSE:
            return BREAK;
        case SDLK_CAPSLOCK:
            return CAPSLOCK;
        case SDLK_ESCAPE:
            return ESCAPE;
        case SDLK_SPACE:
            return SPACE;
        case SDLK_PAGEUP:
            return PAGEUP;
        case SDLK_PAGEDOWN:
            return PAGEDOWN;
        case SDLK_END:
            return END;
        case SDLK_HOME:
            return HOME;
        case SDLK_LEFT:
            return LEFT;
        case SDLK_UP:
            return UP;
        case SDLK_RIGHT:
            return RIGHT;
        case SDLK_DOWN:
            return DOWN;
        case SDLK_INSERT:
            return INSERT;
        case SDLK_DELETE:
            return DELETE;
        case SDLK_NUMLOCKCLEAR:
            loc = KeyLocation::NumPad;
            return NUMLOCK;
        case SDLK_SCROLLLOCK:
            return SCROLL_LOCK;
        case SDLK_SEMICOLON:
            return SEMICOLON;
        case SDLK_EQUALS:
            return EQUAL;
        case SDLK_COMMA:
            return COMMA;
        case SDLK_MINUS:
            return MINUS;
        case SDLK_PERIOD:
            return PERIOD;
        case SDLK_SLASH:
            return SLASH;
        case SDLK_BACKQUOTE:
            return BACKQUOTE;
        case SDLK_LEFTBRACKET:
            return LEFTBRACKET;
        case SDLK_BACKSLASH:
            return BACKSLASH;
        case SDLK_RIGHTBRACKET:
            return RIGHTBRACKET;
        case SDLK_QUOTE:
            return QUOTE;
        case SDLK_PRINTSCREEN:
            return PRINTSCREEN;
        case SDLK_APPLICATION:
            return MENU;
        case SDLK_KP_0:
            loc = KeyLocation::NumPad;
            return NUMPAD_0;
        case SDLK_KP_MULTIPLY:
            loc = KeyLocation::NumPad;
            return NUMPAD_MULTIPLY;
        case SDLK_KP_PLUS:
            loc = KeyLocation::NumPad;
            return NUMPAD_ADD;
        case SDLK_KP_MINUS:
            loc = KeyLocation::NumPad;
            return NUMPAD_SUBTRACT;
        case SDLK_KP_PERIOD:
            loc = KeyLocation::NumPad;
            return NUMPAD_DECIMAL;
        case SDLK_KP_DIVIDE:
            loc = KeyLocation::NumPad;
            return NUMPAD_DIVIDE;
        default:
            return 0;
    }
}

// The US-layout symbol of a physical key, for layouts whose symbols the table lacks.
SDL_Keycode usSymbol(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDL_Keycode(SDLK_a + (sc - SDL_SCANCODE_A));
    // Scancodes run 1 to 9 and then 0, whereas the symbols start at 0, so the zero key is mapped
    // separately in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDL_Keycode(SDLK_1 + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_MINUS:
            return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS:
            return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET:
            return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET:
            return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_BACKSLASH:
            return SDLK_BACKSLASH;
        case SDL_SCANCODE_SEMICOLON:
            return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE:
            return SDLK_QUOTE;
        case SDL_SCANCODE_GRAVE:
            return SDLK_BACKQUOTE;
        case SDL_SCANCODE_COMMA:
            return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD:
            return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH:
            return SDLK_SLASH;
        default:
            // Other keys take the symbol of the current layout, which may again have no code; the
            // key then ends up with keyCode 0.
            return SDL_Keycode(SDL_GetKeyFromScancode(sc));
    }
}

// The character a key gives on a US layout.
uint32_t charFor(SDL_Keycode sym, bool shift) {
    // Uppercase ASCII lies 32 below lowercase: 97 becomes 65. Only `shift` decides the case here;
    // caps lock plays no part.
    if (sym >= SDLK_a && sym <= SDLK_z) return uint32_t(shift ? sym - 32 : sym);
    // Keypad symbols lie far above ASCII, so they must be handled before the range check below,
    // which would turn them into 0. Shift does not change them.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return uint32_t('1' + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_KP_0:
            return '0';
        case SDLK_KP_MULTIPLY:
            return '*';
        case SDLK_KP_PLUS:
            return '+';
        case SDLK_KP_MINUS:
            return '-';
        case SDLK_KP_PERIOD:
            return '.';
        case SDLK_KP_DIVIDE:
            return '/';
        case SDLK_KP_ENTER:
        case SDLK_RETURN:
            return 13;
        case SDLK_TAB:
            return 9;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_ESCAPE:
            return 27;
        case SDLK_DELETE:
            return 127;
        default:
            break;
    }
    // Arrows, function keys and modifiers have symbols above 126 and so give no character. Enter,
    // Tab, Backspace, Escape and Delete also fall outside this range, which is why the switch
    // answers for them first.
    if (sym < 32 || sym >= 127) return 0;
    if (!shift) return uint32_t(sym);
    static constexpr const char* plain = "1234567890-=[]\\;',./`";
    static constexpr const char* shifted = "!@#$%^&*()_+{}|:\"<>?~";
    // The two strings pair up by position, so they must keep the same length and order: '2' is at
    // index 1 in `plain` and yields '@' from `shifted`.
    for (int i = 0; plain[i]; ++i)
        if (sym == plain[i]) return uint32_t(uint8_t(shifted[i]));
    // Characters without a pair, such as space, come out the same with shift held.
    return uint32_t(sym);
}

}  // namespace

TranslatedKey translateKey(int32_t sym, int32_t scancode, bool shift) {
    TranslatedKey out;
    SDL_Keycode s = SDL_Keycode(sym);
    out.keyCode = codeForSym(s, out.location);
    // The layout's own symbol goes first, so a moved Latin letter keeps its own code. On a French
    // layout the unshifted '1' key reports '&', which has no code; its scancode then leads to '1'
    // and code 49.
    if (out.keyCode == 0) {
        s = usSymbol(SDL_Scancode(scancode));
        out.location = KeyLocation::Standard;
        out.keyCode = codeForSym(s, out.location);
    }
    // Uses `s`, the symbol of the last lookup, rather than `sym`, so that both codes describe the
    // same key. A Cyrillic letter on the physical A key gives keyCode 65 with character 97, not 0.
    out.charCode = charFor(s, shift);
    return out;
}

}  // namespace app
