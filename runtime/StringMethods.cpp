#include "runtime/StringMethods.h"

#include <algorithm>

#include "runtime/Bind.h"
#include "runtime/Text.h"
#include "runtime/WorkMeter.h"

namespace rt {

namespace {

// Text bytes a step of a script's work is worth.
constexpr size_t kBytesPerStep = 16;

// Code points before byte offset `bytes`.
int32_t charsBefore(std::string_view s, size_t bytes) {
    return int32_t(utf8Length(s.substr(0, bytes)));
}

const std::string& textOf(Object& o) {
    return static_cast<StringData&>(o).text;
}

Value arg(Args a, size_t i) {
    return i < a.size() ? a[i] : Value();
}

std::optional<int32_t> optInt(Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].asInt();
}

// Text arguments as the runtime shows any value: null as "null".
std::string textArg(Args a, size_t i) {
    return arg(a, i).toString();
}

// What splitting asks for while it builds its list: per piece a text, a list entry and a text
// object, and the characters twice. An empty delimiter makes a piece of every character.
size_t splitBytes(const std::string& s, const std::string& delimiter) {
    size_t pieces = 1;
    if (delimiter.empty()) {
        pieces = utf8Length(s);
    } else {
        for (size_t p = s.find(delimiter); p != std::string::npos; p = s.find(delimiter, p + delimiter.size()))
            ++pieces;
    }
    return pieces * (sizeof(std::string) + sizeof(Value) + sizeof(StringData)) + 2 * s.size();
}

// The byte offset of the character at `index` (the text's size when there is none), the bytes
// walked to find it charged to the running script: a step per 16, as other text methods are.
size_t placeOf(const StringData& d, int32_t index) {
    if (index < 0) return d.text.size();
    size_t walked = 0;
    const size_t at = d.offsetOf(size_t(index), &walked);
    if (WorkMeter* meter = WorkMeter::current(); meter && walked >= kBytesPerStep)
        meter->charge(int64_t(walked / kBytesPerStep));
    return at;
}

}  // namespace

int32_t StringMethods::length(std::string_view s) {
    return int32_t(utf8Length(s));
}

std::string StringMethods::charAt(std::string_view s, int32_t index) {
    if (index < 0) return {};
    return utf8Sub(s, size_t(index), 1);
}

std::optional<int32_t> StringMethods::charCodeAt(std::string_view s, int32_t index) {
    if (index < 0) return std::nullopt;
    int32_t c = utf8CodeAt(s, size_t(index));
    if (c < 0) return std::nullopt;
    return c;
}

int32_t StringMethods::indexOf(std::string_view s, std::string_view sub, std::optional<int32_t> start) {
    int32_t from = std::max(0, start.value_or(0));
    int32_t n = length(s);
    if (from > n) return sub.empty() ? n : -1;
    size_t p = s.find(sub, utf8Offset(s, size_t(from)));
    return p == std::string_view::npos ? -1 : charsBefore(s, p);
}

int32_t StringMethods::lastIndexOf(std::string_view s, std::string_view sub, std::optional<int32_t> start) {
    int32_t n = length(s);
    int32_t from = start ? std::min(*start, n) : n;
    if (from < 0) return -1;
    size_t p = s.rfind(sub, utf8Offset(s, size_t(from)));
    return p == std::string_view::npos ? -1 : charsBefore(s, p);
}

std::vector<std::string> StringMethods::split(std::string_view s, std::string_view delimiter) {
    return rt::split(s, delimiter);
}

std::string StringMethods::substr(std::string_view s, int32_t pos, std::optional<int32_t> len) {
    int64_t n = length(s);
    int64_t p = pos;
    if (p < 0) p = std::max<int64_t>(0, n + p);
    int64_t l = len ? int64_t(*len) : n - p;
    if (l < 0) l = n + l - p;
    if (p + l > n) l = n - p;
    if (p >= n || l <= 0) return {};
    return utf8Sub(s, size_t(p), long(l));
}

std::string StringMethods::substring(std::string_view s, int32_t start, std::optional<int32_t> end) {
    int32_t n = length(s);
    int32_t a = std::clamp(start, 0, n);
    int32_t b = end ? std::clamp(*end, 0, n) : n;
    if (a > b) std::swap(a, b);
    return utf8Sub(s, size_t(a), long(b - a));
}

std::string StringMethods::fromCharCode(int32_t code) {
    std::string r;
    // Outside the code point range the replacement character stands in.
    utf8Append(r, code < 0 || code > 0x10FFFF ? 0xFFFD : uint32_t(code));
    return r;
}

const ClassInfo& StringMethods::classInfo() {
    static ClassInfo info("String", &Object::staticClassInfo(), [](ClassInfo& ci) {
        ClassBuilder<Object> b(ci);
        // The length is counted once a text; a character of a text of single-byte characters is
        // its byte, so a walk over a text by index is as long as the text, not its square.
        b.rawField("length", [](Object& o) { return Value(int32_t(static_cast<StringData&>(o).codePoints())); });
        b.rawMethod("charAt", [](Object& o, Args a) {
            const auto& d = static_cast<StringData&>(o);
            const size_t at = placeOf(d, arg(a, 0).asInt());
            return Value(std::string(std::string_view(d.text).substr(at, utf8CharBytes(d.text, at))));
        });
        b.rawMethod("charCodeAt", [](Object& o, Args a) {
            const auto& d = static_cast<StringData&>(o);
            const size_t at = placeOf(d, arg(a, 0).asInt());
            return at < d.text.size() ? Value(utf8CodeAt(std::string_view(d.text).substr(at), 0)) : Value();
        });
        b.rawMethod("indexOf",
                    [](Object& o, Args a) { return Value(indexOf(textOf(o), textArg(a, 0), optInt(a, 1))); });
        b.rawMethod("lastIndexOf",
                    [](Object& o, Args a) { return Value(lastIndexOf(textOf(o), textArg(a, 0), optInt(a, 1))); });
        b.rawMethod("split", [](Object& o, Args a) {
            const std::string& s = textOf(o);
            std::string delimiter = textArg(a, 0);
            if (MemoryBudget::current()) MemoryBudget::reserve(splitBytes(s, delimiter));
            return toValue(split(s, delimiter));
        });
        b.rawMethod("substr",
                    [](Object& o, Args a) { return Value(substr(textOf(o), arg(a, 0).asInt(), optInt(a, 1))); });
        b.rawMethod("substring",
                    [](Object& o, Args a) { return Value(substring(textOf(o), arg(a, 0).asInt(), optInt(a, 1))); });
        b.rawMethod("toUpperCase", [](Object& o, Args) { return Value(toUpperAscii(textOf(o))); });
        b.rawMethod("toLowerCase", [](Object& o, Args) { return Value(toLowerAscii(textOf(o))); });
        b.rawMethod("toString", [](Object& o, Args) { return Value(Ref<StringData>(&static_cast<StringData&>(o))); });
        b.staticMethod("fromCharCode", &StringMethods::fromCharCode);
        // `new String(x)` gives the text of x, as the runtime shows it.
        b.rawConstructor(
            [](Args a) -> Ref<Object> { return make<StringData>(a.empty() ? std::string() : a[0].toString()); });
    });
    return info;
}

[[maybe_unused]] static const ClassInfo& stringClassRegistrar = StringMethods::classInfo();

}  // namespace rt
