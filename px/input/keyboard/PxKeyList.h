// PxKeyList: a key state list with one read-only property per key name (SPACE, ENTER, F1...),
// each the base list's check of that key's code. Scripts read them by name
// (keys.justPressed.SPACE); every other write by name raises "Invalid field:" and the name.
#pragma once

#include "px/input/PxBaseKeyList.h"
#include "px/input/keyboard/PxKey.h"

namespace px {

// Key states are read here through one small getter per named key, each passing a fixed PxKey code
// to the check inherited from the base list. The list holds no key data of its own; the state and
// the manager go to the base at construction. C++ code calls these getters directly, while the
// runtime binding uses keyNames and calls check itself, without going through them. A new key
// therefore needs a getter here and an entry in keyNames, besides its code and name in PxKey, from
// which the keyboard makes its inputs.
class PxKeyList : public PxBaseKeyList {
    RT_CLASS(PxKeyList)
public:
    // The manager is a plain pointer and may be null, as it is when the runtime creates a list
    // without arguments.
    PxKeyList(int32_t status, PxKeyManager* keyManager) : PxBaseKeyList(status, keyManager) {}

    // The key names in the order the properties are listed (NUMPADZERO after NUMPADNINE).
    static const std::vector<std::pair<const char*, int32_t>>& keyNames();

    // Letter codes equal the upper-case ASCII values, 65 for A to 90 for Z.
    bool get_A() const { return check(PxKey::A); }
    bool get_B() const { return check(PxKey::B); }
    bool get_C() const { return check(PxKey::C); }
    bool get_D() const { return check(PxKey::D); }
    bool get_E() const { return check(PxKey::E); }
    bool get_F() const { return check(PxKey::F); }
    bool get_G() const { return check(PxKey::G); }
    bool get_H() const { return check(PxKey::H); }
    bool get_I() const { return check(PxKey::I); }
    bool get_J() const { return check(PxKey::J); }
    bool get_K() const { return check(PxKey::K); }
    bool get_L() const { return check(PxKey::L); }
    bool get_M() const { return check(PxKey::M); }
    bool get_N() const { return check(PxKey::N); }
    bool get_O() const { return check(PxKey::O); }
    bool get_P() const { return check(PxKey::P); }
    bool get_Q() const { return check(PxKey::Q); }
    bool get_R() const { return check(PxKey::R); }
    bool get_S() const { return check(PxKey::S); }
    bool get_T() const { return check(PxKey::T); }
    bool get_U() const { return check(PxKey::U); }
    bool get_V() const { return check(PxKey::V); }
    bool get_W() const { return check(PxKey::W); }
    bool get_X() const { return check(PxKey::X); }
    bool get_Y() const { return check(PxKey::Y); }
    bool get_Z() const { return check(PxKey::Z); }
    // The main digit row has the ASCII codes 48 to 57. The keypad digits have their own codes, so
    // ZERO asks about 48 and NUMPADZERO about 96.
    bool get_ZERO() const { return check(PxKey::ZERO); }
    bool get_ONE() const { return check(PxKey::ONE); }
    bool get_TWO() const { return check(PxKey::TWO); }
    bool get_THREE() const { return check(PxKey::THREE); }
    bool get_FOUR() const { return check(PxKey::FOUR); }
    bool get_FIVE() const { return check(PxKey::FIVE); }
    bool get_SIX() const { return check(PxKey::SIX); }
    bool get_SEVEN() const { return check(PxKey::SEVEN); }
    bool get_EIGHT() const { return check(PxKey::EIGHT); }
    bool get_NINE() const { return check(PxKey::NINE); }
    bool get_PAGEUP() const { return check(PxKey::PAGEUP); }
    bool get_PAGEDOWN() const { return check(PxKey::PAGEDOWN); }
    // HOME is 36 and END is 35, the reverse of the order in which they are declared.
    bool get_HOME() const { return check(PxKey::HOME); }
    bool get_END() const { return check(PxKey::END); }
    bool get_INSERT() const { return check(PxKey::INSERT); }
    bool get_ESCAPE() const { return check(PxKey::ESCAPE); }
    // The main-row minus is 189 and the keypad's is 109; plus, period and slash have separate
    // keypad codes in the same way.
    bool get_MINUS() const { return check(PxKey::MINUS); }
    bool get_PLUS() const { return check(PxKey::PLUS); }
    bool get_DELETE() const { return check(PxKey::DELETE); }
    bool get_BACKSPACE() const { return check(PxKey::BACKSPACE); }
    bool get_LBRACKET() const { return check(PxKey::LBRACKET); }
    bool get_RBRACKET() const { return check(PxKey::RBRACKET); }
    bool get_BACKSLASH() const { return check(PxKey::BACKSLASH); }
    bool get_CAPSLOCK() const { return check(PxKey::CAPSLOCK); }
    // This is the one key name with an underscore, and scripts must spell it so: get_SCROLLLOCK is
    // not registered.
    bool get_SCROLL_LOCK() const { return check(PxKey::SCROLL_LOCK); }
    bool get_NUMLOCK() const { return check(PxKey::NUMLOCK); }
    bool get_SEMICOLON() const { return check(PxKey::SEMICOLON); }
    bool get_QUOTE() const { return check(PxKey::QUOTE); }
    bool get_ENTER() const { return check(PxKey::ENTER); }
    // SHIFT, CONTROL and ALT have one code each (16, 17 and 18), with no separate names for the
    // left and right keys.
    bool get_SHIFT() const { return check(PxKey::SHIFT); }
    bool get_COMMA() const { return check(PxKey::COMMA); }
    bool get_PERIOD() const { return check(PxKey::PERIOD); }
    bool get_SLASH() const { return check(PxKey::SLASH); }
    bool get_GRAVEACCENT() const { return check(PxKey::GRAVEACCENT); }
    bool get_CONTROL() const { return check(PxKey::CONTROL); }
    bool get_ALT() const { return check(PxKey::ALT); }
    bool get_SPACE() const { return check(PxKey::SPACE); }
    // The arrow codes run left 37, up 38, right 39, down 40, so code that counts through them must
    // not rely on the order of these getters.
    bool get_UP() const { return check(PxKey::UP); }
    bool get_DOWN() const { return check(PxKey::DOWN); }
    bool get_LEFT() const { return check(PxKey::LEFT); }
    bool get_RIGHT() const { return check(PxKey::RIGHT); }
    bool get_TAB() const { return check(PxKey::TAB); }
    bool get_WINDOWS() const { return check(PxKey::WINDOWS); }
    // MENU (302) and PRINTSCREEN (301) lie above 255, so a key code must not be narrowed to one
    // byte.
    bool get_MENU() const { return check(PxKey::MENU); }
    bool get_PRINTSCREEN() const { return check(PxKey::PRINTSCREEN); }
    bool get_BREAK() const { return check(PxKey::BREAK); }
    // Function keys run without a gap from 112, so Fn has code 111 + n: F5 is 116 and F12 is 123.
    bool get_F1() const { return check(PxKey::F1); }
    bool get_F2() const { return check(PxKey::F2); }
    bool get_F3() const { return check(PxKey::F3); }
    bool get_F4() const { return check(PxKey::F4); }
    bool get_F5() const { return check(PxKey::F5); }
    bool get_F6() const { return check(PxKey::F6); }
    bool get_F7() const { return check(PxKey::F7); }
    bool get_F8() const { return check(PxKey::F8); }
    bool get_F9() const { return check(PxKey::F9); }
    bool get_F10() const { return check(PxKey::F10); }
    bool get_F11() const { return check(PxKey::F11); }
    bool get_F12() const { return check(PxKey::F12); }
    // A keypad digit has code 96 plus the digit, so NUMPADONE is 97 and NUMPADNINE is 105. ZERO
    // comes last here, as in keyNames, although its code is the lowest.
    bool get_NUMPADONE() const { return check(PxKey::NUMPADONE); }
    bool get_NUMPADTWO() const { return check(PxKey::NUMPADTWO); }
    bool get_NUMPADTHREE() const { return check(PxKey::NUMPADTHREE); }
    bool get_NUMPADFOUR() const { return check(PxKey::NUMPADFOUR); }
    bool get_NUMPADFIVE() const { return check(PxKey::NUMPADFIVE); }
    bool get_NUMPADSIX() const { return check(PxKey::NUMPADSIX); }
    bool get_NUMPADSEVEN() const { return check(PxKey::NUMPADSEVEN); }
    bool get_NUMPADEIGHT() const { return check(PxKey::NUMPADEIGHT); }
    bool get_NUMPADNINE() const { return check(PxKey::NUMPADNINE); }
    bool get_NUMPADZERO() const { return check(PxKey::NUMPADZERO); }
    // The keypad operators don't follow their codes: multiply is 106, plus 107, minus 109, period
    // 110 and slash 111. 108 has no name.
    bool get_NUMPADMINUS() const { return check(PxKey::NUMPADMINUS); }
    bool get_NUMPADPLUS() const { return check(PxKey::NUMPADPLUS); }
    bool get_NUMPADPERIOD() const { return check(PxKey::NUMPADPERIOD); }
    bool get_NUMPADMULTIPLY() const { return check(PxKey::NUMPADMULTIPLY); }
    bool get_NUMPADSLASH() const { return check(PxKey::NUMPADSLASH); }
};

}  // namespace px
