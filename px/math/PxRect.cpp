// Rectangles: pooling, edges, copies, geometry and registration.
#include "px/math/PxRect.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "px/math/PxMath.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Minimum and maximum that propagate NaN.
double minNaN(double a, double b) {
    // The explicit test is needed because std::min depends on argument order with NaN: std::min(3,
    // NaN) gives 3, while std::min(NaN, 3) gives NaN.
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::min(a, b);
}
double maxNaN(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::max(a, b);
}

PxRect& arg(const PxRect::Ref& r) {
    if (!r) rt::throwError(rt::kNullObjectReference);
    return *r;
}
PxPoint& arg(const PxPoint::Ref& p) {
    if (!p) rt::throwError(rt::kNullObjectReference);
    return *p;
}
// Call this only after the last read of the argument: once back in the pool, a weak rectangle may
// be handed out again and overwritten. Null is ignored.
void putBack(const PxRect::Ref& r) {
    if (r) r->putWeak();
}
void putBack(const PxPoint::Ref& p) {
    if (p) p->putWeak();
}

}  // namespace

// ---- Pooling

PxPool<PxRect>& PxRect::get_pool() {
    // Created on first use, so it does not depend on the initialization order of other static
    // objects.
    static rt::Ref<PxPool<PxRect>> p = rt::make<PxPool<PxRect>>([] { return rt::make<PxRect>(); });
    return *p;
}

PxRect::Ref PxRect::get(double nx, double ny, double w, double h) {
    Ref r = get_pool().get();
    // A pooled rectangle still holds its former values, so all four are overwritten.
    r->x = nx;
    r->y = ny;
    r->width = w;
    r->height = h;
    // Without this, a later put would take the rectangle for one already in the pool and ignore
    // it.
    r->setInPool(false);
    return r;
}

// For passing a temporary rectangle straight to an operation, which puts it back after reading it;
// the caller must not keep using it afterwards.
PxRect::Ref PxRect::weak(double nx, double ny, double w, double h) {
    Ref r = get(nx, ny, w, h);
    r->setWeak(true);
    return r;
}

void PxRect::put() {
    // The pool test makes a second put harmless; pooling the same rectangle twice could hand it to
    // two users at once.
    if (isInPool() || isEmbedded()) return;  // an embedded helper lives and dies with its owner
    // Cleared here because get does not touch the weak flag; a reused rectangle would otherwise be
    // released by the first operation that received it.
    setWeak(false);
    setInPool(true);
    get_pool().putUnsafe(this);
}

// ---- Edges

double PxRect::set_left(double v) {
    // Width is corrected first, while x still holds the old edge, so the right side stays put:
    // with x 10 and width 20, a left of 15 gives width 15 and the right side remains at 30.
    width -= v - x;
    x = v;
    return v;
}

double PxRect::set_right(double v) {
    // The left edge stays fixed. A value left of x gives a negative width: x 10 and right 5 make
    // -5.
    width = v - x;
    return v;
}

double PxRect::set_top(double v) {
    // Uses the old y, so it must precede the assignment below; the bottom edge stays where it was.
    height -= v - y;
    y = v;
    return v;
}

double PxRect::set_bottom(double v) {
    height = v - y;
    return v;
}

// ---- Setting and copying

PxRect* PxRect::setSize(double w, double h) {
    width = w;
    height = h;
    return this;
}

PxRect* PxRect::setPosition(double px, double py) {
    x = px;
    y = py;
    return this;
}

PxRect* PxRect::set(double nx, double ny, double w, double h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    return this;
}

PxRect* PxRect::copyFrom(const Ref& rect) {
    const PxRect& r = arg(rect);
    set(r.x, r.y, r.width, r.height);
    // Released after the copy, since r refers to the argument itself and not to a snapshot.
    putBack(rect);
    return this;
}

PxRect::Ref PxRect::copyTo(const Ref& rect) {
    arg(rect).set(x, y, width, height);
    putBack(rect);
    return rect;
}

PxRect* PxRect::copyFromFlash(const gfx::Rectangle& rect) {
    return set(rect.x, rect.y, rect.width, rect.height);
}

rt::Ref<gfx::Rectangle> PxRect::copyToFlash(rt::Ref<gfx::Rectangle> rect) const {
    if (!rect) rect = rt::make<gfx::Rectangle>();
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    return rect;
}

PxRect* PxRect::offset(double dx, double dy) {
    x += dx;
    y += dy;
    return this;
}

// ---- Geometry

bool PxRect::overlaps(const Ref& rect) {
    const PxRect& r = arg(rect);
    // The comparisons are strict, so rectangles that merely touch do not overlap: spans 0 to 10
    // and 10 to 20 fail on 10 > 10.
    bool result = r.get_right() > x && get_right() > r.x && r.get_bottom() > y && get_bottom() > r.y;
    putBack(rect);
    return result;
}

bool PxRect::containsPoint(const PxPoint::Ref& point) {
    bool result = PxMath::pointInCoordinates(arg(point).x, point->y, x, y, width, height);
    putBack(point);
    return result;
}

// Grows this rectangle to enclose both. Spans 0 to 10 and 5 to 15 give x 0 and width 15. A
// zero-sized rectangle still counts as a position and can stretch the result.
PxRect* PxRect::union_(const Ref& rect) {
    const PxRect& r = arg(rect);
    double minX = minNaN(x, r.x), minY = minNaN(y, r.y);
    // The far edges are taken before set changes x, y and the sizes they derive from.
    double maxX = maxNaN(get_right(), r.get_right()), maxY = maxNaN(get_bottom(), r.get_bottom());
    putBack(rect);
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Treats the point as a rectangle without size: 0, 0, 10, 10 with the point (15, -5) becomes 0,
// -5, 15, 15.
PxRect* PxRect::unionWithPoint(const PxPoint::Ref& point) {
    const PxPoint& p = arg(point);
    double minX = minNaN(x, p.x), minY = minNaN(y, p.y);
    double maxX = maxNaN(get_right(), p.x), maxY = maxNaN(get_bottom(), p.y);
    putBack(point);
    return set(minX, minY, maxX - minX, maxY - minY);
}

// The points may be any two opposite corners: (8, 2) and (3, 6) give x 3, y 2, width 5, height 4.
// The previous contents of this rectangle play no part.
PxRect* PxRect::fromTwoPoints(const PxPoint::Ref& point1, const PxPoint::Ref& point2) {
    const PxPoint &a = arg(point1), &b = arg(point2);
    double minX = minNaN(a.x, b.x), minY = minNaN(a.y, b.y);
    double maxX = maxNaN(a.x, b.x), maxY = maxNaN(a.y, b.y);
    putBack(point1);
    putBack(point2);
    return set(minX, minY, maxX - minX, maxY - minY);
}

PxRect::Ref PxRect::intersection(const Ref& rect, const Ref& result) {
    const PxRect& r = arg(rect);
    Ref out = result ? result : get();
    double x0 = r.x > x ? r.x : x;
    double x1 = get_right() > r.get_right() ? r.get_right() : get_right();
    // Touching edges count as no intersection; out is then returned without being written.
    if (x0 >= x1) {
        putBack(rect);
        return out;
    }
    double y0 = r.y > y ? r.y : y;
    double y1 = get_bottom() > r.get_bottom() ? r.get_bottom() : get_bottom();
    if (y0 >= y1) {
        putBack(rect);
        return out;
    }
    // All edges are in locals by now, so the argument can be released before out is written, and
    // out may even be this rectangle.
    putBack(rect);
    out->set(x0, y0, x1 - x0, y1 - y0);
    return out;
}

// Computes the upright box that encloses this rectangle after a turn about origin, which is
// measured from its x, y corner. This rectangle changes only if it is also passed as the result.
PxRect::Ref PxRect::getRotatedBounds(double degrees, const PxPoint::Ref& originArg, const Ref& newRectArg) {
    PxPoint::Ref origin = originArg ? originArg : PxPoint::weak(0, 0);
    Ref newRect = newRectArg ? newRectArg : get();
    // fmod keeps the sign, hence the correction further down: -450 becomes -90, then 270. Whole
    // turns skip the trigonometry and copy the values without rounding.
    degrees = std::fmod(degrees, 360);
    if (degrees == 0) {
        putBack(origin);
        newRect->set(x, y, width, height);
        return newRect;
    }
    if (degrees < 0) degrees += 360;
    double radians = (std::numbers::pi / 180) * degrees;
    // turnBox overwrites the values it is given, so it works on copies.
    double nx = x, ny = y, nw = width, nh = height;
    turnBox(degrees, std::cos(radians), std::sin(radians), origin->x, origin->y, nx, ny, nw, nh);
    newRect->set(nx, ny, nw, nh);
    putBack(origin);
    return newRect;
}

void PxRect::turnBox(double degrees, double c, double s, double ox, double oy, double& x, double& y, double& w,
                     double& h) {
    // Distances from the pivot to each edge; px and py below are the pivot itself in outer
    // coordinates.
    double left = -ox, top = -oy, right = w - ox, bottom = h - oy;
    double px = x + ox, py = y + oy;
    double nx, ny;
    // A turned corner lies at (X * c - Y * s, X * s + Y * c) from the pivot. The signs of c and s
    // in each quarter turn decide which corner is leftmost and which is topmost, so degrees must
    // already be within 0 to 360. At 90 degrees, a 10 by 4 box at the origin takes the second
    // branch: x becomes -4 and y 0.
    if (degrees < 90) {
        nx = px + left * c - bottom * s;
        ny = py + left * s + top * c;
    } else if (degrees < 180) {
        nx = px + right * c - bottom * s;
        ny = py + left * s + bottom * c;
    } else if (degrees < 270) {
        nx = px + right * c - top * s;
        ny = py + right * s + bottom * c;
    } else {
        nx = px + left * c - top * s;
        ny = py + right * s + top * c;
    }
    // The size depends on neither pivot nor quadrant: the absolute values turn 10 by 4 into 4 by
    // 10 at 90 degrees.
    double nw = std::fabs(w * c) + std::fabs(h * s);
    double nh = std::fabs(w * s) + std::fabs(h * c);
    // The parameters are references and w and h feed both new sizes, so they are written only
    // after everything is computed.
    x = nx;
    y = ny;
    w = nw;
    h = nh;
}

PxRect* PxRect::floor() {
    // Position and size are floored separately, so the right edge is not the floored old one: x
    // 0.6 and width 1.6 end at 1, although the old edge was 2.2.
    return set(rt::floorToInt(x), rt::floorToInt(y), rt::floorToInt(width), rt::floorToInt(height));
}

PxRect* PxRect::ceil() {
    // Rounded up separately too, so the far edges can move by more than one: x 0.4 and width 1.4
    // end at 3 instead of 1.8.
    return set(rt::ceilToInt(x), rt::ceilToInt(y), rt::ceilToInt(width), rt::ceilToInt(height));
}

PxRect* PxRect::round() {
    return set(rt::roundToInt(x), rt::roundToInt(y), rt::roundToInt(width), rt::roundToInt(height));
}

bool PxRect::equals(const Ref& rect) {
    const PxRect& r = arg(rect);
    bool result = PxMath::equal(x, r.x) && PxMath::equal(y, r.y) && PxMath::equal(width, r.width) &&
                  PxMath::equal(height, r.height);
    putBack(rect);
    return result;
}

std::string PxRect::toString() {
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y)),
         LabelValuePair::weak("w", rt::Value(width)), LabelValuePair::weak("h", rt::Value(height))});
}

// ---- Registration

RT_REGISTER_CLASS(PxRect, "px.math.PxRect", rt::Object) {
    b.constructor<double, double, double, double>({0.0, 0.0, 0.0, 0.0});
    b.field("x", &PxRect::x).field("y", &PxRect::y).field("width", &PxRect::width).field("height", &PxRect::height);
    b.property("left", &PxRect::get_left, &PxRect::set_left).property("right", &PxRect::get_right, &PxRect::set_right);
    b.property("top", &PxRect::get_top, &PxRect::set_top).property("bottom", &PxRect::get_bottom, &PxRect::set_bottom);
    b.property("isEmpty", &PxRect::get_isEmpty);
    registerPoolFlags<PxRect>(b);
    b.method("put", &PxRect::put).method("putWeak", &PxRect::putWeak);
    b.method("setSize", &PxRect::setSize).method("setPosition", &PxRect::setPosition);
    b.method("set", &PxRect::set, {0.0, 0.0, 0.0, 0.0});
    b.method("copyFrom", &PxRect::copyFrom).method("copyTo", &PxRect::copyTo);
    // Registered by hand because copyFromFlash takes a reference: a missing or null argument has
    // to be caught before it is dereferenced.
    b.rawMethod("copyFromFlash", [](PxRect& r, rt::Args a) {
        auto* fr = a.empty() ? nullptr : a[0].as<gfx::Rectangle>();
        if (!fr) rt::throwError(rt::kNullObjectReference);
        return rt::Value(r.copyFromFlash(*fr));
    });
    b.method("copyToFlash", &PxRect::copyToFlash, {rt::Value()});
    b.method("overlaps", &PxRect::overlaps).method("containsPoint", &PxRect::containsPoint);
    // The C++ method has an underscore because union is a keyword; the registered name has none.
    b.method("union", &PxRect::union_);
    b.method("floor", &PxRect::floor).method("ceil", &PxRect::ceil).method("round", &PxRect::round);
    b.method("fromTwoPoints", &PxRect::fromTwoPoints).method("unionWithPoint", &PxRect::unionWithPoint);
    b.method("offset", &PxRect::offset);
    // The two defaults belong to the trailing parameters, origin and result; degrees has to be
    // given.
    b.method("getRotatedBounds", &PxRect::getRotatedBounds, {rt::Value(), rt::Value()});
    b.method("destroy", &PxRect::destroy).method("equals", &PxRect::equals);
    b.method("intersection", &PxRect::intersection, {rt::Value()});
    b.method("toString", &PxRect::toString);
    b.method("get_left", &PxRect::get_left).method("set_left", &PxRect::set_left);
    b.method("get_right", &PxRect::get_right).method("set_right", &PxRect::set_right);
    b.method("get_top", &PxRect::get_top).method("set_top", &PxRect::set_top);
    b.method("get_bottom", &PxRect::get_bottom).method("set_bottom", &PxRect::set_bottom);
    b.method("get_isEmpty", &PxRect::get_isEmpty);
    // get_pool returns a plain reference, so it is wrapped in a Ref here; both property names and
    // the get_pool method lead to the same pool.
    b.staticProperty("_pool", [] { return rt::Value(rt::Ref<PxPool<PxRect>>(&PxRect::get_pool())); });
    b.staticProperty("pool", [] { return rt::Value(rt::Ref<PxPool<PxRect>>(&PxRect::get_pool())); });
    b.staticMethod("get", &PxRect::get, {0.0, 0.0, 0.0, 0.0});
    b.staticMethod("weak", &PxRect::weak, {0.0, 0.0, 0.0, 0.0});
    b.rawStaticMethod("get_pool", [](rt::Args) { return rt::Value(rt::Ref<PxPool<PxRect>>(&PxRect::get_pool())); });
}

}  // namespace px
