// PxGamepadModel: the controller models the engine knows; each has its own mapping. The manager
// recognises a model from the device's name and SDL's controller family.
#pragma once

#include <cstdint>

#include "runtime/EnumInfo.h"

namespace px {

enum class PxGamepadModel : int32_t {
    LOGITECH = 0,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    SWITCH_PRO,
    SWITCH_JOYCON_LEFT,
    SWITCH_JOYCON_RIGHT,
    UNKNOWN,
};

}  // namespace px

RT_DECLARE_ENUM(px::PxGamepadModel);
