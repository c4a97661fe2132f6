// InputFormatter: the short label of a key code for the controls menu: a fixed label for 38 keys
// ("BckSpc", "PgUp", the digits, "#0".."#9", punctuation), the engine's key name capitalised for
// the other named keys ("Space", "Scroll_lock"), and "---" for no key or an unnamed code.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace game {

class InputFormatter : public rt::Object {
    RT_CLASS(InputFormatter)
public:
    static std::string getKeyName(int32_t key);
};

}  // namespace game
