// Numeric helpers and their registration.
#include "px/math/PxMath.h"

#include <cmath>

#include "px/math/PxRect.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

double PxMath::roundDecimal(double value, int32_t precision) {
    double factor = 1.0;
    for (int32_t i = 0; i < precision; ++i) factor *= 10.0;
    return std::floor(factor * value + 0.5) / factor;
}

double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    double lower = min && value < *min ? *min : value;
    return max && lower > *max ? *max : lower;
}

bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    if (min && !(value >= *min)) return false;
    return !max || value <= *max;
}

bool PxMath::isOdd(double n) {
    return (rt::toInt(n) & 1) != 0;
}
bool PxMath::isEven(double n) {
    return (rt::toInt(n) & 1) == 0;
}

bool PxMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool PxMath::pointInPxRect(double pointX, double pointY, const rt::Ref<PxRect>& rect) {
    if (!rect) rt::throwError(rt::kNullObjectReference);
    return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

bool PxMath::pointInRectangle(double pointX, double pointY, const gfx::Rectangle& rect) {
    return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
}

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
        int64_t k = int64_t(double(int64_t(min) - v) / double(range) + 1.0);
        v += range * k;
    }
    return int32_t(min + (v - min) % range);
}

double PxMath::vectorLength(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

int32_t PxMath::getDecimals(double n) {
    std::string text = rt::formatNumber(n);
    size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    size_t end = text.find('.', dot + 1);
    if (end == std::string::npos) end = text.size();
    return int32_t(end - dot - 1);
}

bool PxMath::equal(double a, double b, std::optional<double> tolerance) {
    return std::fabs(a - b) <= tolerance.value_or(EPSILON);
}

double PxMath::fastSin(double n) {
    n *= 0.3183098862;
    if (n > 1) {
        n -= rt::ceilToInt(n) & ~1;
    } else if (n < -1) {
        n += rt::ceilToInt(-n) & ~1;
    }
    if (n > 0) return n * (3.1 + n * (0.5 + n * (3.6 * n - 7.2)));
    return n * (3.1 - n * (0.5 + n * (3.6 * n + 7.2)));
}

double PxMath::sinh(double n) {
    return (std::exp(n) - std::exp(-n)) * 0.5;
}

int32_t PxMath::absInt(int32_t n) {
    return n > 0 ? n : rt::wrapNeg(n);
}

RT_REGISTER_CLASS(PxMath, "px.math.PxMath", rt::Object) {
    // The constants are compile-time values in C++ and are not answered by name.
    b.staticMethod("roundDecimal", &PxMath::roundDecimal);
    b.staticMethod("bound", &PxMath::bound, {rt::Value(), rt::Value()});
    b.staticMethod("lerp", &PxMath::lerp);
    b.staticMethod("inBounds", &PxMath::inBounds);
    b.staticMethod("isOdd", &PxMath::isOdd).staticMethod("isEven", &PxMath::isEven);
    b.staticMethod("numericComparison", &PxMath::numericComparison);
    b.staticMethod("pointInCoordinates", &PxMath::pointInCoordinates);
    b.staticMethod("pointInPxRect", &PxMath::pointInPxRect);
    b.rawStaticMethod("pointInRectangle", [](rt::Args a) {
        auto* r = a.size() > 2 ? a[2].as<gfx::Rectangle>() : nullptr;
        if (!r) rt::throwError(rt::kNullObjectReference);
        return rt::Value(PxMath::pointInRectangle(a[0].asFloat(), a[1].asFloat(), *r));
    });
    b.staticMethod("maxAdd", &PxMath::maxAdd, {0});
    b.staticMethod("wrap", &PxMath::wrap);
    b.staticMethod("remapToRange", &PxMath::remapToRange);
    b.staticMethod("dotProduct", &PxMath::dotProduct);
    b.staticMethod("vectorLength", &PxMath::vectorLength);
    b.staticMethod("getDecimals", &PxMath::getDecimals);
    b.staticMethod("equal", &PxMath::equal, {rt::Value()});
    b.staticMethod("signOf", &PxMath::signOf).staticMethod("sameSign", &PxMath::sameSign);
    b.staticMethod("fastSin", &PxMath::fastSin).staticMethod("fastCos", &PxMath::fastCos);
    b.staticMethod("sinh", &PxMath::sinh);
    b.staticMethod("maxInt", &PxMath::maxInt).staticMethod("minInt", &PxMath::minInt);
    b.staticMethod("absInt", &PxMath::absInt);
}

}  // namespace px
