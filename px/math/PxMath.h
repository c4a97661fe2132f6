// Static numeric helpers of the engine: clamping, interpolation, wrapping, rounding to decimals,
// fast sine and cosine, sign and integer helpers, comparison with a tolerance and
// point-in-rectangle tests. Many callers repeat these formulas inline; these are the definitions.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/Rectangle.h"
#include "px/math/PxPoint.h"
#include "runtime/ClassInfo.h"

namespace px {

class PxRect;
class PxSprite;
class PxTouch;

class PxMath : public rt::Object {
    RT_CLASS(PxMath)
public:
    static constexpr double MIN_VALUE_FLOAT = 5e-324;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr int32_t MIN_VALUE_INT = -2147483647;
    static constexpr int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 1e-07;

    // Half up, in doubles; the factor is built by repeated multiplication by 10.
    static double roundDecimal(double value, int32_t precision);
    // Clamped to the limits that are given; max wins when min > max.
    static double bound(double value, std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt);
    static double lerp(double a, double b, double ratio) { return (b - a) * ratio + a; }
    static bool inBounds(double value, std::optional<double> min, std::optional<double> max);
    static bool isOdd(double n);
    static bool isEven(double n);
    static int32_t numericComparison(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }
    // All edges included.
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight);
    static bool pointInPxRect(double pointX, double pointY, const rt::Ref<PxRect>& rect);
    // The global mouse (world x/y with useWorldCoords, else its screen position); a null rect is true.
    static bool mouseInPxRect(bool useWorldCoords, const rt::Ref<PxRect>& rect);
    static bool pointInRectangle(double pointX, double pointY, const gfx::Rectangle& rect);
    static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
    // Into [min, max], both ends included; raises "Mod by 0 Error." when max == min - 1.
    static int32_t wrap(int32_t value, int32_t min, int32_t max);
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2) {
        return ((stop2 - start2) / (stop1 - start1)) * (value - start1) + start2;
    }
    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy);

    // Distances from a sprite's reference point (position + origin), truncated to whole pixels. The
    // within-tests compare squares (no square root); includeEqual makes the limit inclusive. A weak
    // target point is put back after it is read.
    static int32_t distanceBetween(PxSprite* spriteA, PxSprite* spriteB);
    static bool isDistanceWithin(PxSprite* spriteA, PxSprite* spriteB, double distance, bool includeEqual = false);
    static int32_t distanceToPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target);
    static bool isDistanceToPointWithin(PxSprite* sprite, const rt::Ref<PxPoint>& target, double distance,
                                        bool includeEqual = false);
    static int32_t distanceToMouse(PxSprite* sprite);
    static bool isDistanceToMouseWithin(PxSprite* sprite, double distance, bool includeEqual = false);
    static int32_t distanceToTouch(PxSprite* sprite, PxTouch* touch);
    static bool isDistanceToTouchWithin(PxSprite* sprite, PxTouch* touch, double distance, bool includeEqual = false);
    // Characters after the "." of the number's text ("1.5e-10" counts 5).
    static int32_t getDecimals(double n);
    static bool equal(double a, double b, std::optional<double> tolerance = std::nullopt);
    static int32_t signOf(double n) { return n < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
    // Polynomial approximation, within about 1.1e-3 of the sine.
    static double fastSin(double n);
    static double fastCos(double n) { return fastSin(n + 1.570796327); }
    static double sinh(double n);
    static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
    static int32_t minInt(int32_t a, int32_t b) { return a > b ? b : a; }
    static int32_t absInt(int32_t n);
};

}  // namespace px
