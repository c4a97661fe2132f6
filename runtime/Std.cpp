/*
 * Gives scripts the conversions, a random number and the type test, mostly by passing on to Value
 * and the number functions. The raw wrappers fill in missing arguments with a default Value, so
 * scripts may call them with too few.
 */
#include "runtime/Std.h"

#include <random>

#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace rt {

std::string Std::string(const Value& v) {
    return v.toString();
}

int32_t Std::int_(double v) {
    return toInt(v);
}

std::optional<int32_t> Std::parseInt(const std::string& s) {
    return rt::parseInt(s);
}

double Std::parseFloat(const std::string& s) {
    return rt::parseFloat(s);
}

int32_t Std::random(int32_t max) {
    if (max <= 0) return 0;
    static std::mt19937 engine{std::random_device{}()};
    // Both bounds are inclusive, hence max - 1: 6 gives 0 to 5. The early return keeps the upper
    // bound from falling below 0.
    return std::uniform_int_distribution<int32_t>(0, max - 1)(engine);
}

bool Std::isOfType(const Value& v, const Value& type) {
    if (v.isNull()) return false;
    // An enum is settled here either way, before the class tests.
    if (const EnumInfo* e = type.enumType()) return v.enumValue() && v.enumValue()->type == e;
    const ClassInfo* c = type.classValue();
    if (!c) return false;
    const std::string& name = c->name();
    // Strings and arrays are recognised by the class name, ahead of the instance test, which needs
    // an object with class information.
    if (name == "String") return v.isString();
    if (name == "Array") return v.isArray();
    Object* o = v.object();
    return o && ClassInfo::isInstance(o, *c);
}

namespace {
Value stdString(Args a) {
    return Value(Std::string(a.empty() ? Value() : a[0]));
}
Value stdIsOfType(Args a) {
    return Value(Std::isOfType(a.size() > 0 ? a[0] : Value(), a.size() > 1 ? a[1] : Value()));
}
}  // namespace

RT_REGISTER_CLASS(Std, "Std", Object) {
    b.rawStaticMethod("string", stdString);
    b.staticMethod("int", &Std::int_);
    b.staticMethod("parseInt", &Std::parseInt);
    b.staticMethod("parseFloat", &Std::parseFloat);
    b.staticMethod("random", &Std::random);
    b.rawStaticMethod("isOfType", stdIsOfType);
    // A second name for the same test.
    b.rawStaticMethod("is", stdIsOfType);
}

}  // namespace rt
