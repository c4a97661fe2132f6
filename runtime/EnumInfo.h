// Enums reachable by dotted name: constructors by name and index with arity checks. A
// constructor without arguments is one shared value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class EnumInfo;

class EnumValue final : public Object {
public:
    EnumValue(const EnumInfo* type, int32_t index, std::vector<Value> args)
        : type(type), index(index), args(std::move(args)) {
        setValueKind(Type::EnumValue);
    }
    const EnumInfo* const type;
    const int32_t index;
    const std::vector<Value> args;
    const std::string& constructorName() const;
    // Same enum, same constructor and equal arguments.
    bool sameAs(const EnumValue& other) const;
};

class EnumInfo {
public:
    struct Constructor {
        std::string name;
        int arity;
    };
    EnumInfo(std::string name, std::vector<Constructor> constructors);
    EnumInfo(const EnumInfo&) = delete;
    EnumInfo& operator=(const EnumInfo&) = delete;

    const std::string& name() const noexcept { return name_; }
    const std::vector<Constructor>& constructors() const noexcept { return constructors_; }
    int32_t indexOf(std::string_view constructorName) const;

    // Builds a value; raises when the constructor is unknown or the argument count is wrong.
    Value create(std::string_view constructorName, Args args = {}) const;
    Value createByIndex(int32_t index, Args args = {}) const;
    // The shared value of an argument-less constructor.
    const Ref<EnumValue>& simple(int32_t index) const;

    static const EnumInfo* find(std::string_view dottedName);
    static std::vector<const EnumInfo*> all();

private:
    std::string name_;
    std::vector<Constructor> constructors_;
    std::vector<Ref<EnumValue>> simple_;
};

// Links a C++ enum class to its EnumInfo; specialised by RT_REGISTER_ENUM.
template <class E>
struct EnumTraits;

}  // namespace rt

// Registers a C++ `enum class` whose constructors have no arguments, numbered from 0:
//   RT_DECLARE_ENUM(px::PxSaveStatus);  (in the header, at global scope)
//   RT_REGISTER_ENUM(px::PxSaveStatus, "px.util.PxSaveStatus", {"EMPTY", "BOUND", ...});  (in the .cpp)
#define RT_DECLARE_ENUM(E)                  \
    template <>                             \
    struct rt::EnumTraits<E> {              \
        static const rt::EnumInfo& info();  \
    }
#define RT_REGISTER_ENUM(E, dottedName, ...)                                             \
    const rt::EnumInfo& rt::EnumTraits<E>::info() {                                      \
        static const rt::EnumInfo i = [] {                                               \
            std::vector<rt::EnumInfo::Constructor> cs;                                   \
            for (const char* n : std::initializer_list<const char*> __VA_ARGS__) cs.push_back({n, 0}); \
            return rt::EnumInfo(dottedName, std::move(cs));                              \
        }();                                                                             \
        return i;                                                                        \
    }                                                                                    \
    static const rt::EnumInfo& RT_CONCAT(rt_enum_registrar_, __COUNTER__) = rt::EnumTraits<E>::info()

#ifndef RT_CONCAT
#define RT_CONCAT_(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_(a, b)
#endif
