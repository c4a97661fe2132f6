// An axis-aligned rectangle with public fields (platform geometry value).
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace gfx {

// Stored as origin and size; the far edges are derived, so changing x moves the whole rectangle.
// Negative sizes are kept as given, and right() then lies left of left().
class Rectangle : public rt::Object {
    RT_CLASS(Rectangle)
public:
    Rectangle(double x = 0, double y = 0, double width = 0, double height = 0) : x(x), y(y), width(width), height(height) {}
    double x;
    double y;
    double width;
    double height;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // One flat side is enough: 10 by 0 is empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    // The near edges belong to the rectangle and the far ones do not: with x 0 and width 10, px 0
    // is inside and px 10 is outside.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool intersects(const Rectangle& o) const;
    // The overlap of both (empty 0,0,0,0 when they do not overlap).
    Rectangle intersection(const Rectangle& o) const;
    Rectangle unionWith(const Rectangle& o) const;
    bool equals(const Rectangle& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

}  // namespace gfx
