/*
 * Reads and writes runtime values by name, by index or along a dotted path, picking the rule from
 * the target's runtime type. Paths are split into segments once; a read then folds the root
 * through them, and a write reads up to the last segment and hands that holder to setField or
 * setIndex. Writes to a guarded record or array made through those two go in first and are rolled
 * back if the installed check throws. The mode travels with the call and decides whether a null or
 * an unknown name raises an error or is passed over.
 */
#include "runtime/Path.h"

#include <memory>
#include <unordered_map>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "runtime/OrderedMap.h"
#include "runtime/StringMethods.h"

namespace rt {

namespace {

[[noreturn]] void nullRef() {
    throwError(kNullObjectReference);
}
[[noreturn]] void invalidField(std::string_view name) {
    throwError(std::string(kInvalidField) + std::string(name));
}

// The class description is a parameter because strings bring a shared one instead of their own.
// Fields are tried before methods, so a field hides a method of the same name. A method comes back
// as a function value holding a reference to the object it was read from.
Value instanceField(Object& o, const ClassInfo* ci, std::string_view name, NullMode mode) {
    if (ci) {
        if (auto f = ci->findField(name)) return f->get(o);
        if (auto m = ci->findMethod(name)) return Value(make<BoundMethod>(Ref<Object>(&o), m));
    }
    if (mode == NullMode::Strict) invalidField(name);
    return Value();
}

Value instanceField(Object& o, std::string_view name, NullMode mode) {
    return instanceField(o, o.classInfo(), name, mode);
}

// One pointer serves every container. Null means no check is installed, and guarded() then lets
// even flagged containers be written directly.
ContainerCheck& containerCheck() {
    static ContainerCheck check = nullptr;
    return check;
}

// A record's field written, shown to the owner's check, and put back as it was when refused.
void guardedFieldWrite(Record& r, std::string_view name, const Value& v) {
    const Value* old = r.find(name);
    // Being absent and holding null must stay distinct: the check sees null as the previous value
    // in both cases, but the undo removes a field that was absent and sets one that was present.
    const bool had = old != nullptr;
    // Copied before the write, because the pointer refers to the record's own storage, which set
    // may change.
    const Value previous = had ? *old : Value();
    r.set(name, v);
    try {
        containerCheck()(r, Value(name), previous, v);
    } catch (...) {
        if (had)
            r.set(name, previous);
        else
            r.remove(name);
        throw;
    }
}

void guardedIndexWrite(Array& a, int64_t i, const Value& v) {
    // The length has to be taken before the write, since it tells the undo whether the index lay
    // past the end.
    const int32_t length = a.length();
    const Value previous = a.get(i);
    a.set(i, v);
    try {
        containerCheck()(a, Value(int32_t(i)), previous, v);
    } catch (...) {
        // A write past the end is undone by cutting the array back: with length 3 and index 5, a
        // refusal resizes to 3, which drops the new element and any filler before it. An index
        // inside the old length gets its previous value back.
        if (i >= length)
            a.resize(length);
        else if (i >= 0)
            a.set(i, previous);
        throw;
    }
}

template <class Container>
bool guarded(const Container& c) noexcept {
    // The container's flag comes first, so ordinary containers never reach the lookup of the
    // check.
    return c.writesGuarded() && containerCheck();
}

}  // namespace

void setContainerCheck(ContainerCheck check) {
    containerCheck() = check;
}

// Kinds other than records and arrays are ignored. Nothing here walks into nested values, so a
// container held inside this one needs its own call.
void guardContainer(Object& container, bool on) {
    if (container.valueKind() == Type::Record) static_cast<Record&>(container).guardWrites(on);
    if (container.valueKind() == Type::Array) static_cast<Array&>(container).guardWrites(on);
}

bool containerGuarded(const Object& container) noexcept {
    if (container.valueKind() == Type::Record) return static_cast<const Record&>(container).writesGuarded();
    if (container.valueKind() == Type::Array) return static_cast<const Array&>(container).writesGuarded();
    return false;
}

Value getField(const Value& target, std::string_view name, NullMode mode) {
    switch (target.type()) {
        case Type::Null:
            if (mode == NullMode::Strict) nullRef();
            return Value();
        case Type::Record:
            // The mode is not consulted for a record; whatever its get returns is the result.
            return target.record()->get(name);
        case Type::Instance:
            return instanceField(*target.instance(), name, mode);
        case Type::Class: {
            if (auto s = target.classValue()->findStatic(name)) return s->get();
            break;
        }
        case Type::Enum: {
            auto* e = target.enumType();
            int32_t i = e->indexOf(name);
            // A constructor without parameters is already a value. One with parameters reads as a
            // function that builds the value when called.
            if (i >= 0 && e->constructors()[size_t(i)].arity == 0) return Value(e->simple(i));
            if (i >= 0) {
                const EnumInfo* info = e;
                // The function may be called long after this read, so it needs its own copy of the
                // name instead of the caller's view.
                std::string n(name);
                return Value(makeFunction([info, n](Args a) { return info->create(n, a); }, n));
            }
            break;
        }
        case Type::String:
            return instanceField(*target.object(), &StringMethods::classInfo(), name, mode);
        case Type::Map:
            // In a map keyed by strings an entry wins over a field or method of the same name.
            // callMethod looks the other way round and tries the class's methods first.
            if (target.map()->keyKind == Map::KeyKind::String) {
                if (auto v = target.map()->find(Value(name))) return *v;
            }
            return instanceField(*target.object(), name, mode);
        case Type::Array:
        case Type::Function:
        case Type::EnumValue:
            return instanceField(*target.object(), name, mode);
        default:
            break;
    }
    if (mode == NullMode::Strict) invalidField(name);
    return Value();
}

void setField(const Value& target, std::string_view name, const Value& v, NullMode mode, bool plain) {
    switch (target.type()) {
        case Type::Null:
            if (mode == NullMode::Strict) nullRef();
            return;
        case Type::Record:
            if (guarded(*target.record()))
                guardedFieldWrite(*target.record(), name, v);
            else
                target.record()->set(name, v);
            return;
        case Type::Instance: {
            Object& o = *target.instance();
            if (auto* ci = o.classInfo()) {
                if (auto f = ci->findField(name)) {
                    // A plain write falls back to the ordinary setter when the field has no
                    // separate plain one. If the chosen one is empty, the field is read-only:
                    // Strict raises an error and Lenient drops the write.
                    auto& w = plain && f->setPlain ? f->setPlain : f->set;
                    if (w) {
                        w(o, v);
                        return;
                    }
                    if (mode == NullMode::Strict) throwError("Field " + std::string(name) + " is read-only");
                    return;
                }
            }
            break;
        }
        case Type::Class:
            if (auto s = target.classValue()->findStatic(name)) {
                if (s->set) {
                    s->set(v);
                    return;
                }
                if (mode == NullMode::Strict) throwError("Field " + std::string(name) + " is read-only");
                return;
            }
            break;
        case Type::Map:
            // Only maps keyed by strings take a name as a key; other maps end at the invalid field
            // error in Strict mode.
            if (target.map()->keyKind == Map::KeyKind::String) {
                target.map()->set(Value(name), v);
                return;
            }
            break;
        default:
            break;
    }
    if (mode == NullMode::Strict) invalidField(name);
}

bool hasField(const Value& target, std::string_view name) {
    switch (target.type()) {
        case Type::Record:
            return target.record()->has(name);
        case Type::Instance: {
            auto* ci = target.instance()->classInfo();
            return ci && (ci->findField(name) || ci->findMethod(name));
        }
        case Type::Class:
            return target.classValue()->findStatic(name) != nullptr;
        case Type::Map:
            return target.map()->exists(Value(name));
        // Strings, arrays, functions and enums answer false here, even where getField would find a
        // method or constructor.
        default:
            return false;
    }
}

std::vector<std::string> fieldNames(const Value& target) {
    switch (target.type()) {
        case Type::Record:
            return target.record()->keys();
        case Type::Instance: {
            auto* ci = target.instance()->classInfo();
            if (!ci) return {};
            // A list of its own, so adding the method names leaves the class's data untouched.
            auto v = ci->fieldNames();
            for (auto& m : ci->methodNames()) v.push_back(m);
            return v;
        }
        case Type::Class:
            return target.classValue()->staticNames();
        default:
            return {};
    }
}

Value callMethod(const Value& target, std::string_view name, Args args, NullMode mode) {
    if (target.isNull()) {
        if (mode == NullMode::Strict) nullRef();
        return Value();
    }
    // Records skip the method lookup, so calling a name on one always means calling the function
    // stored in that field.
    if (Object* o = target.object(); o && target.type() != Type::Record) {
        if (auto* ci = o->classInfo()) {
            if (auto m = ci->findMethod(name)) {
                // The method may drop the last other reference to its object, so this one holds it
                // until the call returns.
                Ref<Object> keep(o);
                return m->call(*o, args);
            }
        }
    }
    Value fn = getField(target, name, mode);
    // Only a null is forgiven, and only in Lenient mode. A field holding 5 raises an error in both
    // modes when called.
    if (!fn.isFunction()) {
        if (mode == NullMode::Lenient && fn.isNull()) return Value();
        throwError(kNullFunctionPointer);
    }
    return callValue(fn, args);
}

Value getIndex(const Value& target, const Value& key, NullMode mode) {
    switch (target.type()) {
        case Type::Null:
            if (mode == NullMode::Strict) nullRef();
            return Value();
        case Type::Array:
            // A key that is not a number asks for index -1, so text is never converted into a
            // position.
            return target.array()->get(key.isNumber() ? int64_t(key.asInt()) : -1);
        case Type::Map:
            return target.map()->get(key);
        case Type::Record:
            return target.record()->get(key.toString());
        case Type::String: {
            auto& s = target.asString();
            int32_t i = key.asInt();
            // Out of range reads null in either mode: on "abc", index 2 gives "c" and index 3
            // gives null.
            if (i >= 0 && size_t(i) < s.size()) return Value(s.substr(size_t(i), 1));
            return Value();
        }
        default:
            // For the remaining types the key's text is a field name, so an instance indexed with
            // "x" reads its field x.
            return getField(target, key.toString(), mode);
    }
}

void setIndex(const Value& target, const Value& key, const Value& v, NullMode mode) {
    switch (target.type()) {
        case Type::Null:
            if (mode == NullMode::Strict) nullRef();
            return;
        case Type::Array:
            if (guarded(*target.array()))
                guardedIndexWrite(*target.array(), key.asInt(), v);
            else
                target.array()->set(key.asInt(), v);
            return;
        case Type::Map:
            target.map()->set(key, v);
            return;
        case Type::Record:
            if (guarded(*target.record()))
                guardedFieldWrite(*target.record(), key.toString(), v);
            else
                target.record()->set(key.toString(), v);
            return;
        default:
            // The plain option is not passed on, so an indexed write to an instance goes through
            // the field's ordinary setter.
            setField(target, key.toString(), v, mode);
            return;
    }
}

PropertyPath::PropertyPath(std::string_view text) : text_(text) {
    size_t i = 0, n = text.size();
    auto bad = [&] { throwError("Invalid path: " + std::string(text)); };
    // True at the start and after a dot, where a name is due. "members[2].alpha" gives the name
    // "members" up to position 7, the key 2 from the brackets, then the name "alpha" after the dot
    // at position 10.
    bool expectName = true;
    while (i < n) {
        if (text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos || close == i + 1) bad();
            std::string_view inner = text.substr(i + 1, close - i - 1);
            Segment s;
            // Quotes force a text key: ["2"] is the string "2", while [2] is a number. The size
            // test stops a single quote mark from counting as both the opening and the closing
            // one.
            if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') && inner.back() == inner.front()) {
                // The character test keeps keys such as 0x10 as text, whatever parseInt makes of
                // them.
                s.key = Value(inner.substr(1, inner.size() - 2));
            } else if (auto num = parseInt(inner);
                       num && inner.find_first_not_of("0123456789- ") == std::string_view::npos) {
                s.key = Value(*num);
            } else {
                s.key = Value(inner);
            }
            segments_.push_back(std::move(s));
            i = close + 1;
            expectName = false;
            continue;
        }
        if (text[i] == '.') {
            if (expectName) bad();
            ++i;
            expectName = true;
            // A trailing dot must be refused here, because the loop would otherwise end without
            // looking at expectName.
            if (i >= n) bad();
            continue;
        }
        // A name may not follow a bracket directly: "a[0]b" fails at the b.
        if (!expectName) bad();
        size_t end = text.find_first_of(".[", i);
        if (end == std::string_view::npos) end = n;
        segments_.push_back(Segment{std::string(text.substr(i, end - i)), Value()});
        i = end;
        expectName = false;
    }
    if (segments_.empty()) bad();
}

// Each segment remembers one class. An instance of another class takes the lookup again and
// replaces the entry, and methods or unknown names are not remembered, so they go through getField
// each time. Reading therefore writes to the segment even through a const path, which matters if a
// path is shared between threads.
static Value step(const Value& v, const PropertyPath::Segment& s, NullMode mode) {
    if (s.name.empty()) return getIndex(v, s.key, mode);
    if (Object* o = v.instance()) {
        const ClassInfo* ci = o->classInfo();
        if (ci && ci == s.cachedClass) return s.cachedField->get(*o);
        if (ci) {
            if (auto f = ci->findField(s.name)) {
                // Field descriptions never move once a class is built, so the pointer stays good.
                s.cachedClass = ci;
                s.cachedField = f;
                return f->get(*o);
            }
        }
    }
    return getField(v, s.name, mode);
}

// In Lenient mode a null part way carries through to the end: if b is null in "a.b.c", the result
// is null. Strict raises an error at the step that reads c.
Value PropertyPath::get(const Value& root, NullMode mode) const {
    Value v = root;
    for (auto& s : segments_) v = step(v, s, mode);
    return v;
}

Value PropertyPath::parent(const Value& root, NullMode mode) const {
    Value v = root;
    // Written as i + 1 < size because size - 1 would wrap around for a path with no segments.
    for (size_t i = 0; i + 1 < segments_.size(); ++i) v = step(v, segments_[i], mode);
    return v;
}

// The holder is only read, so missing containers along the way are not created. The plain option
// has an effect only when the last segment is a name.
void PropertyPath::set(const Value& root, const Value& value, NullMode mode, bool plain) const {
    Value p = parent(root, mode);
    auto& last = segments_.back();
    if (last.name.empty())
        setIndex(p, last.key, value, mode);
    else
        setField(p, last.name, value, mode, plain);
}

// Paths given as text are compiled once and kept (a bounded number of them), since hosts pass
// the same few texts every frame. Shared pointers keep a path alive while it is in use, even if
// a getter reached through it refills the cache.
static std::shared_ptr<const PropertyPath> compiledPath(std::string_view text) {
    // One cache per thread needs no lock, and it keeps the class remembered in each cached segment
    // private to that thread.
    thread_local std::unordered_map<std::string, std::shared_ptr<const PropertyPath>, StringHash, StringEq> cache;
    if (auto it = cache.find(text); it != cache.end()) return it->second;
    auto p = std::make_shared<const PropertyPath>(text);  // raises on malformed text, which is not kept
    // When full, the whole cache is dropped instead of tracking use; texts still in use are
    // compiled again on their next call.
    if (cache.size() >= 1024) cache.clear();
    cache.emplace(std::string(text), p);
    return p;
}

Value getPath(const Value& root, std::string_view path, NullMode mode) {
    return compiledPath(path)->get(root, mode);
}

void setPath(const Value& root, std::string_view path, const Value& v, NullMode mode) {
    compiledPath(path)->set(root, v, mode);
}

// A class wins over an enum of the same name, and a full match wins over any split at a dot.
Value resolveClass(std::string_view name) {
    if (auto c = ClassInfo::find(name)) return Value::ofClass(c);
    if (auto e = EnumInfo::find(name)) return Value::ofEnum(e);
    // The longest prefix naming a class, then statics and fields on from there.
    for (size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0; dot = name.rfind('.', dot - 1)) {
        if (auto c = ClassInfo::find(name.substr(0, dot)))
            return PropertyPath(name.substr(dot + 1)).get(Value::ofClass(c), NullMode::Lenient);
        if (dot == 0) break;
    }
    return Value();
}

}  // namespace rt
