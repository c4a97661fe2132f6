// Numeric helpers and their registration.
#include "px/math/PxMath.h"

#include <cmath>

#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/touch/PxTouch.h"
#include "px/math/PxRect.h"
#include "runtime/Bind.h"
#include "runtime/Deref.h"
#include "runtime/Number.h"

namespace px {

// Implements the numeric helpers that need more than one inline expression and binds the whole set
// for scripts. The sprite distance functions share one path: offsetTo or offsetToPoint produces an
// Offset, which distanceOf turns into a whole number or within compares with a limit. The
// rectangle tests on PxRect all end in pointInCoordinates. Nothing here keeps state of its own;
// the mouse functions read PxG::mouse at the time of the call.
double PxMath::roundDecimal(double value, int32_t precision) {
    double factor = 1.0;
    // A precision of zero or less leaves the factor at 1, which rounds to a whole number. With
    // 1.25 and precision 1 the result is floor(12.5 + 0.5) / 10 = 1.3; with -2.5 and precision 0
    // it is -2, because halves go up, not away from zero.
    for (int32_t i = 0; i < precision; ++i) factor *= 10.0;
    return std::floor(factor * value + 0.5) / factor;
}

double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    // The upper limit is tested against this result and not against value, which is what lets max
    // win. A NaN value fails both comparisons and comes back as NaN.
    double lower = min && value < *min ? *min : value;
    return max && lower > *max ? *max : lower;
}

bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    // Written as a negated >= so that a NaN value is out of bounds; it fails the max test below as
    // well. With neither limit given the answer is true.
    if (min && !(value >= *min)) return false;
    return !max || value <= *max;
}

bool PxMath::isOdd(double n) {
    // Testing the lowest bit works for negative numbers too: -3 & 1 is 1, whereas -3 % 2 would be
    // -1.
    return (rt::toInt(n) & 1) != 0;
}
bool PxMath::isEven(double n) {
    return (rt::toInt(n) & 1) == 0;
}

// A rectangle at 0, 0 of size 10 by 10 contains the point 10, 10. A negative width or height
// contains no point.
bool PxMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool PxMath::pointInPxRect(double pointX, double pointY, const rt::Ref<PxRect>& rect) {
    if (!rect) rt::throwError(rt::kNullObjectReference);
    return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

bool PxMath::mouseInPxRect(bool useWorldCoords, const rt::Ref<PxRect>& rect) {
    // Answered before the mouse is looked at, so a null rect gives true even when there is no
    // global mouse.
    if (!rect) return true;
    if (!PxG::mouse) rt::throwError(rt::kNullObjectReference);
    const PxMouse& m = *PxG::mouse;
    return useWorldCoords ? pointInPxRect(m.x, m.y, rect) : pointInPxRect(m.screenX, m.screenY, rect);
}

namespace {

// Offset from the target to the sprite's reference point (position + origin).
struct Offset {
    double dx;
    double dy;
};

Offset offsetTo(PxSprite* sprite, double targetX, double targetY) {
    PxSprite& s = rt::deref(sprite);
    return {s.x + s.origin->x - targetX, s.y + s.origin->y - targetY};
}

Offset offsetTo(PxSprite* sprite, PxSprite* other) {
    PxSprite& o = rt::deref(other);
    return offsetTo(sprite, o.x + o.origin->x, o.y + o.origin->y);
}

Offset offsetToPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target) {
    PxPoint& t = rt::deref(target.get());
    // The coordinates are copied out before putWeak, because a point that has been put back may be
    // handed out again with other values. The sprite is dereferenced only after that.
    double tx = t.x, ty = t.y;
    t.putWeak();
    return offsetTo(sprite, tx, ty);
}

// The fraction is dropped: an offset of 3, 4.9 has length 5.74 and gives 5. A distance reported as
// 5 can therefore still fail isDistanceWithin with a limit of 5.
int32_t distanceOf(Offset o) {
    return rt::toInt(std::sqrt(o.dx * o.dx + o.dy * o.dy));
}

// For an offset of 3, 4 and a distance of 5 both squares are 25, so the result is true only with
// includeEqual.
bool within(Offset o, double distance, bool includeEqual) {
    double limit = distance * distance;
    double squared = o.dx * o.dx + o.dy * o.dy;
    return includeEqual ? limit >= squared : limit > squared;
}

const PxMouse& mouse() {
    return rt::deref(PxG::mouse.get());
}

}  // namespace

int32_t PxMath::distanceBetween(PxSprite* spriteA, PxSprite* spriteB) {
    return distanceOf(offsetTo(spriteA, spriteB));
}

bool PxMath::isDistanceWithin(PxSprite* spriteA, PxSprite* spriteB, double distance, bool includeEqual) {
    return within(offsetTo(spriteA, spriteB), distance, includeEqual);
}

int32_t PxMath::distanceToPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target) {
    return distanceOf(offsetToPoint(sprite, target));
}

bool PxMath::isDistanceToPointWithin(PxSprite* sprite, const rt::Ref<PxPoint>& target, double distance,
                                     bool includeEqual) {
    return within(offsetToPoint(sprite, target), distance, includeEqual);
}

// Measures to the mouse's screen position, not to its world x and y; the touch functions use
// screen coordinates as well.
int32_t PxMath::distanceToMouse(PxSprite* sprite) {
    return distanceOf(offsetTo(sprite, mouse().screenX, mouse().screenY));
}

bool PxMath::isDistanceToMouseWithin(PxSprite* sprite, double distance, bool includeEqual) {
    return within(offsetTo(sprite, mouse().screenX, mouse().screenY), distance, includeEqual);
}

int32_t PxMath::distanceToTouch(PxSprite* sprite, PxTouch* touch) {
    PxTouch& t = rt::deref(touch);
    return distanceOf(offsetTo(sprite, t.screenX, t.screenY));
}

bool PxMath::isDistanceToTouchWithin(PxSprite* sprite, PxTouch* touch, double distance, bool includeEqual) {
    PxTouch& t = rt::deref(touch);
    return within(offsetTo(sprite, t.screenX, t.screenY), distance, includeEqual);
}

bool PxMath::pointInRectangle(double pointX, double pointY, const gfx::Rectangle& rect) {
    return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
}

// The upper limit is checked first: maxAdd(8, 5, 10) forms 13 and returns 10.
int32_t PxMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    int32_t s = rt::wrapAdd(value, amount);
    if (s > max) return max;
    if (s < min) return min;
    return s;
}

int32_t PxMath::wrap(int32_t value, int32_t min, int32_t max) {
    // In 64 bits so extreme values still land in [min, max] instead of wrapping around.
    int64_t range = int64_t(max) - min + 1;
    if (range == 0) rt::throwError("Mod by 0 Error.");
    int64_t v = value;
    if (v < min) {
        // Lifts a value below min by enough whole ranges to reach min or more, since % on a
        // negative left side would give a negative remainder. For wrap(-7, 0, 4) the range is 5, k
        // is int(7 / 5 + 1) = 2, v becomes 3 and the result is 3.
        int64_t k = int64_t(double(int64_t(min) - v) / double(range) + 1.0);
        v += range * k;
    }
    return int32_t(min + (v - min) % range);
}

double PxMath::vectorLength(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

// Works on the formatted text, not on the value: 3.25 gives 2, and a number printed without a "."
// gives 0.
int32_t PxMath::getDecimals(double n) {
    std::string text = rt::formatNumber(n);
    size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    size_t end = text.find('.', dot + 1);
    if (end == std::string::npos) end = text.size();
    return int32_t(end - dot - 1);
}

// The tolerance itself still counts as equal, and EPSILON applies when none is given. A NaN on
// either side is never equal.
bool PxMath::equal(double a, double b, std::optional<double> tolerance) {
    return std::fabs(a - b) <= tolerance.value_or(EPSILON);
}

double PxMath::fastSin(double n) {
    // Turns radians into units of pi, so that one full period is 2.
    n *= 0.3183098862;
    if (n > 1) {
        // Subtracts the even part of the rounded-up value, which brings n between -1 and 1 without
        // changing the sine: 2.5 loses 2 and becomes 0.5, 1.5 loses 2 and becomes -0.5.
        n -= rt::ceilToInt(n) & ~1;
    } else if (n < -1) {
        n += rt::ceilToInt(-n) & ~1;
    }
    // At n = 0.5, a quarter period, this is 0.5 * (3.1 - 1.1) = 1. The line below mirrors it for
    // negative n, which keeps the function odd.
    if (n > 0) return n * (3.1 + n * (0.5 + n * (3.6 * n - 7.2)));
    return n * (3.1 - n * (0.5 + n * (3.6 * n + 7.2)));
}

double PxMath::sinh(double n) {
    return (std::exp(n) - std::exp(-n)) * 0.5;
}

// Plain negation of -2147483648 would overflow int32_t, which is undefined in C++, so negative
// numbers go through wrapNeg.
int32_t PxMath::absInt(int32_t n) {
    return n > 0 ? n : rt::wrapNeg(n);
}

RT_REGISTER_CLASS(PxMath, "px.math.PxMath", rt::Object) {
    // The constants are compile-time values in C++ and are not answered by name.
    b.staticMethod("roundDecimal", &PxMath::roundDecimal);
    // The two null defaults stand for limits that were not given.
    b.staticMethod("bound", &PxMath::bound, {rt::Value(), rt::Value()});
    b.staticMethod("lerp", &PxMath::lerp);
    b.staticMethod("inBounds", &PxMath::inBounds);
    b.staticMethod("isOdd", &PxMath::isOdd).staticMethod("isEven", &PxMath::isEven);
    b.staticMethod("numericComparison", &PxMath::numericComparison);
    b.staticMethod("pointInCoordinates", &PxMath::pointInCoordinates);
    b.staticMethod("pointInPxRect", &PxMath::pointInPxRect);
    b.staticMethod("mouseInPxRect", &PxMath::mouseInPxRect);
    b.rawStaticMethod("pointInRectangle", [](rt::Args a) {
        // The size check also covers the reads of a[0] and a[1] below.
        auto* r = a.size() > 2 ? a[2].as<gfx::Rectangle>() : nullptr;
        if (!r) rt::throwError(rt::kNullObjectReference);
        return rt::Value(PxMath::pointInRectangle(a[0].asFloat(), a[1].asFloat(), *r));
    });
    b.staticMethod("maxAdd", &PxMath::maxAdd, {0});
    b.staticMethod("wrap", &PxMath::wrap);
    b.staticMethod("remapToRange", &PxMath::remapToRange);
    b.staticMethod("dotProduct", &PxMath::dotProduct);
    b.staticMethod("vectorLength", &PxMath::vectorLength);
    b.staticMethod("distanceBetween", &PxMath::distanceBetween);
    b.staticMethod("isDistanceWithin", &PxMath::isDistanceWithin, {false});
    b.staticMethod("distanceToPoint", &PxMath::distanceToPoint);
    b.staticMethod("isDistanceToPointWithin", &PxMath::isDistanceToPointWithin, {false});
    b.staticMethod("distanceToMouse", &PxMath::distanceToMouse);
    b.staticMethod("isDistanceToMouseWithin", &PxMath::isDistanceToMouseWithin, {false});
    b.staticMethod("distanceToTouch", &PxMath::distanceToTouch);
    b.staticMethod("isDistanceToTouchWithin", &PxMath::isDistanceToTouchWithin, {false});
    b.staticMethod("getDecimals", &PxMath::getDecimals);
    b.staticMethod("equal", &PxMath::equal, {rt::Value()});
    b.staticMethod("signOf", &PxMath::signOf).staticMethod("sameSign", &PxMath::sameSign);
    b.staticMethod("fastSin", &PxMath::fastSin).staticMethod("fastCos", &PxMath::fastCos);
    b.staticMethod("sinh", &PxMath::sinh);
    b.staticMethod("maxInt", &PxMath::maxInt).staticMethod("minInt", &PxMath::minInt);
    b.staticMethod("absInt", &PxMath::absInt);
}

}  // namespace px
