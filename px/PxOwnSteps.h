// Whether an object's class keeps a class's own versions of some virtual steps, so a hot caller
// may run those steps inline. Included by the engine's own .cpp files only.
//
// The versions an object runs are compared with those of an object of the class itself (the
// first one seen); the answer per class is remembered (the last class either way). Where the
// compiler cannot name the version an object runs, only the class itself qualifies.
#pragma once

#include <array>
#include <optional>
#include <typeinfo>

#if defined(__GNUC__) && !defined(__clang__)
#define PX_NAMES_BOUND_STEPS 1
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// The function the object's virtual slot for Class::name (of signature Sig) calls.
#define PX_STEP(obj, Class, Sig, name) ((const void*)((obj)->*static_cast<Sig Class::*>(&Class::name)))
#else
#define PX_NAMES_BOUND_STEPS 0
#define PX_STEP(obj, Class, Sig, name) (static_cast<void>(obj), static_cast<const void*>(nullptr))
#endif

namespace px {

// Steps is a function giving the list of step addresses for an object (PX_STEP for each); each
// such function keeps its own answers. No value: not known yet (no object of the class itself has
// been seen to compare with).
template <auto Steps, class Class>
std::optional<bool> ownStepsOf(Class* o) {
    using List = decltype(Steps(o));
    thread_local const std::type_info* lastYes = nullptr;
    thread_local const std::type_info* lastNo = nullptr;
    thread_local List own{};
    thread_local bool known = false;
    const std::type_info* type = &typeid(*o);
    if (type == lastYes) return true;
    if (type == lastNo) return false;
    if (*type == typeid(Class)) {
        own = Steps(o);
        known = true;
        lastYes = type;
        return true;
    }
    if (!PX_NAMES_BOUND_STEPS) {
        lastNo = type;
        return false;
    }
    if (!known) return std::nullopt;  // asked again once an object of the class itself was seen
    bool yes = Steps(o) == own;
    (yes ? lastYes : lastNo) = type;
    return yes;
}

// The setters an object's motion step may bypass (PxObject::ownMotionSteps), as `Class` has them.
template <class Class>
std::array<const void*, 3> motionSteps(Class* o) {
    using Setter [[maybe_unused]] = double(double);
    return {PX_STEP(o, Class, Setter, set_x), PX_STEP(o, Class, Setter, set_y), PX_STEP(o, Class, Setter, set_angle)};
}

template <auto Steps, class Class>
bool keepsOwnSteps(Class* o) {
    return ownStepsOf<Steps>(o).value_or(false);
}

}  // namespace px
