// The seeded generator: seeding, the exact step, and the draws built on it.
#include "px/math/PxRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <unordered_set>

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Kept between calls so its storage is reused; getObjectIndex clears and refills it just before
// handing it to weightedPick, so nothing may rely on its contents across two picks.
std::vector<double> PxRandom::_arrayFloatHelper;

namespace {

// The standard library's own random source, used only to pick fresh seeds.
double freshUnit() {
    // Built once, on the first fresh seed; later calls continue the same engine instead of asking
    // the device again.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

constexpr double M = 2147483647.0;

}  // namespace

// Both branches end in set_initialSeed, so the initial seed and the running state start out equal.
PxRandom::PxRandom(std::optional<int32_t> seed) : _twoPI(std::numbers::pi * 2) {
    if (seed) {
        set_initialSeed(*seed);
    } else {
        resetInitialSeed();
    }
}

int32_t PxRandom::set_initialSeed(int32_t value) {
    // set_currentSeed returns the bounded value it stored, so both seeds agree: a value of 0
    // leaves 1 in each.
    initialSeed = set_currentSeed(rangeBound(value));
    return initialSeed;
}

int32_t PxRandom::get_currentSeed() const {
    return rt::toInt(internalSeed);
}

int32_t PxRandom::set_currentSeed(int32_t value) {
    // The bound keeps out 0 and 2147483647. Either one would turn the next step into 0, and every
    // later step would stay there.
    internalSeed = rangeBound(value);
    return rt::toInt(internalSeed);
}

int32_t PxRandom::resetInitialSeed() {
    // freshUnit is below 1, so the product stays in the int range; a result of 0 is lifted to 1 by
    // the bound.
    return set_initialSeed(rangeBound(rt::toInt(freshUnit() * 2147483647)));
}

double PxRandom::generate() {
    // The product stays below about 1.04e14, far under 2^53, so the double holds it exactly and
    // fmod adds no rounding. From state 1 the steps give 48271, then 2330089441 - 2147483647 =
    // 182605794.
    internalSeed = std::fmod(internalSeed * MULTIPLIER, M);
    return internalSeed;
}

int32_t PxRandom::int_(int32_t lower, int32_t upper, const std::optional<std::vector<int32_t>>& excludes) {
    if (lower == 0 && upper == 2147483647 && !excludes) return rt::toInt(generate());
    // Equal bounds return at once without a step, so such a call leaves the sequence where it was.
    if (lower == upper) return lower;
    int32_t lo = std::min(lower, upper), hi = std::max(lower, upper);
    // In 64 bits: a span of the whole int range still maps into [lo, hi].
    double span = double(int64_t(hi) - int64_t(lo) + 1);
    // The ratio lies strictly between 0 and 1, so flooring yields lo to hi inclusive: for 1 to 6,
    // a ratio of 0.5 gives 0.5 * 6 + 1 = 4. The floor matters for negative ranges: for -3 to 3, a
    // ratio of 0.05 gives -2.65, which must become -3 and not -2.
    auto draw = [&] { return rt::toInt(std::floor((generate() / M) * span + lo)); };
    if (!excludes) return draw();

    std::unordered_set<int32_t> banned;
    for (int32_t e : *excludes) {
        // Values outside the range are dropped and duplicates collapse, so the set's size can be
        // compared with the span: for 1 to 3 with exclusions 2, 2 and 9, one value is banned out
        // of three.
        if (e >= lo && e <= hi) banned.insert(e);
    }
    if (double(banned.size()) >= span)
        rt::throwError("PxRandom.int: every value from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       " is excluded");
    // Each rejected value still costs a step, so exclusions change how far the sequence advances.
    for (int32_t tries = 0; tries < MAX_EXCLUDED_REDRAWS; ++tries) {
        int32_t v = draw();
        if (!banned.count(v)) return v;
    }
    rt::throwError("PxRandom.int: no value outside the excluded ones was drawn");
}

double PxRandom::float_(double lower, double upper, const std::optional<std::vector<double>>& excludes) {
    // The default range needs no scaling; valid states run from 1 to 2147483646, so neither 0 nor
    // 1 comes out.
    if (lower == 0 && upper == 1 && !excludes) return generate() / M;
    if (lower == upper) return lower;
    if (lower > upper) std::swap(lower, upper);
    auto draw = [&] { return (generate() / M) * (upper - lower) + lower; };
    if (!excludes) return draw();
    // A range so narrow that every result rounds onto an excluded value would otherwise never end.
    for (int32_t tries = 0; tries < MAX_EXCLUDED_REDRAWS; ++tries) {
        double v = draw();
        bool hit = false;
        for (double e : *excludes) {
            // An exact comparison: an excluded value blocks just that double, not its neighbours.
            if (v == e) {
                hit = true;
                break;
            }
        }
        if (!hit) return v;
    }
    rt::throwError("PxRandom.float: no value outside the excluded ones was drawn");
}

// The chance is a percentage. The draw lies strictly between 0 and 100, so a chance of 0 never
// succeeds and 100 always does.
bool PxRandom::bool_(double chance) {
    return float_(0, 100) < chance;
}

int32_t PxRandom::sign(double chance) {
    return float_(0, 100) < chance ? 1 : -1;
}

// Walks the weights, taking each one off the drawn number until one exceeds what is left. With
// weights 1, 2, 1 and a draw of 2.5, the first leaves 1.5 and the second is larger, so index 1 is
// picked. A zero weight is never chosen by the loop.
int32_t PxRandom::weightedPick(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double rand = float_(0, total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > rand) return int32_t(i);
        rand -= weights[i];
    }
    // An empty or all-zero list ends here: its total is 0, so float_ returned 0 without a step and
    // no weight exceeded it.
    return 0;
}

// The Box-Muller transform: one pair of uniform draws gives two independent normal values. The
// first call takes two steps and returns the cosine half; the next takes none and returns the
// stored sine half.
double PxRandom::floatNormal(double mean, double stdDev) {
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        // The spare is stored unscaled, so this call's own mean and deviation apply to it.
        return mean + stdDev * _floatNormalRho * _floatNormalRand2;
    }
    _hasFloatNormalSpare = true;
    double theta = (generate() / M) * _twoPI;
    double u = generate() / M;
    // u stays below 1, so the logarithm never sees 0. For u = 0.5, rho is about 1.177.
    double rho = std::sqrt(-2 * std::log(1 - u));
    _floatNormalRho = rho;
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return mean + stdDev * rho * _floatNormalRand1;
}

PxColor PxRandom::color(std::optional<PxColor> min, std::optional<PxColor> max, std::optional<int32_t> alpha,
                        bool greyScale) {
    auto lo = [&](int32_t (PxColor::*ch)() const) { return min ? ((*min).*ch)() : 0; };
    auto hi = [&](int32_t (PxColor::*ch)() const) { return max ? ((*max).*ch)() : 255; };
    // Red, green, blue and alpha are drawn in separate statements because the order of evaluating
    // call arguments is unspecified; a different order would give other colors for the same seed.
    int32_t red = int_(lo(&PxColor::get_red), hi(&PxColor::get_red));
    // Grey reuses the red draw, so the green and blue limits go unused and two fewer steps are
    // taken.
    int32_t green = greyScale ? red : int_(lo(&PxColor::get_green), hi(&PxColor::get_green));
    int32_t blue = greyScale ? red : int_(lo(&PxColor::get_blue), hi(&PxColor::get_blue));
    int32_t a = alpha ? *alpha : int_(lo(&PxColor::get_alpha), hi(&PxColor::get_alpha));
    return PxColor::fromRGB(red, green, blue, a);
}

int32_t PxRandom::getObjectIndex(int32_t count, const std::optional<std::vector<double>>& weights, int32_t startIndex,
                                 std::optional<int32_t> endIndex) {
    // Must come before the clamps, whose upper limit of count - 1 would otherwise fall below 0.
    if (count <= 0) return -1;
    std::vector<double> ones;
    if (!weights) ones.assign(size_t(count), 1.0);
    const std::vector<double>& w = weights ? *weights : ones;
    int32_t end = endIndex.value_or(count - 1);
    int32_t start = std::clamp(startIndex, 0, count - 1);
    end = std::clamp(end, 0, count - 1);
    // Reversed indices are accepted: 3 and 1 pick from elements 1 to 3.
    if (end < start) std::swap(start, end);
    int32_t lastWeight = int32_t(w.size()) - 1;
    // A weight list shorter than the objects narrows the range: 3 weights for 5 objects leave
    // elements 3 and 4 out.
    if (end > lastWeight) end = lastWeight;
    _arrayFloatHelper.clear();
    for (int32_t i = start; i <= end; ++i) _arrayFloatHelper.push_back(w[size_t(i)]);
    // weightedPick counts from the start of the copied slice, so start is added back: with start
    // 1, a pick of 2 means element 3.
    return start + weightedPick(_arrayFloatHelper);
}

namespace {

// The registered counterpart of the getObject template: it works on a run-time array, raises an
// error when that is null and returns an empty value when there is nothing to pick.
rt::Value getObjectValue(PxRandom& r, rt::Args a) {
    rt::Array* objects = a.empty() ? nullptr : a[0].array();
    if (!objects) rt::throwError(rt::kNullObjectReference);
    auto weights = rt::fromValue<std::optional<std::vector<double>>>(a.size() > 1 ? a[1] : rt::Value());
    int32_t start = a.size() > 2 ? a[2].asInt() : 0;
    auto end = rt::fromValue<std::optional<int32_t>>(a.size() > 3 ? a[3] : rt::Value());
    int32_t i = r.getObjectIndex(objects->length(), weights, start, end);
    return i < 0 ? rt::Value() : objects->items[size_t(i)];
}

}  // namespace

RT_REGISTER_CLASS(PxRandom, "px.math.PxRandom", rt::Object) {
    b.constructor<std::optional<int32_t>>({rt::Value()});
    b.rawField(
        "initialSeed", [](PxRandom& r) { return rt::Value(r.initialSeed); },
        [](PxRandom& r, const rt::Value& v) { r.set_initialSeed(v.asInt()); });
    b.property("currentSeed", &PxRandom::get_currentSeed, &PxRandom::set_currentSeed);
    b.field("_hasFloatNormalSpare", &PxRandom::_hasFloatNormalSpare);
    b.field("_floatNormalRand1", &PxRandom::_floatNormalRand1).field("_floatNormalRand2", &PxRandom::_floatNormalRand2);
    b.field("_twoPI", &PxRandom::_twoPI).field("_floatNormalRho", &PxRandom::_floatNormalRho);
    b.field("internalSeed", &PxRandom::internalSeed);
    b.staticMethod("rangeBound", &PxRandom::rangeBound);
    b.staticProperty("_arrayFloatHelper", [] { return rt::toValue(PxRandom::_arrayFloatHelper); });
    b.method("set_initialSeed", &PxRandom::set_initialSeed);
    b.method("get_currentSeed", &PxRandom::get_currentSeed).method("set_currentSeed", &PxRandom::set_currentSeed);
    b.method("resetInitialSeed", &PxRandom::resetInitialSeed);
    b.method("generate", &PxRandom::generate);
    // Defaults are repeated here because a member pointer does not carry those of the declaration.
    // The trailing underscore of the C++ names avoids the keywords.
    b.method("int", &PxRandom::int_, {0, 2147483647, rt::Value()});
    b.method("float", &PxRandom::float_, {0.0, 1.0, rt::Value()});
    b.method("bool", &PxRandom::bool_, {50.0});
    b.method("sign", &PxRandom::sign, {50.0});
    b.method("weightedPick", &PxRandom::weightedPick);
    b.method("floatNormal", &PxRandom::floatNormal, {0.0, 1.0});
    b.method("color", &PxRandom::color, {rt::Value(), rt::Value(), rt::Value(), false});
    for (const char* name :
         {"getObject", "getObject_Array_String", "getObject_px_group_PxTypedGroup_T", "getObject_px_sound_PxSound"}) {
        b.rawMethod(name, &getObjectValue);
    }
}

}  // namespace px
