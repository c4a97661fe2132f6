/*
 * Runs short script texts through Parser and Interp and compares a text form of the outcome with
 * the expected one. Table tests hand rows of source and expected text to runTable, which gives
 * each row its own interpreter, so globals left by one row cannot reach the next. Tests about
 * state that lasts across runs, host callbacks or reflection keep one interpreter and call run,
 * execute or evaluate on it repeatedly. Both normal results and runtime exceptions end up as
 * strings, so a row can expect a failure as easily as a value. The later tests cover recursion
 * limits, index growth, deep nesting and the release of reference cycles.
 */
#include "xscript/Interp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Cycles.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "runtime/WorkOwner.h"
#include "xscript/Parser.h"

namespace xscript {
namespace {

// Must stay underived from std::exception: Counter::crash shows that a script's try takes a
// std::runtime_error, while this type has to come out of execute unchanged.
struct Unwinding {};

// A small registered class, so scripts can build it by name and call into it.
class Counter final : public rt::Object {
    RT_CLASS(Counter);

public:
    explicit Counter(int32_t start) : value(start) {}
    int32_t value;
    // Returns the new total, not the amount added, so a script can use the call as a value: new
    // Counter(3).add(1) gives 4.
    int32_t add(int32_t n) { return value += n; }
    void fail() { rt::throwError("counter failed"); }
    // An exception that is not the runtime's: a script's try still catches it.
    void crash() { throw std::runtime_error("host crash"); }
    // What no try may catch: a script host's own unwinding, which is no std::exception.
    void unwind() { throw Unwinding{}; }
    static rt::Ref<Counter> make(int32_t start) { return rt::make<Counter>(start); }
};

// Scripts find the class under this full dotted name. A bare Counter works only where a test has
// stored the class in a global of that name.
RT_REGISTER_CLASS(Counter, "xscript.test.Counter", rt::Object) {
    // The listed value fills in a missing argument, so new xscript.test.Counter() starts at 0 and
    // the constructor still receives an int32_t.
    b.constructor<int32_t>({rt::Value(0)});
    b.field("value", &Counter::value);
    b.method("add", &Counter::add);
    b.method("fail", &Counter::fail);
    b.method("crash", &Counter::crash);
    b.method("unwind", &Counter::unwind);
    b.staticMethod("make", &Counter::make);
}

// The value's text, with its kind where the text alone would hide it: Floats start with "f",
// texts are quoted.
std::string describe(const rt::Value& v) {
    // A whole Float prints like an Int, so without the prefix 4 / 2 (expected f2) could not be
    // told from an Int 2. Only the outermost value gets this treatment.
    if (v.isFloat()) return "f" + rt::formatNumber(v.floatValue());
    // Quotes appear only when the result itself is a text. Inside a container the container's own
    // toString applies, which is why a row expects [1,a,null] without quotes.
    if (v.isString()) return "\"" + v.asString() + "\"";
    return v.toString();
}

// Turns one run into comparable text. Parsing happens inside the try as well, so an rt::Exception
// from the parser would also become text; exceptions of other types pass through to the test.
std::string run(Interp& in, const std::string& src) {
    Parser parser;
    try {
        return describe(in.execute(parser.parseString(src)));
    } catch (const rt::Exception& ex) {
        // Interpreter errors carry a source name and line and get the prefix "error: ". Whatever
        // else was thrown, by a script or by the runtime, gets "throw: ". The tables rely on the
        // difference: null.a is expected as an error with a position, o[0] on null as a plain
        // throw.
        if (Error* err = Error::of(ex)) return "error: " + err->toString();
        return "throw: " + ex.value().toString();
    }
}

struct Case {
    const char* src;
    const char* expect;
};

// EXPECT_EQ does not stop the loop, so one bad row still lets the rest run, and the source is
// printed to tell the rows apart.
void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto in = rt::make<Interp>();
        EXPECT_EQ(run(*in, c.src), c.expect) << c.src;
    }
}

// Int results that leave the 32-bit range become Floats: 65536 * 65536 gives f4294967296. Division
// yields a Float even when it comes out even. A remainder takes the sign of its left side (-7 % 2
// is -1). Shift counts use the low five bits, so 1 << 33 shifts by 1 and gives 2, and -8 >>> 28
// shifts the unsigned bit pattern, leaving its top four bits, 15. Bit operators cut a Float to an
// Int first: 7.9 & 3 is 7 & 3.
TEST(InterpTest, Numbers) {
    runTable({
        {"1 + 2", "3"},     {"1.5 + 1.5", "f3"},    {"2147483647 + 1", "f2147483648"},
        {"7 - 2", "5"},     {"3 * 4", "12"},        {"65536 * 65536", "f4294967296"},
        {"7 % -2", "1"},    {"-7 % 2", "-1"},       {"7.5 % 2", "f1.5"},
        {"5 % 0", "fNaN"},  {"1 / 0", "fInfinity"}, {"4 / 2", "f2"},
        {"1 / 4", "f0.25"}, {"-8 >> 1", "-4"},      {"-8 >>> 28", "15"},
        {"1 << 33", "2"},   {"5 & 3", "1"},         {"5 | 3", "7"},
        {"5 ^ 3", "6"},     {"7.9 & 3", "3"},       {"-null", "0"},
        {"-2.5", "f-2.5"},  {"~null", "-1"},        {"~5", "-6"},
        {"null * 3", "f0"},
    });
}

// Plus adds only numbers; with null, a Bool or a text on either side it joins texts, so null + 1
// is "null1". Equality converts a Bool to a number but not a text. Ordering a number against a
// text is false in both directions (1 < '2' and 1 >= '0'), so a >= b must not be computed as !(a <
// b). Objects compare by identity, which is why {} == {} is false while o == o is true.
TEST(InterpTest, AdditionOfTextsAndComparisons) {
    runTable({
        {"'a' + 1", "\"a1\""},       {"1 + 'a'", "\"1a\""},
        {"null + 1", "\"null1\""},   {"null + null", "\"nullnull\""},
        {"true + 1", "\"true1\""},   {"'x' + 1.5", "\"x1.5\""},
        {"true == 1", "true"},       {"'1' == 1", "false"},
        {"null == null", "true"},    {"null == 0", "false"},
        {"1 == 1.0", "true"},        {"'ab' == 'a' + 'b'", "true"},
        {"1 != 2", "true"},          {"null <= null", "true"},
        {"null < null", "false"},    {"null >= 1", "false"},
        {"1 < '2'", "false"},        {"1 >= '0'", "false"},
        {"'a' < 'b'", "true"},       {"'b' <= 'a'", "false"},
        {"2 > 1.5", "true"},         {"false < true", "true"},
        {"0 / 0 == 0 / 0", "false"}, {"var o = {}; o == o", "true"},
        {"{} == {}", "false"},
    });
}

// Only true and the number 1, as Int or Float, pass as a condition. 2, a text and an object do
// not, so !2 is true and 2 ? 1 : 2 takes the second branch. && and || yield a Bool rather than an
// operand and skip the right side once the left decides, which the rows with x = 1 on the right
// make visible. The if rows with comparisons expect the same answers as the comparisons give
// outside a condition.
TEST(InterpTest, ConditionsAndLogic) {
    runTable({
        {"if (1) 'y' else 'n'", "\"y\""},
        {"if (1.0) 'y' else 'n'", "\"y\""},
        {"if (2) 'y' else 'n'", "\"n\""},
        {"if (0) 'y' else 'n'", "\"n\""},
        {"if ('yes') 'y' else 'n'", "\"n\""},
        {"if ({}) 'y' else 'n'", "\"n\""},
        {"if (null) 'y' else 'n'", "\"n\""},
        {"if (false) 1", "null"},
        {"!null", "true"},
        {"!2", "true"},
        {"!1", "false"},
        {"true ? 1 : 2", "1"},
        {"2 ? 1 : 2", "2"},
        {"var x = 0; 1 || (x = 1); x", "0"},
        {"var x = 0; 0 && (x = 1); x", "0"},
        {"var x = 0; 0 || (x = 1); x", "1"},
        {"1 && 'a'", "false"},
        {"var a = null; if (a == null) 'y' else 'n'", "\"y\""},
        {"var a = null; if (a <= null) 'y' else 'n'", "\"y\""},
        {"var x = 1.5; if (x < 2) 'y' else 'n'", "\"y\""},
        {"var s = 'b'; if (s > 'a') 'y' else 'n'", "\"y\""},
        {"var n = 1; if (n < '2') 'y' else 'n'", "\"n\""},
        {"var t = true; if (t == 1) 'y' else 'n'", "\"y\""},
        {"if (zz < 1) 1", "error: xscript:1: Unknown variable: zz"},
        {"var i = 0; while (i != 3) i++; i", "3"},
        {"var i = 0; do i++ while (i < 5); i", "5"},
        {"0 || true", "true"},
    });
}

// An increment on a variable keeps a Float (1.5 becomes 2.5), but on an array element it works on
// an Int: a[0]++ on 1.5 yields 1 and leaves 2. Incrementing a text appends 1. An initializer runs
// before its own name is declared, so var x = x + 1 reads the older x. A left side that names no
// storage is reported as an invalid operator, and errors carry the line of the failing expression,
// as the row with leading newlines checks.
TEST(InterpTest, VariablesAndAssignment) {
    runTable({
        {"var a; var b; a = b = 3; a + b", "6"},
        {"var a; a = 3", "3"},
        {"var x = 1.5; x++", "f1.5"},
        {"var x = 1.5; x++; x", "f2.5"},
        {"var x = 1; ++x", "2"},
        {"var x = 1; x--; x", "0"},
        {"var x = 2147483647; x++; x", "f2147483648"},
        {"var a = [1.5]; a[0]++", "1"},
        {"var a = [1.5]; a[0]++; a[0]", "2"},
        {"var a = [1]; ++a[0]", "2"},
        {"var s = 'a'; s++; s", "\"a1\""},
        {"var n = null; n++; n", "1"},
        {"var x = 10; x += 5; x -= 3; x *= 2; x", "24"},
        {"var x = 7; x /= 2; x", "f3.5"},
        {"var x = 7; x %= 4; x", "3"},
        {"var x = 6; x &= 3; x |= 8; x ^= 1; x", "11"},
        {"var x = 1; x <<= 4; x >>= 1; x", "8"},
        {"var x = -1; x >>>= 28; x", "15"},
        {"var s = 'a'; s += 1; s", "\"a1\""},
        {"var o = {n: 1}; o.n += 2; o.n++; o.n", "4"},
        {"var a = [1, 2]; a[1] *= 5; a", "[1,10]"},
        {"var x = 1; { var x = 2; x = 3; } x", "1"},
        {"var x = 1; var x = x + 1; x", "2"},
        {"3 = 4", "error: xscript:1: Invalid operator: ="},
        {"3++", "error: xscript:1: Invalid operator: ++"},
        {"(1) += 2", "error: xscript:1: Invalid operator: +="},
        {"1 => 2", "error: xscript:1: Invalid operator: =>"},
        {"y", "error: xscript:1: Unknown variable: y"},
        {"y++", "error: xscript:1: Unknown variable: y"},
        {"\n\nvar a = 1;\na + zz", "error: xscript:4: Unknown variable: zz"},
    });
}

// Assignments, compound assignments and increments whose value nobody reads (statements, loop
// bodies, branches of an if statement) update the storage the name finds, exactly as the same
// expressions do: a captured variable stays shared both ways, a local hides a global of its name,
// a break or return on the right leaves the variable alone, and an unknown name is an error.
TEST(InterpTest, StatementsUpdateTheVariableTheirNameFinds) {
    // In the fs row the body's i += 10 changes the variable that iteration's closure captured, but
    // not the loop's own counter: the loop still runs for 0, 1 and 2, and the closures return 10
    // and 12. In the f(4) row each call has its own n, so the outermost goes 4, 3, then back to 4
    // however deep the recursion went.
    const Case cases[] = {
        {"var n = 0; var f = function() { n += 2; n++; n = n * 10; }; f(); n", "30"},
        {"var n = 1; var get = function() return n; n += 4; n++; get()", "6"},
        {"var fs = []; for (i in 0...3) { fs.push(function() return i); i += 10; }; [fs[0](), fs[2]()]", "[10,12]"},
        {"var c = 0; var add = function(k) c += k; for (i in 0...4) add(i); c++; c", "7"},
        {"function f() { var g = 1; g += 1; g++; return g; }; [f(), g]", "[3,100]"},
        {"{ var g = 0; g += 7; g--; } g", "100"},
        {"g += 5; g++; g = g * 2; g", "212"},
        {"for (i in 0...3) g -= i; g", "97"},
        {"function f(n) { n -= 1; if (n > 0) f(n); n++; return n; } f(4)", "4"},
        {"var k = 0; while (k < 3) k++; k", "3"},
        {"var x = 5; if (x > 1) x -= 1 else x += 1; x", "4"},
        {"var x = 0; if (x > 1) x -= 1 else x += 1; x", "1"},
        {"var s = 'a'; s += 1; s++; s", "\"a11\""},
        {"var x = 2147483647; x++; x += 1; x", "f2147483649"},
        {"var x = 1.5; x -= 0.5; x++; x", "f2"},
        {"function f() { var x = 1; x += (function() return 5)(); return x; } f()", "6"},
        {"var x = 1; for (i in 0...3) x = i; x", "2"},
        {"function f() { var x = 1; x = 2; return x; x = 3; } f()", "2"},
        {"var x = 1; x += y; x", "error: xscript:1: Unknown variable: y"},
        {"\nq += 1; 0", "error: xscript:2: Unknown variable: q"},
        {"zz++; 0", "error: xscript:1: Unknown variable: zz"},
        {"w = 3; w", "3"},
    };
    for (const Case& c : cases) {
        auto in = rt::make<Interp>();
        // Rows that use g expect this global, which is why the loop cannot go through runTable.
        // The statement row computes (100 + 5 + 1) * 2 = 212, and rows that declare a local g
        // expect 100 to be left untouched.
        in->setVar("g", rt::Value(100));
        EXPECT_EQ(run(*in, c.src), c.expect) << c.src;
    }
}

// A name finds the newest declaration still in scope in the running call, then what the function
// captured, then the globals: never a caller's locals, never a declaration whose block ended.
TEST(InterpTest, NamesFindTheNewestDeclarationInScope) {
    // Leaving a block has to drop its declarations on each way out. In the last row continue
    // leaves the body at i == 1 before t is declared, and the sum is still 0 + 2 + 3 = 5. A body
    // may also redeclare the loop variable: var i = i + 10 reads the loop's value first and gives
    // 10 and 11. The row with g and h shows that lookup does not follow the call chain.
    runTable({
        {"var r = []; var x = 1; { var x = 2; { var x = 3; } r.push(x); } r.push(x); r", "[2,1]"},
        {"var x = 1; var x = 2; { var x = 3; } x", "2"},
        {"var e = 1; var r = []; try { throw 2; } catch (e: Dynamic) { r.push(e); } r.push(e); r", "[2,1]"},
        {"var r = []; for (i in 0...3) { var k = i * 10; r.push(k); } r", "[0,10,20]"},
        {"for (i in 0...3) { var k = i; } k", "error: xscript:1: Unknown variable: k"},
        {"var r = []; for (i in 0...2) { var i = i + 10; r.push(i); } r", "[10,11]"},
        {"function g() { return z; } function h() { var z = 1; return g(); } h()",
         "error: xscript:1: Unknown variable: z"},
        {"var z = 5; function g(z) { z = z + 1; return z; }; [g(1), z]", "[2,5]"},
        {"function f(n) { var a = n; if (n > 0) f(n - 1); return a; } f(3)", "3"},
        {"var a = 1; function f() { var a = 2; return function() return a; }; [f()(), a]", "[2,1]"},
        {"var x = 'top'; function f() { var x = 'call'; return x; }; [f(), x]", "[call,top]"},
        {"var n = 0; while (n < 3) { var m = n; n++; } n", "3"},
        {"var s = 0; for (i in 0...4) { if (i == 1) continue; var t = i; s += t; } s", "5"},
    });
}

// A run started while another is in progress (a host calling back into the interpreter) sees none
// of the outer run's locals and leaves them as they were, however it ends (a return or a throw
// leaves its own declarations in place until the run is over).
TEST(InterpTest, ANestedRunKeepsItsLocalsApart) {
    auto in = rt::make<Interp>();
    // The host functions below are stored in the interpreter's own globals, so they capture a
    // plain pointer; an owning reference would make the two hold each other.
    Interp* raw = in.get();
    Parser inner;
    // z is a local of the outer run only. The nested run must fail to find it and take the 'no z'
    // branch, which proves that the outer locals are hidden and not merely shadowed.
    ExprRef returns = inner.parseString("var x = 'inner'; var y = x; return [y, try z catch (e: Dynamic) 'no z'];");
    ExprRef throws = inner.parseString("var x = 'thrown'; throw x;");
    in->setVar("again", rt::Value(rt::makeFunction([raw, returns](rt::Args) { return raw->execute(returns); })));
    in->setVar("failing", rt::Value(rt::makeFunction([raw, throws](rt::Args) {
                   // The nested run's throw is caught here and handed back as an ordinary value,
                   // so the outer script goes on after an inner run that ended abnormally with its
                   // own x still declared.
                   try {
                       raw->execute(throws);
                   } catch (const rt::Exception& e) {
                       return e.value();
                   }
                   return rt::Value();
               })));
    // The last two elements are read after both nested runs, so they show the outer x and z
    // unchanged although the inner runs declared an x of their own.
    EXPECT_EQ(run(*in, "var z = 1; var x = 'outer'; var r = again(); var f = failing(); [r, f, x, z]"),
              "[[inner,no z],thrown,outer,1]");
}

TEST(InterpTest, StringsArraysMapsAndObjects) {
    // Reading past the end of an array gives null, while writing there grows it: a[3] = 1 on an
    // empty array makes the length 4. A repeated map key keeps the last value, and the keys of one
    // literal must agree in kind and not be null. Case expressions are evaluated in order only
    // until one matches. In the last row they yield 0, 1 and 2, none equals 3, so all three run
    // and n ends at 3.
    runTable({
        {"'abc'.length", "3"},
        {"'abc'[1]", "\"b\""},
        {"'a' + 'b' + 'c'", "\"abc\""},
        {"[]", "[]"},
        {"[1, 'a', null]", "[1,a,null]"},
        {"[1, 2, 3][1]", "2"},
        {"[1, 2][5]", "null"},
        {"var a = [1, 2]; a.push(3); a", "[1,2,3]"},
        {"var a = []; a[3] = 1; a.length", "4"},
        {"var a = [[1, 2], [3]]; a[0][1] + a[1][0]", "5"},
        {"var m = ['a' => 1, 'b' => 2]; m['b']", "2"},
        {"var m = ['a' => 1, 'a' => 2]; m['a']", "2"},
        {"var m = [1 => 'x']; m[1] = 'y'; m[2] = 'z'; m", "{1 => y, 2 => z}"},
        {"var m = [1 => 2]; m[1] += 3; m[1]++; m[1]", "6"},
        {"var m = ['a' => 1]; m['zz']", "null"},
        {"[1 => 'x', 'y' => 2]", "throw: Inconsistent key types"},
        {"[null => 1]", "throw: Inconsistent key types"},
        {"['a' => 1, 2]", "throw: => expected"},
        {"var o = {a: 1, b: 'x'}; o.a + o.b", "\"1x\""},
        {"var o = {a: 1}; o.c = 3; o", "{ a : 1, c : 3 }"},
        {"var o = {a: {b: [1, 2]}}; o.a.b[1]", "2"},
        {"var o = {a: 1}; o.zz", "null"},
        {"null.a", "error: xscript:1: Invalid access to field a"},
        {"var o = null; o.a = 1", "error: xscript:1: Invalid access to field a"},
        {"var o = null; o.f(1)", "error: xscript:1: Invalid access to field f"},
        {"var o = null; o[0]", "throw: Null Object Reference"},
        {"switch (2) { case 1, 2: 'a'; case 2: 'b'; }", "\"a\""},
        {"switch (5) { case 1: 'a'; default: 'd'; }", "\"d\""},
        {"switch (5) { case 1: 'a'; }", "null"},
        {"switch ('x') { case 'x': 1; }", "1"},
        {"var n = 0; switch (3) { case n++, n++: 'a'; case n++: 'b'; } n", "3"},
    });
}

// Captures are fixed when a function is created, so one made before var later never sees it. Each
// loop pass has its own i, giving 0 + 1 * 10 + 2 * 100 = 210. When too few arguments arrive to
// fill the optional parameters, required ones go first: f(1, 2) for (a, ?b, c) puts 2 into c.
// Extra arguments are dropped. Arguments are evaluated before the callee expression, so
// f(1)(f(2)(0)) logs 2 first. A body that reaches its end yields its last expression.
TEST(InterpTest, ClosuresAndCalls) {
    runTable({
        {"var n = 0; var inc = function() n++; inc(); inc(); n", "2"},
        {"var fs = []; for (i in 0...3) fs.push(function() return i); fs[0]() + fs[1]() * 10 + fs[2]() * 100", "210"},
        {"function mk() { var c = 0; return function() return ++c; } var f = mk(); f(); f()", "2"},
        {"function mk() { var c = 0; return [function() c++, function() return c]; } var p = mk(); p[0](); p[0](); "
         "p[1]()",
         "2"},
        {"var f = function() return later; var later = 1; f()", "error: xscript:1: Unknown variable: later"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2)", "[1,null,2]"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2, 3)", "[1,2,3]"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2, 3, 4)", "[1,2,3]"},
        {"function f(a, ?b, c) return [a, b, c]; f(1)",
         "error: xscript:1: Invalid number of parameters. Got 1, required 2 for function 'f'"},
        {"(function(a) return a)()", "error: xscript:1: Invalid number of parameters. Got 0, required 1"},
        {"function g(?a, ?b) return [a, b]; g()", "[null,null]"},
        {"function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(15)", "610"},
        {"function f(x) { if (x > 0) return 'pos'; 'neg'; } f(1) + f(-1)", "\"posneg\""},
        {"function f() { for (i in 0...10) if (i == 2) return i; return -1; } f()", "2"},
        {"function f() { while (true) return; } f()", "null"},
        {"function outer() { function fact(n) return n <= 1 ? 1 : n * fact(n - 1); var r = fact(5); fact = null; "
         "return r; } "
         "outer()",
         "120"},
        {"function outer() { function inner() return 1; return inner(); } outer(); inner()",
         "error: xscript:1: Unknown variable: inner"},
        {"var log = []; function f(x) { log.push(x); return function(y) return y; } f(1)(f(2)(0)); log", "[2,1]"},
        {"var a = [3, 1, 2]; a.indexOf(2)", "2"},
        {"(1)(2)", "throw: Null Function Pointer"},
        {"return 5", "5"},
        {"return;", "null"},
        {"1; return 2; 3", "2"},
    });
}

// An array loop looks at the length on each pass: starting from two elements, the body pushes
// until there are four, and all four are visited. An iterator continues from where it stands, so
// after one next() on 0...3 only 1 and 2 are summed. A break inside a try belongs to the
// surrounding loop and skips the catch. A function body is a boundary: break directly in it has no
// loop to end and is thrown.
TEST(InterpTest, LoopsAndIterators) {
    runTable({
        {"var s = 0; for (i in 0...5) { if (i == 3) break; s += i; } s", "3"},
        {"var s = 0; for (i in 0...5) { if (i % 2 == 0) continue; s += i; } s", "4"},
        {"var c = 0; for (i in 3...0) c++; c", "0"},
        {"var s = ''; for (i in 0...3) s += i; s", "\"012\""},
        {"var i = 0; while (true) { i++; if (i > 4) break; } i", "5"},
        {"var n = 0; while (1) { n++; if (n == 3) break; } n", "3"},
        {"var n = 0; while (2) n++; n", "0"},
        {"var n = 0; do n++ while (false); n", "1"},
        {"var n = 0; do { n++; continue; } while (n < 3); n", "3"},
        {"var c = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; c++; } c", "3"},
        {"var i = 'outer'; for (i in 0...2) {} i", "\"outer\""},
        {"for (i in 0...2) {} i", "error: xscript:1: Unknown variable: i"},
        {"var a = [1, 2]; var n = 0; for (x in a) { if (a.length < 4) a.push(x); n++; } n", "4"},
        {"var m = ['a' => 1, 'b' => 2]; var s = 0; for (v in m) s += v; s", "3"},
        {"for (x in 5) {}", "error: xscript:1: Invalid iterator: 5"},
        {"for (x in null) {}", "throw: Null Object Reference"},
        {"function range(n) { var i = 0; return {hasNext: function() return i < n, next: function() return i++}; } "
         "var s = 0; for (x in range(4)) s += x; s",
         "6"},
        {"var o = {iterator: function() return 0...3}; var s = 0; for (x in o) s += x; s", "3"},
        {"var it = 0...3; it.next(); var s = 0; for (x in it) s += x; s", "3"},
        {"var n = 0; for (i in 0...3) try { break; } catch (e: Dynamic) n = 99; n", "0"},
        {"break", "throw: Invalid break"},
        {"continue", "throw: Invalid continue"},
        {"function f() break; f()", "throw: Invalid break"},
        {"if (true) continue", "throw: Invalid continue"},
    });
}

// An if without else adds no element when its condition fails, whereas an else adds its value.
// Nested loops fill one flat array, a block contributes its last expression, and break keeps the
// elements gathered so far. The do form runs once before testing, so starting at 5 still gives
// [5].
TEST(InterpTest, Comprehensions) {
    runTable({
        {"[for (i in 0...3) i * 2]", "[0,2,4]"},
        {"[for (x in [1, -2, 3]) if (x > 0) x]", "[1,3]"},
        {"[for (x in [1, -2]) if (x > 0) x else 0]", "[1,0]"},
        {"var i = 0; [while (i < 3) i++]", "[0,1,2]"},
        {"var i = 5; [do i++ while (i < 3)]", "[5]"},
        {"[for (x in [1, 2]) x].length", "2"},
        {"[for (x in 0...2) for (y in 0...2) x * 2 + y]", "[0,1,2,3]"},
        {"[for (x in [1, 2]) { x; }]", "[1,2]"},
        {"[for (x in [1, 2]) { var y = x * 3; y; }]", "[3,6]"},
        {"[for (x in [1, 2]) if (x > 1) break else x]", "[1]"},
    });
}

// Return and break pass through a try without reaching its catch, so they must not be treated as
// catchable script errors. A catch's own throw goes to the next try outward: 1 is caught, 2 is
// thrown, and the outer catch yields 3. The catch variable hides an outer e only for the length of
// the catch, and names declared in the try body are gone by then.
TEST(InterpTest, TryCatchAndThrow) {
    runTable({
        {"try throw 'x' catch (e: Dynamic) e", "\"x\""},
        {"try 1 catch (e: Dynamic) 2", "1"},
        {"try { var y = 1; throw y; } catch (e: Dynamic) y", "error: xscript:1: Unknown variable: y"},
        {"try undefinedName catch (e: Dynamic) e.toString()", "\"xscript:1: Unknown variable: undefinedName\""},
        {"try throw {a: 1} catch (e: Dynamic) e.a", "1"},
        {"function f() throw 'boom'; try f() catch (e: Dynamic) e", "\"boom\""},
        {"var a = 1; function f(x) { var b = 2; throw 'e'; } try f(5) catch (e: Dynamic) a + 1", "2"},
        {"try try throw 1 catch (e: Dynamic) throw e + 1 catch (e: Dynamic) e + 1", "3"},
        {"var e = 'outer'; try throw 1 catch (e: Dynamic) {} e", "\"outer\""},
        {"function f() { try return 1 catch (e: Dynamic) 2; return 3; } f()", "1"},
        {"throw 'x'", "throw: x"},
        {"throw null", "throw: null"},
        {"try [1 => 1, 'a' => 2] catch (e: Dynamic) e", "\"Inconsistent key types\""},
        {"try break catch (e: Dynamic) 1", "throw: Invalid break"},
    });
}

// Field assignment, compound assignment and increment all reach the native member: 4, then 5, then
// 6. Unlike an anonymous object, where a missing field reads as null, a registered class refuses
// an unknown member. A class path that cannot be resolved is reported whole, as one unknown name.
TEST(InterpTest, RegisteredClasses) {
    runTable({
        {"var c = new xscript.test.Counter(5); c.add(2); c.value", "7"},
        {"var c = new xscript.test.Counter(); c.value = 4; c.value += 1; c.value++; c.value", "6"},
        {"var c = new xscript.test.Counter(1); c.fail()", "throw: counter failed"},
        {"try { var c = new xscript.test.Counter(1); c.fail(); } catch (e: Dynamic) 'caught ' + e",
         "\"caught counter failed\""},
        {"var c = new xscript.test.Counter(1); c.missing()", "throw: Invalid field:missing"},
        {"var c = new xscript.test.Counter(1); c.nope", "throw: Invalid field:nope"},
        {"new Nope()", "error: xscript:1: Unknown variable: Nope"},
        {"var N = 3; new N()", "null"},
        {"new sys.io.File()", "error: xscript:1: Unknown variable: sys.io.File"},
    });
}

TEST(InterpTest, ClassesHeldByVariables) {
    auto in = rt::make<Interp>();
    // Stores the class itself, not an instance, so a script can both construct through the
    // variable and call static methods on it.
    in->setVar("Counter", rt::Value::ofClass(&Counter::staticClassInfo()));
    EXPECT_EQ(run(*in, "new Counter(3).add(1)"), "4");
    EXPECT_EQ(run(*in, "Counter.make(8).value"), "8");
}

// Assigning to an undeclared name creates a global, and a named function at the top level becomes
// one too, while var lives only until its run ends. That is why var x = 5; x = 6 leaves the global
// x at 1.
TEST(InterpTest, GlobalsOutliveRunsAndLocalsDoNot) {
    auto in = rt::make<Interp>();
    EXPECT_EQ(run(*in, "x = 1"), "1");
    EXPECT_EQ(run(*in, "x"), "1");
    EXPECT_EQ(run(*in, "var y = 1"), "null");
    EXPECT_EQ(run(*in, "y"), "error: xscript:1: Unknown variable: y");
    EXPECT_EQ(run(*in, "function g() return 4"), "<function>");
    EXPECT_EQ(run(*in, "g()"), "4");
    EXPECT_EQ(run(*in, "var x = 5; x = 6; x"), "6");
    EXPECT_EQ(run(*in, "x"), "1");
    // The name true is an ordinary global that a script can overwrite. The change lasts across
    // runs until resetVariables puts the initial value back.
    EXPECT_EQ(run(*in, "true = 0"), "0");
    EXPECT_EQ(run(*in, "true"), "0");
    EXPECT_TRUE(in->hasVar("x"));
    in->resetVariables();
    EXPECT_EQ(run(*in, "true"), "true");
    EXPECT_FALSE(in->hasVar("x"));
    // Exactly the initial entries remain after the reset; x, g and the altered true are gone.
    EXPECT_EQ(in->variables()->size(), 4u);
    EXPECT_TRUE(in->returnValue.isNull());
}

// Hosts reach the interpreter by name through the runtime's reflection.
TEST(InterpTest, ReachableByName) {
    auto in = rt::make<Interp>();
    rt::Value self(rt::Ref<rt::Object>(in.get()));
    rt::Value args[] = {rt::Value("answer"), rt::Value(42)};
    rt::callMethod(self, "setVar", args);
    EXPECT_EQ(run(*in, "answer + 1"), "43");
    // The method takes the class path and one array of constructor arguments, so the 5 has to be
    // wrapped in an array of its own.
    rt::Value cnewArgs[] = {rt::Value("xscript.test.Counter"), rt::Value(rt::newArray({rt::Value(5)}))};
    rt::Value counter = rt::callMethod(self, "cnew", cnewArgs);
    rt::Value getArgs[] = {counter, rt::Value("value")};
    EXPECT_EQ(rt::callMethod(self, "get", getArgs).toString(), "5");
    // No run is in progress here, and the two before it must have brought the depth back to 0.
    EXPECT_EQ(rt::getField(self, "depth").toString(), "0");
    // Reads the entry that setVar stored through reflection, so the field must expose the map the
    // scripts use.
    EXPECT_EQ(rt::getField(self, "variables").map()->get(rt::Value("answer")).toString(), "42");
    EXPECT_NE(rt::ClassInfo::find("xscript.Interp"), nullptr);
}

TEST(InterpTest, TraceAndPositions) {
    auto in = rt::make<Interp>();
    EXPECT_EQ(in->posInfos().fileName, "xscript");
    EXPECT_EQ(in->posInfos().lineNumber, 0);
    std::vector<std::pair<std::string, TracePos>> seen;
    in->traceHandler = [&](const std::string& m, const TracePos& p) { seen.emplace_back(m, p); };
    Parser parser;
    in->execute(parser.parseString("\ntrace('a', 1, 2);\ntrace();", "mod.xs"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "a");
    EXPECT_EQ(seen[0].second.fileName, "mod.xs");
    EXPECT_EQ(seen[0].second.lineNumber, 2);
    ASSERT_TRUE(seen[0].second.hasCustomParams);
    EXPECT_EQ(rt::joinValues(seen[0].second.customParams, ","), "1,2");
    EXPECT_EQ(seen[1].first, "null");
    EXPECT_EQ(seen[1].second.lineNumber, 3);
    EXPECT_FALSE(seen[1].second.hasCustomParams);
}

// The errors the door reports of the engine's calls from outside every run.
struct SeenErrors {
    // Static because the reporter is a plain function with no object to write to. The constructor
    // clears it so that a test does not see text from an earlier one.
    static inline std::string text;
    // Installing the reporter returns the previous one, which the destructor puts back. The object
    // has to live on the test's stack, or later tests would keep reporting here.
    rt::ScriptErrorReporter former = rt::setScriptErrorReporter(&note);
    SeenErrors() { text.clear(); }
    ~SeenErrors() { rt::setScriptErrorReporter(former); }
    static void note(rt::WorkOwner*, const rt::Function*, const std::exception& error) {
        const auto* ex = dynamic_cast<const rt::Exception*>(&error);
        // For an interpreter error only the bare message is kept, without source name and line;
        // for other exceptions what() is used.
        text = ex && Error::of(*ex) ? Error::of(*ex)->e.text : std::string(error.what());
    }
};

TEST(InterpTest, ScriptFunctionsCalledFromTheHost) {
    auto in = rt::make<Interp>();
    Parser parser;
    // The run that declared base is over when the function is called below; the 10 in the results
    // shows that the closure keeps the captured variable alive.
    rt::Value f = in->execute(parser.parseString("var base = 10; function(a, ?b) return [a, b, base]"));
    ASSERT_TRUE(f.isFunction());
    EXPECT_EQ(rt::callValue(f, std::vector<rt::Value>{1, 2, 3}).toString(), "[1,2,10]");
    EXPECT_EQ(rt::callValue(f, std::vector<rt::Value>{1}).toString(), "[1,null,10]");
    try {
        rt::callValue(f, {});
        FAIL() << "no error";
    } catch (const rt::Exception& ex) {
        ASSERT_NE(Error::of(ex), nullptr);
        EXPECT_EQ(Error::of(ex)->e.text, "Invalid number of parameters. Got 0, required 1");
    }
    // Handed to the engine (a listener) by a script, the same error is reported as that script's,
    // not thrown at the host.
    SeenErrors seen;
    // Stands for the script that handed the function over. Passing it to tryCall sends the error
    // to the reporter, and leaving it out sends it to the trace.
    auto handing = rt::make<rt::WorkOwner>();
    // The 5 is a marker: a failed tryCall returns false and must leave the result as it was.
    rt::Value result(5);
    EXPECT_FALSE(f.function()->tryCall({}, &result, handing.get()));
    EXPECT_EQ(result.asInt(), 5);
    EXPECT_EQ(SeenErrors::text, "Invalid number of parameters. Got 0, required 1");
    // Handed over by no script, the function is the program's own: its error is traced.
    SeenErrors::text.clear();
    {
        rt::TraceCapture trace;
        // With no owner the error must show up in the captured trace, and the reporter's text,
        // cleared just before, must stay empty.
        EXPECT_FALSE(f.function()->tryCall({}, &result));
        ASSERT_EQ(trace.lines().size(), 1u);
        EXPECT_NE(trace.lines()[0].find("Invalid number of parameters. Got 0, required 1"), std::string::npos)
            << trace.lines()[0];
    }
    EXPECT_EQ(SeenErrors::text, "");
    EXPECT_EQ(result.asInt(), 5);
    // From inside a run, the same error is the running script's to catch.
    in->setVar("f", f);
    EXPECT_EQ(run(*in, "try f() catch (e: Dynamic) 'caught'"), "\"caught\"");
}

// A host function that calls a script function and swallows its error must find the calling
// run's scope intact, and a try must put its state back whatever leaves it.
TEST(InterpTest, ScopeAndTryStateSurviveHostExceptions) {
    auto in = rt::make<Interp>();
    Interp* raw = in.get();
    in->setVar("swallow", rt::Value(rt::makeFunction([](rt::Args a) {
                   try {
                       rt::callValue(a[0], {});
                   } catch (const rt::Exception&) {
                   }
                   return rt::Value();
               })));
    // f throws with its local b still declared, and the host function hides the exception. The
    // last a must nevertheless find the caller's variable, so a call has to restore the scope even
    // when it ends by an exception.
    EXPECT_EQ(run(*in, "var a = 1; function f() { var b = 2; throw 'e'; } swallow(f); a"), "1");

    in->setVar("inTry", rt::Value(rt::makeFunction([raw](rt::Args) { return rt::Value(raw->inTry); })));
    // The function reads the flag at the moment of the call: off before the try, on inside it and
    // off again once it has ended normally.
    EXPECT_EQ(run(*in, "[inTry(), try inTry() catch (e: Dynamic) 0, inTry()]"), "[false,true,false]");

    Parser parser;
    // Whatever kind of error the host raises, the script's try catches it, as its text.
    EXPECT_EQ(run(*in, "try new xscript.test.Counter(1).crash() catch (e: Dynamic) e"), "\"host crash\"");
    EXPECT_FALSE(in->inTry);
    // A host's own unwinding passes every try, and the try's state is put back all the same.
    auto unwind = parser.parseString("try new xscript.test.Counter(1).unwind() catch (e: Dynamic) 0");
    // Calls execute directly so that the exception's type can be checked on its way out.
    EXPECT_THROW(in->execute(unwind), Unwinding);
    EXPECT_FALSE(in->inTry);
    in->inTry = true;  // a stale state from an earlier host must not leak into the next run
    EXPECT_EQ(run(*in, "inTry()"), "false");
    in->inTry = false;
}

TEST(InterpTest, DeepRecursionIsAScriptError) {
    auto in = rt::make<Interp>();
    // The depth limit must turn endless recursion into a script error before the C++ stack runs
    // out, which would kill the whole test program.
    EXPECT_EQ(run(*in, "function r(n) return r(n + 1); r(0)"), "error: xscript:1: Stack overflow");
    EXPECT_EQ(run(*in, "function r(n) return 1 + r(n + 1); try r(0) catch (e: Dynamic) 'deep'"), "\"deep\"");
    // Recursion through the host, with the smallest body possible, stops the same way.
    in->setVar("callIt", rt::Value(rt::makeFunction([](rt::Args a) { return rt::callValue(a[0], {}); })));
    EXPECT_EQ(run(*in, "function r() return callIt(r); r()"), "error: xscript:1: Stack overflow");
    // The closure captures o and o holds the closure, so the script clears o.f at the end to undo
    // that cycle; v keeps the result across the assignment.
    EXPECT_EQ(
        run(*in,
            "var o = {}; o.f = function() return o.f(); var v = try o.f() catch (e: Dynamic) 'deep'; o.f = null; v"),
        "\"deep\"");
    // The limit leaves room for ordinary recursion.
    EXPECT_EQ(run(*in, "function d(n) return n == 0 ? 0 : 1 + d(n - 1); d(300)"), "300");
    // After several overflows a plain expression still works, so the depth count must have been
    // unwound with the calls.
    EXPECT_EQ(run(*in, "1 + 1"), "2");
}

// Unlike execute, evaluate leaves top-level declarations in place for the next tree, so a tree
// that stops early by return or break must not leave that stop behind, or the following tree would
// end at once.
TEST(Interp, EvaluateKeepsTheScopeBetweenTreesAndLeavesNoStopBehind) {
    Parser parser;
    auto in = rt::make<Interp>();
    auto eval = [&](const std::string& text) { return in->evaluate(parser.parseString(text)); };
    // Gives interpreter errors as kind and text, and other thrown values as their text. The marker
    // returned when nothing is thrown makes a missing error show up as a failed comparison.
    auto thrown = [&](const std::string& text) -> std::string {
        try {
            eval(text);
        } catch (const rt::Exception& e) {
            if (const Error* err = Error::of(e)) return std::string(errorKindName(err->e.kind)) + ":" + err->e.text;
            return e.value().toString();
        }
        return "<nothing>";
    };
    eval("var a = 2");
    eval("var b = a * 3");
    // The names come in the order of their declaration, and the comparison depends on that order.
    EXPECT_EQ(in->localNames(), (std::vector<std::string>{"a", "b"}));
    // 2 * 3 + 1 = 7: a return ends only its own tree, with its value as the result, and both
    // variables remain readable below.
    EXPECT_EQ(eval("return b + 1"), rt::Value(7));
    // A stray break fails its own tree only; the next one runs in the same scope.
    EXPECT_EQ(thrown("break"), "Invalid break");
    EXPECT_EQ(eval("a + b"), rt::Value(8));
    // A block's declarations end with the block, as in a run.
    eval("{ var c = 1; }");
    EXPECT_EQ(in->localNames().size(), 2u);
    // execute starts from an empty scope and gives the evaluated one back afterwards.
    EXPECT_EQ(in->execute(parser.parseString("var d = 1; d")), rt::Value(1));
    EXPECT_EQ(eval("a"), rt::Value(2));

    in->setVar("alias", rt::Value(5));
    in->removeVar("alias");
    // Removing a name that was never set has to pass quietly.
    in->removeVar("never-set");
    EXPECT_FALSE(in->hasVar("alias"));
    EXPECT_EQ(thrown("alias"), "EUnknownVariable:alias");
}

// A caught stack overflow ends the run instead of starting the recursion over from every level
// (2^depth tries), and a catch that only falls back still works.
TEST(InterpTest, ACaughtStackOverflowCannotRecurseWithoutEnd) {
    runTable({
        {"function f(n) { try { return f(n + 1); } catch (e : Dynamic) { return f(n + 1); } } f(0)",
         "error: xscript:1: Stack overflow"},
        {"function f(n) { try { return f(n + 1); } catch (e : Dynamic) { try return f(n + 1) catch (e2 : Dynamic) "
         "return f(n + 1); } } f(0)",
         "error: xscript:1: Stack overflow"},
        // Only the outermost try in progress catches it.
        {"function r(n) return r(n + 1); function g() return try r(0) catch (e : Dynamic) 'inner'; "
         "try g() catch (e : Dynamic) 'outer'",
         "\"outer\""},
        // Its catch may still call a few levels down.
        {"function r(n) return 1 + r(n + 1); function d(n) return n == 0 ? 0 : 1 + d(n - 1); "
         "try r(0) catch (e : Dynamic) d(30)",
         "30"},
        // Other errors are caught where they happen, as before.
        {"function g() return try throw 'x' catch (e : Dynamic) 'inner'; try g() catch (e : Dynamic) 'outer'",
         "\"inner\""},
    });
    // Afterwards the full depth is available again.
    auto in = rt::make<Interp>();
    // Only the overflow matters here, so the result is ignored. The same interpreter then runs
    // d(300), which fails if any handling of the first overflow still lowers the limit.
    run(*in, "function f(n) { try { return f(n + 1); } catch (e : Dynamic) { return f(n + 1); } } f(0)");
    EXPECT_EQ(run(*in, "function d(n) return n == 0 ? 0 : 1 + d(n - 1); d(300)"), "300");
}

// The bound is 2^22 elements and is checked before the array grows, so the row that catches the
// exception still reads a length of 0. Plain, compound and increment writes all go through the
// check, and an index within the bound grows the array to index + 1.
TEST(InterpTest, IndexWritesFarPastTheEndAreRefused) {
    runTable({
        {"var a = []; a[2147483647] = 1; a.length",
         "throw: Array index out of range: 2147483647 (an index write grows an array to 4194304 elements at most)"},
        {"var a = []; a[50000000] = 1; a.length",
         "throw: Array index out of range: 50000000 (an index write grows an array to 4194304 elements at most)"},
        {"var a = []; a[50000000] += 1; a.length",
         "throw: Array index out of range: 50000000 (an index write grows an array to 4194304 elements at most)"},
        {"var a = []; a[50000000]++; a.length",
         "throw: Array index out of range: 50000000 (an index write grows an array to 4194304 elements at most)"},
        {"var a = []; try a[50000000] = 1 catch (e : Dynamic) a.length", "0"},
        {"var a = []; a[1000] = 1; a.length", "1001"},
    });
}

// Release and text of values far deeper than the C++ stack, built by a script.
TEST(InterpTest, DeeplyNestedValuesAreReleasedAndPrinted) {
    // Releasing one C++ stack frame per level would overflow at 200000 levels, so values, objects
    // and closures need a release that does not recurse that way. The closure row copies f into a
    // new g on each pass; capturing f itself would make a cycle instead of a chain. In the last
    // row 101 nested arrays would print as 202 brackets, and the expected 37 characters show that
    // the text is cut off at a certain depth.
    runTable({
        {"var a = []; for (i in 0...200000) a = [a]; 1", "1"},
        {"var o = {}; for (i in 0...200000) o = {next: o}; 1", "1"},
        {"var f = function() return 0; for (i in 0...200000) { var g = f; f = function() return g; } 1", "1"},
        {"var a = []; for (i in 0...100) a = [a]; ('' + a).length", "37"},
    });
}

// Cycles a script makes go with its interpreter, and a long run keeps only a bounded amount of
// them alive: the leak checker and the weak references below see them freed.
TEST(InterpTest, CyclesMadeByScriptsDoNotOutliveThem) {
    struct Case {
        const char* src;
        const char* result;
    };
    // Each row passes its cyclic values to watch; a row that did not would leave the checks after
    // the run with nothing to look at. The rows make cycles in different ways: an array or object
    // holding itself, a pair, closures capturing their own name, a map, and a bound method stored
    // in the array it belongs to.
    const Case cases[] = {
        {"var a = []; a.push(a); watch(a); '' + a", "\"[...]\""},
        {"var o = {}; o.me = o; watch(o); '' + o", "\"{ me : ... }\""},
        {"var a = []; var b = [a]; a.push(b); watch(a); watch(b); a.length", "1"},
        {"var f = null; f = function(n) return n == 0 ? 0 : n + f(n - 1); watch(f); f(4)", "10"},
        {"function outer() { function inner(n) return n == 0 ? 0 : n + inner(n - 1); watch(inner); "
         "return inner(4); } outer() + outer()",
         "20"},
        {"var o = {}; o.f = function() return o; watch(o); o.f() == o", "true"},
        {"var m = ['x' => 1]; m.set('me', m); watch(m); m.exists('me')", "true"},
        {"var a = []; var p = a.push; a.push(p); watch(a); watch(p); a.length", "1"},
        // Recursion through the list library's map.
        {"var f = null; f = function(n) return n == 0 ? [] : [n].map(function(x) return f(x - 1)); watch(f); "
         "'' + f(3)",
         "\"[[[[]]]]\""},
    };
    for (const Case& c : cases) {
        // Declared outside the inner block so that the weak references outlast the interpreter and
        // can be examined after it is gone.
        std::vector<rt::WeakRef<rt::Object>> watched;
        {
            auto in = rt::make<Interp>();
            in->setVar("watch", rt::Value(rt::makeFunction([&watched](rt::Args a) {
                           watched.emplace_back(a[0].object());
                           return rt::Value();
                       })));
            EXPECT_EQ(run(*in, c.src), c.result) << c.src;
            // The script has ended but its interpreter has not. These references must still be
            // live, which also proves that they pointed at real objects before the final check
            // expects them to be empty.
            for (auto& w : watched) EXPECT_TRUE(w.get()) << "freed while the interpreter lives: " << c.src;
        }
        for (auto& w : watched) EXPECT_FALSE(w.get()) << "outlived its interpreter: " << c.src;
    }
}

TEST(InterpTest, ALocalFunctionCallingItselfHoldsMemoryFlat) {
    auto in = rt::make<Interp>();
    std::vector<rt::WeakRef<rt::Object>> made;
    in->setVar("watch", rt::Value(rt::makeFunction([&made](rt::Args a) {
                   made.emplace_back(a[0].object());
                   return rt::Value();
               })));
    // Enough calls for several collections. Each call to outer leaves one function that captures
    // itself, so reference counting alone would never free it.
    const int calls = 4 * int(rt::CycleCollector::kMinBatch);
    // inner(4) gives 4 + 3 + 2 + 1 = 10, so the total is ten times the number of calls. A
    // collection that freed an inner function still in use would disturb it.
    EXPECT_EQ(run(*in,
                  "function outer() { function inner(n) return n == 0 ? 0 : n + inner(n - 1); watch(inner); "
                  "return inner(4); } var s = 0; for (i in 0..." +
                      std::to_string(calls) + ") s += outer(); s"),
              std::to_string(10 * calls));
    size_t alive = 0;
    for (auto& w : made) alive += w.get() != nullptr;
    // At most about one batch of garbage waits for the next collection; a leak keeps them all.
    EXPECT_LT(alive, rt::CycleCollector::kMinBatch);
}
}  // namespace
}  // namespace xscript
