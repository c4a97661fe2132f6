// PxActionInputAnalog: the base of the inputs that feed an analog action with x and y values.
// Each axis has a moved state (an PxInput pressed while the axis value moves); the trigger names
// the movement state, on x, y, both or either, in which check answers true and hands the values
// to the action.
#pragma once

#include "px/input/PxInput.h"
#include "px/input/actions/PxActionInput.h"

namespace px {

// The trigger of an analog input: the input-state numbers of an axis's moved state.
namespace PxAnalogState {
inline constexpr int32_t JUST_STOPPED = -1;
inline constexpr int32_t STOPPED = 0;
inline constexpr int32_t MOVED = 1;
inline constexpr int32_t JUST_MOVED = 2;
}  // namespace PxAnalogState

// Which axes check looks at.
namespace PxAnalogAxis {
inline constexpr int32_t X = 0;
inline constexpr int32_t Y = 1;
inline constexpr int32_t BOTH = 2;
inline constexpr int32_t EITHER = 3;
}  // namespace PxAnalogAxis

class PxActionInputAnalog : public PxActionInput {
    RT_CLASS(PxActionInputAnalog)
public:
    static constexpr bool A_X = true;
    static constexpr bool A_Y = false;

    PxActionInputAnalog(PxInputDevice device, int32_t inputID, int32_t trigger, int32_t axis = PxAnalogAxis::EITHER,
                        int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);

    int32_t axis;
    double x = 0;
    double y = 0;
    rt::Ref<PxInput> xMoved;
    rt::Ref<PxInput> yMoved;

    // Presses each moved state while its value is not 0, then stores the values.
    virtual void updateValues(double x, double y);
    bool checkAxis(bool isX, int32_t state) const;
    // An axis outside 0..3 or a trigger outside -1..2 answers false.
    bool check(PxAction* action) override;
};

}  // namespace px
