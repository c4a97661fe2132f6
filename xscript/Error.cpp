/*
 * Moves script faults between C++ and the runtime's values. An ErrorDef becomes a value of the
 * enumeration "xscript.ErrorDef", and TreeValues::toErrorDef turns one back. Error::raise wraps a
 * new Error in an rt::Exception, and Error::of gets it out again where the exception is caught.
 * Conversion and naming index the enumeration by ErrorKind, so its constructors must stand in the
 * same order.
 */
#include "xscript/Error.h"

#include "runtime/Bind.h"
#include "runtime/EnumInfo.h"
#include "xscript/Printer.h"
#include "xscript/TreeValues.h"

namespace xscript {

// The number beside each name is how many arguments the constructor takes; errorDefValue must
// supply the same count.
const rt::EnumInfo& errorDefEnum() {
    static const rt::EnumInfo info("xscript.ErrorDef", {{"EInvalidChar", 1},
                                                        {"EUnexpected", 1},
                                                        {"EUnterminatedString", 0},
                                                        {"EUnterminatedComment", 0},
                                                        {"EInvalidPreprocessor", 1},
                                                        {"EUnknownVariable", 1},
                                                        {"EInvalidIterator", 1},
                                                        {"EInvalidOp", 1},
                                                        {"EInvalidAccess", 1},
                                                        {"ECustom", 1}});
    return info;
}
namespace {
// Binding this reference builds the enumeration during static initialisation, even if no error is
// ever raised.
[[maybe_unused]] const rt::EnumInfo& errorDefRegistrar = errorDefEnum();
}  // namespace

rt::Value errorDefValue(const ErrorDef& e) {
    int32_t index = int32_t(e.kind);
    switch (e.kind) {
        // The one kind whose argument is a number: invalidChar(64) becomes EInvalidChar(64), while
        // of(EUnexpected, "x") takes the default branch and becomes EUnexpected("x").
        case ErrorKind::EInvalidChar: {
            rt::Value args[] = {rt::Value(e.code)};
            return errorDefEnum().createByIndex(index, args);
        }
        case ErrorKind::EUnterminatedString:
        case ErrorKind::EUnterminatedComment:
            return rt::Value(errorDefEnum().simple(index));
        default: {
            rt::Value args[] = {rt::Value(e.text)};
            return errorDefEnum().createByIndex(index, args);
        }
    }
}

// Indexes the constructor list unchecked, so k must be a real enumerator. The text belongs to the
// enumeration; callers must not free it.
const char* errorKindName(ErrorKind k) {
    return errorDefEnum().constructors()[size_t(k)].name.c_str();
}

std::string Error::toString() const {
    return Printer::errorToString(*this);
}

void Error::raise(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line) {
    throw rt::Exception(rt::Value(rt::Ref<Error>(new Error(std::move(e), pmin, pmax, std::move(origin), line))));
}

// The pointer is borrowed from the exception's value, so use it while ex is alive or take a
// reference.
Error* Error::of(const rt::Exception& ex) {
    return ex.value().as<Error>();
}

RT_REGISTER_CLASS(Error, "xscript.Error", rt::Object) {
    // (e, pmin, pmax, origin, line), as the fields read.
    b.rawConstructor([](rt::Args a) {
        // Arguments left out read as null, and a null origin becomes "xscript".
        auto at = [a](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::Ref<rt::Object>(new Error(TreeValues::toErrorDef(at(0)), at(1).asInt(), at(2).asInt(),
                                             at(3).isNull() ? std::string("xscript") : at(3).toString(),
                                             at(4).asInt()));
    });
    // Each read builds a fresh enumeration value from the C++ struct; a write converts back and
    // replaces the whole ErrorDef.
    b.rawField(
        "e", [](Error& err) { return errorDefValue(err.e); },
        [](Error& err, const rt::Value& v) { err.e = TreeValues::toErrorDef(v); });
    b.field("pmin", &Error::pmin);
    b.field("pmax", &Error::pmax);
    b.field("origin", &Error::origin);
    b.field("line", &Error::line);
    b.method("toString", &Error::toString);
}

}  // namespace xscript
