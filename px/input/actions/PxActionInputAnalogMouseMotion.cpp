// PxActionInputAnalogMouseMotion: pointer deltas into values.
#include "px/input/actions/PxActionInputAnalogMouseMotion.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "runtime/Bind.h"

namespace px {

// Turns the change in pointer position between two updates into analog values. update fetches the
// position, updateXYPosition takes the difference, inverts, scales and applies the dead zone, and
// the virtual updateValues receives the result. The constructor raises pixelsPerUnit to at least
// 1, so a zero passed there cannot become a divisor.
PxActionInputAnalogMouseMotion::PxActionInputAnalogMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit,
                                                               double deadZone, bool invertY, bool invertX)
    : PxActionInputAnalog(PxInputDevice::MOUSE, -1, trigger, axis),
      pixelsPerUnit(std::max(1, pixelsPerUnit)),
      deadZone(deadZone),
      invertX(invertX),
      invertY(invertY) {}

void PxActionInputAnalogMouseMotion::update() {
    if (PxG::mouse) {
        updateXYPosition(PxG::mouse->x, PxG::mouse->y);
    } else {
        // Passing the last position back gives a difference of 0, so motion ends instead of
        // keeping its old value.
        updateXYPosition(lastX, lastY);
    }
}

void PxActionInputAnalogMouseMotion::updateXYPosition(double x, double y) {
    if (!_hasLast) {
        lastX = x;
        lastY = y;
        _hasLast = true;
    }
    double dx = x - lastX, dy = y - lastY;
    // The position moves on even when the dead zone later drops the motion, so small steps do not
    // add up over several updates.
    lastX = x;
    lastY = y;
    if (invertX) dx = -dx;
    if (invertY) dy = -dy;
    dx /= pixelsPerUnit;
    dy /= pixelsPerUnit;
    // The dead zone is in units, not pixels, because the division comes first. With 10 pixels per
    // unit and a zone of 0.1, half a pixel gives 0.05 and becomes 0, while 25 pixels give 2.5 and
    // pass.
    if (std::abs(dx) < deadZone) dx = 0;
    if (std::abs(dy) < deadZone) dy = 0;
    updateValues(dx, dy);
}

RT_REGISTER_CLASS(PxActionInputAnalogMouseMotion, "px.input.actions.PxActionInputAnalogMouseMotion",
                  PxActionInputAnalog) {
    using M = PxActionInputAnalogMouseMotion;
    b.field("lastX", &M::lastX);
    b.field("lastY", &M::lastY);
    b.field("pixelsPerUnit", &M::pixelsPerUnit);
    b.field("deadZone", &M::deadZone);
    b.field("invertX", &M::invertX);
    b.field("invertY", &M::invertY);
    b.method("updateXYPosition", &M::updateXYPosition);
    // The last two defaults are invertY and then invertX, in the order of the constructor, not of
    // the fields above.
    b.constructor<int32_t, int32_t, int32_t, double, bool, bool>(
        {rt::Value(PxAnalogAxis::EITHER), rt::Value(10), rt::Value(0.1), rt::Value(false), rt::Value(false)});
}

}  // namespace px
