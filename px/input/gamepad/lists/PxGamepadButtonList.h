// PxGamepadButtonList: a button list readable by the name of every logical input (`pressed.A`,
// `justReleased.DPAD_UP`), each name answering `check` of its code. The gamepad owns one per state.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "px/input/gamepad/lists/PxBaseGamepadList.h"

namespace px {

class PxGamepadButtonList : public PxBaseGamepadList {
    RT_CLASS(PxGamepadButtonList)
public:
    PxGamepadButtonList(int32_t status = 0, PxGamepad* gamepad = nullptr) : PxBaseGamepadList(status, gamepad) {}

    // The logical inputs readable by name: every named code but ANY and NONE, in code order.
    static const std::vector<std::pair<std::string, int32_t>>& buttonNames();
};

}  // namespace px
