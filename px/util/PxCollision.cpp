// Line entry and exit of a rectangle.
#include "px/util/PxCollision.h"

#include "runtime/Bind.h"

namespace px {

namespace {
void putBackAll(const PxRect::Ref& rect, const PxPoint::Ref& end) {
    if (end) end->putWeak();
    if (rect) rect->putWeak();
}
}  // namespace

PxPoint::Ref PxCollision::calcRectEntry(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                        const PxPoint::Ref& result) {
    if (!rect || !start || !end) return nullptr;
    const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
    const double left = rect->x, top = rect->y, right = rect->x + rect->width, bottom = rect->y + rect->height;
    start->putWeak();

    double ax = 0, ay = 0;
    bool found = true;
    if (left <= sx && sx <= right && top <= sy && sy <= bottom) {
        ax = sx, ay = sy;
    } else if ((sy < top && ey < top) || (sy > bottom && ey > bottom) || (sx > right && ex > right) ||
               (sx < left && ex < left)) {
        found = false;
    } else if (sx == ex) {
        ax = sx;
        ay = sy < top ? top : bottom;
    } else {
        const double m = (sy - ey) / (sx - ex);
        const double c = sy - m * sx;
        const double leftY = m * left + c, rightY = m * right + c;
        if ((leftY < top && rightY < top) || (leftY > bottom && rightY > bottom)) {
            found = false;
        } else if (ex > sx) {
            if (leftY < top) {
                ax = (top - c) / m, ay = top;
            } else if (leftY > bottom) {
                ax = (bottom - c) / m, ay = bottom;
            } else {
                ax = left, ay = leftY;
            }
        } else if (rightY < top) {
            ax = (top - c) / m, ay = top;
        } else if (rightY > bottom) {
            ax = (bottom - c) / m, ay = bottom;
        } else {
            ax = right, ay = rightY;
        }
    }
    putBackAll(rect, end);
    if (!found) return nullptr;
    if (result) {
        result->set(ax, ay);
        return result;
    }
    return PxPoint::get(ax, ay);
}

PxPoint::Ref PxCollision::calcRectExit(const PxRect::Ref& rect, const PxPoint::Ref& start, const PxPoint::Ref& end,
                                       const PxPoint::Ref& result) {
    return calcRectEntry(rect, end, start, result);
}

RT_REGISTER_CLASS(PxCollision, "px.util.PxCollision", rt::Object) {
    b.staticMethod("calcRectEntry", &PxCollision::calcRectEntry, {rt::Value()});
    b.staticMethod("calcRectExit", &PxCollision::calcRectExit, {rt::Value()});
}

}  // namespace px
