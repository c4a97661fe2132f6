/*
 * Checks, with a table of sample keys and a sweep over the letters, how an SDL symbol, scancode
 * and shift state become a key code, a character code and a location.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace app;

TEST(KeyCodes, SdlKeysBecomeBrowserCodesWithCharactersAndLocations) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode sc;
        bool shift;
        int32_t keyCode;
        uint32_t charCode;
        KeyLocation loc;
    };
    // The key code names the key whatever shift does, while the character follows shift as on a US
    // keyboard: shifted 1 stays 49 but types '!'. Keys that type nothing have character 0, yet
    // keypad Enter gives 13 and Delete 127. Keypad digits have key codes of their own, so 0 is 96
    // there and 48 on the main row, with the same character '0'.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, false, 65, 'a', KeyLocation::Standard},
        {SDLK_z, SDL_SCANCODE_Z, true, 90, 'Z', KeyLocation::Standard},
        {SDLK_1, SDL_SCANCODE_1, true, 49, '!', KeyLocation::Standard},
        {SDLK_0, SDL_SCANCODE_0, false, 48, '0', KeyLocation::Standard},
        {SDLK_UP, SDL_SCANCODE_UP, false, 38, 0, KeyLocation::Standard},
        {SDLK_F1, SDL_SCANCODE_F1, false, 112, 0, KeyLocation::Standard},
        {SDLK_F12, SDL_SCANCODE_F12, false, 123, 0, KeyLocation::Standard},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, false, 101, '5', KeyLocation::NumPad},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, false, 96, '0', KeyLocation::NumPad},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, false, 111, '/', KeyLocation::NumPad},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, 13, 13, KeyLocation::NumPad},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, 16, 0, KeyLocation::Left},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, false, 17, 0, KeyLocation::Right},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, false, 15, 0, KeyLocation::Left},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, false, 191, '/', KeyLocation::Standard},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, true, 222, '"', KeyLocation::Standard},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, false, 219, '[', KeyLocation::Standard},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, false, 192, '`', KeyLocation::Standard},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, false, 301, 0, KeyLocation::Standard},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, false, 302, 0, KeyLocation::Standard},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, false, 46, 127, KeyLocation::Standard},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, false, 145, 0, KeyLocation::Standard},
        // A Cyrillic layout's letter falls back to the US key at that place.
        {SDL_Keycode(0x444), SDL_SCANCODE_A, false, 65, 'a', KeyLocation::Standard},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, false, 0, 0, KeyLocation::Standard},
    };
    for (const Case& c : cases) {
        TranslatedKey k = translateKey(c.sym, c.sc, c.shift);
        // The symbol is printed with a failure because all rows go through these same three
        // checks.
        EXPECT_EQ(k.keyCode, c.keyCode) << "sym " << c.sym;
        EXPECT_EQ(k.charCode, c.charCode) << "sym " << c.sym;
        EXPECT_EQ(k.location, c.loc) << "sym " << c.sym;
    }
}

// Scancode 0 is SDL's unknown key, so the character has to come from the symbol alone. The letter
// symbols are consecutive ASCII values, which lets the loop step through all 26, each with and
// without shift.
TEST(KeyCodes, LettersNeverCarryCharacterZero) {
    // The engine keyboard reads (charCode 0, keyCode 65..90) pairs as navigation and function keys.
    for (SDL_Keycode s = SDLK_a; s <= SDLK_z; ++s)
        for (bool shift : {false, true}) EXPECT_NE(translateKey(s, 0, shift).charCode, 0u) << s;
}
