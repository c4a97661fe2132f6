// PxActionInputDigitalSteam: a digital Steam action on one controller. This build has no Steam
// support: the input is made (with a warning) but never registers input.
#pragma once

#include "px/input/PxInput.h"
#include "px/input/actions/PxActionInputDigital.h"

namespace px {

class PxActionInputDigitalSteam : public PxActionInputDigital {
    RT_CLASS(PxActionInputDigitalSteam)
public:
    PxActionInputDigitalSteam(int32_t actionHandle, int32_t trigger, int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);

    // Mirrors the Steam action; released for good in this build.
    rt::Ref<PxInput> steamInput;

    void update() override;
    bool check(PxAction* action) override;
    bool getSteamControllerData(int32_t controllerHandle) const;
};

}  // namespace px
