// The standard math library scripts bind by name ("Math"): constants, rounding to Int, the
// float functions and a uniform random number. Integer results use the runtime's conversions.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"

namespace rt {

class Math : public Object {
    RT_CLASS(Math)
public:
    static double abs(double v);
    static double min(double a, double b);
    static double max(double a, double b);
    static int32_t round(double v);
    static int32_t floor(double v);
    static int32_t ceil(double v);
    static double fround(double v);
    static double ffloor(double v);
    static double fceil(double v);
    static bool isNaN(double v);
    static bool isFinite(double v);
    // Uniform in [0, 1).
    static double random();
};

}  // namespace rt
