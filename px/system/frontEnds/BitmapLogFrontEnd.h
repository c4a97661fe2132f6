// BitmapLogFrontEnd: the debugger's bitmap log behind PxG::bitmapLog. This program shows no
// bitmap log, so every operation accepts its arguments and does nothing (no bitmap is kept).
// Made by PxG's static initialisation.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"

namespace gfx {
class BitmapData;
}

namespace px {

class BitmapLogFrontEnd : public rt::Object {
    RT_CLASS(BitmapLogFrontEnd)
public:
    void add(gfx::BitmapData* /*bitmap*/, const std::string& /*name*/ = {}) {}
    void clearAt(int32_t /*index*/ = -1) {}
    void clear() {}
    void viewCache() {}
};

}  // namespace px
