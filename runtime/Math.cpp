/*
 * Puts thin double-based wrappers over the C++ math library and binds them to the script class at
 * the end. Rounding comes in two families: round, floor and ceil hand over to the shared
 * conversions and return int32_t, while fround, ffloor and fceil stay in double and so keep values
 * beyond the Int range. Only the random generator keeps state between calls.
 */
#include "runtime/Math.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace rt {

double Math::abs(double v) {
    return std::fabs(v);
}

// NaN wins over any other argument.
double Math::min(double a, double b) {
    // Comparisons with NaN are false, so without this test min(NaN, 1) would fall through to b and
    // return 1.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? a : b;
}

double Math::max(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a > b ? a : b;
}

int32_t Math::round(double v) {
    return roundToInt(v);
}

int32_t Math::floor(double v) {
    return floorToInt(v);
}

int32_t Math::ceil(double v) {
    return ceilToInt(v);
}

// Halves go up, as `round` does.
double Math::fround(double v) {
    // Adding 0.5 before the floor sends -2.5 to floor(-2.0) = -2, where std::round would give -3.
    return std::floor(v + 0.5);
}

double Math::ffloor(double v) {
    return std::floor(v);
}

double Math::fceil(double v) {
    return std::ceil(v);
}

bool Math::isNaN(double v) {
    return std::isnan(v);
}

bool Math::isFinite(double v) {
    return std::isfinite(v);
}

double Math::random() {
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

namespace {
// The std functions are overloaded, so a bare &std::sin names no single function; these wrappers
// fix one double signature whose address can be bound.
double sinOf(double v) {
    return std::sin(v);
}
double cosOf(double v) {
    return std::cos(v);
}
double tanOf(double v) {
    return std::tan(v);
}
double asinOf(double v) {
    return std::asin(v);
}
double acosOf(double v) {
    return std::acos(v);
}
double atanOf(double v) {
    return std::atan(v);
}
double atan2Of(double y, double x) {
    // The argument order is y first, and scripts pass it the same way.
    return std::atan2(y, x);
}
double expOf(double v) {
    return std::exp(v);
}
double logOf(double v) {
    return std::log(v);
}
double powOf(double v, double e) {
    return std::pow(v, e);
}
double sqrtOf(double v) {
    return std::sqrt(v);
}
}  // namespace

RT_REGISTER_CLASS(Math, "Math", Object) {
    b.staticProperty("PI", [] { return Value(std::numbers::pi); });
    b.staticProperty("NaN", [] { return Value(std::numeric_limits<double>::quiet_NaN()); });
    b.staticProperty("POSITIVE_INFINITY", [] { return Value(std::numeric_limits<double>::infinity()); });
    b.staticProperty("NEGATIVE_INFINITY", [] { return Value(-std::numeric_limits<double>::infinity()); });
    b.staticMethod("abs", &Math::abs).staticMethod("min", &Math::min).staticMethod("max", &Math::max);
    b.staticMethod("round", &Math::round).staticMethod("floor", &Math::floor).staticMethod("ceil", &Math::ceil);
    b.staticMethod("fround", &Math::fround).staticMethod("ffloor", &Math::ffloor).staticMethod("fceil", &Math::fceil);
    b.staticMethod("isNaN", &Math::isNaN).staticMethod("isFinite", &Math::isFinite);
    b.staticMethod("random", &Math::random);
    // From here on the targets are the file-local wrappers, which are not members of Math.
    b.staticMethod("sin", &sinOf).staticMethod("cos", &cosOf).staticMethod("tan", &tanOf);
    b.staticMethod("asin", &asinOf).staticMethod("acos", &acosOf).staticMethod("atan", &atanOf);
    b.staticMethod("atan2", &atan2Of).staticMethod("exp", &expOf).staticMethod("log", &logOf);
    b.staticMethod("pow", &powOf).staticMethod("sqrt", &sqrtOf);
}

}  // namespace rt
