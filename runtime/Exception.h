// Errors of the runtime: an exception carrying a value (what scripts throw and catch) and a
// distinct error of the platform below (window, GL, audio, files).
#pragma once

#include <stdexcept>
#include <string>

#include "runtime/Value.h"

namespace rt {

class Exception : public std::exception {
public:
    explicit Exception(Value v);
    const Value& value() const noexcept { return value_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    Value value_;
    std::string text_;
};

// A write by name of NaN or an infinity into a number field, refused: the field keeps its value.
// Hosts that write for a script (setProperty) turn it into a red line; others see the error.
class NotFinite : public Exception {
public:
    NotFinite(std::string field, double value);
    const std::string& field() const noexcept { return field_; }
    double number() const noexcept { return number_; }
    // "cannot be NaN", "cannot be Infinity", "cannot be -Infinity".
    std::string reason() const;

private:
    std::string field_;
    double number_;
};

// A write by name refused because the field cannot take the value (an object its owner cannot run
// without): the field keeps its value. Hosts that write for a script turn it into a red line.
class FieldRefused : public Exception {
public:
    using Exception::Exception;
};

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The runtime's fixed error texts.
inline constexpr const char* kNullObjectReference = "Null Object Reference";
inline constexpr const char* kNullFunctionPointer = "Null Function Pointer";
inline constexpr const char* kInvalidField = "Invalid field:";

[[noreturn]] void throwError(std::string message);

}  // namespace rt
