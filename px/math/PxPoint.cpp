// Point arithmetic, conversions and vector geometry.
//
// Sections: statics; arithmetic; new points; operator forms; tests; vector properties; vector
// operations; registration.
#include "px/math/PxPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "px/math/PxMath.h"
#include "px/math/PxRect.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Implements the point's arithmetic and vector geometry on x and y. Writes to a point go through
// set_x and set_y, which subclasses override to report changes, so an operation on a callback
// point notifies its owner once per coordinate. Point arguments are checked by arg, read, and then
// passed to putBack, after which they must not be used; the methods named Weak skip that last
// step. Some vector operations keep intermediate results in the shared points _point1, _point2 and
// _point3, so the values there last only until the next such call.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
double toRadians(double degrees) {
    return degrees * (std::numbers::pi / 180);
}
double toDegrees(double radians) {
    return radians * (180 / std::numbers::pi);
}
}  // namespace

// ---- Statics

PxPoint& PxPoint::_point1() {
    // Created on first use and shared by all callers. The static Ref keeps it alive, so it must
    // not be treated as a point of one's own.
    static rt::Ref<PxPoint> p = rt::make<PxPoint>();
    return *p;
}
PxPoint& PxPoint::_point2() {
    static rt::Ref<PxPoint> p = rt::make<PxPoint>();
    return *p;
}
PxPoint& PxPoint::_point3() {
    static rt::Ref<PxPoint> p = rt::make<PxPoint>();
    return *p;
}

// Turns a null argument into the runtime's null reference error before a field is read.
PxPoint& PxPoint::arg(const Ref& p) {
    if (!p) rt::throwError(rt::kNullObjectReference);
    return *p;
}

// ---- Arithmetic in place

PxPoint* PxPoint::add(double ax, double ay) {
    // An overridden set_x may run a callback at once, and that callback sees the new x together
    // with the old y.
    set_x(x + ax);
    set_y(y + ay);
    return this;
}

PxPoint* PxPoint::addPoint(const Ref& point) {
    PxPoint& p = arg(point);
    // Both coordinates are read before the first setter runs, since a callback started by set_x
    // could change the argument. putBack comes last for the same reason: the argument is not read
    // after it.
    double px = p.x, py = p.y;
    set_x(x + px);
    set_y(y + py);
    putBack(point);
    return this;
}

PxPoint* PxPoint::subtract(double sx, double sy) {
    set_x(x - sx);
    set_y(y - sy);
    return this;
}

PxPoint* PxPoint::subtractPoint(const Ref& point) {
    PxPoint& p = arg(point);
    double px = p.x, py = p.y;
    set_x(x - px);
    set_y(y - py);
    putBack(point);
    return this;
}

PxPoint* PxPoint::scale(double sx, std::optional<double> sy) {
    // With one factor both axes use it: scale(2) turns 3, 4 into 6, 8, while scale(2, 3) gives 6,
    // 12.
    double ky = sy.value_or(sx);
    set_x(x * sx);
    set_y(y * ky);
    return this;
}

PxPoint* PxPoint::scalePoint(const Ref& point) {
    PxPoint& p = arg(point);
    double px = p.x, py = p.y;
    set_x(x * px);
    set_y(y * py);
    putBack(point);
    return this;
}

PxPoint* PxPoint::negate() {
    set_x(x * -1);
    set_y(y * -1);
    return this;
}

PxPoint* PxPoint::zero() {
    // Here y is written before x, the reverse of negate, so a y callback still sees the old x.
    set_y(0);
    set_x(0);
    return this;
}

PxPoint* PxPoint::floor() {
    set_x(rt::floorToInt(x));
    set_y(rt::floorToInt(y));
    return this;
}

PxPoint* PxPoint::ceil() {
    set_x(rt::ceilToInt(x));
    set_y(rt::ceilToInt(y));
    return this;
}

PxPoint* PxPoint::round() {
    set_x(rt::roundToInt(x));
    set_y(rt::roundToInt(y));
    return this;
}

PxPoint* PxPoint::copyFrom(const Ref& point) {
    PxPoint& p = arg(point);
    double px = p.x, py = p.y;
    set_x(px);
    set_y(py);
    putBack(point);
    return this;
}

PxPoint* PxPoint::copyFromFlash(const gfx::Point& p) {
    // Goes through set and not the two setters, so on a callback point the xy callback runs too.
    return set(p.x, p.y);
}

// ---- New points

PxPoint::Ref PxPoint::addNew(const Ref& point) {
    // Works on a copy taken with get, so this point stays as it is; addPoint then checks the
    // argument and puts it back.
    Ref r = get(x, y);
    r->addPoint(point);
    return r;
}

PxPoint::Ref PxPoint::subtractNew(const Ref& point) {
    Ref r = get(x, y);
    r->subtractPoint(point);
    return r;
}

PxPoint::Ref PxPoint::scaleNew(double k) {
    Ref r = get(x, y);
    r->scale(k);
    return r;
}

PxPoint::Ref PxPoint::negateNew() {
    Ref r = get(x, y);
    r->negate();
    return r;
}

PxPoint::Ref PxPoint::clone(const Ref& result) {
    // A given result is filled and returned as the same object; without one a point comes from
    // get. This point is not put back.
    Ref r = result ? result : get();
    double cx = x, cy = y;
    r->set_x(cx);
    r->set_y(cy);
    return r;
}

PxPoint::Ref PxPoint::copyTo(const Ref& result) {
    return clone(result);
}

rt::Ref<gfx::Point> PxPoint::copyToFlash(rt::Ref<gfx::Point> p) {
    // A missing target is created here, whereas addToFlash and subtractFromFlash need an existing
    // point and raise an error on null.
    if (!p) p = rt::make<gfx::Point>();
    p->x = x;
    p->y = y;
    return p;
}

gfx::Point* PxPoint::addToFlash(gfx::Point* p) {
    if (!p) rt::throwError(rt::kNullObjectReference);
    p->x += x;
    p->y += y;
    return p;
}

gfx::Point* PxPoint::subtractFromFlash(gfx::Point* p) {
    if (!p) rt::throwError(rt::kNullObjectReference);
    p->x -= x;
    p->y -= y;
    return p;
}

// ---- Operator forms

PxPoint::Ref PxPoint::plusOp(const Ref& a, const Ref& b) {
    // The result is taken before the operands are put back, so get cannot hand out an operand that
    // has just been released. Both operands are used up by the call.
    Ref r = get(arg(a).x + arg(b).x, a->y + b->y);
    putBack(a);
    putBack(b);
    return r;
}

PxPoint::Ref PxPoint::minusOp(const Ref& a, const Ref& b) {
    Ref r = get(arg(a).x - arg(b).x, a->y - b->y);
    putBack(a);
    putBack(b);
    return r;
}

PxPoint::Ref PxPoint::scaleOp(const Ref& a, double k) {
    Ref r = get(arg(a).x * k, a->y * k);
    putBack(a);
    return r;
}

PxPoint::Ref PxPoint::divideOp(const Ref& a, double k) {
    Ref r = get(arg(a).x / k, a->y / k);
    putBack(a);
    return r;
}

PxPoint::Ref PxPoint::plusEqualOp(const Ref& a, const Ref& b) {
    // The in-place forms change a and return the same reference. Only b is put back, by addPoint,
    // so a stays usable.
    arg(a).addPoint(b);
    return a;
}

PxPoint::Ref PxPoint::minusEqualOp(const Ref& a, const Ref& b) {
    arg(a).subtractPoint(b);
    return a;
}

PxPoint::Ref PxPoint::scaleEqualOp(const Ref& a, double k) {
    arg(a).scale(k);
    return a;
}

PxPoint::Ref PxPoint::plusFlashOp(const Ref& a, const gfx::Point& b) {
    Ref r = get(arg(a).x + b.x, a->y + b.y);
    putBack(a);
    return r;
}

PxPoint::Ref PxPoint::minusFlashOp(const Ref& a, const gfx::Point& b) {
    Ref r = get(arg(a).x - b.x, a->y - b.y);
    putBack(a);
    return r;
}

// The plain point is on the left here, so the result is a minus b and only b is put back.
PxPoint::Ref PxPoint::minusFlashOp2(const gfx::Point& a, const Ref& b) {
    Ref r = get(a.x - arg(b).x, a.y - b->y);
    putBack(b);
    return r;
}

PxPoint::Ref PxPoint::plusEqualFlashOp(const Ref& a, const gfx::Point& b) {
    arg(a).add(b.x, b.y);
    return a;
}

PxPoint::Ref PxPoint::minusEqualFlashOp(const Ref& a, const gfx::Point& b) {
    arg(a).subtract(b.x, b.y);
    return a;
}

// ---- Tests

bool PxPoint::inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const {
    return PxMath::pointInCoordinates(x, y, rectX, rectY, rectWidth, rectHeight);
}

bool PxPoint::inRect(const rt::Ref<PxRect>& rect) const {
    return PxMath::pointInPxRect(x, y, rect);
}

bool PxPoint::isValid() const {
    return std::isfinite(x) && std::isfinite(y);
}

// Each axis is tested on its own and values just off zero count as zero. The length and normalize
// code relies on this test to avoid dividing by a vanishing length.
bool PxPoint::isZero() const {
    return std::fabs(x) < EPSILON && std::fabs(y) < EPSILON;
}

int32_t PxPoint::sign(const Ref& a, const Ref& b) {
    // The cross product of the vectors from this point to a and to b. From 0, 0 with a at 1, 0 and
    // b at 0, 1 it is 1; swapping a and b gives -1, and three points on one line give 0.
    double v = (arg(a).x - x) * (arg(b).y - y) - (a->y - y) * (b->x - x);
    putBack(a);
    putBack(b);
    // A NaN product has no side.
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// ---- Vector properties

// A coordinate computed from a length or an angle stays in the number range: a script may write
// huge lengths, and their products must not become infinities in a point's fields.
static double pointCoordinate(double v) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // NaN is handled first because clamp would pass it through; it becomes 0, and infinities
    // become the largest finite value.
    return std::isnan(v) ? 0 : std::clamp(v, -kMax, kMax);
}

double PxPoint::get_length() const {
    // hypot, so that huge coordinates do not overflow on the way.
    return std::hypot(x, y);
}

double PxPoint::set_length(double l) {
    // A zero vector has no direction to stretch, so it stays unchanged, though the requested
    // length is still returned.
    if (!isZero()) {
        // The angle is taken before set_x, which would change it. Setting the length of 3, 4 to 10
        // gives 6, 8, and a negative length points the vector the opposite way.
        double a = std::atan2(y, x);
        set_x(pointCoordinate(l * std::cos(a)));
        set_y(pointCoordinate(l * std::sin(a)));
    }
    return l;
}

// The x part of the unit vector, 0.6 for 3, 4. A zero vector gives 0 instead of dividing by zero.
double PxPoint::get_dx() const {
    return isZero() ? 0 : x / get_length();
}
double PxPoint::get_dy() const {
    return isZero() ? 0 : y / get_length();
}

double PxPoint::get_radians() const {
    return std::atan2(y, x);
}

double PxPoint::set_radians(double r) {
    // Read before either coordinate is written, because the length depends on both. A point at 0,
    // 0 stays there whatever the angle.
    double l = get_length();
    set_x(pointCoordinate(l * std::cos(r)));
    set_y(pointCoordinate(l * std::sin(r)));
    return r;
}

double PxPoint::get_degrees() const {
    return toDegrees(get_radians());
}

double PxPoint::set_degrees(double d) {
    set_radians(toRadians(d));
    return d;
}

// ---- Vector operations

PxPoint* PxPoint::normalize() {
    if (isZero()) return this;
    // The factor is fixed before the first write; recomputing it after set_x would use a mixed
    // length. For 3, 4 it is 0.2 and the result is 0.6, 0.8. A zero vector is returned as it was,
    // so callers cannot assume length 1.
    double k = 1 / get_length();
    set_x(x * k);
    set_y(y * k);
    return this;
}

bool PxPoint::isNormalized() const {
    // Compares the squared length, which is 1 exactly when the length is 1, and so saves the
    // square root.
    return std::fabs(get_lengthSquared() - 1) < EPSILON_SQUARED;
}

PxPoint* PxPoint::rotateByRadians(double radians) {
    return rotateWithTrig(std::sin(radians), std::cos(radians));
}

PxPoint* PxPoint::rotateByDegrees(double degrees) {
    return rotateByRadians(toRadians(degrees));
}

// The sine comes first here, while PxMatrix::rotateWithTrig takes the cosine first; swapped
// arguments would still compile.
PxPoint* PxPoint::rotateWithTrig(double s, double c) {
    // The old x is needed again for y after set_x has replaced it. With s = 1 and c = 0, the point
    // 1, 0 becomes 0, 1.
    double x0 = x;
    set_x(x0 * c - s * y);
    set_y(c * y + x0 * s);
    return this;
}

PxPoint* PxPoint::pivotRadians(const Ref& pivot, double radians) {
    PxPoint& p = arg(pivot);
    // The offset from the pivot is built in _point1 and the pivot is read again afterwards, so
    // neither the pivot nor this point may be _point1.
    PxPoint& t = _point1();
    t.set_x(x - p.x);
    t.set_y(y - p.y);
    double l = t.get_length();
    // Turns the offset in polar form. For the point 2, 1 around 1, 1 by a quarter turn the offset
    // 1, 0 becomes 0, 1 and the point ends at 1, 2.
    double a = std::atan2(t.y, t.x) + radians;
    t.set_x(std::cos(a) * l);
    t.set_y(std::sin(a) * l);
    double px = p.x, py = p.y;
    set_x(px + t.x);
    set_y(py + t.y);
    putBack(pivot);
    return this;
}

PxPoint* PxPoint::pivotDegrees(const Ref& pivot, double degrees) {
    return pivotRadians(pivot, toRadians(degrees));
}

// Replaces both coordinates; the old position has no influence on the result.
PxPoint* PxPoint::setPolarRadians(double length, double radians) {
    set_x(length * std::cos(radians));
    set_y(length * std::sin(radians));
    return this;
}

PxPoint* PxPoint::setPolarDegrees(double length, double degrees) {
    return setPolarRadians(length, toRadians(degrees));
}

// Pattern of the paired methods: the Weak form computes and leaves v with the caller, and this
// form also puts v back. Use the Weak form when v is needed again.
double PxPoint::dotProduct(const Ref& v) {
    double r = dotProductWeak(v);
    putBack(v);
    return r;
}

double PxPoint::dotProductWeak(const Ref& v) const {
    return x * arg(v).x + y * v->y;
}

double PxPoint::dotProdWithNormalizing(const Ref& v) {
    // Normalizes a copy in _point1, so v itself keeps its length. For 2, 3 and v = 0, 5 the copy
    // is 0, 1 and the result is 3, the length of this vector along v.
    PxPoint& n = _point1();
    n.set_x(arg(v).x);
    n.set_y(v->y);
    n.normalize();
    putBack(v);
    return x * n.x + y * n.y;
}

double PxPoint::crossProductLength(const Ref& v) {
    double r = crossProductLengthWeak(v);
    putBack(v);
    return r;
}

double PxPoint::crossProductLengthWeak(const Ref& v) const {
    // Signed in spite of the name: 1, 0 with 0, 1 gives 1, and the reverse order gives -1.
    // perpProductWeak returns the same amount with the opposite sign.
    return x * arg(v).y - y * v->x;
}

double PxPoint::perpProduct(const Ref& v) {
    double r = perpProductWeak(v);
    putBack(v);
    return r;
}

double PxPoint::perpProductWeak(const Ref& v) const {
    return y * arg(v).x - x * v->y;
}

bool PxPoint::isParallel(const Ref& v) {
    bool r = isParallelWeak(v);
    putBack(v);
    return r;
}

bool PxPoint::isParallelWeak(const Ref& v) const {
    // The limit is absolute, so the lengths of both vectors matter as well as the angle. A zero
    // vector counts as parallel to any finite vector, and isPerpendicular accepts it too.
    return std::fabs(crossProductLengthWeak(v)) < EPSILON_SQUARED;
}

bool PxPoint::isPerpendicular(const Ref& v) {
    bool r = std::fabs(dotProductWeak(v)) < EPSILON_SQUARED;
    putBack(v);
    return r;
}

PxPoint::Ref PxPoint::leftNormal(const Ref& result) {
    Ref r = result ? result : get();
    // Both values are computed before the first write, so result may be this point. 1, 0 gives 0,
    // -1 here and 0, 1 from rightNormal.
    double nx = y, ny = -x;
    r->set_x(nx);
    r->set_y(ny);
    return r;
}

PxPoint::Ref PxPoint::rightNormal(const Ref& result) {
    Ref r = result ? result : get();
    double nx = -y, ny = x;
    r->set_x(nx);
    r->set_y(ny);
    return r;
}

PxPoint::Ref PxPoint::projectTo(const Ref& v, const Ref& result) {
    double p = dotProductWeak(v);
    // Dividing by the squared length of v makes the result independent of how long v is:
    // projecting 3, 4 on 2, 0 gives p = 6, s = 4 and the point 3, 0. A v of 0, 0 gives NaN
    // coordinates.
    double s = v->x * v->x + v->y * v->y;
    double nx = (p * v->x) / s, ny = (p * v->y) / s;
    Ref r = result ? result : get();
    r->set_x(nx);
    r->set_y(ny);
    putBack(v);
    return r;
}

PxPoint::Ref PxPoint::projectToNormalized(const Ref& v, const Ref& result) {
    Ref r = projectToNormalizedWeak(v, result);
    putBack(v);
    return r;
}

// Leaves out the division of projectTo, so v must already have length 1. With v = 2, 0 the point
// 3, 4 would give 12, 0 instead of 3, 0.
PxPoint::Ref PxPoint::projectToNormalizedWeak(const Ref& v, const Ref& result) {
    double p = dotProductWeak(v);
    double nx = p * v->x, ny = p * v->y;
    Ref r = result ? result : get();
    r->set_x(nx);
    r->set_y(ny);
    return r;
}

double PxPoint::ratio(const Ref& a, const Ref& b, const Ref& v) {
    double t = ratioWeak(a, b, v);
    putBack(a);
    putBack(b);
    putBack(v);
    return t;
}

double PxPoint::ratioWeak(const Ref& a, const Ref& b, const Ref& v) const {
    return ratioOf(*this, arg(a), arg(b), arg(v));
}

// Finds t where a + t * dir meets the line through b along v. With a = 0, 0, dir = 4, 0, b = 2, -1
// and v = 0, 2 it is -4 / -8 = 0.5, the point 2, 0. None of the inputs may be _point1, which holds
// b - a here.
double PxPoint::ratioOf(const PxPoint& dir, const PxPoint& a, const PxPoint& b, const PxPoint& v) {
    // Parallel directions never meet in a single point and would make the divisor below vanish.
    // NaN is the answer for this and for a direction of no length.
    if (std::fabs(dir.x * v.y - dir.y * v.x) < EPSILON_SQUARED) return kNaN;
    if (dir.x * dir.x + dir.y * dir.y < EPSILON_SQUARED) return kNaN;
    if (v.x * v.x + v.y * v.y < EPSILON_SQUARED) return kNaN;
    PxPoint& w = _point1();
    w.set_x(b.x - a.x);
    w.set_y(b.y - a.y);
    return (v.x * w.y - v.y * w.x) / (v.x * dir.y - v.y * dir.x);
}

PxPoint::Ref PxPoint::findIntersection(const Ref& a, const Ref& b, const Ref& d, const Ref& result) {
    double t = ratioWeak(a, b, d);
    Ref r = result ? result : get();
    double nx = kNaN, ny = kNaN;
    // Both lines are endless here, so any t counts. Without an intersection the result is NaN,
    // NaN, which isValid reports as false.
    if (!std::isnan(t)) {
        nx = a->x + t * x;
        ny = a->y + t * y;
    }
    r->set_x(nx);
    r->set_y(ny);
    putBack(a);
    putBack(b);
    putBack(d);
    return r;
}

PxPoint::Ref PxPoint::findIntersectionInBounds(const Ref& a, const Ref& b, const Ref& d, const Ref& result) {
    Ref r = result ? result : get();
    // Also checks a, b and d for null, which the direct dereferences on the next line depend on.
    double t1 = ratioWeak(a, b, d);
    // The same question with the roles swapped: how far along d, starting at b, the crossing lies.
    double t2 = ratioOf(*d, *b, *a, *this);
    double nx = kNaN, ny = kNaN;
    // The crossing must lie on both segments. The start of each is excluded and the end included,
    // so segments that touch only at a starting point do not count.
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1) {
        nx = a->x + t1 * x;
        ny = a->y + t1 * y;
    }
    r->set_x(nx);
    r->set_y(ny);
    putBack(a);
    putBack(b);
    putBack(d);
    return r;
}

PxPoint* PxPoint::bounce(const Ref& normal, double bounceCoeff) {
    // Removes the part along the normal and adds it back reversed, scaled by bounceCoeff. The
    // normal must have length 1. A velocity of 3, 4 on the normal 0, -1 gives 3, -4 with a
    // coefficient of 1, and 3, 0 with 0.
    double q = dotProductWeak(normal) * (bounceCoeff + 1);
    double nx = normal->x, ny = normal->y;
    set_x(x - q * nx);
    set_y(y - q * ny);
    putBack(normal);
    return this;
}

PxPoint* PxPoint::bounceWithFriction(const Ref& normal, double bounceCoeff, double friction) {
    const PxPoint& n = arg(normal);
    // The direction along the surface, at a right angle to the normal. All three shared points are
    // in use from here on, so neither this point nor the normal may be one of them.
    PxPoint& t = _point3();
    t.set_x(-n.y);
    t.set_y(n.x);
    double along = x * t.x + y * t.y;
    PxPoint& p1 = _point1();
    p1.set_x(along * t.x);
    p1.set_y(along * t.y);
    double across = x * n.x + y * n.y;
    PxPoint& p2 = _point2();
    p2.set_x(across * n.x);
    p2.set_y(across * n.y);
    // friction is the share of the sliding speed that is kept: 1 keeps it all and 0 stops it. For
    // 3, 4 on the normal 0, -1 with both factors at 0.5 the parts are 3, 0 and 0, 4, and the
    // result is 1.5, -2.
    set_x(p1.x * friction + (-p2.x) * bounceCoeff);
    set_y(p1.y * friction + (-p2.y) * bounceCoeff);
    putBack(normal);
    return this;
}

PxPoint* PxPoint::truncate(double max) {
    double l = get_length();
    // A shorter vector is set to its own length, so the setters run in that case too, unless the
    // point is zero. With max = 5, the vector 6, 8 becomes 3, 4. A NaN max ends as 0, 0 through
    // pointCoordinate.
    set_length(l > max || std::isnan(max) ? max : l);
    return this;
}

double PxPoint::dist(const Ref& p) {
    double dx = arg(p).x - x, dy = p->y - y;
    putBack(p);
    return std::sqrt(dx * dx + dy * dy);
}

double PxPoint::distanceTo(const Ref& p) {
    double dx = x - arg(p).x, dy = y - p->y;
    putBack(p);
    return std::sqrt(dx * dx + dy * dy);
}

// Without the square root this suits comparisons, provided the limit is squared as well.
double PxPoint::distSquared(const Ref& p) {
    double dx = arg(p).x - x, dy = p->y - y;
    putBack(p);
    return dx * dx + dy * dy;
}

// The direction from this point towards p, in the range -pi to pi. The four To and From methods
// read p and do not put it back, unlike dist.
double PxPoint::radiansTo(const Ref& p) const {
    return std::atan2(arg(p).y - y, p->x - x);
}
double PxPoint::degreesTo(const Ref& p) const {
    return toDegrees(radiansTo(p));
}
double PxPoint::radiansFrom(const Ref& p) const {
    return std::atan2(y - arg(p).y, x - p->x);
}
double PxPoint::degreesFrom(const Ref& p) const {
    return toDegrees(radiansFrom(p));
}

// The unsigned angle between two directions, from 0 to pi, so the order of the vectors does not
// matter. Both need a length, since a zero vector leads to 0 / 0 and NaN.
double PxPoint::radiansBetween(const Ref& v) {
    double r = std::acos(dotProductWeak(v) / (v->get_length() * get_length()));
    putBack(v);
    return r;
}

double PxPoint::degreesBetween(const Ref& v) {
    return toDegrees(radiansBetween(v));
}

double PxPoint::angleBetween(const Ref& p) {
    double dx = arg(p).x - x, dy = p->y - y;
    double angle = 0;
    // Two equal points skip the whole calculation and give 0, which also keeps both divisors below
    // above zero.
    if (dx != 0 || dy != 0) {
        double c1 = std::numbers::pi * 0.25;
        double c2 = c1 * 3;
        double ay = dy < 0 ? -dy : dy;
        if (dx >= 0) {
            // Approximates the arctangent with a plain ratio, exact at multiples of 45 degrees.
            // For dx = 2, dy = 1 it gives 45 - 45 / 3 = 30 degrees, where the true angle is about
            // 26.6.
            angle = c1 - c1 * ((dx - ay) / (dx + ay));
        } else {
            angle = c2 - c1 * ((dx + ay) / (ay - dx));
        }
        if (dy < 0) angle = -angle;
        angle = toDegrees(angle);
        // Shifts the scale so that negative y is 0, positive x is 90, positive y is 180 and
        // negative x is -90. Angles above 90 subtract 270 instead, which keeps the result above
        // -180 and at most 180.
        if (angle > 90) {
            angle -= 270;
        } else {
            angle += 90;
        }
    }
    putBack(p);
    return angle;
}

PxPoint* PxPoint::transform(const gfx::Matrix& m) {
    // Both results are computed before the setters run, because ny still needs the old x.
    double nx = x * m.a + y * m.c + m.tx;
    double ny = x * m.b + y * m.d + m.ty;
    set_x(nx);
    set_y(ny);
    return this;
}

// ---- Registration

namespace {
// The gfx::Point parameters are plain references, so a value that does not yield such a point must
// raise an error here, before the call.
const gfx::Point& flash(const rt::Value& v) {
    auto* p = v.as<gfx::Point>();
    if (!p) rt::throwError(rt::kNullObjectReference);
    return *p;
}
}  // namespace

RT_REGISTER_CLASS(PxPoint, "px.math.PxPoint", PxBasePoint) {
    b.constructor<double, double>({0.0, 0.0});
    b.staticProperty("EPSILON", [] { return rt::Value(PxPoint::EPSILON); });
    b.staticProperty("EPSILON_SQUARED", [] { return rt::Value(PxPoint::EPSILON_SQUARED); });
    // Hands out the shared point itself, so a script that holds on to it sees later calculations
    // overwrite it.
    b.staticProperty("_point1", [] { return rt::Value(rt::Ref<PxPoint>(&PxPoint::_point1())); });
    b.staticProperty("_point2", [] { return rt::Value(rt::Ref<PxPoint>(&PxPoint::_point2())); });
    b.staticProperty("_point3", [] { return rt::Value(rt::Ref<PxPoint>(&PxPoint::_point3())); });
    b.staticMethod("get", &PxBasePoint::get, {0.0, 0.0});
    b.staticMethod("weak", &PxBasePoint::weak, {0.0, 0.0});

    b.method("add", &PxPoint::add, {0.0, 0.0}).method("addPoint", &PxPoint::addPoint);
    b.method("subtract", &PxPoint::subtract, {0.0, 0.0}).method("subtractPoint", &PxPoint::subtractPoint);
    // The null default leaves sy without a value, which makes scale use sx for both axes.
    b.method("scale", &PxPoint::scale, {rt::Value()}).method("scalePoint", &PxPoint::scalePoint);
    b.method("negate", &PxPoint::negate).method("zero", &PxPoint::zero);
    b.method("floor", &PxPoint::floor).method("ceil", &PxPoint::ceil).method("round", &PxPoint::round);
    b.method("copyFrom", &PxPoint::copyFrom);
    b.rawMethod("copyFromFlash",
                [](PxPoint& p, rt::Args a) { return rt::Value(p.copyFromFlash(flash(rt::argAt(a, 0)))); });
    b.method("addNew", &PxPoint::addNew).method("subtractNew", &PxPoint::subtractNew);
    b.method("scaleNew", &PxPoint::scaleNew).method("negateNew", &PxPoint::negateNew);
    b.method("clone", &PxPoint::clone, {rt::Value()}).method("copyTo", &PxPoint::copyTo, {rt::Value()});
    b.method("copyToFlash", &PxPoint::copyToFlash, {rt::Value()});
    b.method("addToFlash", &PxPoint::addToFlash).method("subtractFromFlash", &PxPoint::subtractFromFlash);

    b.staticMethod("plusOp", &PxPoint::plusOp).staticMethod("minusOp", &PxPoint::minusOp);
    b.staticMethod("scaleOp", &PxPoint::scaleOp).staticMethod("divideOp", &PxPoint::divideOp);
    b.staticMethod("plusEqualOp", &PxPoint::plusEqualOp).staticMethod("minusEqualOp", &PxPoint::minusEqualOp);
    b.staticMethod("scaleEqualOp", &PxPoint::scaleEqualOp);
    b.rawStaticMethod("plusFlashOp", [](rt::Args a) {
        return rt::Value(PxPoint::plusFlashOp(rt::fromValue<PxPoint::Ref>(rt::argAt(a, 0)), flash(rt::argAt(a, 1))));
    });
    b.rawStaticMethod("minusFlashOp", [](rt::Args a) {
        return rt::Value(PxPoint::minusFlashOp(rt::fromValue<PxPoint::Ref>(rt::argAt(a, 0)), flash(rt::argAt(a, 1))));
    });
    b.rawStaticMethod("minusFlashOp2", [](rt::Args a) {
        return rt::Value(PxPoint::minusFlashOp2(flash(rt::argAt(a, 0)), rt::fromValue<PxPoint::Ref>(rt::argAt(a, 1))));
    });
    b.rawStaticMethod("plusEqualFlashOp", [](rt::Args a) {
        return rt::Value(
            PxPoint::plusEqualFlashOp(rt::fromValue<PxPoint::Ref>(rt::argAt(a, 0)), flash(rt::argAt(a, 1))));
    });
    b.rawStaticMethod("minusEqualFlashOp", [](rt::Args a) {
        return rt::Value(
            PxPoint::minusEqualFlashOp(rt::fromValue<PxPoint::Ref>(rt::argAt(a, 0)), flash(rt::argAt(a, 1))));
    });

    b.method("inCoords", &PxPoint::inCoords).method("inRect", &PxPoint::inRect);
    b.method("isValid", &PxPoint::isValid).method("isZero", &PxPoint::isZero).method("sign", &PxPoint::sign);
    b.method("get_x", &PxPoint::get_x).method("get_y", &PxPoint::get_y);

    b.property("length", &PxPoint::get_length, &PxPoint::set_length);
    // Registered with a getter only, as are the unit vector and normal components below; length,
    // radians and degrees can also be written.
    b.property("lengthSquared", &PxPoint::get_lengthSquared);
    b.property("dx", &PxPoint::get_dx).property("dy", &PxPoint::get_dy);
    b.property("lx", &PxPoint::get_lx).property("ly", &PxPoint::get_ly);
    b.property("rx", &PxPoint::get_rx).property("ry", &PxPoint::get_ry);
    b.property("radians", &PxPoint::get_radians, &PxPoint::set_radians);
    b.property("degrees", &PxPoint::get_degrees, &PxPoint::set_degrees);

    b.method("normalize", &PxPoint::normalize).method("isNormalized", &PxPoint::isNormalized);
    b.method("rotateByRadians", &PxPoint::rotateByRadians).method("rotateByDegrees", &PxPoint::rotateByDegrees);
    b.method("rotateWithTrig", &PxPoint::rotateWithTrig);
    b.method("pivotRadians", &PxPoint::pivotRadians).method("pivotDegrees", &PxPoint::pivotDegrees);
    b.method("rotate", &PxPoint::rotate);
    b.method("setPolarRadians", &PxPoint::setPolarRadians).method("setPolarDegrees", &PxPoint::setPolarDegrees);
    b.method("dotProduct", &PxPoint::dotProduct).method("dot", &PxPoint::dot);
    b.method("dotProductWeak", &PxPoint::dotProductWeak);
    b.method("dotProdWithNormalizing", &PxPoint::dotProdWithNormalizing);
    b.method("crossProductLength", &PxPoint::crossProductLength);
    b.method("crossProductLengthWeak", &PxPoint::crossProductLengthWeak);
    b.method("perpProduct", &PxPoint::perpProduct).method("perpProductWeak", &PxPoint::perpProductWeak);
    b.method("isParallel", &PxPoint::isParallel).method("isParallelWeak", &PxPoint::isParallelWeak);
    b.method("isPerpendicular", &PxPoint::isPerpendicular);
    b.method("leftNormal", &PxPoint::leftNormal, {rt::Value()});
    b.method("rightNormal", &PxPoint::rightNormal, {rt::Value()});
    b.method("projectTo", &PxPoint::projectTo, {rt::Value()});
    b.method("projectToNormalized", &PxPoint::projectToNormalized, {rt::Value()});
    b.method("projectToNormalizedWeak", &PxPoint::projectToNormalizedWeak, {rt::Value()});
    b.method("ratio", &PxPoint::ratio).method("ratioWeak", &PxPoint::ratioWeak);
    b.method("findIntersection", &PxPoint::findIntersection, {rt::Value()});
    b.method("findIntersectionInBounds", &PxPoint::findIntersectionInBounds, {rt::Value()});
    b.method("bounce", &PxPoint::bounce, {1.0});
    // Called without arguments after the normal, this reflects at full strength and, with friction
    // at 0, drops the sliding part.
    b.method("bounceWithFriction", &PxPoint::bounceWithFriction, {1.0, 0.0});
    b.method("truncate", &PxPoint::truncate);
    b.method("dist", &PxPoint::dist).method("distanceTo", &PxPoint::distanceTo);
    b.method("distSquared", &PxPoint::distSquared);
    b.method("radiansTo", &PxPoint::radiansTo).method("degreesTo", &PxPoint::degreesTo);
    b.method("radiansFrom", &PxPoint::radiansFrom).method("degreesFrom", &PxPoint::degreesFrom);
    b.method("radiansBetween", &PxPoint::radiansBetween).method("degreesBetween", &PxPoint::degreesBetween);
    b.method("angleBetween", &PxPoint::angleBetween);
    b.rawMethod("transform", [](PxPoint& p, rt::Args a) {
        auto* m = rt::argAt(a, 0).as<gfx::Matrix>();
        // transform takes a reference, so the null check has to happen before the dereference
        // below.
        if (!m) rt::throwError(rt::kNullObjectReference);
        return rt::Value(p.transform(*m));
    });
}

}  // namespace px
