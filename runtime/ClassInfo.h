// Classes reachable by dotted name ("px.PxSprite", "PlayState"): fields, properties, methods,
// statics, constructors and the super class. Each class describes itself in its own .cpp
// with RT_REGISTER_CLASS and a ClassBuilder (runtime/Bind.h); there is no central list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Function.h"
#include "runtime/OrderedMap.h"
#include "runtime/Value.h"

namespace rt {

class Function;

struct FieldInfo {
    std::string name;
    std::function<Value(Object&)> get;
    // A property write: runs the setter (may be empty for read-only fields).
    std::function<void(Object&, const Value&)> set;
    // A plain write: stores without the setter; empty means the same as `set`.
    std::function<void(Object&, const Value&)> setPlain;
    // The writes refuse NaN and the infinities themselves (the builder's typed number fields). For
    // any other field addField adds the check: a field that reads a number refuses them.
    bool finiteChecked = false;
    // A rule of the field's own that a value must pass before either write stores it (a helper the
    // object cannot work without refuses null); the set_ accessor reached by name applies it too.
    std::function<void(Object&, const Value&)> check = nullptr;
    // A list field's element by index, read without building the list `get` makes (null outside
    // it); empty for other fields. Reads of one element of a long list (the notes to come) use it.
    std::function<Value(Object&, int64_t)> getAt = nullptr;
};

struct MethodInfo {
    std::string name;
    std::function<Value(Object&, Args)> call;
    const class ClassInfo* owner = nullptr;
    Signature signature;
};

struct StaticInfo {
    std::string name;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
    // As FieldInfo's.
    bool finiteChecked = false;
};

class ClassInfo {
public:
    using Describe = void (*)(ClassInfo&);
    ClassInfo(std::string name, const ClassInfo* super, Describe describe);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const noexcept { return name_; }
    const ClassInfo* super() const noexcept { return super_; }
    // True for this class and every class derived from it.
    bool isSubclassOf(const ClassInfo& other) const noexcept;
    // For an interface: whether the object implements it (its test says).
    static bool isInstance(const Object* o, const ClassInfo& cls) noexcept;

    // An interface known by dotted name like a class: no members, constructor or instances of its
    // own; `implementedBy` is its type test (isInstance asks it). `super` is the interface it extends.
    using InstanceTest = bool (*)(const Object&);
    struct Interface {};
    ClassInfo(Interface, std::string name, const ClassInfo* super, InstanceTest implementedBy);
    bool isInterface() const noexcept { return implementedBy_ != nullptr; }

    // Lookups include inherited members.
    const FieldInfo* findField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
    const StaticInfo* findStatic(std::string_view name) const;
    std::vector<std::string> fieldNames() const;  // instance fields, own then inherited
    std::vector<std::string> methodNames() const;
    std::vector<std::string> staticNames() const;  // own statics only

    bool canConstruct() const;
    // Builds an instance from an argument list; raises when the class has no constructor.
    Ref<Object> construct(Args args) const;
    // Builds an instance without running its constructor's logic (readers that fill fields).
    Ref<Object> constructEmpty() const;

    static const ClassInfo* find(std::string_view dottedName);
    // Makes `alias` a second dotted name of `cls` for find(); the class keeps its own name.
    static void addAlias(std::string alias, const ClassInfo& cls);
    static std::vector<const ClassInfo*> all();

    // What a write of `v` into the field `name` of `o` must pass, checked without writing: a number
    // that is not finite where the field holds a number raises NotFinite, and the field's own check
    // runs. Every method named "set_<name>" (a property's accessor reached by name) applies it
    // before it runs, so it refuses what the field write refuses.
    static void checkFieldWrite(Object& o, std::string_view name, const Value& v);
    // The same for a static field, before a static "set_<name>" runs.
    void checkStaticWrite(std::string_view name, const Value& v) const;

    // Used by the builder while the class describes itself.
    void addField(FieldInfo f);
    void addMethod(MethodInfo m);
    void addStatic(StaticInfo s);
    // Static functions are stored as fixed function values so two reads compare equal.
    void addStaticFunction(std::string name, Ref<Function> fn);
    void setConstructor(std::function<Ref<Object>(Args)> c, Signature signature = {}) {
        ctor_ = std::move(c);
        ctorSignature_ = std::move(signature);
    }
    const Signature& constructorSignature() const;
    // The static functions, as function values, own ones only.
    const std::vector<Value>& staticFunctions() const;
    void setEmptyConstructor(std::function<Ref<Object>()> c) { emptyCtor_ = std::move(c); }

private:
    void ensureBuilt() const;

    std::string name_;
    const ClassInfo* super_;
    Describe describe_;
    mutable bool built_ = false;
    mutable bool building_ = false;
    // Own members plus everything inherited, flattened once when the class is first used.
    mutable OrderedMap<std::string, FieldInfo, StringHash, StringEq> fields_;
    mutable OrderedMap<std::string, std::shared_ptr<MethodInfo>, StringHash, StringEq> methods_;
    mutable OrderedMap<std::string, StaticInfo, StringHash, StringEq> statics_;
    std::vector<Value> staticFunctions_;
    std::function<Ref<Object>(Args)> ctor_;
    Signature ctorSignature_;
    std::function<Ref<Object>()> emptyCtor_;
    InstanceTest implementedBy_ = nullptr;
};

}  // namespace rt

#ifndef RT_CONCAT
#define RT_CONCAT_(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_(a, b)
#endif

// In a class body, first thing: makes the class describe itself by name.
//   class PxPoint : public rt::Object { RT_CLASS(PxPoint) public: ... };
#define RT_CLASS(Self)                                  \
public:                                                 \
    static const ::rt::ClassInfo& staticClassInfo();    \
    const ::rt::ClassInfo* classInfo() const override { \
        return &staticClassInfo();                      \
    }

// In the class's .cpp, inside its namespace, followed by the body that describes it:
//   RT_REGISTER_CLASS(PxPoint, "px.math.PxPoint", rt::Object) { b.field("x", &PxPoint::x); }
// `b` is an rt::ClassBuilder<Self> (include runtime/Bind.h).
#define RT_REGISTER_CLASS(Self, dottedName, Super) RT_REGISTER_CLASS_AS(Self, dottedName, Super, __COUNTER__)
// The helpers are numbered by a counter, not the line, so files built together in one unit never clash.
#define RT_REGISTER_CLASS_AS(Self, dottedName, Super, id)                                                  \
    static void RT_CONCAT(rt_describe_, id)(::rt::ClassBuilder<Self> & b);                                 \
    const ::rt::ClassInfo& Self::staticClassInfo() {                                                       \
        static ::rt::ClassInfo info(dottedName, &Super::staticClassInfo(), [](::rt::ClassInfo& ci) {       \
            ::rt::ClassBuilder<Self> b(ci);                                                                \
            RT_CONCAT(rt_describe_, id)(b);                                                                \
        });                                                                                                \
        return info;                                                                                       \
    }                                                                                                      \
    [[maybe_unused]] static const ::rt::ClassInfo& RT_CONCAT(rt_registrar_, id) = Self::staticClassInfo(); \
    static void RT_CONCAT(rt_describe_, id)(::rt::ClassBuilder<Self> & b)
