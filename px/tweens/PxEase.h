// PxEase: the named easing functions that map a tween's linear progress (0 to 1) to its eased
// progress, and the constants some of them read. Statics only; each function is also a function
// value by name ("px.tweens.PxEase.quadOut"), which tweens recognise and call directly.
#pragma once

#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"

namespace px {

class PxEase : public rt::Object {
    RT_CLASS(PxEase)
public:
    using Fn = double (*)(double);

    // Variables, not literals: a change through reflection affects every later call.
    static double PI2;
    static double EL;
    static double B1;
    static double B2;
    static double B3;
    static double B4;
    static double B5;
    static double B6;
    static double ELASTIC_AMPLITUDE;
    static double ELASTIC_PERIOD;

    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double smoothStepIn(double t);
    static double smoothStepOut(double t);
    static double smoothStepInOut(double t);
    static double smootherStepIn(double t);
    static double smootherStepOut(double t);
    static double smootherStepInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);

    // The 37 functions by name, in declaration order; null for an unknown name.
    static Fn byName(std::string_view name);
    // The function value of a named ease (the one reflection gives for "PxEase.<name>").
    static rt::Ref<rt::Function> value(std::string_view name);
    // The C++ function behind a function value of this class, or null for any other value.
    static Fn nativeOf(const rt::Function* fn);
};

// An ease as a tween holds it: a C++ function (called directly), or a function value from a
// script (called over the value list, its result read as a number, as the call of the script that
// handed it over), or neither (linear).
struct PxEaseFunction {
    PxEase::Fn native = nullptr;
    rt::HandedFunction value;

    PxEaseFunction() = default;
    PxEaseFunction(std::nullptr_t) {}
    PxEaseFunction(PxEase::Fn fn) : native(fn) {}
    // A function value of PxEase becomes its C++ function; any other stays a value.
    explicit PxEaseFunction(rt::Ref<rt::Function> fn);

    explicit operator bool() const noexcept { return native || value; }
    // A script's ease that fails is its script's red line and eases nothing: the tween goes on
    // with t.
    double operator()(double t) const;
    // The function value scripts see (PxEase's own value for a C++ ease of that class).
    rt::Value toValue() const;
};

}  // namespace px
