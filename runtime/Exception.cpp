#include "runtime/Exception.h"

#include "runtime/StackTrace.h"

namespace rt {

// The stack is noted where the error is made, for a crash report after it has been unwound.
Exception::Exception(Value v) : value_(std::move(v)), text_(value_.toString()) { noteThrowStack(this); }

void throwError(std::string message) { throw Exception(Value(std::move(message))); }

}  // namespace rt
