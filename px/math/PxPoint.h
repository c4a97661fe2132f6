// The engine's point: a PxBasePoint with its arithmetic, conversions and vector geometry.
//
// Conventions of every operation here:
// - a changed point is written x first, then y, through set_x / set_y (never through set);
// - a point argument is read fully before anything is written, so passing the point itself works;
// - a weak point argument is put back after its last read (the "Weak" forms release nothing);
//   the point an operation is called on is never released;
// - a new or omitted result point comes from the pool (get), never weak.
// Sections: construction and statics; arithmetic (in place / new points / operator forms);
// tests; vector properties; vector operations.
#pragma once

#include <optional>

#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "px/math/PxBasePoint.h"

namespace px {

class PxRect;

class PxPoint : public PxBasePoint {
    RT_CLASS(PxPoint)
public:
    using Ref = rt::Ref<PxPoint>;

    static constexpr double EPSILON = 1e-7;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    explicit PxPoint(double x = 0, double y = 0) { set(x, y); }

    // Scratch vectors of the geometry operations; never pooled.
    static PxPoint& _point1();
    static PxPoint& _point2();
    static PxPoint& _point3();

    // The plain `set` of a point used as a PxPoint: x, then y, through set_x / set_y, never
    // through the virtual set, so a callback point sees two coordinate writes and not its xy
    // callback. (C++ would make a same-signature `set` here an override, hence the name.)
    PxPoint* setXY(double x = 0, double y = 0) {
        set_x(x);
        set_y(y);
        return this;
    }

    // ---- Arithmetic in place (returns this)
    PxPoint* add(double x = 0, double y = 0);
    PxPoint* addPoint(const Ref& point);
    PxPoint* subtract(double x = 0, double y = 0);
    PxPoint* subtractPoint(const Ref& point);
    // y omitted: scales both by x.
    PxPoint* scale(double x, std::optional<double> y = std::nullopt);
    PxPoint* scalePoint(const Ref& point);
    PxPoint* negate();
    // y first, then x.
    PxPoint* zero();
    PxPoint* floor();
    PxPoint* ceil();
    // Halves go up: 2.5 -> 3, -2.5 -> -2.
    PxPoint* round();
    PxPoint* copyFrom(const Ref& point);
    // Through the virtual set.
    PxPoint* copyFromFlash(const gfx::Point& p);

    // ---- New points
    Ref addNew(const Ref& point);
    Ref subtractNew(const Ref& point);
    Ref scaleNew(double k);
    Ref negateNew();
    Ref clone(const Ref& result = nullptr);
    Ref copyTo(const Ref& result = nullptr);
    rt::Ref<gfx::Point> copyToFlash(rt::Ref<gfx::Point> p = nullptr);
    gfx::Point* addToFlash(gfx::Point* p);
    gfx::Point* subtractFromFlash(gfx::Point* p);

    // ---- Operator forms (the Equal forms change and return a)
    static Ref plusOp(const Ref& a, const Ref& b);
    static Ref minusOp(const Ref& a, const Ref& b);
    static Ref scaleOp(const Ref& a, double k);
    static Ref divideOp(const Ref& a, double k);
    static Ref plusEqualOp(const Ref& a, const Ref& b);
    static Ref minusEqualOp(const Ref& a, const Ref& b);
    static Ref scaleEqualOp(const Ref& a, double k);
    static Ref plusFlashOp(const Ref& a, const gfx::Point& b);
    static Ref minusFlashOp(const Ref& a, const gfx::Point& b);
    static Ref minusFlashOp2(const gfx::Point& a, const Ref& b);
    static Ref plusEqualFlashOp(const Ref& a, const gfx::Point& b);
    static Ref minusEqualFlashOp(const Ref& a, const gfx::Point& b);

    // ---- Tests
    // All edges included.
    bool inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const;
    bool inRect(const rt::Ref<PxRect>& rect) const;
    bool isValid() const;
    // Strictly within EPSILON on both axes.
    bool isZero() const;
    // On which side of the line through this point: 0, 1 or -1; releases a, then b.
    int32_t sign(const Ref& a, const Ref& b);

    // ---- Vector properties
    double get_length() const;
    // Keeps the angle; a zero point stays zero.
    double set_length(double l);
    double get_lengthSquared() const { return x * x + y * y; }
    double get_dx() const;
    double get_dy() const;
    double get_lx() const { return y; }
    double get_ly() const { return -x; }
    double get_rx() const { return -y; }
    double get_ry() const { return x; }
    double get_radians() const;
    double set_radians(double r);
    double get_degrees() const;
    double set_degrees(double d);

    // ---- Vector operations
    PxPoint* normalize();
    bool isNormalized() const;
    PxPoint* rotateByRadians(double radians);
    PxPoint* rotateByDegrees(double degrees);
    PxPoint* rotateWithTrig(double sin, double cos);
    PxPoint* pivotRadians(const Ref& pivot, double radians);
    PxPoint* pivotDegrees(const Ref& pivot, double degrees);
    PxPoint* rotate(const Ref& pivot, double degrees) { return pivotDegrees(pivot, degrees); }
    PxPoint* setPolarRadians(double length, double radians);
    PxPoint* setPolarDegrees(double length, double degrees);
    double dotProduct(const Ref& v);
    double dot(const Ref& v) { return dotProduct(v); }
    double dotProductWeak(const Ref& v) const;
    double dotProdWithNormalizing(const Ref& v);
    double crossProductLength(const Ref& v);
    double crossProductLengthWeak(const Ref& v) const;
    double perpProduct(const Ref& v);
    double perpProductWeak(const Ref& v) const;
    bool isParallel(const Ref& v);
    bool isParallelWeak(const Ref& v) const;
    bool isPerpendicular(const Ref& v);
    Ref leftNormal(const Ref& result = nullptr);
    Ref rightNormal(const Ref& result = nullptr);
    Ref projectTo(const Ref& v, const Ref& result = nullptr);
    Ref projectToNormalized(const Ref& v, const Ref& result = nullptr);
    Ref projectToNormalizedWeak(const Ref& v, const Ref& result = nullptr);
    // t for which a + t * this lies on the line through b along v; NaN for parallel or zero
    // directions.
    double ratio(const Ref& a, const Ref& b, const Ref& v);
    double ratioWeak(const Ref& a, const Ref& b, const Ref& v) const;
    // (NaN, NaN) when there is no intersection.
    Ref findIntersection(const Ref& a, const Ref& b, const Ref& d, const Ref& result = nullptr);
    Ref findIntersectionInBounds(const Ref& a, const Ref& b, const Ref& d, const Ref& result = nullptr);
    PxPoint* bounce(const Ref& normal, double bounceCoeff = 1);
    PxPoint* bounceWithFriction(const Ref& normal, double bounceCoeff = 1, double friction = 0);
    PxPoint* truncate(double max);
    double dist(const Ref& p);
    double distanceTo(const Ref& p);
    double distSquared(const Ref& p);
    double radiansTo(const Ref& p) const;
    double degreesTo(const Ref& p) const;
    double radiansFrom(const Ref& p) const;
    double degreesFrom(const Ref& p) const;
    double radiansBetween(const Ref& v);
    double degreesBetween(const Ref& v);
    // Fast approximate bearing in degrees, 0 = up, 90 = right, in (-180, 180].
    double angleBetween(const Ref& p);
    PxPoint* transform(const gfx::Matrix& m);

private:
    // A point argument; null raises the run time's null-reference error instead of crashing.
    static PxPoint& arg(const Ref& p);
    static double ratioOf(const PxPoint& dir, const PxPoint& a, const PxPoint& b, const PxPoint& v);
    static void putBack(const Ref& p) {
        if (p) p->putWeak();
    }
};

}  // namespace px
