// An untyped value of the runtime: null, Bool, Int (32-bit), Float, String, Array, anonymous
// record, map, class instance, class, enum, enum value or function. Heap kinds are shared by
// reference (copying a Value copies a pointer); strings are immutable and shared too.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/MemberRef.h"
#include "runtime/Object.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Type.h"

namespace rt {

class ClassInfo;
class EnumInfo;
class Array;
class Record;
class Map;
class EnumValue;
class Function;

// Immutable UTF-8 text shared between values. A text made while a script runs is charged to
// that script's budget for as long as it lives (runtime/ScriptMemory.h).
class StringData final : public Object {
public:
    explicit StringData(std::string s) : text(std::move(s)) {
        setValueKind(Type::String);
        if (MemoryBudget* b = MemoryBudget::current()) {
            budget_ = b;
            b->used += chargedBytes();
        }
    }
    ~StringData() override {
        if (budget_) budget_->used -= chargedBytes();
    }
    const std::string text;
    // The code points of the text, counted when first asked (the text never changes): the length
    // scripts read in a loop's test each pass, and, when it equals the byte count, a character's
    // place is its byte's.
    size_t codePoints() const noexcept;
    bool ascii() const noexcept { return codePoints() == text.size(); }
    // The byte offset of the code point at `index` (the text's size past its end). A text of
    // single-byte characters answers at once; another is walked on from the last place asked for
    // when that lies before `index`, so reading it character by character in order walks it once.
    // `walked`: the bytes stepped over.
    size_t offsetOf(size_t index, size_t* walked = nullptr) const noexcept;

private:
    // The object and the characters it holds outside itself.
    size_t chargedBytes() const noexcept {
        return sizeof(StringData) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
    }
    Ref<MemoryBudget> budget_;
    mutable std::atomic<int64_t> codePoints_{-1};
    // The last place asked for: its code-point index (high half) and byte offset (low half).
    mutable std::atomic<uint64_t> place_{0};
};

class Value {
public:
    Value() noexcept : type_(Type::Null) { u_.o = nullptr; }
    Value(std::nullptr_t) noexcept : Value() {}
    // The narrow kinds are written as one whole word: a copy reads all 8 bytes, and reading them
    // right after a narrower store stalls the processor (a few ns per made-and-copied number).
    Value(bool b) noexcept : type_(Type::Bool) { u_.word = uint64_t(b); }
    Value(int32_t i) noexcept : type_(Type::Int) { u_.word = uint64_t(uint32_t(i)); }
    Value(double f) noexcept : type_(Type::Float) { u_.f = f; }
    // Other integer widths: Int when they fit in 32 bits, else Float.
    template <class I, std::enable_if_t<
                           std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, int32_t>, int> = 0>
    Value(I i) noexcept {
        if (static_cast<long double>(i) >= INT32_MIN && static_cast<long double>(i) <= INT32_MAX) {
            type_ = Type::Int;
            u_.word = uint64_t(uint32_t(static_cast<int32_t>(i)));
        } else {
            type_ = Type::Float;
            u_.f = static_cast<double>(i);
        }
    }
    Value(float f) noexcept : Value(static_cast<double>(f)) {}
    Value(const char* s);
    Value(std::string_view s);
    Value(const std::string& s);
    Value(std::string&& s);
    Value(Ref<StringData> s) noexcept;
    Value(Ref<Array> a) noexcept;
    Value(Ref<Record> r) noexcept;
    Value(Ref<Map> m) noexcept;
    Value(Ref<EnumValue> e) noexcept;
    Value(Ref<Function> f) noexcept;
    // Any other object: its kind is looked up, so a Ref<Object> holding an Array is an Array value.
    Value(const Ref<Object>& o) noexcept : Value(o.get()) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(const Ref<T>& o) noexcept : Value(static_cast<Object*>(o.get())) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(const MemberRef<T>& o) noexcept : Value(static_cast<Object*>(o.get())) {}
    explicit Value(Object* o) noexcept;
    static Value ofClass(const ClassInfo* c) noexcept;
    static Value ofEnum(const EnumInfo* e) noexcept;

    // Copying and dropping a number or a null is a few stores: only a counted object's count moves.
    Value(const Value& o) noexcept : type_(o.type_), u_(o.u_) {
        if (isHeap()) u_.o->retain();
    }
    Value(Value&& o) noexcept : type_(o.type_), u_(o.u_) {
        o.type_ = Type::Null;
        o.u_.o = nullptr;
    }
    Value& operator=(const Value& o) noexcept {
        Value(o).swap(*this);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        Value(std::move(o)).swap(*this);
        return *this;
    }
    ~Value() {
        if (isHeap()) u_.o->release();
    }
    void swap(Value& o) noexcept {
        std::swap(type_, o.type_);
        std::swap(u_, o.u_);
    }

    Type type() const noexcept { return type_; }
    bool isNull() const noexcept { return type_ == Type::Null; }
    bool isBool() const noexcept { return type_ == Type::Bool; }
    bool isInt() const noexcept { return type_ == Type::Int; }
    bool isFloat() const noexcept { return type_ == Type::Float; }
    bool isNumber() const noexcept { return type_ == Type::Int || type_ == Type::Float; }
    bool isString() const noexcept { return type_ == Type::String; }
    bool isArray() const noexcept { return type_ == Type::Array; }
    bool isRecord() const noexcept { return type_ == Type::Record; }
    bool isMap() const noexcept { return type_ == Type::Map; }
    bool isInstance() const noexcept { return type_ == Type::Instance; }
    bool isClass() const noexcept { return type_ == Type::Class; }
    bool isEnum() const noexcept { return type_ == Type::Enum; }
    bool isEnumValue() const noexcept { return type_ == Type::EnumValue; }
    bool isFunction() const noexcept { return type_ == Type::Function; }
    // Any kind held through a counted object (strings, containers, instances, functions).
    bool isHeap() const noexcept { return type_ >= Type::String; }

    // Unchecked reads of the kind the value holds (check the kind first).
    bool boolValue() const noexcept { return u_.word != 0; }
    int32_t intValue() const noexcept { return int32_t(uint32_t(u_.word)); }
    double floatValue() const noexcept { return u_.f; }

    // Converting reads. Numbers: Int and Float both; Bool gives 0/1; anything else 0.
    double asFloat() const noexcept {
        switch (type_) {
            case Type::Int:
                return intValue();
            case Type::Float:
                return u_.f;
            case Type::Bool:
                return boolValue() ? 1 : 0;
            default:
                return 0;
        }
    }
    // Float is truncated with the runtime's rule; Bool gives 0/1; anything else 0.
    int32_t asInt() const noexcept;
    // Bool as is; numbers are true when not 0; null false; other values true.
    bool asBool() const noexcept;
    // The text of a String value, or an empty string for any other kind.
    const std::string& asString() const noexcept;

    Array* array() const noexcept { return type_ == Type::Array ? reinterpret_cast<Array*>(u_.o) : nullptr; }
    Record* record() const noexcept { return type_ == Type::Record ? reinterpret_cast<Record*>(u_.o) : nullptr; }
    Map* map() const noexcept { return type_ == Type::Map ? reinterpret_cast<Map*>(u_.o) : nullptr; }
    EnumValue* enumValue() const noexcept {
        return type_ == Type::EnumValue ? reinterpret_cast<EnumValue*>(u_.o) : nullptr;
    }
    Function* function() const noexcept {
        return type_ == Type::Function ? reinterpret_cast<Function*>(u_.o) : nullptr;
    }
    Object* instance() const noexcept { return type_ == Type::Instance ? u_.o : nullptr; }
    // The counted object behind any heap kind (strings and containers included).
    Object* object() const noexcept { return isHeap() ? u_.o : nullptr; }
    const ClassInfo* classValue() const noexcept { return type_ == Type::Class ? u_.c : nullptr; }
    const EnumInfo* enumType() const noexcept { return type_ == Type::Enum ? u_.e : nullptr; }

    // The instance as T when it is one (dynamic check), else null.
    template <class T>
    T* as() const noexcept {
        return dynamic_cast<T*>(object());
    }

    // The runtime's text of any value: "null", whole floats without ".0", "%.15g" otherwise,
    // arrays as "[a,b]", records as "{ a : 1 }", maps as "{a => 1}".
    std::string toString() const;
    void appendTo(std::string& out) const;

    // Numbers by value across Int and Float, strings by content, functions by function
    // equality, everything else by identity.
    friend bool operator==(const Value& a, const Value& b) noexcept;
    friend bool operator!=(const Value& a, const Value& b) noexcept { return !(a == b); }

    size_t hash() const noexcept;

private:
    Type type_;
    union {
        double f;
        Object* o;
        const ClassInfo* c;
        const EnumInfo* e;
        // Bool and Int, in the low bits (boolValue and intValue read them back from the word).
        uint64_t word;
    } u_;
};

using Args = std::span<const Value>;

// The i-th argument of a call, or null when the call passed fewer.
inline const Value& argAt(Args args, size_t i) {
    static const Value none;
    return i < args.size() ? args[i] : none;
}

// Whether an optional argument was given a value other than null.
inline bool isGiven(const std::optional<Value>& v) {
    return v && !v->isNull();
}

// Text of a value list joined with `sep` (each element by toString()).
std::string joinValues(Args values, std::string_view sep);

}  // namespace rt
