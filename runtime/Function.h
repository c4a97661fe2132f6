// Function values: callable over a list of values. Two bindings of the same method to the same
// object compare equal, a static function equals itself, a closure equals only itself.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Cycles.h"
#include "runtime/Exception.h"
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

// How deep calls between the engine and scripts nest on this thread. Each call of a function
// value the engine makes holds a level, so every cycle is counted, whatever mix of frames it runs
// through, once per crossing from the engine into a script's function and back. A level is
// refused past kMaxDepth levels, or with less than kMinStackLeft of the thread's stack left (the
// frames between levels vary with what runs and how it was built).
class CallDepth {
public:
    static constexpr int32_t kMaxDepth = 200;
    static constexpr size_t kMinStackLeft = size_t(512) << 10;
    static constexpr const char* kTooDeep = "Stack overflow";

    // Takes a level unless the bound refuses it (then refused() and the level is not held).
    CallDepth() noexcept {
        if (depth_ >= kMaxDepth || !stackLeft()) return;
        ++depth_;
        held_ = true;
    }
    ~CallDepth() {
        if (held_) --depth_;
    }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
    bool refused() const noexcept { return !held_; }

    // The levels held on this thread.
    static int32_t depth() noexcept { return depth_; }
    // Whether the thread's stack has kMinStackLeft left below the caller's frame.
    static bool stackLeft() noexcept {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        const uintptr_t low = stackLow_ != 0 ? stackLow_ : readStackLow();
        return here >= low && here - low >= kMinStackLeft;
    }

    // The error of a refused level (a script host may turn it into its own kind).
    class TooDeep final : public Exception {
    public:
        TooDeep() : Exception(Value(kTooDeep)) {}
    };

private:
    // The lowest address of this thread's stack, read at its first call (1 when it cannot be told,
    // so that nothing is refused for it).
    static uintptr_t readStackLow() noexcept;

    bool held_ = false;
    static inline thread_local int32_t depth_ = 0;
    static inline thread_local uintptr_t stackLow_ = 0;
};

// The door between the engine and scripts. Every call of a function value goes through `call`
// or `tryCall`, whoever makes it: the interpreter, a walk, a listener list, a pool, a timer, the
// platform's event dispatch. Subclasses give the body in `invoke`, which nothing else calls.
// - A call made in a script's run (a script's code is running on the thread) is that script's
//   own, whoever made the function: its errors go on to it, whatever their kind, so its try can
//   catch them, and its time is that run's.
// - A call from outside every script's run is the function's owner's (workOwner()), or for a
//   function that names none the script that handed it over (`handedBy`): a call from the game
//   into that script. The script host (ScriptHost) runs the body as that script's work, on its
//   clock and busy rule, and every error it raises is reported as that script's red line; the
//   call answers null (tryCall false) and the game goes on.
// - A function that names no script and that no script handed over is the game's own: its call is
//   plain C++ work, on no script's bound. Through `call` its errors go to the caller; through
//   `tryCall` they are traced, as the game's own errors are, and the call answers false.
// - A function of a stopped script does nothing, by every route.
// - One depth bound (CallDepth) counts the calls the engine makes, so a cycle through any mix of
//   engine and script frames ends with "Stack overflow" however few script frames it has. The
//   call a script's code makes itself (callFromScript) holds no level: the interpreter bounds its
//   own nesting, so a nesting that crosses into the engine and back counts once.
class Function : public Object {
public:
    Function() { setValueKind(Type::Function); }
    const ClassInfo* classInfo() const override;
    Value call(Args args) {
        Value result;
        enter(args, &result, nullptr, false);
        return result;
    }
    // As `call`, for a function a script handed the engine (a listener, a completion, a walk's
    // function): answers whether the body ran to its end (false: it failed, was refused by the
    // depth bound or belongs to a stopped script) with its value in `result`. Outside scripts a
    // function that names no script (a class's static function) is the script's that handed it
    // over (`handedBy`), else the game's own. Inside a run a failure still raises.
    bool tryCall(Args args, Value* result = nullptr, WorkOwner* handedBy = nullptr) {
        // The body's value is written only once it has returned: a failed call leaves `result`
        // as it was.
        Value unused;
        return enter(args, result ? result : &unused, handedBy, true);
    }
    // The call a script's code makes of a function value (the interpreter's call of a library
    // function or of another interpreter's function), always inside that script's run: as `call`
    // there, holding no level of the depth bound but refused ("Stack overflow") with less than
    // CallDepth::kMinStackLeft of the thread's stack left.
    Value callFromScript(Args args);
    virtual bool equals(const Function& other) const { return this == &other; }
    virtual size_t hashCode() const noexcept { return std::hash<const void*>{}(this); }
    virtual std::string name() const { return "<function>"; }
    // The script whose run made or bound the function (runtime/WorkOwner.h), null for the game's
    // own: work that calls it back (a timer) ends when that script is stopped.
    virtual WorkOwner* workOwner() const noexcept { return nullptr; }

    Value operator()() { return call({}); }
    template <class... A>
    Value operator()(A&&... a) {
        Value args[] = {Value(std::forward<A>(a))...};
        return call(Args(args, sizeof...(A)));
    }

protected:
    // The function's body; reached only through the door.
    virtual Value invoke(Args args) = 0;

private:
    bool enter(Args args, Value* result, WorkOwner* handedBy, bool guarded);
};

// What the game's script host does for the door: runs a body as a call from the game into a
// script and reports what goes wrong there.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Runs `body(context)` as a call from the game into the script of `owner` (`fn` is the
    // function called: the owner's own, or one it handed over): the script's clock, busy rule and
    // bounds apply, `owner` is current meanwhile, and every error the body raises is reported as
    // that script's red line. Answers whether the body ran to its end. Never raises.
    virtual bool run(WorkOwner* owner, const Function& fn, void (*body)(void*), void* context) noexcept = 0;
    // A call refused before it began (the depth bound): reported as above.
    virtual void refused(WorkOwner* owner, const Function& fn, const std::exception& error) noexcept = 0;
};
// Installs the host (the game's script layer); answers the former one. Without one, a call from
// outside every script's run catches and traces its errors.
ScriptHost* setScriptHost(ScriptHost* host) noexcept;

// A closure made in C++ (or by a script host); equal only to itself.
class NativeFunction final : public Function {
public:
    explicit NativeFunction(std::function<Value(Args)> fn, std::string name = "<function>")
        : fn_(std::move(fn)), name_(std::move(name)) {}
    std::string name() const override { return name_; }

protected:
    Value invoke(Args args) override { return fn_(args); }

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
    bool equals(const Function& other) const override;
    size_t hashCode() const noexcept override { return std::hash<const void*>{}(identity_); }
    std::string name() const override { return name_; }

    const Signature signature;

protected:
    Value invoke(Args args) override { return fn_(args); }

private:
    const void* identity_;
    std::function<Value(Args)> fn_;
    std::string name_;
};

// A method bound to an object; equal to another binding of the same (object, method). Bound while
// a script runs, it is that script's (a listener it hands the engine). Traced: a list that holds
// one of its own methods is a cycle.
class BoundMethod final : public Function {
public:
    BoundMethod(Ref<Object> self, const MethodInfo* method);
    bool equals(const Function& other) const override;
    size_t hashCode() const noexcept override;
    std::string name() const override;
    Object* self() const noexcept { return self_.get(); }
    const MethodInfo* method() const noexcept { return method_; }
    const TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;
    WorkOwner* workOwner() const noexcept override;

protected:
    Value invoke(Args args) override;

private:
    Ref<Object> self_;
    const MethodInfo* method_;
    Ref<WorkOwner> owner_;
    TraceLink link_{*this};
};

inline Ref<Function> makeFunction(std::function<Value(Args)> fn, std::string name = "<function>") {
    return make<NativeFunction>(std::move(fn), std::move(name));
}

// Calls a function value; a value that is not a function raises "Null Function Pointer".
Value callValue(const Value& fn, Args args);

// ---- the engine calling what a script handed it ----
// The error reporter the game installs beside its ScriptHost: what the host reports goes through
// it too (a test may install its own). Errors are told with the script that owns the function
// (its workOwner(), else `owner`: the script that handed it over).
using ScriptErrorReporter = void (*)(WorkOwner* owner, const Function* fn, const std::exception& error);
// Installs the reporter; answers the former one. Without one the error is traced.
ScriptErrorReporter setScriptErrorReporter(ScriptErrorReporter reporter) noexcept;
// Reports `error` as described above, as `owner`'s (or fn's own owner's).
void reportScriptError(WorkOwner* owner, const Function* fn, const std::exception& error);
// fn.tryCall: the door, with `owner` as the script that handed fn over.
inline bool callGuarded(Function& fn, Args args, WorkOwner* owner = nullptr, Value* result = nullptr) {
    return fn.tryCall(args, result, owner);
}

// Work the engine does later for a script, outside its run (the border of its text drawn at each
// frame): counted against that script's busy rule by the game's script host, as its own calls
// are. Without a charger installed, or for no owner, nothing is counted.
using ScriptWorkCharger = void (*)(WorkOwner* owner, int64_t nanoseconds);
// Installs the charger (the game's script host); answers the former one.
ScriptWorkCharger setScriptWorkCharger(ScriptWorkCharger charger) noexcept;
void chargeScriptWork(WorkOwner* owner, int64_t nanoseconds);

}  // namespace rt
