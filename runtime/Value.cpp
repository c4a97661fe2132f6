/*
 * Builds the runtime's values and turns them into numbers, truth values, text and hash codes.
 * String constructors end in one that allocates a StringData, and constructors taking a Ref end in
 * the one taking an Object pointer, which takes a count that the Value destructor gives back. Text
 * is produced by appendTo, which calls itself for nested values and shares thread-local state, so
 * one outermost call sets the limits for everything printed below it. Equality and hashing are
 * kept in step: values that compare equal must hash alike.
 */
#include "runtime/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace rt {

const char* typeName(Type t) {
    switch (t) {
        case Type::Null:
            return "Null";
        case Type::Bool:
            return "Bool";
        case Type::Int:
            return "Int";
        case Type::Float:
            return "Float";
        case Type::String:
            return "String";
        case Type::Array:
            return "Array";
        // The name differs from the enumerator here: a record reports "Object", while a class
        // instance reports "Instance".
        case Type::Record:
            return "Object";
        case Type::Map:
            return "Map";
        case Type::Instance:
            return "Instance";
        case Type::Class:
            return "Class";
        case Type::Enum:
            return "Enum";
        case Type::EnumValue:
            return "EnumValue";
        case Type::Function:
            return "Function";
    }
    // Reached only by a Type outside the cases above; the switch has no default.
    return "?";
}

// A null pointer becomes the null value, not an empty string. The delegated constructor needs some
// string, so an empty one is built first; the assignment then swaps it out and releases it.
Value::Value(const char* s) : Value(std::string(s ? s : "")) {
    if (!s) *this = Value();
}
Value::Value(std::string_view s) : Value(std::string(s)) {}
Value::Value(const std::string& s) : Value(std::string(s)) {}
Value::Value(std::string&& s) : type_(Type::String) {
    u_.o = new StringData(std::move(s));
    u_.o->retain();
}

// The kind comes from the object itself, so it must be set before the object is wrapped. The value
// takes its own count, which keeps the object alive after the Ref it came from is gone. A null
// pointer gives the null value.
Value::Value(Object* o) noexcept {
    if (!o) {
        type_ = Type::Null;
        u_.o = nullptr;
        return;
    }
    type_ = o->valueKind();
    u_.o = o;
    o->retain();
}
Value::Value(Ref<StringData> s) noexcept : Value(static_cast<Object*>(s.get())) {}
Value::Value(Ref<Array> a) noexcept : Value(static_cast<Object*>(a.get())) {}
Value::Value(Ref<Record> r) noexcept : Value(static_cast<Object*>(r.get())) {}
Value::Value(Ref<Map> m) noexcept : Value(static_cast<Object*>(m.get())) {}
Value::Value(Ref<EnumValue> e) noexcept : Value(static_cast<Object*>(e.get())) {}
Value::Value(Ref<Function> f) noexcept : Value(static_cast<Object*>(f.get())) {}

// Holds the bare pointer and takes no count, so the ClassInfo must outlive the value. Null gives
// the null value.
Value Value::ofClass(const ClassInfo* c) noexcept {
    Value v;
    if (c) {
        v.type_ = Type::Class;
        v.u_.c = c;
    }
    return v;
}

Value Value::ofEnum(const EnumInfo* e) noexcept {
    Value v;
    if (e) {
        v.type_ = Type::Enum;
        v.u_.e = e;
    }
    return v;
}

// Strings are not parsed: the text "12" gives 0, as does null.
int32_t Value::asInt() const noexcept {
    switch (type_) {
        case Type::Int:
            return intValue();
        case Type::Float:
            return toInt(u_.f);
        case Type::Bool:
            return boolValue() ? 1 : 0;
        default:
            return 0;
    }
}

bool Value::asBool() const noexcept {
    switch (type_) {
        case Type::Bool:
            return boolValue();
        case Type::Int:
            return intValue() != 0;
        case Type::Float:
            // NaN counts as false, like 0 and -0.
            return u_.f != 0 && !std::isnan(u_.f);
        case Type::Null:
            return false;
        default:
            // Emptiness is not looked at: an empty string or an empty array is true.
            return true;
    }
}

// A negative count means not counted yet. Threads may race here without harm: the text is const,
// so each would store the same number, and no other data depends on the order of the stores.
size_t StringData::codePoints() const noexcept {
    int64_t n = codePoints_.load(std::memory_order_relaxed);
    if (n < 0) {
        n = int64_t(utf8Length(text));
        codePoints_.store(n, std::memory_order_relaxed);
    }
    return size_t(n);
}

// For "aéb", index 2 is byte 3, because "é" takes two bytes; the place kept is then index 2 in the
// high half and byte 3 in the low half. Asking for index 3 or more returns the size, 4, without
// touching the place.
size_t StringData::offsetOf(size_t index, size_t* walked) const noexcept {
    if (walked) *walked = 0;
    if (index >= codePoints()) return text.size();
    if (ascii()) return index;
    // Index and byte offset are read as one atomic word, so they always belong to the same call,
    // even when another thread stores a new place.
    const uint64_t place = place_.load(std::memory_order_relaxed);
    size_t fromIndex = size_t(place >> 32), fromByte = size_t(place & 0xFFFFFFFFu);
    // The walk only goes forward, so a place beyond the wanted index is dropped and the walk
    // restarts at byte 0.
    if (fromIndex > index || fromByte > text.size()) fromIndex = fromByte = 0;
    const size_t at = utf8Advance(text, fromByte, index - fromIndex);
    if (walked) *walked = at - fromByte;
    // Texts past 4 GiB (or 2^32 characters) keep no place.
    if (at <= 0xFFFFFFFFu && index <= 0xFFFFFFFFu)
        place_.store((uint64_t(index) << 32) | uint64_t(at), std::memory_order_relaxed);
    return at;
}

// The shared empty string lets other kinds return a reference too. For a String, the reference
// lasts only as long as its StringData does.
const std::string& Value::asString() const noexcept {
    static const std::string empty;
    return type_ == Type::String ? static_cast<StringData*>(u_.o)->text : empty;
}

std::string Value::toString() const {
    std::string s;
    appendTo(s);
    return s;
}

namespace {

// Text of nested values is bounded three ways: a value met again inside itself prints "..."
// (a list that holds itself), nesting past kMaxPrintDepth prints "...", and one text lists at
// most kMaxPrintedElements elements in all, so values that share parts (a list holding the
// same list twice, twenty times over) cannot take exponential time.
// While a script runs, the text also stops ("...") once it is as long as the script may still
// hold, so printing a list that shares one long text many times asks for no more than that.
constexpr int kMaxPrintDepth = 16;
constexpr int64_t kMaxPrintedElements = int64_t(1) << 22;
// The objects now being printed on this thread, outermost first. Empty means that the next
// container starts a new text.
thread_local std::vector<const Object*> printing;
thread_local int64_t printBudget = 0;
thread_local size_t printBytes = 0;
struct PrintGuard {
    explicit PrintGuard(const Object* o) {
        // Only the outermost object sets the limits. Nested values, and texts made by a toString
        // method called on the way, draw on what is left.
        if (printing.empty()) {
            printBudget = kMaxPrintedElements;
            const MemoryBudget* b = MemoryBudget::current();
            // With a limit of 1000 and 400 used, 600 bytes may be written. At or over the limit it
            // is 0, since the unsigned subtraction would wrap to a huge number; without a budget
            // there is no bound.
            printBytes = !b ? SIZE_MAX : b->used < b->limit ? b->limit - b->used : 0;
        }
        printing.push_back(o);
    }
    // Popping in the destructor covers early returns and exceptions. An entry left behind would
    // stop later texts from getting fresh limits.
    ~PrintGuard() { printing.pop_back(); }
};
// False once the text has listed its share of elements, or would grow past what it may hold
// with the next element's own text.
bool spend(const std::string& out, const Value& next) {
    // asString is empty for other kinds, so only a string's length is counted ahead; a container
    // is checked element by element as it is printed.
    return --printBudget >= 0 && out.size() + next.asString().size() < printBytes;
}

}  // namespace

void Value::appendTo(std::string& out) const {
    switch (type_) {
        case Type::Null:
            out += "null";
            return;
        case Type::Bool:
            out += boolValue() ? "true" : "false";
            return;
        case Type::Int:
            out += std::to_string(intValue());
            return;
        case Type::Float:
            appendNumber(out, u_.f);
            return;
        case Type::String:
            out += static_cast<StringData*>(u_.o)->text;
            return;
        case Type::Class:
            out += u_.c->name();
            return;
        case Type::Enum:
            out += u_.e->name();
            return;
        case Type::Function:
            out += "<function>";
            return;
        default:
            break;
    }
    // Must run before the guard adds this object, or each object would find itself. A list holding
    // only itself prints "[...]"; seventeen nested levels are printed and the eighteenth becomes
    // "...".
    if (printing.size() > size_t(kMaxPrintDepth) ||
        std::find(printing.begin(), printing.end(), u_.o) != printing.end()) {
        out += "...";
        return;
    }
    PrintGuard guard(u_.o);
    switch (type_) {
        case Type::Array: {
            out += '[';
            bool first = true;
            for (auto& v : array()->items) {
                if (!first) out += ',';
                first = false;
                // The comma is already written, so a list cut after two elements reads
                // "[1,2,...]".
                if (!spend(out, v)) {
                    out += "...";
                    break;
                }
                v.appendTo(out);
            }
            out += ']';
            return;
        }
        case Type::Record: {
            auto& f = record()->fields();
            if (f.empty()) {
                out += "{}";
                return;
            }
            out += "{ ";
            bool first = true;
            for (auto& [k, v] : f) {
                if (!first) out += ", ";
                first = false;
                if (!spend(out, v)) {
                    out += "...";
                    break;
                }
                out += k;
                out += " : ";
                v.appendTo(out);
            }
            out += " }";
            return;
        }
        case Type::Map: {
            out += '{';
            bool first = true;
            for (auto& [k, v] : map()->entries()) {
                if (!first) out += ", ";
                first = false;
                // A pair spends two elements, and both are checked before either is written, so no
                // key appears without its value.
                if (!spend(out, k) || !spend(out, v)) {
                    out += "...";
                    break;
                }
                k.appendTo(out);
                out += " => ";
                v.appendTo(out);
            }
            out += '}';
            return;
        }
        case Type::EnumValue: {
            auto* e = enumValue();
            out += e->constructorName();
            // A constructor without arguments prints its bare name, with no parentheses.
            if (!e->args.empty()) {
                out += '(';
                for (size_t i = 0; i < e->args.size(); ++i) {
                    if (i) out += ',';
                    if (!spend(out, e->args[i])) {
                        out += "...";
                        break;
                    }
                    e->args[i].appendTo(out);
                }
                out += ')';
            }
            return;
        }
        case Type::Instance: {
            const ClassInfo* ci = u_.o->classInfo();
            if (ci) {
                if (auto m = ci->findMethod("toString")) {
                    // The guard still holds this instance while the method runs and its result is
                    // printed, so a method that returns the instance itself yields "..." instead
                    // of recursing.
                    out += m->call(*u_.o, {}).toString();
                    return;
                }
                out += ci->name();
                return;
            }
            out += "Object";
            return;
        }
        default:
            return;
    }
}

// Int 1 equals Float 1.0, but Bool true does not equal Int 1. NaN differs from itself. Two enum
// values with the same constructor and arguments are equal only when they are the same object.
bool operator==(const Value& a, const Value& b) noexcept {
    if (a.type_ == b.type_) {
        switch (a.type_) {
            case Type::Null:
                return true;
            case Type::Bool:
                return a.boolValue() == b.boolValue();
            case Type::Int:
                return a.intValue() == b.intValue();
            case Type::Float:
                return a.u_.f == b.u_.f;
            case Type::String:
                return a.u_.o == b.u_.o ||
                       static_cast<StringData*>(a.u_.o)->text == static_cast<StringData*>(b.u_.o)->text;
            case Type::Class:
                return a.u_.c == b.u_.c;
            case Type::Enum:
                return a.u_.e == b.u_.e;
            case Type::Function:
                return a.u_.o == b.u_.o || a.function()->equals(*b.function());
            default:
                return a.u_.o == b.u_.o;
        }
    }
    if (a.isNumber() && b.isNumber()) return a.asFloat() == b.asFloat();
    return false;
}

size_t Value::hash() const noexcept {
    switch (type_) {
        case Type::Null:
            return 0;
        case Type::Bool:
            return boolValue() ? 1 : 2;
        case Type::Int:
            // Hashed as a double because Int 1 equals Float 1.0 and both must land in the same
            // place in a hash table.
            return std::hash<double>{}(double(intValue()));
        case Type::Float:
            return std::hash<double>{}(u_.f);
        case Type::String:
            return std::hash<std::string_view>{}(static_cast<StringData*>(u_.o)->text);
        case Type::Class:
            return std::hash<const void*>{}(u_.c);
        case Type::Enum:
            return std::hash<const void*>{}(u_.e);
        case Type::Function:
            return function()->hashCode();
        case Type::EnumValue: {
            auto* e = enumValue();
            // Built from type, constructor index and arguments; multiplying by 31 makes argument
            // order count. Separate objects with like content share a hash although == tells them
            // apart, which costs only a collision.
            size_t h = std::hash<const void*>{}(e->type) ^ (size_t(e->index) * 0x9E3779B97F4A7C15ull);
            for (auto& a : e->args) h = h * 31 + a.hash();
            return h;
        }
        default:
            // Hashes the address, matching equality by identity, so changing an array's items
            // leaves its hash as it was.
            return std::hash<const void*>{}(u_.o);
    }
}

// Joining 1, null and "a" with ", " gives "1, null, a"; an empty list gives an empty string.
// Outside any other printing, each container among the values starts with fresh print limits.
std::string joinValues(Args values, std::string_view sep) {
    std::string s;
    const bool budgeted = MemoryBudget::current();
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += sep;
        values[i].appendTo(s);
        // A long separator between many values can ask for far more than the values hold.
        if (budgeted) MemoryBudget::reserve(s.size());
    }
    return s;
}

}  // namespace rt
