// The point record: x, y, the pool flags and the one pool of points. Every point is a PxPoint
// (or a subclass of it); the operations on points live in PxPoint.
//
// Writes go through the virtual set_x / set_y so a subclass (PxCallbackPoint) sees every change.
// The weak rule: a point taken with weak() is a temporary that the first operation it is passed
// to puts back; points from get() or a constructor stay with their taker.
#pragma once

#include <string>

#include "px/util/IPxPooled.h"
#include "px/util/PxPool.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxPoint;

// The object header, the pooled-value interface and the two coordinates (the pool flags sit in the
// header's spare bits).
class PxBasePoint : public rt::Object, public IPxPooled {
    RT_CLASS(PxBasePoint)
public:
    double x = 0;
    double y = 0;

    // Weak: the next operation it is passed to puts it back. In the pool: put back and not yet
    // taken again.
    bool isWeak() const noexcept { return spareBit(kSpareBit0); }
    void setWeak(bool on) noexcept { setSpareBit(kSpareBit0, on); }
    bool isInPool() const noexcept { return spareBit(kSpareBit1); }
    void setInPool(bool on) noexcept { setSpareBit(kSpareBit1, on); }

    static PxPool<PxPoint>& pool();
    // A point from the pool at (x, y) (a new one when the pool is empty).
    static rt::Ref<PxPoint> get(double x = 0, double y = 0);
    // As get, marked weak: the next operation it is passed to puts it back.
    static rt::Ref<PxPoint> weak(double x = 0, double y = 0);

    // Writes x, then y, through the setters.
    virtual PxPoint* set(double x = 0, double y = 0);
    // Back into the pool; nothing when it is there already.
    void put() override;
    void destroy() override {}
    virtual double set_x(double v);
    virtual double set_y(double v);
    double get_x() const { return x; }
    double get_y() const { return y; }

    void putWeak() {
        if (isWeak()) put();
    }
    // Both coordinates within EPSILON (inclusive); releases a weak argument.
    bool equals(const rt::Ref<PxPoint>& point);
    // "(x: 1 | y: 2)"
    std::string toString();

    PxPoint* self();

protected:
    // Only PxPoint (and its subclasses) are made, so every point can act as a PxPoint.
    PxBasePoint() = default;
};

}  // namespace px
