#include "runtime/Function.h"

#include <pthread.h>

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

BoundMethod::BoundMethod(Ref<Object> self, const MethodInfo* method)
    : self_(std::move(self)), method_(method), owner_(WorkOwner::current()) {}

WorkOwner* BoundMethod::workOwner() const noexcept {
    return owner_.get();
}

Value BoundMethod::invoke(Args args) {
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
ScriptHost* gHost = nullptr;

}  // namespace

uintptr_t CallDepth::readStackLow() noexcept {
    uintptr_t found = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) found = reinterpret_cast<uintptr_t>(base);
        pthread_attr_destroy(&attr);
    }
    // A stack that cannot be told is not looked at (the lowest address then reads as 1).
    stackLow_ = found != 0 ? found : 1;
    return stackLow_;
}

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

ScriptHost* setScriptHost(ScriptHost* host) noexcept {
    ScriptHost* former = gHost;
    gHost = host;
    return former;
}

Value Function::callFromScript(Args args) {
    Ref<Function> keep(refCount() > 0 ? this : nullptr);
    if (!CallDepth::stackLeft()) throw CallDepth::TooDeep();
    if (WorkOwner* owner = workOwner(); owner && owner->stopped()) return Value();
    return invoke(args);
}

bool Function::enter(Args args, Value* result, WorkOwner* handedBy, bool guarded) {
    // The call may drop the last other reference; a function nobody counts is left alone.
    Ref<Function> keep(refCount() > 0 ? this : nullptr);
    CallDepth level;
    WorkOwner* owner = workOwner();
    const bool inRun = WorkOwner::running();
    if (!owner && !inRun) owner = handedBy;
    // What a stopped script left does nothing, whoever calls it.
    if (owner && owner->stopped()) return false;
    // A call made in a script's run is that script's own, whoever made the function, and a plain
    // call of the game's own function is C++ work: what goes wrong is the caller's to handle.
    if (inRun || (!owner && !guarded)) {
        if (level.refused()) throw CallDepth::TooDeep();
        *result = invoke(args);
        return true;
    }
    if (!owner) {
        // The game's own function through tryCall: its error is traced, as the game's own are.
        try {
            if (level.refused()) throw CallDepth::TooDeep();
            *result = invoke(args);
            return true;
        } catch (const std::exception& error) {
            trace(__FILE__, __LINE__, error.what());
            return false;
        }
    }
    if (level.refused()) {
        CallDepth::TooDeep error;
        if (gHost)
            gHost->refused(owner, *this, error);
        else
            reportScriptError(owner, this, error);
        return false;
    }
    struct Body {
        Function* fn;
        Args args;
        Value* result;
    } body{this, args, result};
    auto run = [](void* b) {
        auto* call = static_cast<Body*>(b);
        *call->result = call->fn->invoke(call->args);
    };
    if (gHost) return gHost->run(owner, *this, run, &body);
    WorkOwner::Scope scope(owner);
    try {
        run(&body);
        return true;
    } catch (const std::exception& error) {
        reportScriptError(owner, this, error);
        return false;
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

}  // namespace rt
