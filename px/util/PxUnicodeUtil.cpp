// Code-point text helpers, the growing buffer, and their registration.
#include "px/util/PxUnicodeUtil.h"

#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace px {

int32_t PxUnicodeUtil::uLength(std::string_view s) {
    return int32_t(rt::utf8Length(s));
}

std::optional<int32_t> PxUnicodeUtil::uCharCodeAt(std::string_view s, int32_t index) {
    // Has to precede the cast to size_t, which would turn -1 into a huge index.
    if (index < 0) return std::nullopt;
    int32_t c = rt::utf8CodeAt(s, size_t(index));
    if (c < 0) return std::nullopt;
    return c;
}

std::string PxUnicodeUtil::uSub(std::string_view s, int32_t start, int32_t length) {
    // 64-bit arithmetic keeps the sums with the text length from overflowing for extreme
    // arguments.
    int64_t n = uLength(s);
    int64_t from = start, len = length;
    // A start before the beginning is clamped to 0. A negative length has the whole text's length
    // added, whatever the start: for "hello", start 1 and length -2 give length 3 and so "ell".
    if (from < 0) from = std::max<int64_t>(from + n, 0);
    if (len < 0) len += n;
    if (len <= 0 || from >= n) return std::string();
    return rt::utf8Sub(s, size_t(from), long(len));
}

UnicodeBuffer UnicodeBuffer::addChar(int32_t code) const {
    UnicodeBuffer out(text);
    // Negative codes are refused here too, before the cast to uint32_t could make large numbers of
    // them. 0x1F600 is appended as it is, while 0xD800 becomes U+FFFD.
    bool valid = code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    rt::utf8Append(out.text, valid ? uint32_t(code) : 0xFFFD);
    return out;
}

// The by-name face of UnicodeBuffer: its operations take the buffer (a text) first.
class UnicodeBufferClass : public rt::Object {
    RT_CLASS(UnicodeBufferClass)
};

namespace {
// Keeps null apart from an empty text. uEquals depends on this: two nulls are equal, but null and
// "" are not; the other helpers replace null with "".
std::optional<std::string> optText(const rt::Value& v) {
    if (v.isNull()) return std::nullopt;
    return rt::fromValue<std::string>(v);
}
// Reads a missing argument as null, so short argument lists need no checks in the registrations.
rt::Value at(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}
}  // namespace

RT_REGISTER_CLASS(PxUnicodeUtil, "px.util.PxUnicodeUtil", rt::Object) {
    b.rawStaticMethod("uLength",
                      [](rt::Args a) { return rt::Value(PxUnicodeUtil::uLength(optText(at(a, 0)).value_or(""))); });
    b.rawStaticMethod("uCharCodeAt", [](rt::Args a) {
        return rt::toValue(PxUnicodeUtil::uCharCodeAt(optText(at(a, 0)).value_or(""), at(a, 1).asInt()));
    });
    b.rawStaticMethod("uSub", [](rt::Args a) {
        return rt::Value(PxUnicodeUtil::uSub(optText(at(a, 0)).value_or(""), at(a, 1).asInt(), at(a, 2).asInt()));
    });
    b.rawStaticMethod(
        "uEquals", [](rt::Args a) { return rt::Value(PxUnicodeUtil::uEquals(optText(at(a, 0)), optText(at(a, 1)))); });
}

// No instance holds the text by name: each operation builds a buffer from its first argument and
// returns the resulting text, which the caller has to keep.
RT_REGISTER_CLASS(UnicodeBufferClass, "px.util.UnicodeBuffer", rt::Object) {
    b.rawStaticMethod("_new", [](rt::Args a) { return rt::Value(UnicodeBuffer(optText(at(a, 0))).text); });
    b.rawStaticMethod("addChar", [](rt::Args a) {
        return rt::Value(UnicodeBuffer(optText(at(a, 0))).addChar(at(a, 1).asInt()).text);
    });
    b.rawStaticMethod("toString", [](rt::Args a) { return rt::Value(UnicodeBuffer(optText(at(a, 0))).text); });
}

}  // namespace px
