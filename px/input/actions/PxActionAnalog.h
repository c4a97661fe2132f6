// PxActionAnalog: an action that also carries x and y values, taken from the most recently added
// input that triggered in this step; they stay with the step's cached answer. Shortcuts bind a
// gamepad stick or trigger, mouse motion, the mouse position or click-and-drag motion.
#pragma once

#include <functional>

#include "px/input/actions/PxAction.h"
#include "px/input/actions/PxActionInputAnalog.h"

namespace px {

class PxActionAnalog : public PxAction {
    RT_CLASS(PxActionAnalog)
public:
    using Callback = std::function<void(PxActionAnalog*)>;

    explicit PxActionAnalog(std::string name = "", Callback callback = {});

    Callback callback;

    // 0 while no input has handed over a value in this step.
    double get_x() const { return _x.value_or(0); }
    double get_y() const { return _y.value_or(0); }

    PxActionAnalog* add(const rt::Ref<PxActionInputAnalog>& input);
    PxActionAnalog* addGamepad(int32_t inputID, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                               int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);
    PxActionAnalog* addMouseMotion(int32_t trigger, int32_t axis = PxAnalogAxis::EITHER, int32_t pixelsPerUnit = 10,
                                   double deadZone = 0.1, bool invertY = false, bool invertX = false);
    PxActionAnalog* addMousePosition(int32_t trigger, int32_t axis = PxAnalogAxis::EITHER);
    PxActionAnalog* addMouseClickAndDragMotion(int32_t buttonID, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                                               int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                               bool invertX = false);

    bool check() override;
    void destroy() override;
    std::string toString() const override;
};

}  // namespace px
