// KeyboardScheme: a keyboard layout applied to a control set as a whole: the player's saved binds
// (Solo), one fixed half of the keyboard (Duo: true the letter keys, false the arrow keys), no
// keys (None), or the label of binds gathered from several sources (Custom). Scripts see it as the
// enum "KeyboardScheme"; C++ uses this small value type.
#pragma once

#include <cstdint>

#include "runtime/Bind.h"
#include "runtime/EnumInfo.h"

namespace game {

struct KeyboardScheme {
    enum Kind : int32_t { Solo = 0, Duo = 1, None = 2, Custom = 3 };

    Kind kind = None;
    // Duo's argument: true the letter-key half, false the arrow-key half.
    bool letters = false;

    static KeyboardScheme solo() { return {Solo, false}; }
    static KeyboardScheme duo(bool letters) { return {Duo, letters}; }
    static KeyboardScheme none() { return {None, false}; }
    static KeyboardScheme custom() { return {Custom, false}; }

    bool operator==(const KeyboardScheme& o) const { return kind == o.kind && (kind != Duo || letters == o.letters); }

    rt::Value toValue() const;
    // Null and anything that is not a KeyboardScheme value read as None.
    static KeyboardScheme fromValue(const rt::Value& v);
    static const rt::EnumInfo& info();
};

}  // namespace game

template <>
struct rt::Conv<game::KeyboardScheme, void> {
    static game::KeyboardScheme from(const rt::Value& v) { return game::KeyboardScheme::fromValue(v); }
    static rt::Value to(const game::KeyboardScheme& s) { return s.toValue(); }
};
