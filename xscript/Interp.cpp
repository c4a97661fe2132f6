#include "xscript/Interp.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "runtime/WorkMeter.h"
#include "xscript/Tools.h"
#include "xscript/TreeValues.h"

namespace xscript {

using rt::Value;

namespace {

// ---- names -----------------------------------------------------------------------------------

// Every variable name gets a number once, so scopes and globals compare and index integers.
struct Symbols {
    std::unordered_map<std::string, int32_t> ids;
    std::vector<std::string> names;
};
Symbols& symbols() {
    static Symbols s;
    return s;
}
int32_t symbolOf(const std::string& name) {
    Symbols& s = symbols();
    auto [it, fresh] = s.ids.try_emplace(name, int32_t(s.names.size()));
    if (fresh) s.names.push_back(name);
    return it->second;
}
int32_t symOf(const Expr* e) {
    if (e->sym < 0) e->sym = symbolOf(e->name);
    return e->sym;
}
// Every name a function body can look up: identifiers (reads, assignments, increments), class
// names of `new` (a variable may hold the class) and nested named functions, sorted.
void collectNames(const Expr& e, std::vector<int32_t>& out) {
    if (e.kind == ExprDef::EIdent || e.kind == ExprDef::ENew || (e.kind == ExprDef::EFunction && !e.name.empty()))
        out.push_back(symOf(&e));
    Tools::iter(e, [&out](const ExprRef& child) { collectNames(*child, out); });
}
const std::vector<int32_t>& usedNames(const Expr* fn) {
    if (!fn->usedNames) {
        auto names = std::make_shared<std::vector<int32_t>>();
        if (fn->a) collectNames(*fn->a, *names);
        std::sort(names->begin(), names->end());
        names->erase(std::unique(names->begin(), names->end()), names->end());
        fn->usedNames = std::move(names);
    }
    return *fn->usedNames;
}

// The longest chain of nodes evaluating e can enter before it calls a function: a function
// literal's body runs only when called, so it counts as a leaf here.
int32_t measureEvalDepth(const Expr* e);
// Measured once per node; every call reads it, so the common case stays inline.
inline int32_t evalDepth(const Expr* e) {
    return e->evalDepth >= 0 ? e->evalDepth : measureEvalDepth(e);
}
int32_t measureEvalDepth(const Expr* e) {
    int32_t deepest = 0;
    if (e->kind != ExprDef::EFunction)
        Tools::iter(*e, [&deepest](const ExprRef& child) { deepest = std::max(deepest, evalDepth(child.get())); });
    e->evalDepth = deepest + 1;
    return e->evalDepth;
}

const std::string& symbolName(int32_t sym) {
    return symbols().names[size_t(sym)];
}

// Evaluation levels reserved by the runs and calls in progress, over every interpreter (they
// share the C++ stack).
int32_t gNesting = 0;
// Script trys whose body is in progress, over every interpreter.
int32_t gTries = 0;
// The nesting allowed: kMaxNesting, or less inside the catch of a stack overflow.
int32_t gNestingLimit = Interp::kMaxNesting;
// Steps left to the outermost run or call in progress (over every interpreter: a run that calls
// into another interpreter spends its own allowance there), set when one starts: those before
// the next look at the clock, and the rest of the allowance.
int64_t gStepsLeft = 0;
int64_t gStepsBanked = 0;
int64_t gAllowance = 0;
// Steps taken by runs that have ended.
int64_t gStepsTaken = 0;
// The time bound of the outermost run in progress, the host's, and the earlier of the two.
TimeBound gRunBound;
TimeBound gHostBound;
TimeBound gBound;
// When the run last looked at the clock, and the steps between two looks now: one after a slow
// stretch (a library call that took long), growing back while steps are quick.
int64_t gLastLook = 0;
int64_t gLookEvery = Interp::kStepsPerClockLook;

// The processor time a run starts at, read once per tick of the coarse clock: the game starts runs
// by the thousand a second (each function it calls back), and a run that starts up to a tick later
// than this reading says only has its bound that much sooner.
int64_t runStartCpu(int64_t wall) {
    static int64_t readAtWall = INT64_MIN;
    static int64_t cpu = 0;
    if (wall != readAtWall || !InterpClock::gated()) {
        readAtWall = wall;
        cpu = InterpClock::cpu();
    }
    return cpu;
}

// The steps of the outermost run in progress so far.
int64_t stepsOfRun() {
    return std::clamp<int64_t>(gAllowance - gStepsBanked - std::max<int64_t>(gStepsLeft, 0), 0, gAllowance);
}

bool isCustomError(const rt::Exception& ex, const char* text) {
    const Error* err = Error::of(ex);
    return err && err->e.kind == ErrorKind::ECustom && err->e.text == text;
}

bool isTooDeep(const rt::Exception& ex) {
    return isCustomError(ex, Interp::kTooDeep);
}

[[noreturn]] void throwText(const char* text) {
    throw rt::Exception(Value(text));
}

// ---- values and operators --------------------------------------------------------------------

const Value& constantOf(const Expr* e) {
    if (e->constant.isNull()) {
        switch (e->value.kind) {
            case ConstKind::CInt:
                e->constant = Value(e->value.i);
                break;
            case ConstKind::CFloat:
                e->constant = Value(e->value.f);
                break;
            case ConstKind::CString:
                e->constant = Value(e->value.s);
                break;
        }
    }
    return e->constant;
}

// A value holds (as a condition) when it equals true: the boolean true or a number equal to 1.
bool holds(const Value& v) {
    switch (v.type()) {
        case rt::Type::Bool:
            return v.boolValue();
        case rt::Type::Int:
            return v.intValue() == 1;
        case rt::Type::Float:
            return v.floatValue() == 1.0;
        default:
            return false;
    }
}

// Integer results stay Int while they fit in 32 bits; the exact value otherwise, as a Float.
Value ofWide(int64_t r) {
    if (r >= INT32_MIN && r <= INT32_MAX) return Value(int32_t(r));
    return Value(double(r));
}

bool isNumeric(const Value& v) {
    return v.isNumber() || v.isBool();
}

// Work on long texts between two steps: taken from the steps before the next look, which the
// run's next step settles (and then looks at the clock).
void chargeTexts(const Value& a, const Value& b) {
    size_t bytes = a.asString().size() + b.asString().size();
    if (bytes >= size_t(Interp::kBytesPerStep)) gStepsLeft -= int64_t(bytes / Interp::kBytesPerStep);
}

Value add(const Value& a, const Value& b) {
    if (a.isInt() && b.isInt()) return ofWide(int64_t(a.intValue()) + b.intValue());
    if (a.isNumber() && b.isNumber()) return Value(a.asFloat() + b.asFloat());
    // Joining two texts asks first: doubling a text in a loop stops at the script's limit.
    rt::MemoryBudget::reserve(a.asString().size() + b.asString().size());
    chargeTexts(a, b);
    std::string s;
    a.appendTo(s);
    b.appendTo(s);
    return Value(std::move(s));
}

// Adds the delta of "++" or "--": texts get the delta's digits appended.
Value addDelta(const Value& v, int32_t delta) {
    if (v.isString()) return Value(v.asString() + std::to_string(delta));
    if (v.isFloat()) return Value(v.floatValue() + delta);
    return ofWide(int64_t(v.asInt()) + delta);
}

bool dynamicEquals(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    bool an = isNumeric(a), bn = isNumeric(b);
    if (an && bn) {
        if (a.isInt() && b.isInt()) return a.intValue() == b.intValue();
        return a.asFloat() == b.asFloat();
    }
    if (a.isString() || b.isString()) {
        if (!a.isString() || !b.isString()) return false;
        chargeTexts(a, b);
        return a.asString() == b.asString();
    }
    if (an || bn) return false;
    // Enum values are equal by constructor and arguments, so a switch matches TOp("=") built
    // in the script against the one the tokenizer made.
    if (a.isEnumValue() && b.isEnumValue()) return a.enumValue()->sameAs(*b.enumValue());
    return a == b;
}

constexpr int kUnordered = 2;

// -1, 0 or 1, or kUnordered for values that have no order (NaN, a number against a text,
// distinct objects).
int compareValues(const Value& a, const Value& b) {
    if (isNumeric(a) && isNumeric(b)) {
        if (a.isInt() && b.isInt()) return a.intValue() < b.intValue() ? -1 : a.intValue() > b.intValue() ? 1 : 0;
        double x = a.asFloat(), y = b.asFloat();
        if (x < y) return -1;
        if (x > y) return 1;
        return x == y ? 0 : kUnordered;
    }
    if (a.isString() && b.isString()) {
        chargeTexts(a, b);
        int c = a.asString().compare(b.asString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (isNumeric(a) || isNumeric(b) || a.isString() || b.isString()) return kUnordered;
    return a == b ? 0 : kUnordered;
}

Value order(Op op, const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value((op == Op::LtEq || op == Op::GtEq) && a.isNull() && b.isNull());
    int c = compareValues(a, b);
    if (c == kUnordered) return Value(false);
    switch (op) {
        case Op::Lt:
            return Value(c < 0);
        case Op::LtEq:
            return Value(c <= 0);
        case Op::Gt:
            return Value(c > 0);
        default:
            return Value(c >= 0);
    }
}

// The operators on anything but two numbers, and the rarer operators on numbers.
Value applyGeneral(Op op, const Value& a, const Value& b) {
    bool ints = a.isInt() && b.isInt();
    switch (op) {
        case Op::Add:
            return add(a, b);
        case Op::Sub:
            if (ints) return ofWide(int64_t(a.intValue()) - b.intValue());
            return Value(a.asFloat() - b.asFloat());
        case Op::Mul:
            if (ints) return ofWide(int64_t(a.intValue()) * b.intValue());
            return Value(a.asFloat() * b.asFloat());
        case Op::Div:
            return Value(a.asFloat() / b.asFloat());
        case Op::Mod:
            if (ints && b.intValue() != 0) return ofWide(int64_t(a.intValue()) % b.intValue());
            return Value(std::fmod(a.asFloat(), b.asFloat()));
        case Op::And:
            return Value(a.asInt() & b.asInt());
        case Op::Or:
            return Value(a.asInt() | b.asInt());
        case Op::Xor:
            return Value(a.asInt() ^ b.asInt());
        case Op::Shl:
            return Value(rt::shl(a.asInt(), b.asInt()));
        case Op::Shr:
            return Value(rt::shr(a.asInt(), b.asInt()));
        case Op::UShr:
            return Value(rt::ushr(a.asInt(), b.asInt()));
        case Op::Eq:
            return Value(dynamicEquals(a, b));
        case Op::NotEq:
            return Value(!dynamicEquals(a, b));
        case Op::Lt:
        case Op::LtEq:
        case Op::Gt:
        case Op::GtEq:
            return order(op, a, b);
        case Op::Interval:
            return Value(rt::make<IntIterator>(a.asInt(), b.asInt()));
        default:
            return Value();
    }
}

// A comparison of two Ints or two Floats; nothing for any other operator. With NaN only "!="
// holds, as the built-in comparisons give.
template <typename N>
inline std::optional<bool> compareNumbers(Op op, N x, N y) {
    switch (op) {
        case Op::Lt:
            return x < y;
        case Op::LtEq:
            return x <= y;
        case Op::Gt:
            return x > y;
        case Op::GtEq:
            return x >= y;
        case Op::Eq:
            return x == y;
        case Op::NotEq:
            return x != y;
        default:
            return std::nullopt;
    }
}

// The operators that take two evaluated values. Numbers, by far the commonest operands, are
// worked out first, with the same results the general rules give.
Value apply(Op op, const Value& a, const Value& b) {
    if (a.isInt() && b.isInt()) {
        int32_t x = a.intValue(), y = b.intValue();
        switch (op) {
            case Op::Add:
                return ofWide(int64_t(x) + y);
            case Op::Sub:
                return ofWide(int64_t(x) - y);
            default:
                if (std::optional<bool> result = compareNumbers(op, x, y)) return Value(*result);
                break;
        }
    } else if (a.isNumber() && b.isNumber()) {
        // At least one Float: the sum, difference, product and quotient of the two as Floats; a
        // comparison with NaN holds only for "!=".
        double x = a.asFloat(), y = b.asFloat();
        switch (op) {
            case Op::Add:
                return Value(x + y);
            case Op::Sub:
                return Value(x - y);
            case Op::Mul:
                return Value(x * y);
            case Op::Div:
                return Value(x / y);
            default:
                if (std::optional<bool> result = compareNumbers(op, x, y)) return Value(*result);
                break;
        }
    }
    return applyGeneral(op, a, b);
}

// The operators that work on two evaluated values (Mod up to Interval, one run of codes), by far
// the commonest, told by one range test instead of an indirect jump.
inline bool isValueOp(Op op) {
    return op >= Op::Mod && op <= Op::Interval;
}

// The value operation of a compound assignment.
Op baseOp(Op op) {
    switch (op) {
        case Op::AddAssign:
            return Op::Add;
        case Op::SubAssign:
            return Op::Sub;
        case Op::MulAssign:
            return Op::Mul;
        case Op::DivAssign:
            return Op::Div;
        case Op::ModAssign:
            return Op::Mod;
        case Op::AndAssign:
            return Op::And;
        case Op::OrAssign:
            return Op::Or;
        case Op::XorAssign:
            return Op::Xor;
        case Op::ShlAssign:
            return Op::Shl;
        case Op::ShrAssign:
            return Op::Shr;
        case Op::UShrAssign:
            return Op::UShr;
        default:
            return Op::None;
    }
}

// Evaluated call arguments: a few inline, more on the heap. Each value is made in its place as
// it is evaluated; only the values made are destroyed.
class ArgList {
public:
    explicit ArgList(size_t n) : n_(n) {
        if (n > kInline) big_ = std::make_unique<Value[]>(n);
    }
    ~ArgList() {
        if (n_ <= kInline) std::destroy_n(small(), made_);
    }
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;
    // Sets the next argument (they are set in order, each once).
    void add(Value&& v) {
        if (n_ > kInline) {
            big_[made_++] = std::move(v);
        } else {
            ::new (small() + made_) Value(std::move(v));
            ++made_;
        }
    }
    rt::Args span() { return rt::Args(n_ > kInline ? big_.get() : small(), n_); }

private:
    static constexpr size_t kInline = 4;
    Value* small() { return std::launder(reinterpret_cast<Value*>(storage_)); }

    size_t n_;
    size_t made_ = 0;
    alignas(Value) unsigned char storage_[kInline * sizeof(Value)];
    // Only for calls with more arguments than fit inline; empty, it costs no call to destroy.
    std::unique_ptr<Value[]> big_;
};

// The preset "trace": hands its first argument's text and the position to the interpreter's
// trace output.
class TraceFunction final : public rt::Function {
public:
    explicit TraceFunction(Interp& interp) : interp_(&interp) {}
    std::string name() const override { return "trace"; }

protected:
    Value invoke(rt::Args args) override {
        Interp* in = interp_.get();
        TracePos pos = in ? in->posInfos() : TracePos{};
        std::string message = args.empty() ? std::string("null") : args[0].toString();
        if (args.size() > 1) {
            pos.hasCustomParams = true;
            pos.customParams.assign(args.begin() + 1, args.end());
        }
        if (in && in->traceHandler) {
            in->traceHandler(message, pos);
        } else {
            if (pos.hasCustomParams) message += "," + rt::joinValues(pos.customParams, ",");
            rt::trace(pos.fileName, pos.lineNumber, message);
        }
        return Value();
    }

private:
    rt::WeakRef<Interp> interp_;
};

}  // namespace

// ---- function values -------------------------------------------------------------------------

ScriptFunction::ScriptFunction(Interp& interp, ExprRef node, std::vector<Interp::Slot> captured)
    : interp_(&interp), node_(std::move(node)), captured_(std::move(captured)) {
    addFamilyTag(kFamilyTag);
    argSyms_.reserve(node_->args.size());
    for (const ArgSpec& a : node_->args) {
        argSyms_.push_back(symbolOf(a.name));
        if (!a.opt) ++minArgs_;
    }
    memory_.set(sizeof(ScriptFunction) + captured_.capacity() * sizeof(Interp::Slot) +
                argSyms_.capacity() * sizeof(int32_t));
}

Value ScriptFunction::invoke(rt::Args args) {
    Interp* in = interp_.get();
    if (!in) throwText("Interpreter is gone");
    // What the call starts is its script's (the door has seen that the script runs on).
    rt::WorkOwner::Scope owner(owner_.get());
    return in->callFunction(*this, args);
}

std::string ScriptFunction::name() const {
    return node_->name.empty() ? std::string("<function>") : node_->name;
}

void ScriptFunction::traceRefs(TraceVisit visit, void* context) const {
    for (const Interp::Slot& s : captured_) {
        if (const rt::Object* o = s.v.object()) visit(o, context);
        if (s.cell) visit(s.cell.get(), context);
    }
}

void ScriptFunction::dropRefs() {
    std::vector<Interp::Slot> held;
    held.swap(captured_);
}

void LocalRef::traceRefs(TraceVisit visit, void* context) const {
    if (const rt::Object* o = r.object()) visit(o, context);
}

void LocalRef::dropRefs() {
    Value held = std::move(r);
    r = Value();
}

// ---- the interpreter: state ------------------------------------------------------------------

// Reserves the evaluation levels a run or call may use (the depth of its tree, plus one for the
// call itself) against kMaxNesting for as long as it lives. Counting per call instead of per node
// keeps the count off the hot path and still bounds the stack.
class Interp::Nesting {
public:
    Nesting(const Interp& in, int32_t levels)
        : levels_(levels), budget_(in.memory.get()), meter_(in), meterScope_(&meter_) {
        if (gNesting == 0) start(in.stepLimit);  // the outermost run or call: a fresh allowance
        gNesting += levels;
        if (gNesting > gNestingLimit) tooDeep(in, levels);
    }
    ~Nesting() {
        gNesting -= levels_;
        if (gNesting == 0) gStepsTaken += stepsOfRun();
    }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    static void start(int64_t limit) {
        // The first look comes after one step: the run's first steps may already be slow ones.
        gAllowance = std::max<int64_t>(limit, 0);
        gStepsLeft = std::min<int64_t>(gAllowance, 1);
        gStepsBanked = gAllowance - gStepsLeft;
        gLastLook = InterpClock::wall();
        gLookEvery = 1;
        gRunBound = TimeBound::from(runStartCpu(gLastLook), gLastLook, kTimeLimitSeconds * 1'000'000'000LL,
                                    kWallLimitSeconds * 1'000'000'000LL);
        gBound = gRunBound.earlier(gHostBound);
    }
    [[noreturn]] static void tooDeep(const Interp& in, int32_t levels) {
        gNesting -= levels;
        if (gNesting == 0) gStepsTaken += stepsOfRun();
        in.error(ErrorDef::of(ErrorKind::ECustom, kTooDeep));
    }
    // The work of the library calls the run makes, counted as they go (rt::WorkMeter): taken from
    // the run's steps, with a look at its clock, so a long call stops where its next step would.
    class Meter final : public rt::WorkMeter {
    public:
        explicit Meter(const Interp& in) : in_(in) {}
        void charge(int64_t steps) override {
            gStepsLeft -= std::min<int64_t>(steps, kMaxSteps);
            if (gStepsLeft < 0) in_.nextLook();
            if (gBound.passed()) in_.tooLong();
        }

    private:
        const Interp& in_;
    };

    int32_t levels_;
    // What runs meanwhile is charged to this interpreter's budget.
    rt::MemoryBudget::Scope budget_;
    // The engine's calls meanwhile are the script's own (rt::Function's door).
    rt::WorkOwner::Run run_;
    // So is the work of the library calls it makes.
    Meter meter_;
    rt::WorkMeter::Scope meterScope_;
};

// The scope of one script function call: set up on entry, put back however the call ends, so
// an error caught by the host or a script try finds the caller's scope again.
class Interp::CallFrame {
public:
    CallFrame(Interp& in, ScriptFunction& fn)
        : in_(in),
          keep_(&fn),
          top_(in.stack_.size()),
          base_(in.base_),
          captured_(in.captured_),
          depth_(in.depth),
          cur_(in.cur_) {
        in.base_ = top_;
        in.captured_ = &fn.captured_;
        ++in.depth;
    }
    ~CallFrame() {
        in_.restore(top_);
        in_.base_ = base_;
        in_.captured_ = captured_;
        in_.depth = depth_;
        in_.cur_ = cur_;
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

private:
    Interp& in_;
    rt::Ref<ScriptFunction> keep_;  // the body may drop the last other reference
    size_t top_;
    size_t base_;
    const std::vector<Slot>* captured_;
    int32_t depth_;
    const Expr* cur_;
};

Interp::Interp() {
    rt::MemoryBudget* running = rt::MemoryBudget::current();
    memory = running ? rt::Ref<rt::MemoryBudget>(running) : rt::make<rt::MemoryBudget>();
    resetVariables();
}

Interp::~Interp() {
    // What the script made and left in cycles (a list holding itself, a closure held by the
    // variable it captured) is freed with its interpreter, not at the next collection.
    vars_ = nullptr;
    binops_ = nullptr;
    globalCache_.clear();
    stack_.clear();
    returnValue = Value();
    root_ = nullptr;
    curHeld_ = nullptr;
    rt::CycleCollector::collect();
}

void Interp::resetVariables() {
    // The globals grow with what scripts store in them: their map is charged like a script's own.
    rt::MemoryBudget::Scope budget(memory.get());
    vars_ = rt::make<rt::Map>(rt::Map::KeyKind::String);
    globalCache_.clear();
    setVar("null", Value());
    setVar("true", Value(true));
    setVar("false", Value(false));
    setVar("trace", Value(rt::Ref<rt::Function>(rt::make<TraceFunction>(*this))));
}

void Interp::setVar(const std::string& name, Value v) {
    vars_->set(Value(name), std::move(v));
}

bool Interp::hasVar(const std::string& name) const {
    return vars_->exists(Value(name));
}

void Interp::removeVar(const std::string& name) {
    vars_->remove(Value(name));
}

Value Interp::getVar(const std::string& name) const {
    return vars_->get(Value(name));
}

rt::Ref<rt::Map> Interp::variables() const {
    return vars_;
}

void Interp::setVariables(rt::Ref<rt::Map> map) {
    rt::MemoryBudget::Scope budget(memory.get());
    vars_ = map ? std::move(map) : rt::make<rt::Map>(rt::Map::KeyKind::String);
    globalCache_.clear();
}

TracePos Interp::posInfos() const {
    TracePos pos;
    if (cur_) {
        pos.fileName = cur_->origin();
        pos.lineNumber = cur_->line;
    }
    return pos;
}

void Interp::unknownVariable(const std::string& name) const {
    error(ErrorDef::of(ErrorKind::EUnknownVariable, name));
}

inline void Interp::step() {
    if (--gStepsLeft < 0) [[unlikely]]
        nextLook();
}

void Interp::spend(int64_t steps) {
    gStepsLeft -= std::min<int64_t>(steps, kMaxSteps * 1000);
    if (gStepsLeft < 0) nextLook();
}

void Interp::nextLook() const {
    int64_t owed = -gStepsLeft;
    if (owed > gStepsBanked) tooLong();
    gStepsBanked -= owed;
    int64_t at = InterpClock::wall();
    gLookEvery = at - gLastLook > kSlowLookNanoseconds ? 1 : std::min(gLookEvery * 2, kStepsPerClockLook);
    gLastLook = at;
    gStepsLeft = std::min(gStepsBanked, gLookEvery);
    gStepsBanked -= gStepsLeft;
    if (gBound.passed()) tooLong();
}

int64_t Interp::costOf(const Value& v) {
    switch (v.type()) {
        case rt::Type::String:
            return int64_t(v.asString().size()) / kBytesPerStep;
        case rt::Type::Array:
            return int64_t(v.array()->items.size()) / kBytesPerStep;
        default:
            return 0;
    }
}

Interp::Clock Interp::setClock(Clock clock) {
    return InterpClock::setCpu(std::move(clock));
}

int64_t Interp::now() {
    return InterpClock::cpu();
}

TimeBound Interp::setHostBound(TimeBound bound) {
    TimeBound previous = gHostBound;
    gHostBound = bound;
    // A run in progress keeps to it from its next look on.
    gBound = gRunBound.earlier(gHostBound);
    return previous;
}

TimeBound Interp::runBound() {
    return gNesting > 0 ? gRunBound : TimeBound();
}

int64_t Interp::stepsTaken() {
    return gStepsTaken + (gNesting > 0 ? stepsOfRun() : 0);
}

void Interp::outOfMemory() const {
    error(ErrorDef::of(ErrorKind::ECustom, rt::MemoryBudget::kOutOfMemory));
}

void Interp::wroteInto(const Value& target) {
    rt::recharge(target.object());
    checkMemory();
}

void Interp::afterHostCall(const Value& fn, rt::Args args, const Value& result) {
    // A method bound to a list (`a.push`) grows the list it is bound to.
    if (const rt::Function* f = fn.function(); f && typeid(*f) == typeid(rt::BoundMethod))
        rt::recharge(static_cast<const rt::BoundMethod*>(f)->self());
    for (const Value& a : args)
        if (a.isArray() || a.isRecord() || a.isMap()) rt::recharge(a.object());
    if (result.isArray() || result.isRecord() || result.isMap()) rt::recharge(result.object());
    checkMemory();
}

void Interp::tooLong() const {
    // Every later step of this run raises too.
    gStepsTaken += stepsOfRun();
    gAllowance = 0;
    gStepsBanked = 0;
    gStepsLeft = -1;
    error(ErrorDef::of(ErrorKind::ECustom, kTooLong));
}

void Interp::error(ErrorDef e) const {
    if (!cur_) Error::raise(std::move(e), 0, 0, "xscript", 0);
    Error::raise(std::move(e), cur_->pmin, cur_->pmax, cur_->origin(), cur_->line);
}

// ---- scopes ----------------------------------------------------------------------------------

inline Value* Interp::ownLocal(int32_t sym) {
    if (size_t(sym) < newest_.size()) {
        int32_t i = newest_[size_t(sym)];
        if (i >= int32_t(base_) && size_t(i) < stack_.size()) {
            Slot& s = stack_[size_t(i)];
            if (s.sym == sym) return s.cell ? &s.cell->r : &s.v;
        }
    }
    return nullptr;
}

inline Value* Interp::findLocal(int32_t sym) {
    if (Value* v = ownLocal(sym)) return v;
    return captured_ ? findCaptured(sym) : nullptr;
}

Value* Interp::findCaptured(int32_t sym) const {
    for (size_t i = captured_->size(); i-- > 0;) {
        const Slot& s = (*captured_)[i];
        if (s.sym == sym) return &s.cell->r;
    }
    return nullptr;
}

// The globals live in a map that scripts and hosts share (and may change at any time), so each
// name remembers where its entry was: the entry still holds the very key object seen there
// last time exactly when it is still that name's entry. The cached key is held, so its address
// cannot come back as another key.
Value* Interp::findGlobal(int32_t sym) {
    if (size_t(sym) < globalCache_.size()) {
        const GlobalCache& c = globalCache_[size_t(sym)];
        const auto& entries = vars_->entries();
        if (c.key.object() && c.index < entries.size() && entries[c.index].first.object() == c.key.object())
            return const_cast<Value*>(&entries[c.index].second);
    }
    // The list read in order first: reading it may close the holes erases left, moving entries.
    const auto& entries = vars_->entries();
    Value* v = vars_->find(Value(symbolName(sym)));
    if (!v) return nullptr;
    size_t index = size_t(reinterpret_cast<const char*>(v) - reinterpret_cast<const char*>(&entries[0].second)) /
                   sizeof(entries[0]);
    if (size_t(sym) >= globalCache_.size()) globalCache_.resize(size_t(sym) + 1);
    globalCache_[size_t(sym)] = GlobalCache{entries[index].first, index};
    return v;
}

void Interp::setGlobal(int32_t sym, Value v) {
    if (Value* p = findGlobal(sym)) {
        *p = std::move(v);
        return;
    }
    vars_->set(Value(symbolName(sym)), std::move(v));
    wroteInto(Value(vars_));
}

Value Interp::resolveSym(int32_t sym, const std::string& name) {
    if (Value* v = findLocal(sym)) return *v;
    if (Value* v = findGlobal(sym)) return *v;
    unknownVariable(name);
}

Value Interp::resolve(const std::string& name) {
    return resolveSym(symbolOf(name), name);
}

void Interp::writeVar(int32_t sym, Value v) {
    if (Value* p = findLocal(sym)) {
        *p = std::move(v);
        return;
    }
    setGlobal(sym, std::move(v));
}

void Interp::declare(int32_t sym, Value v) {
    push(sym, std::move(v));
}

inline void Interp::push(int32_t sym, Value v, rt::Ref<LocalRef> cell) {
    const size_t name = size_t(sym);
    if (name >= newest_.size()) newest_.resize(name + 1, -1);
    int32_t& newest = newest_[name];
    stack_.emplace_back(sym, std::move(v), std::move(cell), newest);
    newest = int32_t(stack_.size() - 1);
}

// An argument: a plain slot, copied straight into place.
inline void Interp::pushArg(int32_t sym, const Value& v) {
    const size_t name = size_t(sym);
    if (name >= newest_.size()) newest_.resize(name + 1, -1);
    int32_t& newest = newest_[name];
    stack_.emplace_back(sym, v, newest);
    newest = int32_t(stack_.size() - 1);
}

inline void Interp::restore(size_t mark) {
    while (stack_.size() > mark) {
        const Slot& s = stack_.back();
        newest_[size_t(s.sym)] = s.shadowed;
        stack_.pop_back();
    }
}

// ---- running ---------------------------------------------------------------------------------

Value Interp::execute(const ExprRef& e) {
    // A run may start while another is in progress (the host calls back into scripts): the
    // outer run gets its scope back afterwards, however this one ends.
    struct Saved {
        Interp& in;
        std::vector<Slot> stack;
        size_t base;
        const std::vector<Slot>* captured;
        int32_t depth;
        bool inTry;
        const Expr* cur;
        ExprRef root;
        ~Saved() {
            in.restore(0);
            in.stack_ = std::move(stack);
            in.base_ = base;
            in.captured_ = captured;
            in.depth = depth;
            in.inTry = inTry;
            in.stop_ = Stop::None;
            if (root) {  // nested: the outer run's node again
                in.cur_ = cur;
                in.root_ = std::move(root);
            }
        }
    } saved{*this, std::move(stack_), base_, captured_, depth, inTry, cur_, root_};
    stack_.clear();
    base_ = 0;
    captured_ = nullptr;
    depth = 0;
    inTry = false;
    stop_ = Stop::None;
    root_ = e;
    if (!e) return Value();
    Nesting nesting(*this, evalDepth(e.get()) + 1);
    return exprReturn(e.get());
}

Value Interp::exprReturn(const Expr* e) {
    Value v = expr(e);
    switch (stop_) {
        case Stop::None:
            return v;
        case Stop::Return: {
            stop_ = Stop::None;
            Value result(std::move(returnValue));  // leaves returnValue null
            return result;
        }
        case Stop::Break:
            stop_ = Stop::None;
            throwText("Invalid break");
        case Stop::Continue:
            stop_ = Stop::None;
            throwText("Invalid continue");
    }
    return v;
}

Value Interp::evaluate(const ExprRef& e) {
    if (!e) return Value();
    root_ = e;
    Nesting nesting(*this, evalDepth(e.get()) + 1);
    return exprReturn(e.get());
}

std::vector<std::string> Interp::localNames() const {
    std::vector<std::string> names;
    for (size_t i = base_; i < stack_.size(); ++i) names.push_back(symbolName(stack_[i].sym));
    return names;
}

// After any child evaluation, a pending break, continue or return (stop_) ends the node at once:
// the signals travel outward as a flag, not as C++ exceptions, which would make every function
// return cost microseconds.
Value Interp::expr(const Expr* e) {
    // Only dispatch here: each kind's work lives in its own function, so this one keeps no
    // locals and entering a node stays cheap.
    if (!e) return Value();
    cur_ = e;
    switch (e->kind) {
        case ExprDef::EConst:
            return evalConst(e);
        case ExprDef::EIdent:
            return resolveSym(symOf(e), e->name);
        case ExprDef::EVar:
            return evalVar(e);
        case ExprDef::EParent:
        case ExprDef::EMeta:
        case ExprDef::ECheckType:
            return expr(e->a.get());
        case ExprDef::EBlock:
            return evalBlock(e);
        case ExprDef::EField:
            return evalField(e);
        case ExprDef::EBinop:
            if (binops_) [[unlikely]]
                return customBinop(e);
            if (isValueOp(e->op)) return valueBinop(e);  // the commonest, without a call between
            return evalBinop(e);
        case ExprDef::EUnop:
            return evalUnop(e);
        case ExprDef::ECall:
            return evalCall(e);
        case ExprDef::EIf:
        case ExprDef::ETernary:
            return evalIf(e);
        case ExprDef::EWhile:
        case ExprDef::EDoWhile:
        case ExprDef::EFor:
            return evalLoop(e);
        case ExprDef::EBreak:
            stop_ = Stop::Break;
            return Value();
        case ExprDef::EContinue:
            stop_ = Stop::Continue;
            return Value();
        case ExprDef::EFunction:
            return makeFunction(e);
        case ExprDef::EReturn:
            return evalReturn(e);
        case ExprDef::EArray:
            return evalIndex(e);
        case ExprDef::EArrayDecl:
            return evalArrayDecl(e);
        case ExprDef::ENew:
            return evalNew(e);
        case ExprDef::EThrow:
            return evalThrow(e);
        case ExprDef::ETry:
            return evalTry(e);
        case ExprDef::EObject:
            return evalObject(e);
        case ExprDef::ESwitch:
            return evalSwitch(e);
    }
    return Value();
}

// A node whose value nobody reads (a statement of a block, a loop body): assignments and
// increments of a name, the commonest statements, update the variable without making a result
// value. Everything else, and any operator a script replaced, goes through expr.
void Interp::exec(const Expr* e) {
    if (!e) return;
    switch (e->kind) {
        case ExprDef::EBinop: {
            const Expr* left = e->a.get();
            if (binops_ || left->kind != ExprDef::EIdent) break;
            if (e->op == Op::Assign) {
                cur_ = e;
                Value v = expr(e->b.get());
                if (stop_ != Stop::None) return;
                writeVar(symOf(left), std::move(v));
                return;
            }
            if (Op op = baseOp(e->op); op != Op::None) {
                cur_ = e;
                assignOpToName(op, left, e->b.get(), false);
                return;
            }
            break;
        }
        case ExprDef::EUnop:
            if ((e->op == Op::Increment || e->op == Op::Decrement) && e->a->kind == ExprDef::EIdent) {
                cur_ = e;
                Value* v = storageOf(e->a.get());
                *v = addDelta(*v, e->op == Op::Increment ? 1 : -1);
                return;
            }
            break;
        case ExprDef::EBlock: {
            cur_ = e;
            size_t m = mark();
            for (const ExprRef& item : e->items) {
                exec(item.get());
                if (stop_ != Stop::None) return;
            }
            restore(m);
            return;
        }
        case ExprDef::EIf: {
            cur_ = e;
            bool yes = condition(e->a.get());
            if (stop_ != Stop::None) return;
            exec(yes ? e->b.get() : e->c.get());
            return;
        }
        case ExprDef::EReturn:
            cur_ = e;
            evalReturn(e);
            return;
        default:
            break;
    }
    expr(e);
}

Value Interp::evalConst(const Expr* e) {
    return constantOf(e);
}

Value Interp::evalVar(const Expr* e) {
    // The initial value is evaluated while the name still has its former binding.
    Value v = operand(e->a.get());
    if (stop_ != Stop::None) return Value();
    declare(symOf(e), std::move(v));
    return Value();
}

Value Interp::evalField(const Expr* e) {
    Value target = expr(e->a.get());
    if (stop_ != Stop::None) return Value();
    return get(target, e->name);
}

Value Interp::evalIf(const Expr* e) {
    bool yes = condition(e->a.get());
    if (stop_ != Stop::None) return Value();
    return yes ? expr(e->b.get()) : expr(e->c.get());
}

bool Interp::condition(const Expr* e) {
    // A comparison of two names or constants, the usual loop and if test, is decided without
    // making a result value.
    if (e && e->kind == ExprDef::EBinop && !binops_) {
        switch (e->op) {
            case Op::Lt:
            case Op::LtEq:
            case Op::Gt:
            case Op::GtEq:
            case Op::Eq:
            case Op::NotEq: {
                const Expr* a = e->a.get();
                const Expr* b = e->b.get();
                bool leaves = (a->kind == ExprDef::EIdent || a->kind == ExprDef::EConst) &&
                              (b->kind == ExprDef::EIdent || b->kind == ExprDef::EConst);
                if (!leaves) break;
                cur_ = e;
                const Value* l = leaf(a);
                const Value* r = leaf(b);
                if (l->isInt() && r->isInt()) return *compareNumbers(e->op, l->intValue(), r->intValue());
                return holds(apply(e->op, *l, *r));
            }
            default:
                break;
        }
    }
    return holds(operand(e));
}

Value Interp::evalLoop(const Expr* e) {
    if (e->kind == ExprDef::EWhile)
        whileLoop(e->a.get(), e->b.get());
    else if (e->kind == ExprDef::EDoWhile)
        doWhileLoop(e->a.get(), e->b.get());
    else
        forLoop(e);
    return Value();
}

Value Interp::evalReturn(const Expr* e) {
    Value v = operand(e->a.get());
    if (stop_ != Stop::None) return Value();
    returnValue = std::move(v);
    stop_ = Stop::Return;
    return Value();
}

Value Interp::evalThrow(const Expr* e) {
    Value v = expr(e->a.get());
    if (stop_ != Stop::None) return Value();
    throw rt::Exception(std::move(v));
}

inline Value* Interp::storageOf(const Expr* name) {
    cur_ = name;
    int32_t sym = symOf(name);
    if (Value* v = ownLocal(sym)) return v;
    return outerStorageOf(name, sym);
}

// A name that is no local of the running call: captured, global or unknown.
Value* Interp::outerStorageOf(const Expr* name, int32_t sym) {
    if (captured_)
        if (Value* v = findCaptured(sym)) return v;
    if (Value* v = findGlobal(sym)) return v;
    unknownVariable(name->name);
}

inline const Value* Interp::leaf(const Expr* e) {
    if (e->kind == ExprDef::EIdent) return storageOf(e);
    if (e->kind == ExprDef::EConst) {
        cur_ = e;
        return &constantOf(e);
    }
    return nullptr;
}

// Names and integer constants, the commonest operands, without the full dispatch.
inline Value Interp::operand(const Expr* e) {
    if (e && e->kind == ExprDef::EIdent) {
        cur_ = e;
        return resolveSym(symOf(e), e->name);
    }
    if (e && e->kind == ExprDef::EConst) {
        cur_ = e;
        return constantOf(e);
    }
    return expr(e);
}

Value Interp::evalBlock(const Expr* e) {
    const auto& items = e->items;
    if (items.empty()) return Value();
    size_t m = mark();
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        exec(items[i].get());
        if (stop_ != Stop::None) return Value();
    }
    Value last = expr(items.back().get());
    if (stop_ == Stop::None) restore(m);
    return last;
}

Value Interp::evalBinop(const Expr* e) {
    if (isValueOp(e->op)) return valueBinop(e);
    switch (e->op) {
        case Op::Assign:
            return assign(e->a.get(), e->b.get());
        case Op::BoolOr: {
            Value l = operand(e->a.get());
            if (stop_ != Stop::None) return Value();
            if (holds(l)) return Value(true);
            Value r = operand(e->b.get());
            return Value(holds(r));
        }
        case Op::BoolAnd: {
            Value l = operand(e->a.get());
            if (stop_ != Stop::None) return Value();
            if (!holds(l)) return Value(false);
            Value r = operand(e->b.get());
            return Value(holds(r));
        }
        case Op::AddAssign:
        case Op::SubAssign:
        case Op::MulAssign:
        case Op::DivAssign:
        case Op::ModAssign:
        case Op::ShlAssign:
        case Op::ShrAssign:
        case Op::UShrAssign:
        case Op::OrAssign:
        case Op::AndAssign:
        case Op::XorAssign:
            return evalAssignOp(e);
        default:
            error(ErrorDef::of(ErrorKind::EInvalidOp, e->name));
    }
}

inline Value Interp::valueBinop(const Expr* e) {
    // Names and constants are read in place; a copy is taken only when evaluating the right
    // operand could change or move what the left one points at.
    const Expr* a = e->a.get();
    const Expr* b = e->b.get();
    if (const Value* l = leaf(a)) {
        if (const Value* r = leaf(b)) return apply(e->op, *l, *r);
        Value left(*l);
        Value right = expr(b);
        if (stop_ != Stop::None) return Value();
        return apply(e->op, left, right);
    }
    Value left = expr(a);
    if (stop_ != Stop::None) return Value();
    if (const Value* r = leaf(b)) return apply(e->op, left, *r);
    Value right = expr(b);
    if (stop_ != Stop::None) return Value();
    return apply(e->op, left, right);
}

Value Interp::evalUnop(const Expr* e) {
    switch (e->op) {
        case Op::Not: {
            Value v = expr(e->a.get());
            return Value(!holds(v));
        }
        case Op::Sub: {
            Value v = expr(e->a.get());
            if (v.isFloat()) return Value(-v.floatValue());
            return ofWide(-int64_t(v.asInt()));
        }
        case Op::Increment:
            return increment(e->a.get(), e->prefix(), 1);
        case Op::Decrement:
            return increment(e->a.get(), e->prefix(), -1);
        case Op::Negate: {
            Value v = expr(e->a.get());
            return Value(~v.asInt());
        }
        default:
            error(ErrorDef::of(ErrorKind::EInvalidOp, e->name));
    }
}

Value Interp::evalCall(const Expr* e) {
    // Arguments first, left to right, then the callee.
    ArgList args(e->items.size());
    for (const ExprRef& item : e->items) {
        args.add(operand(item.get()));
        if (stop_ != Stop::None) return Value();
    }
    const Expr* callee = e->a.get();
    if (callee->kind == ExprDef::EField) {
        Value target = expr(callee->a.get());
        if (stop_ != Stop::None) return Value();
        if (target.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, callee->name));
        return fcall(target, callee->name, args.span());
    }
    // A named callee is read in place: both call paths take their own reference to the
    // function before running it.
    const Value* fn = leaf(callee);
    Value held;
    if (!fn) {
        held = expr(callee);
        if (stop_ != Stop::None) return Value();
        fn = &held;
    }
    // A function of this interpreter is entered directly, as the door would enter it: a stopped
    // script's function does nothing, and what it starts is its script's.
    if (rt::Function* f = fn->function(); f && (f->familyTags() & ScriptFunction::kFamilyTag)) {
        auto* sf = static_cast<ScriptFunction*>(f);
        if (sf->interp_.get() == this) {
            rt::WorkOwner* owner = sf->owner_.get();
            if (owner && owner->stopped()) return Value();
            rt::WorkOwner::Scope scope(owner);
            return callFunction(*sf, args.span());
        }
    }
    return call(Value(), *fn, args.span());
}

Value Interp::evalIndex(const Expr* e) {
    const Expr* of = e->a.get();
    Value target;
    if (of && of->kind == ExprDef::EField) {
        // A list field read by index takes the one element, without building the list.
        Value holder = expr(of->a.get());
        if (stop_ != Stop::None) return Value();
        rt::Object* o = holder.instance();
        const rt::ClassInfo* ci = o ? o->classInfo() : nullptr;
        const rt::FieldInfo* f = ci ? ci->findField(of->name) : nullptr;
        if (f && f->getAt) {
            Value index = operand(e->b.get());
            if (stop_ != Stop::None) return Value();
            return f->getAt(*o, index.asInt());
        }
        target = get(holder, of->name);
    } else {
        target = operand(of);
    }
    if (stop_ != Stop::None) return Value();
    Value index = operand(e->b.get());
    if (stop_ != Stop::None) return Value();
    if (target.isMap()) return target.map()->get(index);
    if (rt::Array* a = target.array()) return a->get(index.asInt());
    return rt::getIndex(target, Value(index.asInt()));
}

Value Interp::evalArrayDecl(const Expr* e) {
    collectCyclesIfDue();
    const auto& items = e->items;
    bool isMapLiteral = !items.empty() && items[0]->kind == ExprDef::EBinop && items[0]->op == Op::Arrow;
    if (!isMapLiteral) {
        auto arr = rt::make<rt::Array>();
        arr->items.reserve(items.size());
        for (const ExprRef& item : items) {
            arr->push(expr(item.get()));
            if (stop_ != Stop::None) return Value();
        }
        Value made(arr);
        wroteInto(made);
        return made;
    }
    bool allInt = true, allString = true, allEnum = true, allObject = true;
    std::vector<Value> keys, values;
    for (const ExprRef& item : items) {
        if (item->kind != ExprDef::EBinop || item->op != Op::Arrow) throwText("=> expected");
        Value k = expr(item->a.get());
        if (stop_ != Stop::None) return Value();
        Value v = expr(item->b.get());
        if (stop_ != Stop::None) return Value();
        allInt = allInt && k.isInt();
        allString = allString && k.isString();
        allEnum = allEnum && k.isEnumValue();
        allObject = allObject && ((k.isHeap() && !k.isEnumValue()) || k.isClass());
        keys.push_back(std::move(k));
        values.push_back(std::move(v));
    }
    rt::Map::KeyKind kind;
    if (allInt)
        kind = rt::Map::KeyKind::Int;
    else if (allString)
        kind = rt::Map::KeyKind::String;
    else if (allEnum)
        kind = rt::Map::KeyKind::Enum;
    else if (allObject)
        kind = rt::Map::KeyKind::Object;
    else
        throwText("Inconsistent key types");
    auto m = rt::make<rt::Map>(kind);
    for (size_t i = 0; i < keys.size(); ++i) m->set(keys[i], values[i]);
    Value made(m);
    wroteInto(made);
    return made;
}

Value Interp::evalNew(const Expr* e) {
    ArgList args(e->items.size());
    for (const ExprRef& item : e->items) {
        args.add(expr(item.get()));
        if (stop_ != Stop::None) return Value();
    }
    return cnew(e->name, args.span());
}

Value Interp::evalTry(const Expr* e) {
    size_t m = mark();
    // inTry is put back however the try is left, host exceptions included.
    struct TryState {
        Interp& in;
        bool saved;
        ~TryState() { in.inTry = saved; }
    } state{*this, inTry};
    inTry = true;
    struct Active {
        int32_t ordinal = ++gTries;
        ~Active() { --gTries; }
    };
    Value caught;
    bool tooDeep = false;
    {
        Active active;
        try {
            Value v = expr(e->a.get());
            if (stop_ != Stop::None) return v;
            restore(m);
            return v;
        } catch (const rt::Exception& ex) {
            // A run out of steps ends whatever try it is in: a catch could start the loop over.
            if (isCustomError(ex, kTooLong)) throw;
            tooDeep = isTooDeep(ex);
            if (tooDeep && active.ordinal != 1) throw;
            caught = ex.value();
        } catch (const std::exception& ex) {
            // Whatever the host raises in the script's run (a platform error, a refused
            // allocation) is the script's to catch, as its text.
            caught = Value(std::string(ex.what()));
        }
    }
    inTry = state.saved;
    restore(m);
    declare(symOf(e), std::move(caught));
    // The catch of a stack overflow may nest only a little deeper than its try: enough for a
    // fallback, not for starting the same recursion over.
    struct Limit {
        int32_t saved = gNestingLimit;
        ~Limit() { gNestingLimit = saved; }
    } limit;
    if (tooDeep) gNestingLimit = std::min(gNestingLimit, gNesting + kCatchHeadroom);
    Value v = expr(e->b.get());
    if (stop_ != Stop::None) return v;
    restore(m);
    return v;
}

Value Interp::evalSwitch(const Expr* e) {
    Value subject = expr(e->a.get());
    if (stop_ != Stop::None) return Value();
    for (const SwitchCase& c : e->cases) {
        for (const ExprRef& value : c.values) {
            Value v = expr(value.get());
            if (stop_ != Stop::None) return Value();
            if (dynamicEquals(v, subject)) return expr(c.expr.get());
        }
    }
    return expr(e->b.get());
}

Value Interp::evalObject(const Expr* e) {
    collectCyclesIfDue();
    Value obj(rt::make<rt::Record>());
    for (const ObjectField& f : e->fields) {
        Value v = expr(f.e.get());
        if (stop_ != Stop::None) return Value();
        set(obj, f.name, v);
    }
    return obj;
}

// ---- the outside world -----------------------------------------------------------------------

Value Interp::get(const Value& o, const std::string& field) {
    if (o.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, field));
    return rt::getField(o, field, rt::NullMode::Strict);
}

Value Interp::set(const Value& o, const std::string& field, const Value& v) {
    if (o.isNull()) error(ErrorDef::of(ErrorKind::EInvalidAccess, field));
    rt::setField(o, field, v, rt::NullMode::Strict);
    if (o.isRecord()) wroteInto(o);
    return v;
}

namespace {

// List methods that touch one element (or only grow the list, which its memory bound holds).
bool touchesOne(const std::string& method) {
    for (const char* name : {"push", "pop", "get", "set", "iterator", "resize"})
        if (method == name) return true;
    return false;
}

// Text methods that read one character: they charge what they walk to find it themselves (rt::WorkMeter).
bool readsOneCharacter(const std::string& method) {
    return method == "charAt" || method == "charCodeAt";
}

}  // namespace

Value Interp::call(const Value&, const Value& fn, rt::Args args) {
    // Library calls scan what they are given: a text or list method its text or list too.
    int64_t cost = 0;
    if (const rt::Function* f = fn.function(); f && typeid(*f) == typeid(rt::BoundMethod)) {
        auto* bound = static_cast<const rt::BoundMethod*>(f);
        Value self(bound->self());
        const std::string& name = bound->method()->name;
        if (self.isArray() ? !touchesOne(name) : !(self.isString() && readsOneCharacter(name))) cost += costOf(self);
    }
    for (const Value& a : args) cost += costOf(a);
    if (cost > 0) spend(cost);
    rt::Function* callee = fn.function();
    if (!callee) rt::throwError(rt::kNullFunctionPointer);
    Value result;
    try {
        // The script's own call: the interpreter bounds its nesting, the engine's calls back into
        // scripts hold the depth bound's levels.
        result = callee->callFromScript(args);
    } catch (const rt::CallDepth::TooDeep&) {
        // Calls nested too deep through the host: the same error as a recursion of its own, which
        // only the outermost try catches.
        error(ErrorDef::of(ErrorKind::ECustom, kTooDeep));
    }
    afterHostCall(fn, args, result);
    // What it made took as long to make. The host's work may take any time: the clock is looked at
    // after each call (the coarse one; the processor clock only near the bound).
    int64_t made = costOf(result);
    if (made > 0) spend(made);
    if (gBound.passed()) tooLong();
    return result;
}

Value Interp::fcall(const Value& o, const std::string& method, rt::Args args) {
    return call(o, get(o, method), args);
}

Value Interp::cnew(const std::string& className, rt::Args args) {
    const rt::ClassInfo* cls = rt::ClassInfo::find(className);
    if (!cls) cls = resolve(className).classValue();
    if (!cls) return Value();
    return Value(cls->construct(args));
}

Value Interp::getMapValue(const Value& map, const Value& key) {
    return map.map() ? map.map()->get(key) : Value();
}

void Interp::setMapValue(const Value& map, const Value& key, const Value& v) {
    if (map.map()) map.map()->set(key, v);
}

// ---- assignment ------------------------------------------------------------------------------

Value Interp::assign(const Expr* left, const Expr* right) {
    Value v = expr(right);
    if (stop_ != Stop::None) return Value();
    switch (left->kind) {
        case ExprDef::EIdent:
            writeVar(symOf(left), v);
            return v;
        case ExprDef::EField: {
            Value target = expr(left->a.get());
            if (stop_ != Stop::None) return Value();
            return set(target, left->name, v);
        }
        case ExprDef::EArray: {
            Value target = expr(left->a.get());
            if (stop_ != Stop::None) return Value();
            Value index = expr(left->b.get());
            if (stop_ != Stop::None) return Value();
            if (target.isMap())
                target.map()->set(index, v);
            else
                rt::setIndex(target, Value(index.asInt()), v);
            wroteInto(target);
            return v;
        }
        default:
            error(ErrorDef::of(ErrorKind::EInvalidOp, "="));
    }
}

// A compound assignment to a name. With a name or constant on the right nothing can move the
// variable in between, so it is updated in place. A statement (`wanted` false) gets no copy of
// the result.
Value Interp::assignOpToName(Op op, const Expr* left, const Expr* right, bool wanted) {
    if (right->kind == ExprDef::EIdent || right->kind == ExprDef::EConst) {
        Value* l = storageOf(left);
        const Value* r = leaf(right);
        *l = apply(op, *l, *r);
        return wanted ? *l : Value();
    }
    Value lv = operand(left);
    Value rv = expr(right);
    if (stop_ != Stop::None) return Value();
    Value v = apply(op, lv, rv);
    if (!wanted) {
        writeVar(symOf(left), std::move(v));
        return Value();
    }
    writeVar(symOf(left), v);
    return v;
}

Value Interp::evalAssignOp(const Expr* e) {
    Op op = baseOp(e->op);
    const Expr* left = e->a.get();
    switch (left->kind) {
        case ExprDef::EIdent:
            return assignOpToName(op, left, e->b.get());
        case ExprDef::EField: {
            Value target = expr(left->a.get());
            if (stop_ != Stop::None) return Value();
            Value l = get(target, left->name);
            Value r = expr(e->b.get());
            if (stop_ != Stop::None) return Value();
            return set(target, left->name, apply(op, l, r));
        }
        case ExprDef::EArray: {
            Value target = expr(left->a.get());
            if (stop_ != Stop::None) return Value();
            Value index = expr(left->b.get());
            if (stop_ != Stop::None) return Value();
            bool isMapTarget = target.isMap();
            Value key = isMapTarget ? index : Value(index.asInt());
            Value l = isMapTarget ? target.map()->get(key) : rt::getIndex(target, key);
            Value r = expr(e->b.get());
            if (stop_ != Stop::None) return Value();
            Value v = apply(op, l, r);
            if (isMapTarget)
                target.map()->set(key, v);
            else
                rt::setIndex(target, key, v);
            wroteInto(target);
            return v;
        }
        default:
            error(ErrorDef::of(ErrorKind::EInvalidOp, e->name));
    }
}

Value Interp::increment(const Expr* operand, bool prefix, int32_t delta) {
    switch (operand->kind) {
        case ExprDef::EIdent: {
            Value* v = storageOf(operand);
            Value old = *v;
            *v = addDelta(old, delta);
            return prefix ? *v : old;
        }
        case ExprDef::EField: {
            Value target = expr(operand->a.get());
            if (stop_ != Stop::None) return Value();
            Value old = get(target, operand->name);
            Value now = addDelta(old, delta);
            set(target, operand->name, now);
            return prefix ? now : old;
        }
        case ExprDef::EArray: {
            Value target = expr(operand->a.get());
            if (stop_ != Stop::None) return Value();
            Value index = expr(operand->b.get());
            if (stop_ != Stop::None) return Value();
            bool isMapTarget = target.isMap();
            Value key = isMapTarget ? index : Value(index.asInt());
            int32_t old = (isMapTarget ? target.map()->get(key) : rt::getIndex(target, key)).asInt();
            int32_t now = rt::wrapAdd(old, delta);
            if (isMapTarget)
                target.map()->set(key, Value(now));
            else
                rt::setIndex(target, key, Value(now));
            wroteInto(target);
            return Value(prefix ? now : old);
        }
        default:
            error(ErrorDef::of(ErrorKind::EInvalidOp, delta > 0 ? "++" : "--"));
    }
}

// ---- loops -----------------------------------------------------------------------------------

inline bool Interp::runBody(const Expr* body) {
    step();
    exec(body);
    switch (stop_) {
        case Stop::None:
            return true;
        case Stop::Continue:
            stop_ = Stop::None;
            return true;
        case Stop::Break:
            stop_ = Stop::None;
            return false;
        case Stop::Return:
            return false;
    }
    return false;
}

// A loop ended by break, or by its condition, drops what its body declared; one left by a
// return leaves that to the call or run that stops the return.

void Interp::whileLoop(const Expr* cond, const Expr* body) {
    size_t m = mark();
    for (;;) {
        bool yes = condition(cond);
        if (stop_ != Stop::None) return;
        if (!yes || !runBody(body)) break;
    }
    if (stop_ == Stop::None) restore(m);
}

void Interp::doWhileLoop(const Expr* cond, const Expr* body) {
    size_t m = mark();
    for (;;) {
        if (!runBody(body)) break;
        bool yes = condition(cond);
        if (stop_ != Stop::None) return;
        if (!yes) break;
    }
    if (stop_ == Stop::None) restore(m);
}

void Interp::forLoop(const Expr* e) {
    size_t m = mark();
    Value iterable = expr(e->a.get());
    if (stop_ != Stop::None) return;
    declare(symOf(e), Value());
    const size_t slot = stack_.size() - 1;
    // Each iteration binds a fresh variable: a closure made in the body keeps its own.
    auto bind = [this, slot](const Value& v) {
        Slot& s = stack_[slot];
        if (s.cell) s.cell = nullptr;
        s.v = v;
    };
    // The runtime's own collections and ranges are walked directly; anything else goes through
    // its hasNext and next.
    if (auto* range = iterable.as<IntIterator>()) {
        while (range->min < range->max) {
            bind(Value(range->min++));
            if (!runBody(e->b.get())) break;
        }
    } else if (rt::Array* arr = iterable.array()) {
        const rt::ValueList& values = arr->items;  // read: the list counts no change
        for (size_t i = 0; i < values.size(); ++i) {
            bind(values[i]);
            if (!runBody(e->b.get())) break;
        }
    } else if (rt::Map* map = iterable.map()) {
        for (size_t i = 0; i < map->entries().size(); ++i) {
            bind(map->entries()[i].second);
            if (!runBody(e->b.get())) break;
        }
    } else {
        Value it = makeIterator(std::move(iterable));
        for (;;) {
            Value more = fcall(it, "hasNext", {});
            if (more.isNull() || (more.isBool() && !more.boolValue())) break;
            bind(fcall(it, "next", {}));
            if (!runBody(e->b.get())) break;
        }
    }
    if (stop_ == Stop::None) restore(m);
}

Value Interp::makeIterator(Value v) {
    if (v.isRecord() || v.isInstance()) {
        try {
            Value fn = rt::getField(v, "iterator", rt::NullMode::Lenient);
            if (fn.isFunction()) v = rt::callValue(fn, {});
        } catch (const rt::Exception& ex) {
            // Not an iterable: the value itself may be an iterator. A run out of steps ends.
            if (isCustomError(ex, kTooLong)) throw;
        }
    }
    if (v.isNull()) rt::throwError(rt::kNullObjectReference);
    if (rt::getField(v, "hasNext", rt::NullMode::Lenient).isNull() ||
        rt::getField(v, "next", rt::NullMode::Lenient).isNull())
        error(ErrorDef::of(ErrorKind::EInvalidIterator, v.toString()));
    return v;
}

// ---- function values and calls ---------------------------------------------------------------

Value Interp::makeFunction(const Expr* e) {
    collectCyclesIfDue();
    // The captured scope shares the variables' storage: each variable in sight moves into a
    // cell that this scope and the function both hold. Only the names the body can look up are
    // taken: the others could never be read through it, and holding them would tie every value
    // in sight to the function (a list of handlers holding its own handlers would never be freed).
    const std::vector<int32_t>& used = usedNames(e);
    auto isUsed = [&used](int32_t sym) { return std::binary_search(used.begin(), used.end(), sym); };
    std::vector<Slot> captured;
    if (captured_) {
        for (const Slot& s : *captured_)
            if (isUsed(s.sym)) captured.push_back(s);
    }
    for (size_t i = base_; i < stack_.size(); ++i) {
        Slot& s = stack_[i];
        if (!isUsed(s.sym)) continue;
        if (!s.cell) {
            s.cell = rt::make<LocalRef>();
            s.cell->r = std::move(s.v);
            s.v = Value();
        }
        captured.push_back(Slot{s.sym, Value(), s.cell});
    }
    auto fn = rt::make<ScriptFunction>(*this, ExprRef(const_cast<Expr*>(e)), std::move(captured));
    Value fv = Value(rt::Ref<rt::Function>(fn));
    checkMemory();
    if (!e->name.empty()) {
        int32_t sym = symOf(e);
        if (depth == 0) {
            setGlobal(sym, fv);
        } else {
            // A local named function: its body reaches it by name through the same cell.
            auto cell = rt::make<LocalRef>();
            cell->r = fv;
            push(sym, Value(), cell);
            if (isUsed(sym)) fn->captured_.push_back(Slot{sym, Value(), cell});
        }
    }
    return fv;
}

void Interp::tooFewArguments(const ScriptFunction& fn, size_t given) const {
    std::string message =
        "Invalid number of parameters. Got " + std::to_string(given) + ", required " + std::to_string(fn.minArgs_);
    if (!fn.node_->name.empty()) message += " for function '" + fn.node_->name + "'";
    error(ErrorDef::of(ErrorKind::ECustom, message));
}

Value Interp::callFunction(ScriptFunction& fn, rt::Args args) {
    const size_t declared = fn.argSyms_.size();
    const size_t given = args.size();
    if (given < size_t(fn.minArgs_)) tooFewArguments(fn, given);
    const Expr* body = fn.node_->a.get();
    Nesting nesting(*this, body ? evalDepth(body) + 1 : 1);
    step();
    CallFrame frame(*this, fn);
    collectCyclesIfDue();
    if (given == declared) {
        for (size_t i = 0; i < declared; ++i) pushArg(fn.argSyms_[i], args[i]);
    } else {
        // Optional arguments take values only while there are more values than mandatory
        // arguments; values left over are dropped.
        size_t surplus = given - size_t(fn.minArgs_);
        size_t pos = 0;
        for (size_t i = 0; i < declared; ++i) {
            Value v;
            if (!fn.node_->args[i].opt || surplus > 0) {
                if (fn.node_->args[i].opt) --surplus;
                if (pos < given) v = args[pos++];
            }
            push(fn.argSyms_[i], std::move(v));
        }
    }
    return exprReturn(body);
}

// ---- registration ----------------------------------------------------------------------------

RT_REGISTER_CLASS(IntIterator, "xscript.IntIterator", rt::Object) {
    b.constructor<int32_t, int32_t>();
    b.field("min", &IntIterator::min);
    b.field("max", &IntIterator::max);
    b.method("hasNext", &IntIterator::hasNext);
    b.method("next", &IntIterator::next);
}

// ---- by name ---------------------------------------------------------------------------------

// The operator table in the order scripts list it: the plain operators, "=", "...", then the
// compound assignments.
constexpr const char* kOperators[] = {
    "+", "-",  "*",  "/", "%",   "&",  "|",  "^",  "<<", ">>", ">>>", "==",  "!=",   ">=", "<=", ">",
    "<", "||", "&&", "=", "...", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^="};

// A built-in entry of the operator table: called with the two operand nodes, it evaluates them
// as the operator always does.
class BuiltinOperator final : public rt::Function {
public:
    BuiltinOperator(Interp& in, std::string op) : interp(&in), op(std::move(op)) {}
    std::string name() const override { return op; }
    rt::WeakRef<Interp> interp;
    const std::string op;

protected:
    Value invoke(rt::Args args) override;
};

struct InterpByName {
    static ExprRef node(rt::Args a, size_t i) {
        ExprRef e = TreeValues::toNode(i < a.size() ? a[i] : Value());
        if (!e) rt::throwError(rt::kNullObjectReference);
        if (const Expr* gap = TreeValues::firstGap(e.get()))
            rt::throwError(std::string("Invalid argument: ") + exprDefName(gap->kind) + " lacks a part it needs");
        return e;
    }

    // Evaluates nodes a script handed over as a run would, with their depth reserved; the node
    // entered last is put back afterwards, since the script's tree may go before the run's own.
    template <class F>
    static Value guarded(Interp& in, std::initializer_list<const Expr*> nodes, F f) {
        int32_t levels = 1;
        for (const Expr* e : nodes) levels = std::max(levels, evalDepth(e) + 1);
        struct Keep {
            Interp& in;
            const Expr* cur;
            ~Keep() { in.cur_ = cur; }
        } keep{in, in.cur_};
        Interp::Nesting nesting(in, levels);
        return f();
    }

    static Value binop(Interp& in, const std::string& op, const ExprRef& a, const ExprRef& b) {
        ExprRef e = Tools::mk(ExprDef::EBinop, *a);
        e->setOp(op);
        e->a = a;
        e->b = b;
        return guarded(in, {e.get()}, [&] { return in.evalBinop(e.get()); });
    }

    static Value initOps(Interp& in) {
        in.binops_ = rt::make<rt::Map>(rt::Map::KeyKind::String);
        for (const char* op : kOperators)
            in.binops_->set(Value(op), Value(rt::Ref<rt::Function>(rt::make<BuiltinOperator>(in, op))));
        return Value();
    }

    static Value binops(Interp& in) {
        if (!in.binops_) initOps(in);
        return Value(in.binops_);
    }

    // Compound assignment with a value operation of the script's.
    static Value evalAssignOp(Interp& in, const std::string& op, const Value& fop, const ExprRef& left,
                              const ExprRef& right) {
        return guarded(in, {left.get(), right.get()}, [&]() -> Value {
            auto apply = [&](const Value& l, const Value& r) {
                Value pair[] = {l, r};
                return rt::callValue(fop, rt::Args(pair, 2));
            };
            in.cur_ = left.get();
            switch (left->kind) {
                case ExprDef::EIdent: {
                    Value l = in.resolve(left->name);
                    Value v = apply(l, in.expr(right.get()));
                    in.writeVar(symOf(left.get()), v);
                    return v;
                }
                case ExprDef::EField: {
                    Value target = in.expr(left->a.get());
                    Value l = in.get(target, left->name);
                    Value v = apply(l, in.expr(right.get()));
                    return in.set(target, left->name, v);
                }
                case ExprDef::EArray: {
                    Value target = in.expr(left->a.get());
                    Value index = in.expr(left->b.get());
                    bool isMap = target.isMap();
                    Value key = isMap ? index : Value(index.asInt());
                    Value l = isMap ? target.map()->get(key) : rt::getIndex(target, key);
                    Value v = apply(l, in.expr(right.get()));
                    if (isMap)
                        target.map()->set(key, v);
                    else
                        rt::setIndex(target, key, v);
                    in.wroteInto(target);
                    return v;
                }
                default:
                    in.error(ErrorDef::of(ErrorKind::EInvalidOp, op));
            }
        });
    }

    static Value locals(Interp& in) {
        auto m = rt::make<rt::Map>(rt::Map::KeyKind::String);
        if (in.captured_)
            for (const Interp::Slot& s : *in.captured_) m->set(Value(symbolName(s.sym)), Value(s.cell));
        for (size_t i = in.base_; i < in.stack_.size(); ++i)
            m->set(Value(symbolName(in.stack_[i].sym)), Value(cellOf(in.stack_[i])));
        return Value(m);
    }

    // The scope becomes the map's names bound to its LocalRef records (null or other values
    // leave a name unbound).
    static void setLocals(Interp& in, const Value& v) {
        if (!v.isMap() && !v.isNull()) rt::throwError("Invalid argument: expected a map, got " + v.toString());
        in.restore(in.base_);
        if (!v.isMap()) return;
        for (const auto& [k, x] : v.map()->entries())
            if (LocalRef* cell = x.as<LocalRef>()) in.push(symbolOf(k.toString()), Value(), rt::Ref<LocalRef>(cell));
    }

    static Value declared(Interp& in) {
        auto list = rt::make<rt::Array>();
        for (size_t i = in.base_; i < in.stack_.size(); ++i) {
            Value old;
            for (size_t j = i; j-- > in.base_;) {
                if (in.stack_[j].sym == in.stack_[i].sym) {
                    old = Value(cellOf(in.stack_[j]));
                    break;
                }
            }
            list->push(Value(rt::newRecord({{"n", Value(symbolName(in.stack_[i].sym))}, {"old", old}})));
        }
        return Value(list);
    }

    // The undo log written by name: the scope is rebuilt so that every binding visible now stays
    // visible and each entry {n, old} is one declaration of n, whose restore brings `old` back
    // (the binding the next entry of n replaces, or the one visible now for the last of them; a
    // name with no binding gets a new local). An `old` that no earlier entry provides is kept as
    // a binding of its own in front of the entry; names no entry mentions keep theirs, first.
    static void setDeclared(Interp& in, const Value& v) {
        if (!v.isArray() && !v.isNull()) rt::throwError("Invalid argument: expected a list, got " + v.toString());
        std::vector<std::pair<int32_t, rt::Ref<LocalRef>>> visible;
        for (size_t i = in.base_; i < in.stack_.size(); ++i) {
            int32_t sym = in.stack_[i].sym;
            rt::Ref<LocalRef> cell = cellOf(in.stack_[i]);
            auto it = std::find_if(visible.begin(), visible.end(), [sym](const auto& b) { return b.first == sym; });
            if (it == visible.end())
                visible.emplace_back(sym, std::move(cell));
            else
                it->second = std::move(cell);
        }
        struct Entry {
            int32_t sym;
            rt::Ref<LocalRef> old;
        };
        std::vector<Entry> entries;
        if (v.isArray()) {
            for (const Value& item : v.array()->items) {
                Value old = rt::getField(item, "old", rt::NullMode::Strict);
                rt::Ref<LocalRef> cell(old.as<LocalRef>());
                if (!cell && !old.isNull()) {
                    cell = rt::make<LocalRef>();
                    cell->r = old;
                }
                entries.push_back({symbolOf(rt::getField(item, "n", rt::NullMode::Strict).toString()), cell});
            }
        }
        auto named = [&entries](int32_t sym, size_t from, size_t to) {
            for (size_t j = from; j < to; ++j)
                if (entries[j].sym == sym) return j;
            return to;
        };
        in.restore(in.base_);
        for (auto& [sym, cell] : visible)
            if (named(sym, 0, entries.size()) == entries.size()) in.push(sym, Value(), cell);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.old && named(e.sym, 0, i) == i) in.push(e.sym, Value(), e.old);
            size_t next = named(e.sym, i + 1, entries.size());
            rt::Ref<LocalRef> binding;
            if (next < entries.size()) {
                binding = entries[next].old;
            } else {
                auto it =
                    std::find_if(visible.begin(), visible.end(), [&e](const auto& b) { return b.first == e.sym; });
                if (it != visible.end()) binding = it->second;
            }
            if (!binding) binding = rt::make<LocalRef>();
            in.push(e.sym, Value(), binding);
        }
    }

    static void setCurExpr(Interp& in, const Value& v) {
        ExprRef e = v.isNull() ? ExprRef() : TreeValues::toNode(v);
        in.curHeld_ = e;
        in.cur_ = e.get();
    }

    static void setBinops(Interp& in, const Value& v) {
        if (v.isNull()) {
            initOps(in);
            return;
        }
        if (!v.isMap()) rt::throwError("Invalid argument: expected a map, got " + v.toString());
        in.binops_ = rt::Ref<rt::Map>(v.map());
    }

    static Value assign(Interp& in, rt::Args a) {
        ExprRef l = node(a, 0), r = node(a, 1);
        return guarded(in, {l.get(), r.get()}, [&] { return in.assign(l.get(), r.get()); });
    }

    static Value increment(Interp& in, rt::Args a) {
        ExprRef e = node(a, 0);
        bool prefix = a.size() > 1 && a[1].asBool();
        int32_t delta = a.size() > 2 ? a[2].asInt() : 0;
        return guarded(in, {e.get()}, [&] { return in.increment(e.get(), prefix, delta); });
    }

    static Value loop(Interp& in, rt::Args a, bool doWhile) {
        ExprRef c = node(a, 0), body = node(a, 1);
        return guarded(in, {c.get(), body.get()}, [&] {
            if (doWhile)
                in.doWhileLoop(c.get(), body.get());
            else
                in.whileLoop(c.get(), body.get());
            return Value();
        });
    }

    static Value forLoop(Interp& in, rt::Args a) {
        ExprRef it = node(a, 1), body = node(a, 2);
        ExprRef loop = Tools::mk(ExprDef::EFor, *it);
        loop->name = a.empty() ? std::string("null") : a[0].toString();
        loop->a = it;
        loop->b = body;
        return guarded(in, {loop.get()}, [&] {
            in.forLoop(loop.get());
            return Value();
        });
    }

    static void restore(Interp& in, int32_t mark) { in.restore(in.base_ + size_t(std::max(0, mark))); }

    static void assignOp(Interp& in, const std::string& op, const Value& fop) {
        rt::WeakRef<Interp> self(&in);
        binops(in);
        in.binops_->set(Value(op), Value(rt::makeFunction(
                                       [self, op, fop](rt::Args args) {
                                           Interp* i = self.get();
                                           if (!i) throwText("Interpreter is gone");
                                           return evalAssignOp(*i, op, fop, node(args, 0), node(args, 1));
                                       },
                                       op)));
    }

    // A local's storage as a record scripts can hold: the variable moves into a cell, as when a
    // closure captures it.
    static rt::Ref<LocalRef> cellOf(Interp::Slot& s) {
        if (!s.cell) {
            s.cell = rt::make<LocalRef>();
            s.cell->r = std::move(s.v);
            s.v = Value();
        }
        return s.cell;
    }
};

Value BuiltinOperator::invoke(rt::Args args) {
    Interp* in = interp.get();
    if (!in) throwText("Interpreter is gone");
    ExprRef a = InterpByName::node(args, 0);
    ExprRef b = InterpByName::node(args, 1);
    return InterpByName::binop(*in, op, a, b);
}

Value Interp::customBinop(const Expr* e) {
    const Value* entry = binops_->find(Value(e->name));
    if (!entry) error(ErrorDef::of(ErrorKind::EInvalidOp, e->name));
    if (auto* builtin = dynamic_cast<BuiltinOperator*>(entry->function());
        builtin && builtin->op == e->name && builtin->interp.get() == this)
        return evalBinop(e);
    Value fn = *entry;  // the script may change the table while its operator runs
    Value operands[] = {TreeValues::node(ExprRef(const_cast<Expr*>(e->a.get()))),
                        TreeValues::node(ExprRef(const_cast<Expr*>(e->b.get())))};
    return call(Value(), fn, rt::Args(operands, 2));
}

RT_REGISTER_CLASS(LocalRef, "xscript.LocalRef", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new LocalRef()); });
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new LocalRef()); });
    b.field("r", &LocalRef::r);
}

RT_REGISTER_CLASS(Interp, "xscript.Interp", rt::Object) {
    using B = InterpByName;
    b.emptyConstructor([] { return rt::Ref<rt::Object>(new Interp()); });
    b.rawConstructor([](rt::Args) { return rt::Ref<rt::Object>(new Interp()); });
    auto arg = [](rt::Args a, size_t i) { return i < a.size() ? a[i] : Value(); };
    auto list = [](const Value& v) {
        return v.array() ? std::vector<Value>(v.array()->items.begin(), v.array()->items.end()) : std::vector<Value>();
    };
    // Fields, in the order reflection lists them.
    b.rawField(
        "variables", [](Interp& in) { return Value(in.variables()); },
        [](Interp& in, const Value& v) {
            if (!v.isMap() && !v.isNull()) rt::throwError("Invalid argument: expected a map, got " + v.toString());
            in.setVariables(rt::Ref<rt::Map>(v.map()));
        });
    b.rawField(
        "locals", [](Interp& in) { return B::locals(in); }, [](Interp& in, const Value& v) { B::setLocals(in, v); });
    b.rawField(
        "binops", [](Interp& in) { return B::binops(in); }, [](Interp& in, const Value& v) { B::setBinops(in, v); });
    b.field("depth", &Interp::depth);
    b.field("inTry", &Interp::inTry);
    b.rawField(
        "declared", [](Interp& in) { return B::declared(in); },
        [](Interp& in, const Value& v) { B::setDeclared(in, v); });
    b.field("returnValue", &Interp::returnValue);
    b.rawField(
        "curExpr", [](Interp& in) { return TreeValues::node(ExprRef(const_cast<Expr*>(in.curExpr()))); },
        [](Interp& in, const Value& v) { B::setCurExpr(in, v); });

    b.rawMethod("execute", [](Interp& in, rt::Args a) { return in.execute(B::node(a, 0)); });
    b.rawMethod("expr", [](Interp& in, rt::Args a) {
        ExprRef e = B::node(a, 0);
        return B::guarded(in, {e.get()}, [&] { return in.expr(e.get()); });
    });
    b.rawMethod("exprReturn", [](Interp& in, rt::Args a) {
        ExprRef e = B::node(a, 0);
        return B::guarded(in, {e.get()}, [&] { return in.exprReturn(e.get()); });
    });
    b.rawMethod("assign", &B::assign);
    b.rawMethod("increment", &B::increment);
    b.rawMethod("evalAssignOp", [arg](Interp& in, rt::Args a) {
        return B::evalAssignOp(in, arg(a, 0).toString(), arg(a, 1), B::node(a, 2), B::node(a, 3));
    });
    b.rawMethod("assignOp", [arg](Interp& in, rt::Args a) {
        B::assignOp(in, arg(a, 0).toString(), arg(a, 1));
        return Value();
    });
    b.rawMethod("initOps", [](Interp& in, rt::Args) { return B::initOps(in); });
    b.rawMethod("whileLoop", [](Interp& in, rt::Args a) { return B::loop(in, a, false); });
    b.rawMethod("doWhileLoop", [](Interp& in, rt::Args a) { return B::loop(in, a, true); });
    b.rawMethod("forLoop", &B::forLoop);
    b.rawMethod("restore", [arg](Interp& in, rt::Args a) {
        B::restore(in, arg(a, 0).asInt());
        return Value();
    });
    b.rawMethod("duplicate", [arg](Interp&, rt::Args a) {
        auto copy = rt::make<rt::Map>(rt::Map::KeyKind::String);
        if (rt::Map* m = arg(a, 0).map())
            for (const auto& [k, v] : m->entries()) copy->set(k, v);
        return Value(copy);
    });
    b.rawMethod("rethrow", [arg](Interp&, rt::Args a) -> Value { throw rt::Exception(arg(a, 0)); });
    b.rawMethod("error", [arg](Interp& in, rt::Args a) -> Value { in.error(TreeValues::toErrorDef(arg(a, 0))); });
    b.rawMethod("setVar", [arg](Interp& in, rt::Args a) {
        in.setVar(arg(a, 0).toString(), arg(a, 1));
        return Value();
    });
    b.rawMethod("resetVariables", [](Interp& in, rt::Args) {
        in.resetVariables();
        return Value();
    });
    b.rawMethod("resolve", [arg](Interp& in, rt::Args a) { return in.resolve(arg(a, 0).toString()); });
    b.rawMethod("posInfos", [](Interp& in, rt::Args) {
        TracePos pos = in.posInfos();
        return Value(rt::newRecord({{"fileName", Value(pos.fileName)}, {"lineNumber", Value(pos.lineNumber)}}));
    });
    b.rawMethod("makeIterator", [arg](Interp& in, rt::Args a) { return in.makeIterator(arg(a, 0)); });
    // The outside-world operations, for hosts that drive an interpreter by name.
    b.rawMethod("get", [arg](Interp& in, rt::Args a) { return in.get(arg(a, 0), arg(a, 1).toString()); });
    b.rawMethod("set", [arg](Interp& in, rt::Args a) { return in.set(arg(a, 0), arg(a, 1).toString(), arg(a, 2)); });
    b.rawMethod("call", [arg, list](Interp& in, rt::Args a) { return in.call(arg(a, 0), arg(a, 1), list(arg(a, 2))); });
    b.rawMethod("fcall", [arg, list](Interp& in, rt::Args a) {
        return in.fcall(arg(a, 0), arg(a, 1).toString(), list(arg(a, 2)));
    });
    b.rawMethod("cnew", [arg, list](Interp& in, rt::Args a) { return in.cnew(arg(a, 0).toString(), list(arg(a, 1))); });
    b.rawMethod("isMap", [arg](Interp&, rt::Args a) { return Value(Interp::isMap(arg(a, 0))); });
    b.rawMethod("getMapValue", [arg](Interp&, rt::Args a) { return Interp::getMapValue(arg(a, 0), arg(a, 1)); });
    b.rawMethod("setMapValue", [arg](Interp&, rt::Args a) {
        Interp::setMapValue(arg(a, 0), arg(a, 1), arg(a, 2));
        return Value();
    });
}

}  // namespace xscript
