// Motion: the base of the tweens that move one object along a computed path. Each update the
// kind turns the eased progress `scale` into a position `x`, `y` and writes it into the object.
// While a motion drives its object, the object counts as immovable; onEnd gives the flag back.
//
// Ownership: the motion does not own its object; it holds it weakly, so a freed object only
// stops the writes.
#pragma once

#include <string>

#include "px/tweens/PxTween.h"
#include "runtime/Object.h"

namespace px {

class PxObject;

class Motion : public PxTween {
    RT_CLASS(Motion)
public:
    explicit Motion(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    // The position last computed.
    double x = 0;
    double y = 0;
    rt::WeakRef<PxObject> _object;
    bool _wasObjectImmovable = false;

    // Stores the object, remembers its immovable flag and makes it immovable. Null: no object.
    Motion* setObject(PxObject* object);
    // Writes x and y into the object (nothing without one).
    void postUpdate();
    // The base update, then the previous position is written.
    void update(double elapsed) override;
    // Gives the object its immovable flag back, then ends the tween.
    void onEnd() override;
    // Drops the object (its immovable flag is not restored here).
    void destroy() override;
    // The very object, and no field or "x" or "y".
    bool isTweenOf(const rt::Value& object, const std::string* field = nullptr) override;

    // Length of the quadratic Bezier curve from (x0, y0) through the control point (x1, y1) to
    // (x2, y2), in closed form. Where the closed form has no finite value (a straight or folded
    // curve) the length is integrated numerically instead.
    static double quadraticLength(double x0, double y0, double x1, double y1, double x2, double y2);
};

}  // namespace px
