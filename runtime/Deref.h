// Dereferencing an argument that scripts may pass as null: a null pointer throws the runtime's
// null-reference error (what a script sees and can catch) instead of crashing.
#pragma once

#include "runtime/Exception.h"

namespace rt {

template <class T>
T& deref(T* p) {
    if (!p) throwError(kNullObjectReference);
    return *p;
}

}  // namespace rt
