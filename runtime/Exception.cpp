#include "runtime/Exception.h"

namespace rt {

Exception::Exception(Value v) : value_(std::move(v)), text_(value_.toString()) {}

void throwError(std::string message) { throw Exception(Value(std::move(message))); }

}  // namespace rt
