// The path simplifier kinds.
#include "px/path/PxPathSimplifier.h"

#include "px/path/PxTypedPathfinderData.h"
#include "runtime/Bind.h"

namespace px {

const rt::EnumInfo& PxPathSimplifier::info() {
    // Rows must stay in the order of the Index enum, because values are looked up by position:
    // RAY_BOX_INDEX is 4 and has to find the fifth row. The number beside a name is how many
    // arguments that kind carries.
    static const rt::EnumInfo i("px.path.PxPathSimplifier",
                                {{"NONE", 0}, {"LINE", 0}, {"RAY", 0}, {"RAY_STEP", 1}, {"RAY_BOX", 2}, {"CUSTOM", 1}});
    return i;
}

// Registered at start-up so scripts find the enum by name.
static const rt::EnumInfo& registeredSimplifiers = PxPathSimplifier::info();

const PxPathSimplifier::Value& PxPathSimplifier::NONE() {
    return info().simple(NONE_INDEX);
}
const PxPathSimplifier::Value& PxPathSimplifier::LINE() {
    return info().simple(LINE_INDEX);
}
const PxPathSimplifier::Value& PxPathSimplifier::RAY() {
    return info().simple(RAY_INDEX);
}

PxPathSimplifier::Value PxPathSimplifier::RAY_STEP(double resolution) {
    rt::Value args[] = {rt::Value(resolution)};
    // Kinds with arguments build a new value on each call, unlike the three shared ones.
    return Value(info().createByIndex(RAY_STEP_INDEX, args).enumValue());
}

PxPathSimplifier::Value PxPathSimplifier::RAY_BOX(double width, double height) {
    rt::Value args[] = {rt::Value(width), rt::Value(height)};
    return Value(info().createByIndex(RAY_BOX_INDEX, args).enumValue());
}

PxPathSimplifier::Value PxPathSimplifier::CUSTOM(Custom fn) {
    // The function is stored as a runtime value so simplifyPath can fetch it from argument 0 and
    // call it.
    rt::Value args[] = {rt::Conv<Custom>::to(fn)};
    return Value(info().createByIndex(CUSTOM_INDEX, args).enumValue());
}

}  // namespace px
