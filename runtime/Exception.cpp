#include "runtime/Exception.h"

#include "runtime/Number.h"
#include "runtime/StackTrace.h"

namespace rt {

// The stack is noted where the error is made, for a crash report after it has been unwound.
Exception::Exception(Value v) : value_(std::move(v)), text_(value_.toString()) { noteThrowStack(this); }

NotFinite::NotFinite(std::string field, double value)
    : Exception(Value(field + " cannot be " + formatNumber(value))), field_(std::move(field)), number_(value) {}

std::string NotFinite::reason() const {
    return "cannot be " + formatNumber(number_);
}

void throwError(std::string message) { throw Exception(Value(std::move(message))); }

}  // namespace rt
