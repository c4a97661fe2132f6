/*
 * Keeps one table of classes by dotted name and answers member lookups on them. Constructing a
 * ClassInfo only enters its name; the describe callback runs at the first lookup that needs
 * members, through ensureBuilt, and calls back into the add and set functions. Those wrap the
 * writes they store, unless marked as already checked, so that a number field refuses NaN and the
 * infinities. Inherited fields and methods are then copied in, so later lookups search one table
 * and do not climb the super chain.
 */
#include "runtime/ClassInfo.h"

#include <cmath>
#include <map>

#include "runtime/Exception.h"
#include "runtime/Function.h"

namespace rt {

namespace {
// A function-local static exists from its first use, so class objects built during static
// initialisation in different units can register in any order. The transparent comparator lets
// find search by string_view without making a string.
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> r;
    return r;
}
}  // namespace

ClassInfo::ClassInfo(std::string name, const ClassInfo* super, Describe describe)
    : name_(std::move(name)), super_(super), describe_(describe) {
    // The table holds plain pointers and nothing here removes them, so a class object must outlive
    // its lookups. A second class of the same name replaces the first.
    registry()[name_] = this;
}

ClassInfo::ClassInfo(Interface, std::string name, const ClassInfo* super, InstanceTest implementedBy)
    : ClassInfo(std::move(name), super, Describe(nullptr)) {
    implementedBy_ = implementedBy;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
    for (auto* c = this; c; c = c->super_)
        if (c == &other) return true;
    return false;
}

bool ClassInfo::isInstance(const Object* o, const ClassInfo& cls) noexcept {
    if (!o) return false;
    if (cls.implementedBy_) return cls.implementedBy_(*o);
    auto* ci = o->classInfo();
    return ci && ci->isSubclassOf(cls);
}

void ClassInfo::ensureBuilt() const {
    // While describe_ runs, a lookup on this same class returns here and sees the members added so
    // far, instead of starting the description again.
    if (built_ || building_) return;
    building_ = true;
    auto* self = const_cast<ClassInfo*>(this);
    if (describe_) describe_(*self);
    // Inherited members follow the own ones; an own member hides the inherited one.
    if (super_) {
        super_->ensureBuilt();
        // super_ is already flattened, so one pass brings in the whole chain. Entries go straight
        // into the table, not through addField, so their writes are not wrapped twice. Statics and
        // constructors are not copied.
        for (auto& [n, f] : super_->fields_)
            if (!fields_.contains(n)) fields_.set(n, f);
        for (auto& [n, m] : super_->methods_)
            if (!methods_.contains(n)) methods_.set(n, m);
    }
    building_ = false;
    built_ = true;
}

const FieldInfo* ClassInfo::findField(std::string_view n) const {
    ensureBuilt();
    return fields_.find(n);
}

const MethodInfo* ClassInfo::findMethod(std::string_view n) const {
    ensureBuilt();
    auto m = methods_.find(n);
    return m ? m->get() : nullptr;
}

const StaticInfo* ClassInfo::findStatic(std::string_view n) const {
    ensureBuilt();
    return statics_.find(n);
}

std::vector<std::string> ClassInfo::fieldNames() const {
    ensureBuilt();
    std::vector<std::string> v;
    for (auto& [n, f] : fields_) v.push_back(n);
    return v;
}

std::vector<std::string> ClassInfo::methodNames() const {
    ensureBuilt();
    std::vector<std::string> v;
    for (auto& [n, f] : methods_) v.push_back(n);
    return v;
}

std::vector<std::string> ClassInfo::staticNames() const {
    ensureBuilt();
    std::vector<std::string> v;
    for (auto& [n, f] : statics_) v.push_back(n);
    return v;
}

// Constructors are not inherited: a class that describes none answers false even when its super
// can be constructed.
bool ClassInfo::canConstruct() const {
    ensureBuilt();
    return bool(ctor_);
}

Ref<Object> ClassInfo::construct(Args args) const {
    ensureBuilt();
    if (!ctor_) throwError("Class " + name_ + " cannot be constructed");
    return ctor_(args);
}

Ref<Object> ClassInfo::constructEmpty() const {
    ensureBuilt();
    if (emptyCtor_) return emptyCtor_();
    // Without an empty constructor the ordinary one runs with no arguments, its logic included.
    if (ctor_) return ctor_({});
    throwError("Class " + name_ + " cannot be constructed");
}

const ClassInfo* ClassInfo::find(std::string_view n) {
    auto& r = registry();
    auto it = r.find(n);
    return it == r.end() ? nullptr : it->second;
}

void ClassInfo::addAlias(std::string alias, const ClassInfo& cls) {
    registry()[std::move(alias)] = &cls;
}

std::vector<const ClassInfo*> ClassInfo::all() {
    std::vector<const ClassInfo*> v;
    for (auto& [k, c] : registry())
        if (k == c->name()) v.push_back(c);  // aliases would list a class twice
    return v;
}

namespace {

bool notFinite(const Value& v) {
    return v.isFloat() && !std::isfinite(v.asFloat());
}

// A write that refuses NaN and the infinities when the field reads a number now: every number
// field written by name holds finite numbers, whoever registered it and however.
std::function<void(Object&, const Value&)> finiteWrite(std::function<void(Object&, const Value&)> write,
                                                       const std::function<Value(Object&)>& get,
                                                       const std::string& name) {
    // A read-only field keeps its empty write; wrapped, it would look writable and fail only when
    // called.
    if (!write) return write;
    return [write = std::move(write), get, name](Object& o, const Value& v) {
        // What the field holds at this moment decides, so one that now reads null accepts NaN. The
        // getter runs only for a non-finite value, which keeps ordinary writes cheap.
        if (notFinite(v) && get && get(o).isNumber()) throw NotFinite(name, v.asFloat());
        write(o, v);
    };
}

// A field's own check ahead of a write.
std::function<void(Object&, const Value&)> checkedWrite(std::function<void(Object&, const Value&)> write,
                                                        const std::function<void(Object&, const Value&)>& check) {
    if (!write || !check) return write;
    return [write = std::move(write), check](Object& o, const Value& v) {
        check(o, v);
        write(o, v);
    };
}

// "set_x" names the accessor of the field x.
std::string_view setterField(std::string_view method) {
    // "set_x" gives "x"; "set_" alone and "reset_x" give an empty view, meaning no setter. The
    // view points into the argument.
    constexpr std::string_view kPrefix = "set_";
    return method.size() > kPrefix.size() && method.starts_with(kPrefix) ? method.substr(kPrefix.size())
                                                                         : std::string_view();
}

}  // namespace

void ClassInfo::checkFieldWrite(Object& o, std::string_view name, const Value& v) {
    const ClassInfo* ci = o.classInfo();
    const FieldInfo* f = ci ? ci->findField(name) : nullptr;
    if (!f) return;
    if (notFinite(v) && f->get && f->get(o).isNumber()) throw NotFinite(f->name, v.asFloat());
    if (f->check) f->check(o, v);
}

void ClassInfo::checkStaticWrite(std::string_view name, const Value& v) const {
    const StaticInfo* s = findStatic(name);
    if (s && notFinite(v) && s->get && s->get().isNumber()) throw NotFinite(s->name, v.asFloat());
}

void ClassInfo::addField(FieldInfo f) {
    std::string n = f.name;
    if (!f.finiteChecked) {
        f.set = finiteWrite(std::move(f.set), f.get, n);
        f.setPlain = finiteWrite(std::move(f.setPlain), f.get, n);
        f.finiteChecked = true;
    }
    // Wrapped last, so the field's check runs first, then the finite test, then the store.
    f.set = checkedWrite(std::move(f.set), f.check);
    f.setPlain = checkedWrite(std::move(f.setPlain), f.check);
    fields_.set(n, std::move(f));
}

void ClassInfo::addMethod(MethodInfo m) {
    std::string n = m.name;
    if (!m.owner) m.owner = this;
    // A property's setter reached by name applies the field's rule, whoever registered it: looked
    // up on the object's class when it runs, so a field described later or in a subclass counts.
    if (std::string_view field = setterField(n); !field.empty() && m.call) {
        // The view points into the local n, so the closure keeps a string of its own. A call
        // without arguments is checked as a write of null.
        m.call = [call = std::move(m.call), key = std::string(field)](Object& o, Args a) {
            checkFieldWrite(o, key, a.empty() ? Value() : a[0]);
            return call(o, a);
        };
    }
    // Subclasses copy the pointer, so an inherited method stays one shared MethodInfo and keeps
    // its owner.
    methods_.set(n, std::make_shared<MethodInfo>(std::move(m)));
}

void ClassInfo::addStatic(StaticInfo s) {
    std::string n = s.name;
    if (!s.finiteChecked && s.set) {
        s.set = [set = std::move(s.set), get = s.get, n](const Value& v) {
            if (notFinite(v) && get && get().isNumber()) throw NotFinite(n, v.asFloat());
            set(v);
        };
        s.finiteChecked = true;
    }
    statics_.set(n, std::move(s));
}

const Signature& ClassInfo::constructorSignature() const {
    ensureBuilt();
    return ctorSignature_;
}

const std::vector<Value>& ClassInfo::staticFunctions() const {
    ensureBuilt();
    return staticFunctions_;
}

void ClassInfo::addStaticFunction(std::string name, Ref<Function> fn) {
    Value v(fn);
    staticFunctions_.push_back(v);
    // The getter hands back the one value made above, and the empty setter leaves the static
    // read-only.
    statics_.set(name, StaticInfo{name, [v] { return v; }, {}});
}

}  // namespace rt
