// PxActionDigital: an on/off action, with shortcuts that bind a key, a mouse button, a wheel
// direction, a gamepad input or any IPxInput. The callback, when set, runs on every check that
// answers true.
#pragma once

#include <functional>

#include "px/input/IPxInput.h"
#include "px/input/actions/PxAction.h"

namespace px {

class PxActionInputDigital;

class PxActionDigital : public PxAction {
    RT_CLASS(PxActionDigital)
public:
    using Callback = std::function<void(PxActionDigital*)>;

    explicit PxActionDigital(std::string name = "", Callback callback = {});

    Callback callback;

    PxActionDigital* add(const rt::Ref<PxActionInputDigital>& input);
    PxActionDigital* addKey(int32_t key, int32_t trigger);
    PxActionDigital* addMouse(int32_t buttonID, int32_t trigger);
    PxActionDigital* addMouseWheel(bool positive, int32_t trigger);
    PxActionDigital* addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);
    // `holder` keeps the object alive while the input watches it (see PxActionInputDigitalIPxInput).
    PxActionDigital* addInput(IPxInput* input, int32_t trigger, rt::Ref<rt::Object> holder = nullptr);

    bool check() override;
    void destroy() override;
};

}  // namespace px
