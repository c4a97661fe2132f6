// Function values: callable over a list of values. Two bindings of the same method to the same
// object compare equal, a static function equals itself, a closure equals only itself.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Cycles.h"
#include "runtime/Value.h"

namespace rt {

struct MethodInfo;

// How a function registered over C++ parameter types fills them: how many it takes and the
// values of the trailing ones that have C++ defaults. An argument left out or null takes its
// default, so a script that leaves trailing arguments out gets what a C++ caller would.
struct Signature {
    int32_t arity = -1;           // -1: written over the raw argument list, no parameters known
    std::vector<Value> defaults;  // for the last defaults.size() parameters

    // The value parameter i receives: the argument when given and not null, else its default,
    // else the argument (null) or null.
    const Value& argument(Args args, size_t i) const;
    // Every parameter's value for a call with `args` (what the C++ function is given).
    std::vector<Value> fill(Args args) const;
};

class WorkOwner;

class Function : public Object {
public:
    Function() { setValueKind(Type::Function); }
    const ClassInfo* classInfo() const override;
    virtual Value call(Args args) = 0;
    virtual bool equals(const Function& other) const { return this == &other; }
    virtual size_t hashCode() const noexcept { return std::hash<const void*>{}(this); }
    virtual std::string name() const { return "<function>"; }
    // The script whose run made the function (runtime/WorkOwner.h), null for the game's own: work
    // that calls it back (a timer) ends when that script is stopped.
    virtual WorkOwner* workOwner() const noexcept { return nullptr; }

    Value operator()() { return call({}); }
    template <class... A>
    Value operator()(A&&... a) {
        Value args[] = {Value(std::forward<A>(a))...};
        return call(Args(args, sizeof...(A)));
    }
};

// A closure made in C++ (or by a script host); equal only to itself.
class NativeFunction final : public Function {
public:
    explicit NativeFunction(std::function<Value(Args)> fn, std::string name = "<function>")
        : fn_(std::move(fn)), name_(std::move(name)) {}
    Value call(Args args) override { return fn_(args); }
    std::string name() const override { return name_; }

private:
    std::function<Value(Args)> fn_;
    std::string name_;
};

// A static function of a registered class; equal to any other value of the same function.
class StaticFunction final : public Function {
public:
    // A null identity makes the function its own identity.
    StaticFunction(const void* identity, std::function<Value(Args)> fn, std::string name, Signature signature = {})
        : signature(std::move(signature)),
          identity_(identity ? identity : this),
          fn_(std::move(fn)),
          name_(std::move(name)) {}
    Value call(Args args) override { return fn_(args); }
    bool equals(const Function& other) const override;
    size_t hashCode() const noexcept override { return std::hash<const void*>{}(identity_); }
    std::string name() const override { return name_; }

    const Signature signature;

private:
    const void* identity_;
    std::function<Value(Args)> fn_;
    std::string name_;
};

// A method bound to an object; equal to another binding of the same (object, method). Traced:
// a list that holds one of its own methods is a cycle.
class BoundMethod final : public Function {
public:
    BoundMethod(Ref<Object> self, const MethodInfo* method) : self_(std::move(self)), method_(method) {}
    Value call(Args args) override;
    bool equals(const Function& other) const override;
    size_t hashCode() const noexcept override;
    std::string name() const override;
    Object* self() const noexcept { return self_.get(); }
    const MethodInfo* method() const noexcept { return method_; }
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

private:
    Ref<Object> self_;
    const MethodInfo* method_;
    TraceLink link_{*this};
};

inline Ref<Function> makeFunction(std::function<Value(Args)> fn, std::string name = "<function>") {
    return make<NativeFunction>(std::move(fn), std::move(name));
}

// Calls a function value; a value that is not a function raises "Null Function Pointer".
Value callValue(const Value& fn, Args args);

// ---- the engine calling what a script handed it ----
// A completion, listener, walk or sort function the engine calls may be a script's (or an engine
// method a script bound), and may fail. Inside a script's run (a WorkOwner is current) the error
// goes on to that script, whose host reports it or lets the script catch it, and whose stop keeps
// unwinding. Outside any script (the frame loop) the call's error, rt::Exception or any
// std::exception, is reported as the red line of the script that owns the function (its
// workOwner(), else `owner`: the script that handed it over), and the call answers null: the game
// goes on. Anything else (a script host's own unwinding) passes untouched.
using ScriptErrorReporter = void (*)(WorkOwner* owner, const Function* fn, const std::exception& error);
// Installs the reporter (the game's script host); answers the former one. Without one the error
// is traced.
ScriptErrorReporter setScriptErrorReporter(ScriptErrorReporter reporter) noexcept;
// Reports `error` as described above, as `owner`'s (or fn's own owner's).
void reportScriptError(WorkOwner* owner, const Function* fn, const std::exception& error);
// Whether a script is running on this thread (its failures are its own to handle).
bool scriptRunning() noexcept;
// Calls fn; outside scripts a failure is reported and answers false with `result` untouched.
bool callGuarded(Function& fn, Args args, WorkOwner* owner = nullptr, Value* result = nullptr);

// Work the engine does later for a script, outside its run (the border of its text drawn at each
// frame): counted against that script's busy rule by the game's script host, as its own calls
// are. Without a charger installed, or for no owner, nothing is counted.
using ScriptWorkCharger = void (*)(WorkOwner* owner, int64_t nanoseconds);
// Installs the charger (the game's script host); answers the former one.
ScriptWorkCharger setScriptWorkCharger(ScriptWorkCharger charger) noexcept;
void chargeScriptWork(WorkOwner* owner, int64_t nanoseconds);

}  // namespace rt
