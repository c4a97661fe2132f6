// PxActionInputAnalog: the moved states and the trigger test over x, y, both or either.
#include "px/input/actions/PxActionInputAnalog.h"

#include "px/input/actions/PxAction.h"
#include "runtime/Bind.h"

namespace px {

// Keeps a value and a moved state for each of two axes and matches the trigger against those
// states. Derived types pass new readings to updateValues during update; check then tests the
// chosen axes and, on a match, hands the values to the action. updateValues is virtual, so a
// subclass can filter the readings or change what counts as movement.
PxActionInputAnalog::PxActionInputAnalog(PxInputDevice device, int32_t inputID, int32_t trigger, int32_t axis,
                                         int32_t deviceID)
    : PxActionInput(PxInputType::ANALOG, device, inputID, trigger, deviceID),
      axis(axis),
      xMoved(rt::make<PxInput>(rt::Value(0))),
      yMoved(rt::make<PxInput>(rt::Value(1))) {}

void PxActionInputAnalog::updateValues(double newX, double newY) {
    // A NaN counts as movement.
    newX != 0 ? xMoved->press() : xMoved->release_();
    newY != 0 ? yMoved->press() : yMoved->release_();
    x = newX;
    y = newY;
}

bool PxActionInputAnalog::checkAxis(bool isX, int32_t state) const {
    // Going through compareState makes MOVED accept JUST_MOVED too, and STOPPED accept
    // JUST_STOPPED.
    return compareState(state, isX ? xMoved->current : yMoved->current);
}

bool PxActionInputAnalog::check(PxAction* action) {
    namespace S = PxAnalogState;
    auto cx = [this](int32_t s) { return checkAxis(A_X, s); };
    auto cy = [this](int32_t s) { return checkAxis(A_Y, s); };
    bool answer = false;
    switch (axis) {
        case PxAnalogAxis::X:
            answer = cx(trigger);
            break;
        case PxAnalogAxis::Y:
            answer = cy(trigger);
            break;
        case PxAnalogAxis::BOTH:
            answer = cx(trigger) && cy(trigger);
            break;
        case PxAnalogAxis::EITHER:
            switch (trigger) {
                case S::JUST_STOPPED:
                    // The pair as a whole must come to rest: x at -1 with y at 0 matches, but x at
                    // -1 with y still at 1 does not. Both stopping together also matches, because
                    // STOPPED accepts -1.
                    answer = (cx(S::JUST_STOPPED) && cy(S::STOPPED)) || (cx(S::STOPPED) && cy(S::JUST_STOPPED));
                    break;
                case S::STOPPED:
                    // One resting axis is enough here, even while the other moves.
                    answer = cx(S::STOPPED) || cy(S::STOPPED);
                    break;
                case S::MOVED:
                    answer = cx(S::MOVED) || cy(S::MOVED);
                    break;
                case S::JUST_MOVED:
                    // Movement must start from rest: x at 2 with y at 0 matches, while x at 2 with
                    // y already at 1 does not, as the pair was moving before.
                    answer = (cx(S::JUST_MOVED) && cy(S::JUST_MOVED)) || (cx(S::JUST_MOVED) && cy(S::STOPPED)) ||
                             (cx(S::STOPPED) && cy(S::JUST_MOVED));
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    if (answer && action) {
        // Fills only a value that still tests false, so what an earlier input handed over stands.
        if (!action->_x) action->_x = x;
        if (!action->_y) action->_y = y;
    }
    return answer;
}

RT_REGISTER_CLASS(PxActionInputAnalog, "px.input.actions.PxActionInputAnalog", PxActionInput) {
    using A = PxActionInputAnalog;
    b.field("axis", &A::axis);
    b.field("x", &A::x);
    b.field("y", &A::y);
    b.rawField("xMoved", [](A& a) { return rt::Value(a.xMoved); });
    b.rawField("yMoved", [](A& a) { return rt::Value(a.yMoved); });
    b.method("updateValues", &A::updateValues);
    b.method("checkAxis", &A::checkAxis);
    b.staticProperty("A_X", [] { return rt::Value(A::A_X); });
    b.staticProperty("A_Y", [] { return rt::Value(A::A_Y); });
}

}  // namespace px
