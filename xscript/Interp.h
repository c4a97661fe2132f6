// Runs expression trees. The interpreter owns the script's globals (kept from one run to the
// next) and the local scope of the run or call in progress; script function values own the
// variables they captured and reach back to their interpreter only weakly.
//
// Sections of Interp.cpp: names; values and operators; iterators; function values; the
// interpreter (state, scopes, evaluation, assignment, loops, calls); registration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Cycles.h"
#include "runtime/Function.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Value.h"
#include "runtime/WorkOwner.h"
#include "xscript/Error.h"
#include "xscript/Expr.h"
#include "xscript/InterpClock.h"

namespace rt {
class Map;
}

namespace xscript {

// The storage of one local variable, shared by the scope that declared it and every closure made
// while it was visible, so an assignment in either is seen by the other. Traced: a variable that
// holds a closure which captured it is a cycle (a recursive local function, a lambda stored in
// the variable it reads), freed by the runtime's cycle collector.
class LocalRef final : public rt::Object {
    RT_CLASS(LocalRef)
public:
    LocalRef() { memory_.set(sizeof(LocalRef)); }
    rt::Value r;

    const rt::TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

private:
    rt::MemoryCharge memory_;
    rt::TraceLink link_{*this};
};

// Where a trace call stands: the origin and line of the node being evaluated, and the trace's
// arguments after the first (only when there were any).
struct TracePos {
    std::string fileName = "xscript";
    int32_t lineNumber = 0;
    bool hasCustomParams = false;
    std::vector<rt::Value> customParams;
};

class ScriptFunction;

class Interp : public rt::Object {
    RT_CLASS(Interp);

public:
    // Runs and script function calls reserve the depth of their tree (plus one) against this
    // limit; past it they raise kTooDeep instead of exhausting the C++ stack. At the limit the
    // deepest recursions measured (plain, through the host, through methods, with nested calls)
    // use at most 2.3 MB of stack in the sanitized debug build, well inside the main thread's
    // 8 MB; an optimised build needs far less. Only the outermost script try in progress
    // catches kTooDeep, and its catch may nest only kCatchHeadroom levels deeper than the try:
    // a catch that recursed again would reach the limit again, and again, without end.
    static constexpr int32_t kMaxNesting = 3000;
    static constexpr int32_t kCatchHeadroom = kMaxNesting / 8;
    static constexpr const char* kTooDeep = "Stack overflow";
    // Every loop pass and every script function call is a step. A run, or a script function
    // that the host calls while no script runs (a stored callback), may take stepLimit steps,
    // those of the functions it calls in turn included; past it the run stops with kTooLong.
    // No script try catches that error, and once raised every further step of the same run
    // raises it again, so nothing a script does after it can loop. Work between two steps is
    // bounded by the size of the tree, so this bounds a run's time: in a Release build ten
    // million loop passes take about 0.2 s, ten million calls about 1.2 s.
    static constexpr int64_t kMaxSteps = 10'000'000;
    static constexpr const char* kTooLong = "Script ran too long";
    // Steps can be slow (a library call that scans a long text), so a run is bounded in time too:
    // kTimeLimitSeconds of the thread's processor time (InterpClock), and kWallLimitSeconds of the
    // wall clock as a backstop, or the host's bound for the call it runs in (setHostBound). It
    // looks after every library call and every kStepsPerClockLook steps, on the coarse clock, and
    // reads the processor clock only when that says the bound may have been passed.
    // A library call is charged a step for every kBytesPerStep bytes of the texts and elements of
    // the lists it is given and gives back, so a loop of such calls also runs out of steps.
    static constexpr int64_t kTimeLimitSeconds = 10;
    static constexpr int64_t kWallLimitSeconds = 60;
    // After steps that took longer than kSlowLookNanoseconds between two looks (on the coarse
    // clock), the run looks again after the next step, and less often again while steps are quick.
    static constexpr int64_t kStepsPerClockLook = 1024;
    static constexpr int64_t kSlowLookNanoseconds = 1'000'000;
    static constexpr int64_t kBytesPerStep = 16;
    // The processor clock the time bound reads, in nanoseconds (empty: the thread's); answers the
    // previous one. Set alone, every look reads it. The game's Lua host reads the same clocks.
    using Clock = std::function<int64_t()>;
    static Clock setClock(Clock clock);
    static int64_t now();
    // The bound by which every run must have stopped, for runs the host starts inside a bounded
    // call of its own; answers the previous one. The default TimeBound: none.
    static TimeBound setHostBound(TimeBound bound);
    // The bound of the outermost run or call in progress (its own, not the host's); none when no
    // run is in progress.
    static TimeBound runBound();
    // Steps taken by all runs so far, charged ones included (a host may count them as its own).
    static int64_t stepsTaken();

    Interp();
    ~Interp() override;

    // ---- globals ----
    // Drops every global and sets the presets: null, true, false and trace.
    void resetVariables();
    void setVar(const std::string& name, rt::Value v);
    bool hasVar(const std::string& name) const;
    // Forgets a global; nothing happens when there is none of that name.
    void removeVar(const std::string& name);
    // Null when the global does not exist.
    rt::Value getVar(const std::string& name) const;
    // The globals: a string-keyed map shared with whoever holds it, so writes through it land.
    rt::Ref<rt::Map> variables() const;
    // Makes `map` the globals (a new empty map for null).
    void setVariables(rt::Ref<rt::Map> map);

    // ---- running ----
    // Runs a whole tree as a fresh top-level run: no locals, depth 0, outside any try. A return
    // at top level gives its value; break or continue outside a loop throws their texts.
    rt::Value execute(const ExprRef& e);
    // The value of one node in the current scope.
    rt::Value expr(const Expr* e);
    // The value of a run or function body: catches return, turns stray break/continue into the
    // thrown texts "Invalid break" and "Invalid continue".
    rt::Value exprReturn(const Expr* e);
    // Evaluates a tree in the scope as it stands (unlike execute, nothing is reset: locals,
    // depth and names declared by earlier evaluations stay), so commands typed one after another
    // build on each other. Nesting is bounded as for a run, a top-level return gives its value,
    // and the tree is kept until the next one, since error positions point into it.
    rt::Value evaluate(const ExprRef& e);
    // The names of the locals in scope, oldest first (a name declared twice is listed twice).
    std::vector<std::string> localNames() const;

    // ---- the outside world (scripts reach fields and classes only through these) ----
    virtual rt::Value get(const rt::Value& o, const std::string& field);
    virtual rt::Value set(const rt::Value& o, const std::string& field, const rt::Value& v);
    rt::Value call(const rt::Value& o, const rt::Value& fn, rt::Args args);
    rt::Value fcall(const rt::Value& o, const std::string& method, rt::Args args);
    // A new instance of a registered class (or of a class a variable holds); null when the name
    // is no class. Only classes in the runtime's registry can be built.
    rt::Value cnew(const std::string& className, rt::Args args);
    rt::Value resolve(const std::string& name);
    static bool isMap(const rt::Value& v) { return v.isMap(); }
    static rt::Value getMapValue(const rt::Value& map, const rt::Value& key);
    static void setMapValue(const rt::Value& map, const rt::Value& key, const rt::Value& v);
    // The iterator a for loop uses for a value (an iterable's `iterator()`, or the value itself
    // when it has hasNext and next).
    rt::Value makeIterator(rt::Value v);

    TracePos posInfos() const;
    // Throws an xscript::Error placed at the node most recently entered.
    [[noreturn]] void error(ErrorDef e) const;
    // The node most recently entered (null before any).
    const Expr* curExpr() const { return cur_; }

    // Where trace output goes; empty sends "file:line: message" to the runtime's trace.
    std::function<void(const std::string& message, const TracePos& pos)> traceHandler;

    // ---- state as scripts see it ----
    // Script function calls in progress (0 at top level): where a named function is stored.
    int32_t depth = 0;
    // True while the body of a script try is being evaluated.
    bool inTry = false;
    // The steps a run may take (see kMaxSteps); the host's own choice, never a script's.
    int64_t stepLimit = kMaxSteps;
    // What the scripts of this interpreter may hold (runtime/ScriptMemory.h): the texts, lists,
    // records, maps and functions made while they run. Past its limit the next library call,
    // container write or text joining raises "Out of memory" (scripts can catch it and let go
    // of what they hold). An interpreter made while a script runs shares that script's budget,
    // so scripts cannot make room by making interpreters. The limit is the host's to set.
    rt::Ref<rt::MemoryBudget> memory;
    // The value a return carries to the end of its run or call.
    rt::Value returnValue;

private:
    friend class ScriptFunction;
    // The operations scripts reach by name (registration in Interp.cpp).
    friend struct InterpByName;
    struct Slot {
        Slot(int32_t sym, rt::Value v, rt::Ref<LocalRef> cell = {}, int32_t shadowed = -1)
            : sym(sym), shadowed(shadowed), v(std::move(v)), cell(std::move(cell)) {}
        Slot(int32_t sym, const rt::Value& v, int32_t shadowed) : sym(sym), shadowed(shadowed), v(v) {}
        int32_t sym;
        // On the stack: the slot of the same name this one hides (-1 for none), see newest_.
        int32_t shadowed = -1;
        rt::Value v;
        rt::Ref<LocalRef> cell;  // set once a closure captured the variable; then the value lives there
    };
    enum class Stop : uint8_t { None, Break, Continue, Return };
    class Nesting;
    class CallFrame;

    // The running call's own newest slot of the name, else what the function captured.
    rt::Value* findLocal(int32_t sym);
    rt::Value* ownLocal(int32_t sym);
    rt::Value* findCaptured(int32_t sym) const;
    rt::Value* findGlobal(int32_t sym);
    rt::Value resolveSym(int32_t sym, const std::string& name);
    void writeVar(int32_t sym, rt::Value v);
    void declare(int32_t sym, rt::Value v);
    // Puts a slot on the stack, the newest of its name.
    void push(int32_t sym, rt::Value v, rt::Ref<LocalRef> cell = {});
    void pushArg(int32_t sym, const rt::Value& v);
    // Drops the slots from `mark` up; the names they hid are found again.
    void restore(size_t mark);
    size_t mark() const { return stack_.size(); }

    // Runs a node for its effects only (its value is dropped).
    void exec(const Expr* e);
    rt::Value operand(const Expr* e);
    // The storage of the variable a name node reads; raises the unknown-variable error.
    rt::Value* storageOf(const Expr* name);
    // The rest of storageOf, for a name that is no local of the running call.
    rt::Value* outerStorageOf(const Expr* name, int32_t sym);
    // A name's storage or a constant, read without copying; null for any other node.
    const rt::Value* leaf(const Expr* e);
    rt::Value evalConst(const Expr* e);
    rt::Value evalVar(const Expr* e);
    rt::Value evalField(const Expr* e);
    rt::Value evalIf(const Expr* e);
    // Whether a condition node's value holds (stop_ may be set after it, as after expr).
    bool condition(const Expr* e);
    rt::Value evalLoop(const Expr* e);
    rt::Value evalReturn(const Expr* e);
    rt::Value evalThrow(const Expr* e);
    rt::Value evalBlock(const Expr* e);
    rt::Value evalBinop(const Expr* e);
    // The operators of two evaluated values (arithmetic, bits, comparisons, "...").
    rt::Value valueBinop(const Expr* e);
    // An operator whose entry in `binops_` a script replaced, or one with no entry there.
    rt::Value customBinop(const Expr* e);
    rt::Value evalUnop(const Expr* e);
    rt::Value evalCall(const Expr* e);
    rt::Value evalIndex(const Expr* e);
    rt::Value evalArrayDecl(const Expr* e);
    rt::Value evalNew(const Expr* e);
    rt::Value evalTry(const Expr* e);
    rt::Value evalSwitch(const Expr* e);
    rt::Value evalObject(const Expr* e);
    rt::Value makeFunction(const Expr* e);
    rt::Value assign(const Expr* left, const Expr* right);
    rt::Value evalAssignOp(const Expr* e);
    rt::Value assignOpToName(Op op, const Expr* left, const Expr* right, bool wanted = true);
    // Throws the unknown-variable error for the name (kept apart from the look-ups that raise it).
    [[noreturn]] void unknownVariable(const std::string& name) const;
    rt::Value increment(const Expr* operand, bool prefix, int32_t delta);
    void whileLoop(const Expr* cond, const Expr* body);
    void doWhileLoop(const Expr* cond, const Expr* body);
    void forLoop(const Expr* e);
    // Runs a loop body once; false when the loop must end (break, return).
    bool runBody(const Expr* body);
    // Takes one step of the run's allowance (see kMaxSteps).
    void step();
    // Takes `steps` at once (work a library call does without steps of its own).
    void spend(int64_t steps);
    // Past the steps before the next look: takes them from the allowance, looks at the clock.
    void nextLook() const;
    // The steps a library call's values are worth (see kBytesPerStep).
    static int64_t costOf(const rt::Value& v);
    [[noreturn]] void tooLong() const;
    // After a library call: the lists, records and maps it may have grown (the bound object,
    // the arguments, the result) are charged again, then the budget is checked.
    void afterHostCall(const rt::Value& fn, rt::Args args, const rt::Value& result);
    // After a write into a container: the container is charged again and the budget checked.
    void wroteInto(const rt::Value& target);
    void checkMemory() const {
        if (memory->exceeded()) [[unlikely]]
            outOfMemory();
    }
    [[noreturn]] void outOfMemory() const;
    rt::Value callFunction(ScriptFunction& fn, rt::Args args);
    [[noreturn]] void tooFewArguments(const ScriptFunction& fn, size_t given) const;
    // Calls and the nodes that make containers and closures are the collector's safe points:
    // every value in use there is held by a scope, a caller's locals or the call's frame.
    static void collectCyclesIfDue() {
        if (rt::CycleCollector::due()) rt::CycleCollector::collect();
    }
    rt::Value trace(rt::Args args);

    void setGlobal(int32_t sym, rt::Value v);
    // The globals, and per name number where its entry was last found (see findGlobal).
    struct GlobalCache {
        rt::Value key;
        size_t index = 0;
    };
    rt::Ref<rt::Map> vars_;
    std::vector<GlobalCache> globalCache_;
    // The operator table as scripts see it, made when a script first reads it; while there is
    // none every operator is the built-in one.
    rt::Ref<rt::Map> binops_;
    // Locals of the run or call in progress from base_ up, newest last; a block, loop or try
    // drops what it declared by cutting the stack back to its mark.
    std::vector<Slot> stack_;
    // Per name number, the stack position of the newest slot of that name (-1: none), each slot
    // keeping the one it hides, so a name finds its local without searching the stack. An entry
    // counts only when it lies in the call in progress (from base_ up) and names that slot: a
    // nested run starts on a stack of its own.
    std::vector<int32_t> newest_;
    size_t base_ = 0;
    // The variables the running function captured, searched after its own locals.
    const std::vector<Slot>* captured_ = nullptr;
    Stop stop_ = Stop::None;
    const Expr* cur_ = nullptr;
    // Keeps the last executed tree alive while cur_ may point into it.
    ExprRef root_;
    // A node a script made the current one by name (curExpr), kept while cur_ may point at it.
    ExprRef curHeld_;
};

// A function value made from a function literal: its declaration, the variables it captured
// and its interpreter. Any number of arguments arrives as one list.
class ScriptFunction final : public rt::Function {
public:
    // The family bit script functions carry, so a call tells them from other function values
    // without a virtual call. Only tested on function values.
    static constexpr uint8_t kFamilyTag = 0x80;
    ScriptFunction(Interp& interp, ExprRef node, std::vector<Interp::Slot> captured);
    std::string name() const override;
    rt::WorkOwner* workOwner() const noexcept override { return owner_.get(); }
    const rt::TraceLink* traceLink() const noexcept override { return &link_; }
    void traceRefs(TraceVisit visit, void* context) const override;
    void dropRefs() override;

protected:
    rt::Value invoke(rt::Args args) override;

private:
    friend class Interp;
    rt::WeakRef<Interp> interp_;
    ExprRef node_;
    std::vector<int32_t> argSyms_;
    std::vector<Interp::Slot> captured_;
    int32_t minArgs_ = 0;
    rt::MemoryCharge memory_;
    // The script whose run made the function: once it is stopped, calls from the host do nothing.
    rt::Ref<rt::WorkOwner> owner_{rt::WorkOwner::current()};
    rt::TraceLink link_{*this};
};

// The range of the "..." operator: the integers from min up to max (excluded).
class IntIterator final : public rt::Object {
    RT_CLASS(IntIterator);

public:
    IntIterator(int32_t min, int32_t max) : min(min), max(max) {}
    bool hasNext() const { return min < max; }
    int32_t next() { return min++; }
    int32_t min;
    int32_t max;
};

}  // namespace xscript
