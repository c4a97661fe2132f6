// A 2D point with public fields (platform geometry value; scripts may hold one by Ref).
#pragma once

#include "runtime/Object.h"
#include "runtime/ClassInfo.h"

namespace gfx {

class Point : public rt::Object {
    RT_CLASS(Point)
public:
    Point(double x = 0, double y = 0) : x(x), y(y) {}
    double x;
    double y;

    double get_length() const;
    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
};

}  // namespace gfx
