/*
 * Registers ValueHolder with the runtime and exposes its value as field held.
 */
#include "tests/runtime/ValueHolder_support.h"

#include "runtime/Bind.h"

namespace runtimetest {

RT_REGISTER_CLASS(ValueHolder, "runtimetest.ValueHolder", rt::Object) {
    b.field("held", &ValueHolder::held);
}

}  // namespace runtimetest
