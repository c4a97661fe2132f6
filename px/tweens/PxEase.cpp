// PxEase: easing formulas, the constants they read, and the table that links each function
// value back to its C++ function.
#include "px/tweens/PxEase.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "runtime/Bind.h"

namespace px {

namespace {
// Stays private to this file, unlike the static members below, which scripts can change through
// the registration.
constexpr double PI = std::numbers::pi;
}

// Half of PI, despite the 2: PI2 * t spans a quarter turn, which sineIn and sineOut need.
double PxEase::PI2 = PI * 0.5;
double PxEase::EL = PI * 2 / 0.45;
// B1, B2 and B4 are where one arc of bounceOut hands over to the next; B3, B5 and B6 are the
// middles of the later arcs. B3 = 1.5 / 2.75, for example, lies halfway between B1 and B2. Each is
// computed on its own, so changing one does not move the others.
double PxEase::B1 = 1 / 2.75;
double PxEase::B2 = 2 / 2.75;
double PxEase::B3 = 1.5 / 2.75;
double PxEase::B4 = 2.5 / 2.75;
double PxEase::B5 = 2.25 / 2.75;
double PxEase::B6 = 2.625 / 2.75;
// elasticIn and elasticOut take asin(1 / ELASTIC_AMPLITUDE), so a magnitude below 1 makes them
// return NaN.
double PxEase::ELASTIC_AMPLITUDE = 1;
double PxEase::ELASTIC_PERIOD = 0.4;

// ---- formulas -----------------------------------------------------------------------------------

double PxEase::linear(double t) {
    return t;
}
double PxEase::quadIn(double t) {
    return t * t;
}
double PxEase::quadOut(double t) {
    return -t * (t - 2);
}
// The two halves must meet at 0.5: 0.25 * 2 = 0.5 on the left, 1 - 0.25 * 2 = 0.5 on the right.
double PxEase::quadInOut(double t) {
    if (t <= 0.5) return t * t * 2;
    double u = t - 1;
    return 1 - u * u * 2;
}
double PxEase::cubeIn(double t) {
    return t * t * t;
}
double PxEase::cubeOut(double t) {
    double u = t - 1;
    return 1 + u * u * u;
}
double PxEase::cubeInOut(double t) {
    if (t <= 0.5) return t * t * t * 4;
    double u = t - 1;
    return 1 + u * u * u * 4;
}
double PxEase::quartIn(double t) {
    return t * t * t * t;
}
double PxEase::quartOut(double t) {
    double u = t - 1;
    return 1 - u * u * u * u;
}
double PxEase::quartInOut(double t) {
    if (t <= 0.5) return t * t * t * t * 8;
    // Maps the second half onto -1 to 0: t = 0.75 becomes -0.5, giving (1 - 0.0625) / 2 + 0.5 =
    // 0.96875.
    t = t * 2 - 2;
    return (1 - t * t * t * t) / 2 + 0.5;
}
double PxEase::quintIn(double t) {
    return t * t * t * t * t;
}
double PxEase::quintOut(double t) {
    t = t - 1;
    return t * t * t * t * t + 1;
}
double PxEase::quintInOut(double t) {
    t *= 2;
    if (t < 1) return (t * t * t * t * t) / 2;
    t -= 2;
    return (t * t * t * t * t + 2) / 2;
}
double PxEase::smoothStepInOut(double t) {
    return t * t * (t * -2 + 3);
}
double PxEase::smoothStepIn(double t) {
    return 2 * smoothStepInOut(t / 2);
}
// Stretches the upper half of the S curve over the whole range: t = 0.5 reads it at 0.75, 0.84375,
// and returns 0.6875.
double PxEase::smoothStepOut(double t) {
    return 2 * smoothStepInOut(t / 2 + 0.5) - 1;
}
double PxEase::smootherStepInOut(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
double PxEase::smootherStepIn(double t) {
    return 2 * smootherStepInOut(t / 2);
}
double PxEase::smootherStepOut(double t) {
    return 2 * smootherStepInOut(t / 2 + 0.5) - 1;
}
double PxEase::sineIn(double t) {
    return -std::cos(PI2 * t) + 1;
}
double PxEase::sineOut(double t) {
    return std::sin(PI2 * t);
}
double PxEase::sineInOut(double t) {
    return -std::cos(PI * t) / 2 + 0.5;
}
double PxEase::bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
// One parabola, shifted and raised for each arc. The tests must stay in ascending order, since
// each relies on the earlier ones having failed. At t = 0.5 the second arc applies and gives about
// 0.7656.
double PxEase::bounceOut(double t) {
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + 0.75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + 0.9375;
    return 7.5625 * (t - B6) * (t - B6) + 0.984375;
}
double PxEase::bounceInOut(double t) {
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}
// Needs t within -1 to 1; beyond that the root is of a negative number and the result is NaN.
double PxEase::circIn(double t) {
    return -(std::sqrt(1 - t * t) - 1);
}
double PxEase::circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double PxEase::circInOut(double t) {
    return t <= 0.5 ? (std::sqrt(1 - t * t * 4) - 1) / -2 : (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}
double PxEase::expoIn(double t) {
    return std::pow(2, 10 * (t - 1));
}
// Does not quite reach 1: expoOut(1) is 1 - 2^-10, about 0.999. PxTween::update sets the final
// scale itself, so a tween still ends exactly.
double PxEase::expoOut(double t) {
    return -std::pow(2, -10 * t) + 1;
}
double PxEase::expoInOut(double t) {
    return t < 0.5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}
// Dips below 0 until t is about 0.63 (backIn(0.5) is about -0.088), so callers must accept
// progress outside 0 to 1.
double PxEase::backIn(double t) {
    return t * t * (2.70158 * t - 1.70158);
}
double PxEase::backOut(double t) {
    double u = t - 1;
    return 1 - u * u * (-2.70158 * u - 1.70158);
}
double PxEase::backInOut(double t) {
    t *= 2;
    if (t < 1) return t * t * (2.70158 * t - 1.70158) / 2;
    t -= 2;
    return (1 - t * t * (-2.70158 * t - 1.70158)) / 2 + 0.5;
}
double PxEase::elasticIn(double t) {
    // Phase shift that makes the wave hit its end value exactly: with amplitude 1 and period 0.4,
    // s is 0.1, and at t = 1 the sine is -1, so the result is 1.
    double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
    t -= 1;
    return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD));
}
double PxEase::elasticOut(double t) {
    double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
    return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD) + 1;
}
// Uses ELASTIC_PERIOD / 4, the shift for amplitude 1, and does not read ELASTIC_AMPLITUDE.
double PxEase::elasticInOut(double t) {
    if (t < 0.5) {
        t -= 0.5;
        return -0.5 * (std::pow(2, 10 * t) * std::sin((t - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD));
    }
    t -= 0.5;
    return std::pow(2, -10 * t) * std::sin((t - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD) * 0.5 + 1;
}

// ---- names and function values ------------------------------------------------------------------

namespace {

struct Named {
    const char* name;
    PxEase::Fn fn;
};

// The single list behind lookup by name, the native table, toValue and the registration: an ease
// missing here is unknown to all four.
constexpr Named kEases[] = {
    {"linear", &PxEase::linear},
    {"quadIn", &PxEase::quadIn},
    {"quadOut", &PxEase::quadOut},
    {"quadInOut", &PxEase::quadInOut},
    {"cubeIn", &PxEase::cubeIn},
    {"cubeOut", &PxEase::cubeOut},
    {"cubeInOut", &PxEase::cubeInOut},
    {"quartIn", &PxEase::quartIn},
    {"quartOut", &PxEase::quartOut},
    {"quartInOut", &PxEase::quartInOut},
    {"quintIn", &PxEase::quintIn},
    {"quintOut", &PxEase::quintOut},
    {"quintInOut", &PxEase::quintInOut},
    {"smoothStepIn", &PxEase::smoothStepIn},
    {"smoothStepOut", &PxEase::smoothStepOut},
    {"smoothStepInOut", &PxEase::smoothStepInOut},
    {"smootherStepIn", &PxEase::smootherStepIn},
    {"smootherStepOut", &PxEase::smootherStepOut},
    {"smootherStepInOut", &PxEase::smootherStepInOut},
    {"sineIn", &PxEase::sineIn},
    {"sineOut", &PxEase::sineOut},
    {"sineInOut", &PxEase::sineInOut},
    {"bounceIn", &PxEase::bounceIn},
    {"bounceOut", &PxEase::bounceOut},
    {"bounceInOut", &PxEase::bounceInOut},
    {"circIn", &PxEase::circIn},
    {"circOut", &PxEase::circOut},
    {"circInOut", &PxEase::circInOut},
    {"expoIn", &PxEase::expoIn},
    {"expoOut", &PxEase::expoOut},
    {"expoInOut", &PxEase::expoInOut},
    {"backIn", &PxEase::backIn},
    {"backOut", &PxEase::backOut},
    {"backInOut", &PxEase::backInOut},
    {"elasticIn", &PxEase::elasticIn},
    {"elasticOut", &PxEase::elasticOut},
    {"elasticInOut", &PxEase::elasticInOut},
};

// Function value -> C++ function, for the values the class registered (they are fixed objects,
// so their addresses identify them).
const std::unordered_map<const rt::Function*, PxEase::Fn>& nativeTable() {
    // Built once, on the first call, and kept; a name that has no function value at that moment
    // stays out of the table.
    static const auto table = [] {
        std::unordered_map<const rt::Function*, PxEase::Fn> t;
        for (const auto& e : kEases) {
            if (auto v = PxEase::value(e.name)) t.emplace(v.get(), e.fn);
        }
        return t;
    }();
    return table;
}

}  // namespace

// Exact, case-sensitive match by linear scan.
PxEase::Fn PxEase::byName(std::string_view name) {
    for (const auto& e : kEases) {
        if (name == e.name) return e.fn;
    }
    return nullptr;
}

rt::Ref<rt::Function> PxEase::value(std::string_view name) {
    // The class also registers constants such as PI2 as statics; checking the name against the
    // eases first keeps those from being treated as functions.
    if (!byName(name)) return nullptr;
    const rt::StaticInfo* s = staticClassInfo().findStatic(name);
    if (!s) return nullptr;
    rt::Value v = s->get();
    return rt::Ref<rt::Function>(v.function());
}

// Tries the address first, which is cheap, and compares with equals against each entry when that
// misses.
PxEase::Fn PxEase::nativeOf(const rt::Function* fn) {
    if (!fn) return nullptr;
    const auto& t = nativeTable();
    auto it = t.find(fn);
    if (it != t.end()) return it->second;
    // A value made elsewhere that equals one of ours (same identity) maps too.
    for (const auto& [value, native] : t) {
        if (fn->equals(*value)) return native;
    }
    return nullptr;
}

PxEaseFunction::PxEaseFunction(rt::Ref<rt::Function> fn) {
    // Must read fn before the move below. At most one of native and value ends up set; a null fn
    // sets neither, which means linear.
    native = PxEase::nativeOf(fn.get());
    if (!native) value = std::move(fn);
}

double PxEaseFunction::operator()(double t) const {
    if (native) return native(t);
    if (!value) return t;
    rt::Value args[] = {rt::Value(t)};
    rt::Value eased;
    // The callee may replace the tween's ease: tryCall holds what it calls.
    if (!value.tryCall(args, &eased)) return t;
    return eased.asFloat();
}

// Reverses the constructor: a script's own function comes back as it was, and an empty ease gives
// null.
rt::Value PxEaseFunction::toValue() const {
    if (value) return rt::Value(value.function());
    if (!native) return rt::Value();
    for (const auto& e : kEases) {
        if (e.fn == native) return rt::Value(PxEase::value(e.name));
    }
    // An ease outside the table gets a wrapper. It captures a copy of the pointer, not this, so it
    // can outlive this object; called without arguments it eases 0.
    PxEase::Fn fn = native;
    return rt::Value(
        rt::makeFunction([fn](rt::Args a) { return rt::Value(fn(a.empty() ? 0.0 : a[0].asFloat())); }, "ease"));
}

// ---- access by name ------------------------------------------------------------------------------

RT_REGISTER_CLASS(PxEase, "px.tweens.PxEase", rt::Object) {
    b.staticField("PI2", &PxEase::PI2);
    b.staticField("EL", &PxEase::EL);
    b.staticField("B1", &PxEase::B1);
    b.staticField("B2", &PxEase::B2);
    b.staticField("B3", &PxEase::B3);
    b.staticField("B4", &PxEase::B4);
    b.staticField("B5", &PxEase::B5);
    b.staticField("B6", &PxEase::B6);
    b.staticField("ELASTIC_AMPLITUDE", &PxEase::ELASTIC_AMPLITUDE);
    b.staticField("ELASTIC_PERIOD", &PxEase::ELASTIC_PERIOD);
    // Registers from the same table that value() checks, so names and functions cannot drift
    // apart.
    for (const auto& e : kEases) b.staticMethod(e.name, e.fn);
}

}  // namespace px
