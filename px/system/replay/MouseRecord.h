// MouseRecord: the mouse in a replay record: its global screen position, the left button's
// InputState and the wheel.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class MouseRecord : public rt::Object {
    RT_CLASS(MouseRecord)
public:
    MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0)
        : x(x), y(y), button(button), wheel(wheel) {}
    int32_t x;
    int32_t y;
    int32_t button;
    int32_t wheel;
};

}  // namespace px
