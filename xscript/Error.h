// The error that the parser and the interpreter throw for a fault in a script, inside an
// rt::Exception: what went wrong (ErrorDef) and where (positions, origin, line).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace xscript {

// The order is fixed: code dispatches on the index.
enum class ErrorKind : uint8_t {
    EInvalidChar,
    EUnexpected,
    EUnterminatedString,
    EUnterminatedComment,
    EInvalidPreprocessor,
    EUnknownVariable,
    EInvalidIterator,
    EInvalidOp,
    EInvalidAccess,
    ECustom,
};
const char* errorKindName(ErrorKind k);

// One fault: its kind and argument (a character code for EInvalidChar, a text for the others
// that take one).
struct ErrorDef {
    ErrorKind kind = ErrorKind::ECustom;
    int32_t code = 0;
    std::string text;

    static ErrorDef invalidChar(int32_t code) { return {ErrorKind::EInvalidChar, code, {}}; }
    static ErrorDef of(ErrorKind kind, std::string text = {}) { return {kind, 0, std::move(text)}; }
    bool operator==(const ErrorDef& o) const { return kind == o.kind && code == o.code && text == o.text; }
};

// The enumeration "xscript.ErrorDef" and the value of one fault in it.
const rt::EnumInfo& errorDefEnum();
rt::Value errorDefValue(const ErrorDef& e);

class Error final : public rt::Object {
    RT_CLASS(Error);

public:
    Error(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line)
        : e(std::move(e)), pmin(pmin), pmax(pmax), origin(std::move(origin)), line(line) {}

    ErrorDef e;
    int32_t pmin;
    int32_t pmax;
    std::string origin;
    int32_t line;

    // origin:line: message (the printer's error text).
    std::string toString() const;

    // Throws the error as an rt::Exception carrying it.
    [[noreturn]] static void raise(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line);
    // The error an exception carries, or null when it carries something else.
    static Error* of(const rt::Exception& ex);
};

}  // namespace xscript
