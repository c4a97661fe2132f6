// PxSteamControllerMetadata: the record of one Steam controller (nothing in this build makes one).
#pragma once

#include <cstdint>

#include "px/input/PxInput.h"

namespace px {

class PxSteamControllerMetadata : public rt::Object {
    RT_CLASS(PxSteamControllerMetadata)
public:
    int32_t handle = -1;
    int32_t actionSet = -1;
    bool active = false;
    rt::Ref<PxInput> connected = rt::make<PxInput>(rt::Value(0));
};

}  // namespace px
