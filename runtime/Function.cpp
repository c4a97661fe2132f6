#include "runtime/Function.h"

#include <algorithm>

#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"

namespace rt {

const ClassInfo* Function::classInfo() const {
    static ClassInfo info("Function", &Object::staticClassInfo(), nullptr);
    return &info;
}

const Value& Signature::argument(Args args, size_t i) const {
    static const Value none;
    if (i < args.size() && !args[i].isNull()) return args[i];
    size_t firstDefault = size_t(arity) - defaults.size();
    if (arity >= 0 && i >= firstDefault && i < size_t(arity)) return defaults[i - firstDefault];
    if (i < args.size()) return args[i];
    return none;
}

std::vector<Value> Signature::fill(Args args) const {
    std::vector<Value> out;
    for (size_t i = 0; i < size_t(std::max(arity, 0)); ++i) out.push_back(argument(args, i));
    return out;
}

bool StaticFunction::equals(const Function& other) const {
    auto* o = dynamic_cast<const StaticFunction*>(&other);
    return o && o->identity_ == identity_;
}

Value BoundMethod::call(Args args) {
    if (!self_) throwError(kNullObjectReference);  // emptied by the cycle collector
    return method_->call(*self_, args);
}

void BoundMethod::traceRefs(TraceVisit visit, void* context) const {
    if (self_) visit(self_.get(), context);
}

void BoundMethod::dropRefs() {
    Ref<Object> held = std::move(self_);
}

bool BoundMethod::equals(const Function& other) const {
    auto* o = dynamic_cast<const BoundMethod*>(&other);
    return o && o->self_.get() == self_.get() && o->method_ == method_;
}

size_t BoundMethod::hashCode() const noexcept {
    return std::hash<const void*>{}(self_.get()) ^ (std::hash<const void*>{}(method_) << 1);
}

std::string BoundMethod::name() const {
    return method_->name;
}

Value callValue(const Value& fn, Args args) {
    if (!fn.isFunction()) throwError(kNullFunctionPointer);
    Ref<Function> keep(fn.function());  // the call may drop the last other reference
    return keep->call(args);
}

namespace {

ScriptErrorReporter gReporter = nullptr;
ScriptWorkCharger gCharger = nullptr;

}  // namespace

ScriptErrorReporter setScriptErrorReporter(ScriptErrorReporter reporter) noexcept {
    ScriptErrorReporter former = gReporter;
    gReporter = reporter;
    return former;
}

void reportScriptError(WorkOwner* owner, const Function* fn, const std::exception& error) {
    if (fn && fn->workOwner()) owner = fn->workOwner();
    // A report can fail too (a line past a script's memory): the frame goes on all the same.
    try {
        if (gReporter)
            gReporter(owner, fn, error);
        else
            trace(__FILE__, __LINE__, error.what());
    } catch (const std::exception& again) {
        trace(__FILE__, __LINE__, again.what());
    }
}

ScriptWorkCharger setScriptWorkCharger(ScriptWorkCharger charger) noexcept {
    ScriptWorkCharger former = gCharger;
    gCharger = charger;
    return former;
}

void chargeScriptWork(WorkOwner* owner, int64_t nanoseconds) {
    if (gCharger && owner && nanoseconds > 0) gCharger(owner, nanoseconds);
}

bool scriptRunning() noexcept {
    return WorkOwner::current() != nullptr;
}

bool callGuarded(Function& fn, Args args, WorkOwner* owner, Value* result) {
    Ref<Function> keep(&fn);  // the call may drop the last other reference
    if (scriptRunning()) {
        Value r = fn.call(args);
        if (result) *result = std::move(r);
        return true;
    }
    try {
        Value r = fn.call(args);
        if (result) *result = std::move(r);
        return true;
    } catch (const std::exception& error) {
        reportScriptError(owner, &fn, error);
        return false;
    }
}

}  // namespace rt
