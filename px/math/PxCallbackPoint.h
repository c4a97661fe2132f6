// A point that reports every change of its coordinates to callbacks (sprite groups pass their
// offset, origin, scale and scroll factor on to their members this way). It never enters the
// point pool.
#pragma once

#include <functional>

#include "px/math/PxPoint.h"

namespace px {

class PxCallbackPoint : public PxPoint {
    RT_CLASS(PxCallbackPoint)
public:
    using Callback = std::function<void(PxPoint&)>;

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

    // With an x callback, missing y and xy callbacks default to it.
    explicit PxCallbackPoint(Callback setX = nullptr, Callback setY = nullptr, Callback setXY = nullptr);

    // x then y through the setters (x and y callbacks), then the xy callback.
    PxPoint* set(double x = 0, double y = 0) override;
    // Does nothing: a callback point stays with its owner and keeps its callbacks.
    void put() override {}
    // Drops the callbacks.
    void destroy() override;
    double set_x(double v) override;
    double set_y(double v) override;
};

}  // namespace px
