// Argument conversion between Values and C++ parameters, and the builder a class uses to
// describe itself for access by name. Include only in .cpp files that register classes.
//
// Conversion rules: a null optional argument counts as absent (its default applies); a null
// number reads 0; a Float passed as Int drops its fraction; a Bool reads from a number. An
// argument of the wrong class raises, naming the class as scripts know it; a write by name to an
// object field stores null for it instead (fieldValue).
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"
#include "runtime/Number.h"

namespace rt {

template <class T, class = void>
struct Conv;

template <>
struct Conv<Value> {
    static Value from(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};
template <>
struct Conv<bool> {
    static bool from(const Value& v) { return v.asBool(); }
    static Value to(bool b) { return Value(b); }
};
template <class I>
struct Conv<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static I from(const Value& v) { return static_cast<I>(v.asInt()); }
    static Value to(I i) { return Value(i); }
};
template <class F>
struct Conv<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static F from(const Value& v) { return static_cast<F>(v.asFloat()); }
    static Value to(F f) { return Value(static_cast<double>(f)); }
};
template <>
struct Conv<std::string> {
    // Strings as they are, null as "", anything else by its text.
    static std::string from(const Value& v) {
        if (v.isString()) return v.asString();
        if (v.isNull()) return std::string();
        return v.toString();
    }
    static Value to(const std::string& s) { return Value(s); }
};
template <>
struct Conv<const char*> {
    static Value to(const char* s) { return s ? Value(s) : Value(); }
};
template <class T>
struct Conv<std::optional<T>> {
    static std::optional<T> from(const Value& v) {
        if (v.isNull()) return std::nullopt;
        return Conv<T>::from(v);
    }
    static Value to(const std::optional<T>& o) { return o ? Conv<T>::to(*o) : Value(); }
};
// The name scripts know a class by ("px.PxSprite"): the registered name of T.
template <class T>
std::string scriptClassName() {
    return T::staticClassInfo().name();
}
// A value as an error shows it: an instance by its class's dotted name, anything else by its text.
inline std::string errorName(const Value& v) {
    const ClassInfo* cls = v.isInstance() ? v.object()->classInfo() : nullptr;
    return cls ? cls->name() : v.toString();
}

template <class T>
struct Conv<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Ref<T> from(const Value& v) {
        if (v.isNull()) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return Ref<T>(v.object());
        } else {
            T* p = dynamic_cast<T*>(v.object());
            if (!p) throwError("Invalid argument: expected " + scriptClassName<T>() + ", got " + errorName(v));
            return Ref<T>(p);
        }
    }
    static Value to(const Ref<T>& r) { return Value(r); }
};
template <class T>
struct Conv<MemberRef<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static MemberRef<T> from(const Value& v) { return MemberRef<T>(Conv<Ref<T>>::from(v)); }
    static Value to(const MemberRef<T>& r) { return Value(static_cast<Object*>(r.get())); }
};
template <class T>
struct Conv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* from(const Value& v) { return Conv<Ref<T>>::from(v).get(); }
    static Value to(T* p) { return Value(static_cast<Object*>(p)); }
};
template <class T>
struct Conv<WeakRef<T>> {
    static WeakRef<T> from(const Value& v) { return WeakRef<T>(Conv<T*>::from(v)); }
    static Value to(const WeakRef<T>& w) { return Value(static_cast<Object*>(w.get())); }
};
template <class T>
struct Conv<std::vector<T>> {
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        if (auto a = v.array()) {
            out.reserve(a->items.size());
            for (auto& e : a->items) out.push_back(Conv<T>::from(e));
        }
        return out;
    }
    static Value to(const std::vector<T>& v) {
        auto a = make<Array>();
        a->items.reserve(v.size());
        for (auto& e : v) a->items.push_back(Conv<T>::to(e));
        return Value(a);
    }
};
template <class E>
struct Conv<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E from(const Value& v) {
        if (auto e = v.enumValue()) {
            if (e->type != &EnumTraits<E>::info())
                throwError("Invalid argument: expected " + EnumTraits<E>::info().name());
            return static_cast<E>(e->index);
        }
        if (v.isNumber()) return static_cast<E>(v.asInt());
        return static_cast<E>(0);
    }
    static Value to(E e) { return Value(EnumTraits<E>::info().simple(static_cast<int32_t>(e))); }
};
template <class R, class... A>
struct Conv<std::function<R(A...)>> {
    // Wraps a function value, handed over by the script running now (HandedFunction); a null
    // value gives an empty std::function. The engine calls it later or in a walk: a failure
    // outside scripts is the red line of the script whose call it is and answers what null
    // converts to.
    static std::function<R(A...)> from(const Value& v) {
        if (v.isNull()) return {};
        if (!v.isFunction()) throwError(kNullFunctionPointer);
        return [fn = HandedFunction(v.function())](A... a) -> R {
            Value args[] = {Value(), Conv<std::decay_t<A>>::to(a)...};
            Value r;
            fn.tryCall(Args(args + 1, sizeof...(A)), &r);
            if constexpr (!std::is_void_v<R>) return Conv<R>::from(r);
        };
    }
    static Value to(const std::function<R(A...)>& f) {
        if (!f) return Value();
        return Value(makeFunction([f](Args args) -> Value {
            auto call = [&]<size_t... I>(std::index_sequence<I...>)->Value {
                if constexpr (std::is_void_v<R>) {
                    f(Conv<std::decay_t<A>>::from(I < args.size() ? args[I] : Value())...);
                    return Value();
                } else {
                    return Conv<R>::to(f(Conv<std::decay_t<A>>::from(I < args.size() ? args[I] : Value())...));
                }
            };
            return call(std::index_sequence_for<A...>{});
        }));
    }
};

// A function kept with the script that handed it over: the store records the running script.
template <>
struct Conv<HandedFunction> {
    static HandedFunction from(const Value& v) { return HandedFunction(Conv<Ref<Function>>::from(v)); }
    static Value to(const HandedFunction& f) { return Value(f.function()); }
};

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
Value toValue(const T& v) {
    return Conv<Bare<T>>::to(v);
}
template <class T>
T fromValue(const Value& v) {
    return Conv<Bare<T>>::from(v);
}

// What a write by name stores in a field of type T. An object field takes the value when it is an
// object of the field's class (or a subclass), and null for anything else; other types convert as
// arguments do.
template <class T, class = void>
struct FieldConv {
    static T from(const Value& v) { return Conv<T>::from(v); }
};
template <class T>
struct FieldConv<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Ref<T> from(const Value& v) { return Ref<T>(dynamic_cast<T*>(v.object())); }
};
template <class T>
struct FieldConv<MemberRef<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static MemberRef<T> from(const Value& v) { return MemberRef<T>(dynamic_cast<T*>(v.object())); }
};
template <class T>
struct FieldConv<WeakRef<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static WeakRef<T> from(const Value& v) { return WeakRef<T>(dynamic_cast<T*>(v.object())); }
};
template <class T>
struct FieldConv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* from(const Value& v) { return dynamic_cast<T*>(v.object()); }
};
template <>
struct FieldConv<HandedFunction> {
    static HandedFunction from(const Value& v) { return HandedFunction(v.function()); }
};
template <class T>
T fieldValue(const Value& v) {
    return FieldConv<Bare<T>>::from(v);
}

// Number fields (integers and floating point, nullable ones too) hold finite numbers only: every
// size, position and clock of the engine is derived from them, and NaN or an infinity written by a
// script would reach an integer conversion or a comparison that never holds.
template <class T>
struct IsNumberField : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};
template <class T>
struct IsNumberField<std::optional<T>> : IsNumberField<T> {};

// A typed field's writes check its numbers themselves; a dynamic one is left to addField's check.
template <class T>
inline constexpr bool kFiniteChecked = !std::is_same_v<Bare<T>, Value>;

// Raises NotFinite, naming the field, when `v` is NaN or an infinity.
inline void checkFinite(const Value& v, const std::string& name) {
    if (v.isFloat() && !std::isfinite(v.asFloat())) throw NotFinite(name, v.asFloat());
}

// fieldValue for a write by name into the field `name`: number fields refuse what is not finite.
template <class T>
T fieldValue(const Value& v, const std::string& name) {
    if constexpr (IsNumberField<Bare<T>>::value) checkFinite(v, name);
    return fieldValue<T>(v);
}

namespace detail {

template <class... A>
struct TypeList {};

template <class R, class F, class... A, size_t... I>
Value invokeImpl(F& f, Args args, const Signature& sig, TypeList<A...>, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        f(Conv<Bare<A>>::from(sig.argument(args, I))...);
        return Value();
    } else {
        return Conv<Bare<R>>::to(f(Conv<Bare<A>>::from(sig.argument(args, I))...));
    }
}

// Calls f with the arguments converted to the parameter types A... (R is its result type).
template <class R, class... A, class F>
Value invoke(F& f, Args args, const Signature& sig) {
    return invokeImpl<R>(f, args, sig, TypeList<A...>{}, std::index_sequence_for<A...>{});
}

// The signature of a registration over the parameter types A... with trailing defaults.
template <class... A>
Signature signatureOf(std::vector<Value> defaults) {
    return Signature{int32_t(sizeof...(A)), std::move(defaults)};
}

template <class C>
C& self(Object& o) {
    return static_cast<C&>(o);
}

}  // namespace detail

// Wraps a free function as a function value filling its parameters by `sig`.
template <class R, class... A>
std::function<Value(Args)> wrapFunction(R (*fn)(A...), Signature sig) {
    return [fn, sig = std::move(sig)](Args args) mutable { return detail::invoke<R, A...>(fn, args, sig); };
}

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    ClassInfo& info() { return info_; }

    // A public data member: reads it, writes it (both writes store).
    template <class T, class Owner>
    ClassBuilder& field(const char* name, T Owner::*member) {
        info_.addField({name,
                        [member](Object& o) { return toValue(detail::self<C>(o).*member); },
                        [member, key = std::string(name)](Object& o, const Value& v) {
                            detail::self<C>(o).*member = fieldValue<T>(v, key);
                        },
                        {},
                        kFiniteChecked<T>});
        return *this;
    }
    // A data member the object cannot work without (a sprite's scale, an object's scroll factor):
    // a write of null, or of an object of another class (which would store null), raises "Null
    // Object Reference", the error a read through it would give, and the field keeps its value.
    template <class T, class Owner>
    ClassBuilder& requiredField(const char* name, T Owner::*member) {
        info_.addField({name,
                        [member](Object& o) { return toValue(detail::self<C>(o).*member); },
                        [member](Object& o, const Value& v) { detail::self<C>(o).*member = fieldValue<T>(v); },
                        {},
                        kFiniteChecked<T>,
                        [](Object&, const Value& v) {
                            if (!fieldValue<T>(v)) throwError(kNullObjectReference);
                        }});
        return *this;
    }
    // A read-only data member.
    template <class T, class Owner>
    ClassBuilder& readOnly(const char* name, T Owner::*member) {
        info_.addField({name, [member](Object& o) { return toValue(detail::self<C>(o).*member); }, {}, {}});
        return *this;
    }
    // A property through get_x/set_x (set may be null for read-only).
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(const char* name, G getter, S setter = nullptr) {
        FieldInfo f{name, [getter](Object& o) { return toValue((detail::self<C>(o).*getter)()); }, {}, {}};
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = makeSetter(setter, name);
            f.finiteChecked = kFiniteChecked<typename SetterArg<S>::type>;
        }
        info_.addField(std::move(f));
        accessorMethods(name, getter, setter);
        return *this;
    }
    // A property with a storage member: property writes run the setter, plain writes store.
    template <class T, class Owner, class G, class S>
    ClassBuilder& property(const char* name, T Owner::*storage, G getter, S setter) {
        FieldInfo f{name, [getter](Object& o) { return toValue((detail::self<C>(o).*getter)()); },
                    makeSetter(setter, name),
                    [storage, key = std::string(name)](Object& o, const Value& v) {
                        detail::self<C>(o).*storage = fieldValue<T>(v, key);
                    },
                    kFiniteChecked<T> && kFiniteChecked<typename SetterArg<S>::type>};
        info_.addField(std::move(f));
        accessorMethods(name, getter, setter);
        return *this;
    }
    // A field with hand-written accessors.
    ClassBuilder& rawField(const char* name, std::function<Value(C&)> get,
                           std::function<void(C&, const Value&)> set = {}) {
        FieldInfo f{name, [get](Object& o) { return get(detail::self<C>(o)); }, {}, {}};
        // Hand-written accessors say nothing of their type: addField checks what they read.
        if (set) f.set = [set](Object& o, const Value& v) { set(detail::self<C>(o), v); };
        info_.addField(std::move(f));
        return *this;
    }

    // The accessors of a field already described (get_x reads it, set_x writes it as a property
    // write and answers the value it then reads), for properties whose accessors take types that
    // only the field's own description converts.
    ClassBuilder& fieldAccessors(const char* name, bool withSetter = true) {
        const std::string key = name;
        info_.addMethod({"get_" + key,
                         [key](Object& o, Args) {
                             const FieldInfo* f = o.classInfo()->findField(key);
                             return f && f->get ? f->get(o) : Value();
                         },
                         &info_,
                         {}});
        if (!withSetter) return *this;
        info_.addMethod({"set_" + key,
                         [key](Object& o, Args a) {
                             const FieldInfo* f = o.classInfo()->findField(key);
                             if (!f || !f->set) return Value();
                             f->set(o, a.empty() ? Value() : a[0]);
                             return f->get(o);
                         },
                         &info_,
                         {}});
        return *this;
    }

    // A member function; `defaults` fill the trailing parameters when absent or null.
    template <class R, class Owner, class... A>
    ClassBuilder& method(const char* name, R (Owner::*fn)(A...), std::vector<Value> defaults = {}) {
        return addMethod<R, A...>(name, fn, std::move(defaults));
    }
    template <class R, class Owner, class... A>
    ClassBuilder& method(const char* name, R (Owner::*fn)(A...) const, std::vector<Value> defaults = {}) {
        return addMethod<R, A...>(name, fn, std::move(defaults));
    }
    // A method written over the raw argument list.
    ClassBuilder& rawMethod(const char* name, std::function<Value(C&, Args)> fn) {
        info_.addMethod({name, [fn](Object& o, Args a) { return fn(detail::self<C>(o), a); }, &info_, {}});
        return *this;
    }

    // A static variable.
    template <class T>
    ClassBuilder& staticField(const char* name, T* var) {
        info_.addStatic({name, [var] { return toValue(*var); },
                         [var, key = std::string(name)](const Value& v) { *var = fieldValue<T>(v, key); },
                         kFiniteChecked<T>});
        return *this;
    }
    // A static the program keeps for itself (a manager it ticks, the running state's record, a
    // scratch object it reads without asking): read by name, never written.
    template <class T>
    ClassBuilder& ownStatic(const char* name, const T* var) {
        return staticProperty(name, [var] { return toValue(*var); });
    }
    // A static the program reads without asking (a generator, a table it walks): written by name it
    // takes an object of its own kind only, never null or another, and keeps the one it had.
    template <class T>
    ClassBuilder& requiredStatic(const char* name, Ref<T>* var) {
        return staticProperty(
            name, [var] { return Value(Ref<Object>(*var)); },
            [var, key = std::string(name)](const Value& v) {
                T* object = dynamic_cast<T*>(v.object());
                if (!object)
                    throw FieldRefused(
                        Value("Invalid value for " + key + ": " + errorName(v) + " (the game cannot run without it)"));
                *var = object;
            });
    }
    // A read-only static that always reads the same value (a class's named constants).
    ClassBuilder& staticConstant(const char* name, Value v) {
        return staticProperty(name, [v] { return v; });
    }
    ClassBuilder& staticProperty(const char* name, std::function<Value()> get,
                                 std::function<void(const Value&)> set = {}) {
        info_.addStatic({name, std::move(get), std::move(set)});
        return *this;
    }
    template <class R, class... A>
    ClassBuilder& staticMethod(const char* name, R (*fn)(A...), std::vector<Value> defaults = {}) {
        Signature sig = detail::signatureOf<A...>(std::move(defaults));
        info_.addStaticFunction(
            name, make<StaticFunction>(reinterpret_cast<const void*>(fn), staticSetter(name, wrapFunction(fn, sig)),
                                       info_.name() + "." + name, sig));
        return *this;
    }
    ClassBuilder& rawStaticMethod(const char* name, std::function<Value(Args)> fn) {
        // No identity of its own: the one stored function value is its identity.
        info_.addStaticFunction(
            name, make<StaticFunction>(nullptr, staticSetter(name, std::move(fn)), info_.name() + "." + name));
        return *this;
    }

    // Constructor over the given parameter types, with trailing defaults.
    template <class... A>
    ClassBuilder& constructor(std::vector<Value> defaults = {}) {
        Signature sig = detail::signatureOf<A...>(std::move(defaults));
        info_.setConstructor(
            [sig](Args args) -> Ref<Object> {
                auto fn = &makeOne<A...>;
                Value v = detail::invoke<Ref<C>, A...>(fn, args, sig);
                return Ref<Object>(v.object());
            },
            sig);
        if constexpr (std::is_default_constructible_v<C>)
            info_.setEmptyConstructor([] { return Ref<Object>(new C()); });
        return *this;
    }
    ClassBuilder& rawConstructor(std::function<Ref<Object>(Args)> fn) {
        info_.setConstructor(std::move(fn));
        return *this;
    }
    ClassBuilder& emptyConstructor(std::function<Ref<Object>()> fn) {
        info_.setEmptyConstructor(std::move(fn));
        return *this;
    }

private:
    // A static "set_x" applies the rule of the static x before it runs, as an instance's does
    // (ClassInfo::addMethod).
    std::function<Value(Args)> staticSetter(const char* name, std::function<Value(Args)> fn) {
        const std::string_view n = name;
        if (n.size() <= 4 || !n.starts_with("set_")) return fn;
        return [fn = std::move(fn), cls = &info_, key = std::string(n.substr(4))](Args a) {
            cls->checkStaticWrite(key, a.empty() ? Value() : a[0]);
            return fn(a);
        };
    }

    // A property's accessors are reachable by their own names too (get_x, set_x), as members any
    // script may call; a method of that name the class registers itself is kept.
    template <class G, class S>
    void accessorMethods(const char* name, G getter, S setter) {
        const std::string get = std::string("get_") + name;
        if (!info_.findMethod(get)) method(get.c_str(), getter);
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            const std::string set = std::string("set_") + name;
            if (!info_.findMethod(set)) method(set.c_str(), setter);
        }
    }

    template <class... A>
    static Ref<C> makeOne(A... a) {
        return Ref<C>(new C(std::move(a)...));
    }

    template <class S>
    static std::function<void(Object&, const Value&)> makeSetter(S setter, const char* name) {
        return [setter, key = std::string(name)](Object& o, const Value& v) {
            using P = typename SetterArg<S>::type;
            (detail::self<C>(o).*setter)(fieldValue<Bare<P>>(v, key));
        };
    }
    template <class S>
    struct SetterArg;
    template <class R, class Owner, class P>
    struct SetterArg<R (Owner::*)(P)> {
        using type = P;
    };

    template <class R, class... A, class F>
    ClassBuilder& addMethod(const char* name, F fn, std::vector<Value> defaults) {
        Signature sig = detail::signatureOf<A...>(std::move(defaults));
        info_.addMethod({name,
                         [fn, sig](Object& o, Args args) {
                             C& self = detail::self<C>(o);
                             auto call = [&](auto&&... a) -> decltype(auto) {
                                 return (self.*fn)(std::forward<decltype(a)>(a)...);
                             };
                             return detail::invoke<R, A...>(call, args, sig);
                         },
                         &info_, sig});
        return *this;
    }

    ClassInfo& info_;
};

}  // namespace rt
