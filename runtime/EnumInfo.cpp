/*
 * Keeps a process-wide table of enums by name and builds their values by constructor name or
 * index. Constructing an EnumInfo makes the shared values first and then enters its own address in
 * the table. Values also point back to it without owning it, so it must outlive them and stay in
 * place.
 */
#include "runtime/EnumInfo.h"

#include <map>

#include "runtime/Exception.h"

namespace rt {

namespace {
// Built on first call, so enums registered during static set-up of other files find it ready. The
// transparent comparison lets a string_view be looked up without making a string.
std::map<std::string, const EnumInfo*, std::less<>>& enumRegistry() {
    static std::map<std::string, const EnumInfo*, std::less<>> r;
    return r;
}
}  // namespace

const std::string& EnumValue::constructorName() const { return type->constructors()[size_t(index)].name; }

bool EnumValue::sameAs(const EnumValue& o) const {
    if (this == &o) return true;
    if (type != o.type || index != o.index || args.size() != o.args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        auto* a = args[i].enumValue();
        auto* b = o.args[i].enumValue();
        // Two enum values are compared by content, recursively; other pairs use Value's own
        // comparison.
        if (a && b ? !a->sameAs(*b) : args[i] != o.args[i]) return false;
    }
    return true;
}

EnumInfo::EnumInfo(std::string name, std::vector<Constructor> constructors)
    : name_(std::move(name)), constructors_(std::move(constructors)) {
    // Runs parallel to constructors_: slots of constructors with arguments stay null.
    simple_.resize(constructors_.size());
    for (size_t i = 0; i < constructors_.size(); ++i)
        if (constructors_[i].arity == 0) simple_[i] = make<EnumValue>(this, int32_t(i), std::vector<Value>{});
    // A later enum of the same name replaces the earlier entry.
    enumRegistry()[name_] = this;
}

int32_t EnumInfo::indexOf(std::string_view n) const {
    for (size_t i = 0; i < constructors_.size(); ++i)
        if (constructors_[i].name == n) return int32_t(i);
    return -1;
}

Value EnumInfo::create(std::string_view n, Args args) const {
    int32_t i = indexOf(n);
    if (i < 0) throwError("No such constructor " + std::string(n) + " in " + name_);
    return createByIndex(i, args);
}

Value EnumInfo::createByIndex(int32_t i, Args args) const {
    if (i < 0 || size_t(i) >= constructors_.size()) throwError("No such constructor index " + std::to_string(i) + " in " + name_);
    auto& c = constructors_[size_t(i)];
    if (int(args.size()) != c.arity)
        throwError("Constructor " + c.name + " of " + name_ + " takes " + std::to_string(c.arity) + " arguments, got " +
                   std::to_string(args.size()));
    if (c.arity == 0) return Value(simple_[size_t(i)]);
    return Value(make<EnumValue>(this, i, std::vector<Value>(args.begin(), args.end())));
}

const Ref<EnumValue>& EnumInfo::simple(int32_t i) const {
    // Gives bad indexes a null Ref that outlives the call, since the result is a reference.
    static const Ref<EnumValue> none;
    if (i < 0 || size_t(i) >= simple_.size()) return none;
    return simple_[size_t(i)];
}

const EnumInfo* EnumInfo::find(std::string_view n) {
    auto& r = enumRegistry();
    auto it = r.find(n);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const EnumInfo*> EnumInfo::all() {
    std::vector<const EnumInfo*> v;
    for (auto& [k, e] : enumRegistry()) v.push_back(e);
    return v;
}

}  // namespace rt
