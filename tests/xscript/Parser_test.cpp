/*
 * Pins down what the parser makes of a text: tokens, trees, positions, error messages and depth
 * limits. Most tests are tables of short texts; parse and parseError run them through a fresh
 * Parser with the given flags and turn the outcome into a compact string with dump or errorText.
 * expectRoundTrip adds a second path, from the tree to Printer text and back to a tree. Tests
 * about state that outlives a parse, such as the line counter, keep one Parser and set its members
 * directly.
 */
#include "xscript/Parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "TreeDump.h"
#include "runtime/Text.h"
#include "xscript/Interp.h"
#include "xscript/Printer.h"

using namespace xscript;
using xscript::test::dump;
using xscript::test::dumpTokens;
using xscript::test::errorText;

namespace {

// Bits to be joined with "|". The enum is unscoped so that the result converts to the unsigned
// flags the helpers take.
enum Flags : unsigned { None = 0, Types = 1, Json = 2, Meta = 4, Resume = 8 };

// Assigns all four options, including those whose bit is missing, so the outcome does not depend
// on the parser's defaults.
void apply(Parser& p, unsigned flags) {
    p.allowTypes = flags & Types;
    p.allowJSON = flags & Json;
    p.allowMetadata = flags & Meta;
    p.resumeErrors = flags & Resume;
}

// Errors are not caught here, so a text that should parse but does not fails its test with the
// exception. The name "t" is the origin that appears as the "t:1:" prefix in error messages.
std::string parse(const std::string& text, unsigned flags = None) {
    Parser p;
    apply(p, flags);
    return dump(p.parseString(text, "t"));
}

// Gives the message of the error, or "no error" when the text parses. The positions are passed on
// only for callers that ask for them.
std::string parseError(const std::string& text, unsigned flags = None, int* pmin = nullptr, int* pmax = nullptr) {
    Parser p;
    apply(p, flags);
    return errorText([&] { p.parseString(text, "t"); }, pmin, pmax);
}

// Printing the tree and parsing the text again gives the same tree.
void expectRoundTrip(const std::string& text, unsigned flags) {
    Parser p;
    apply(p, flags);
    // One parser reads both texts, so the printed form is read with the same options as the
    // original.
    ExprRef first = p.parseString(text, "t");
    std::string printed = Printer::toString(first.get());
    ExprRef second;
    std::string error = errorText([&] { second = p.parseString(printed, "t"); });
    // This must stop the check: if the printed text did not parse, there is no second tree to
    // compare.
    ASSERT_EQ(error, "no error") << text << "\nprinted:\n" << printed;
    EXPECT_TRUE(sameTree(first.get(), second.get())) << text << "\nprinted:\n" << printed;
}

}  // namespace

TEST(ParserTokens, ReadsTheTokenStream) {
    // The expected tokens are written as kind:text and separated by blanks; brackets and
    // punctuation stand for themselves.
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"", ""},
        {"12 1.5 2. .5 .25", "int:12 float:1.5 float:2 float:0.5 float:0.25"},
        {"1.foo", "float:1 id:foo"},
        {"0...10", "int:0 op:... int:10"},
        {"1e3 1.0e3 1e-2 2e3", "float:1000 float:1000 float:0.01 float:2000"},
        {"1e 3", "float:1000"},
        {"0x1F 0X1F", "int:31 int:0 id:X1F"},
        {"0xFFFFFFFF 0x 00x10 0x123456789", "int:-1 int:0 int:16 int:591751049"},
        {"2147483647 2147483648", "int:2147483647 float:2147483648"},
        {"x=>y a==b a=-1", "id:x op:=> id:y id:a op:== id:b id:a op:= op:- int:1"},
        {"a.b a...b", "id:a . id:b id:a op:... id:b"},
        {"+- !! &&= a/=b ->", "op:+ op:- op:! op:! op:&& op:= id:a op:/= id:b op:->"},
        {">>>= >>= <<= ~", "op:>>>= op:>>= op:<<= op:~"},
        {"*//x\ny", "op:* id:y"},
        {"( ) { } [ ] , ; : ?", "( ) { } [ ] , ; : ?"},
        {"@:keep @foo #foo", "@:keep @foo #foo"},
        {"'a\"b' \"a'b\"", "str:a\"b str:a'b"},
        {"'a\\nb\\t\\\\\\''", "str:a\nb\t\\'"},
        {"'$x ${y}'", "str:$x ${y}"},
        {"a /* b */ c", "id:a id:c"},
        {"a /*/ c", "id:a id:c"},
        {"a // b\nc", "id:a id:c"},
        {"a // end", "id:a"},
        {"if var function true null", "id:if id:var id:function id:true id:null"},
    };
    for (const Case& c : cases) {
        Parser p;
        EXPECT_EQ(dumpTokens(p, c.text), c.tokens) << c.text;
    }
}

// A number is read as the double nearest to what is written, however many digits it has, so
// that any constant printed with enough digits reads back as itself.
TEST(ParserTokens, NumbersReadAsTheNearestDouble) {
    struct Case {
        const char* text;
        double value;
    };
    // Digits and exponent have to be combined before rounding. For "0.0001e310" a separate 1e310
    // would already be infinite, though the result, 1e306, is representable; for "0e999", zero
    // times infinity would be NaN instead of 0.
    const Case cases[] = {
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"5e-324", std::numeric_limits<double>::denorm_min()},
        {"0.0001e310", 1e306},
        {"12345678901234567890123", 12345678901234567890123.0},
        {".30000000000000004", 0.1 + 0.2},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"0e999", 0},
    };
    for (const Case& c : cases) {
        ExprRef e = Parser().parseString(c.text);
        // Besides guarding the read below, this checks that a whole number too large for an
        // integer arrives as a float constant.
        ASSERT_TRUE(e && e->kind == ExprDef::EConst && e->value.kind == ConstKind::CFloat) << c.text;
        // Compared exactly on purpose: a tolerance would hide an error in the last bit, which is
        // what this test looks for.
        EXPECT_EQ(e->value.f, c.value) << c.text;
    }
}

TEST(ParserTokens, CountsLinesAndPositions) {
    // The parser is shared so that its line counter can be read afterwards. The counter is not
    // reset between texts, so the test sets it back to 1 by hand.
    Parser p;
    EXPECT_EQ(dumpTokens(p, "a\nb"), "id:a id:b");
    EXPECT_EQ(p.line, 2);
    p.line = 1;
    dumpTokens(p, "a\rb");
    // A carriage return on its own does not count as a line end.
    EXPECT_EQ(p.line, 1);
    p.line = 1;
    // Newlines count wherever they stand: one in the string, two in the block comment and one
    // ending the line comment take the counter from 1 to 5.
    dumpTokens(p, "'a\nb' /* x\ny\nz */ c // d\n");
    EXPECT_EQ(p.line, 5);

    // The end of text is sticky.
    p.initParser("t");
    // token() is called directly here, without parseString, so the input is assigned by hand.
    p.input = "";
    EXPECT_EQ(p.token().kind, TokenKind::TEof);
    EXPECT_EQ(p.token().kind, TokenKind::TEof);

    ExprRef e = Parser().parseString("  foo");
    // Positions are offsets from 0, and pmax is the last character itself rather than the one
    // after it: "foo" behind two blanks spans 2 to 4.
    EXPECT_EQ(e->pmin, 2);
    EXPECT_EQ(e->pmax, 4);
}

TEST(ParserTokens, ResumedErrorsDropTheBadCharacter) {
    // Resuming keeps what can be kept: a stray character is skipped, an unclosed string gives the
    // text read so far, and an unclosed comment swallows the rest.
    Parser p;
    p.resumeErrors = true;
    EXPECT_EQ(dumpTokens(p, "a $ b"), "id:a id:b");
    EXPECT_EQ(dumpTokens(p, "'abc"), "str:abc");
    EXPECT_EQ(dumpTokens(p, "a /* b"), "id:a");
}

// Each message carries the line, and the error carries the range of the offending token, both ends
// included. At the end of the text the range is empty, with pmax one below pmin: "1 +" has length
// 3 and reports 3 and 2.
TEST(ParserErrors, TextsAndPositions) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* error;
        int pmin;
        int pmax;
    };
    const Case cases[] = {
        {"1.5...3", None, "t:1: Invalid character: '.' (46)", 3, 3},
        {"0..5", None, "t:1: Invalid character: '.' (46)", 3, 3},
        {"12x", None, "t:1: Invalid character: 'x' (120)", 2, 2},
        {"a..b", None, "t:1: Invalid character: 'b' (98)", 3, 3},
        {"$", None, "t:1: Invalid character: '$' (36)", 0, 0},
        {"a\f", None, "t:1: Invalid character: '\f' (12)", 1, 1},
        {"@ x", None, "t:1: Invalid character: ' ' (32)", 1, 1},
        {"# if", None, "t:1: Invalid character: ' ' (32)", 1, 1},
        {"1e+5", None, "t:1: Invalid character: 'e' (101)", 3, 3},
        {"'\\q'", None, "t:1: Invalid character: 'q' (113)", 2, 2},
        {"'\\/'", None, "t:1: Invalid character: '/' (47)", 2, 2},
        {"'\\u0041'", None, "t:1: Invalid character: 'u' (117)", 2, 2},
        {"'\\u00G1'", Json, "t:1: Invalid character: 'G' (71)", 5, 5},
        {"x = 'abc", None, "t:1: Unterminated string", 4, 4},
        {"\n\nx = 'a\nb\nc", None, "t:3: Unterminated string", 6, 6},
        {"'\\u00", Json, "t:1: Unterminated string", 0, 0},
        {"a /* b", None, "t:1: Unterminated comment", 2, 2},
        {"a;\n/* b\n\n", None, "t:2: Unterminated comment", 3, 3},
        {"1 +", None, "t:1: Unexpected token: \"<eof>\"", 3, 2},
        {"a;\nb;\nx = )", None, "t:3: Unexpected token: \")\"", 10, 10},
        {"{ a }", None, "t:1: Unexpected token: \"}\"", 4, 4},
        {"(i)++", None, "t:1: Unexpected token: \"++\"", 3, 4},
        {"f(a,)", None, "t:1: Unexpected token: \")\"", 4, 4},
        {"[1,,2]", None, "t:1: Unexpected token: \",\"", 3, 3},
        {"(a + b) -> c", None, "t:1: Unexpected token: \"->\"", 8, 9},
        {"()", None, "t:1: Unexpected token: \"<eof>\"", 2, 1},
        {"{;}", None, "t:1: Unexpected token: \";\"", 1, 1},
        {"do x++ until (x)", None, "t:1: Unexpected token: \"until\"", 7, 11},
        {"return }", None, "t:1: Unexpected token: \"}\"", 7, 7},
        {"new C;", None, "t:1: Unexpected token: \";\"", 5, 5},
        {"switch (x) { default: a; default: b; }", None, "t:1: Unexpected token: \"default\"", 25, 31},
        {"try f() catch (e:String) g()", None, "t:1: Unexpected token: \"String\"", 17, 22},
        {"var x : Int = 1", None, "t:1: Unexpected token: \":\"", 6, 6},
        {"inline var x", None, "t:1: Unexpected token: \"inline\"", 0, 5},
        {"else", None, "t:1: Unexpected token: \"else\"", 0, 3},
        {"{ a: 1, 2: 3 }", None, "t:1: Unexpected token: \"2\"", 8, 8},
        {"{ a: 1, 'b': 2 }", None, "t:1: Unexpected token: \"b\"", 8, 10},
        {"function(a,) {}", None, "t:1: Unexpected token: \")\"", 11, 11},
        {"function(?) {}", None, "t:1: Unexpected token: \")\"", 10, 10},
        {"function(1) {}", None, "t:1: Unexpected token: \"1\"", 9, 9},
        {"function(a:Int) {}", None, "t:1: Unexpected token: \":\"", 10, 10},
        {"function():Int {}", None, "t:1: Unexpected token: \":\"", 10, 10},
        {"(a, b) a", None, "t:1: Unexpected token: \"a\"", 7, 7},
        {"@m a", None, "t:1: Unexpected token: \"@m\"", 0, 1},
        {"@m(1 2) a", Meta, "t:1: Unexpected token: \"2\"", 5, 5},
        {"#end", None, "t:1: Unexpected token: \"#end\"", 0, 3},
        {"#else", None, "t:1: Unexpected token: \"#else\"", 0, 4},
        {"#foo", None, "t:1: Unexpected token: \"#foo\"", 0, 3},
        {"var f : (Int, String) Bool", Types, "t:1: Unexpected token: \"Bool\"", 22, 25},
        {"var f : (a:Int = 1) -> Void", Types, "t:1: Default values not allowed in function types", 17, 17},
        {"var f : (?a:Int) -> Void", Types, "t:1: Unexpected token: \"?\"", 9, 9},
        {"var f : (Int, String) = 1", Types, "t:1: Unexpected token: \"=\"", 22, 22},
        {"var f : { a : Int, b : String ; }", Types, "t:1: Unexpected token: \";\"", 30, 30},
        {"var f : Array<Int;", Types, "t:1: Unexpected token: \";\"", 17, 17},
    };
    for (const Case& c : cases) {
        // -99 is no possible position, so a text that wrongly parses cannot match the expected
        // range by accident.
        int pmin = -99, pmax = -99;
        EXPECT_EQ(parseError(c.text, c.flags, &pmin, &pmax), c.error) << c.text;
        EXPECT_EQ(pmin, c.pmin) << c.text;
        EXPECT_EQ(pmax, c.pmax) << c.text;
    }
}

// Trees are written with the operator first, so "(+ (* a b) c)" is a sum whose left side is a
// product. Chains of one level lean left, as in "a - b - c", but assignments and conditionals lean
// right.
TEST(ParserExpressions, PrecedenceAndReassociation) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // Some levels differ from C: "%" binds tighter than "*", so "a * b % c" is a * (b % c), and
    // "|" binds tighter than "==". A prefix operator takes only its operand, so in "- 5 * 2" the
    // product ends up outside the minus, while a minus on a lone number folds into the constant.
    // "{" opens an object when empty or followed by a name and ":", otherwise a block. "(a : Int)"
    // is a type check unless "->" follows, which makes it a parameter list.
    const Case cases[] = {
        {"a * b + c", "(+ (* a b) c)"},
        {"a + b * c", "(+ a (* b c))"},
        {"a - b - c", "(- (- a b) c)"},
        {"a * b + c * d", "(+ (* a b) (* c d))"},
        {"a * b + c + d", "(+ (+ (* a b) c) d)"},
        {"a % b * c", "(* (% a b) c)"},
        {"a * b % c", "(* a (% b c))"},
        {"a | b == c", "(== (| a b) c)"},
        {"a == b && c", "(&& (== a b) c)"},
        {"a << 1 + 2", "(<< a (+ 1 2))"},
        {"a = b = c", "(= a (= b c))"},
        {"a += b + c", "(+= a (+ b c))"},
        {"a + b = c", "(= (+ a b) c)"},
        {"a + b ? c : d", "(? (+ a b) c d)"},
        {"a = b ? c : d", "(= a (? b c d))"},
        {"a + b * c ? d : e", "(? (+ a (* b c)) d e)"},
        {"a ? b : c ? d : e", "(? a b (? c d e))"},
        {"0...n + 1", "(... 0 (+ n 1))"},
        {"m = [1 => a, 2 => b]", "(= m [(=> 1 a), (=> 2 b)])"},
        {"-a * b", "(* (- a) b)"},
        {"!a && b || c", "(|| (&& (! a) b) c)"},
        {"!a ? b : c", "(? (! a) b c)"},
        {"-(a + b)", "(- (paren (+ a b)))"},
        {"++a + b", "(+ (++ a) b)"},
        {"!a == b", "(== (! a) b)"},
        {"-a.b(c)", "(- (call (. a b) c))"},
        {"- - x", "(- (- x))"},
        {"~x & 1", "(& (~ x) 1)"},
        {"-5", "-5"},
        {"-2.5", "-2.5f"},
        {"- 5 * 2", "(* (- 5) 2)"},
        {"-x", "(- x)"},
        {"++i", "(++ i)"},
        {"i++", "(i ++)"},
        {"i++ + 1", "(+ (i ++) 1)"},
        {"a.b(c)[d]", "(index (call (. a b) c) d)"},
        {"f()", "(call f)"},
        {"[1 2]", "[1, 2]"},
        {"[1, 2, 3,]", "[1, 2, 3]"},
        {"[]", "[]"},
        {"() -> 1", "(fn [] (return 1))"},
        {"x -> x * 2", "(fn [x] (return (* x 2)))"},
        {"(x) -> x", "(fn [x] (return x))"},
        {"(x : Int) -> x", "(fn [x:Int] (return x))"},
        {"(a, b) -> a + b", "(fn [a b] (return (+ a b)))"},
        {"(a:Int, b:String) -> a", "(fn [a:Int b:String] (return a))"},
        {"(a : T, b) -> a", "(fn [a:T b] (return a))"},
        {"x -> y -> x + y", "(fn [x] (return (fn [y] (return (+ x y)))))"},
        {"(a : Int)", "(check a Int)"},
        {"{}", "(object)"},
        {"{}.x", "(. (object) x)"},
        {"{ a : 1 }", "(object a:1)"},
        {"{ a: 1, }", "(object a:1)"},
        {"{ a : { b : 2 } }.a", "(. (object a:(object b:2)) a)"},
        {"{ a; }", "{a}"},
        {"'s'.length", "(. 's' length)"},
    };
    // Type hints only change what lambdas would read anyway, so every case reads them.
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text, Types), c.tree) << c.text;
        // The round trip catches printer output that reads back with another grouping, which the
        // check above cannot see.
        expectRoundTrip(c.text, Types);
    }
}

TEST(ParserExpressions, NodePositions) {
    Parser p;
    ExprRef e = p.parseString("a * b + c");
    EXPECT_EQ(e->pmin, 0);
    EXPECT_EQ(e->pmax, 8);
    // The left operand needs a span of its own: the product ends at "b", offset 4, and must not
    // stretch to the end of the sum.
    EXPECT_EQ(e->a->pmin, 0);
    EXPECT_EQ(e->a->pmax, 4);
    // A prefix operator's node spans its operand alone; a folded constant includes the sign.
    e = p.parseString("!a");
    EXPECT_EQ(e->pmin, 1);
    e = p.parseString("x = -5");
    EXPECT_EQ(e->b->pmin, 4);
    EXPECT_EQ(e->b->pmax, 5);
    // A postfix chain grows outwards from the left: the index node covers the text up to "]" at 8,
    // and the call inside it ends at ")" at 5.
    e = p.parseString("a.b(c)[d]");
    EXPECT_EQ(e->pmin, 0);
    EXPECT_EQ(e->pmax, 8);
    EXPECT_EQ(e->a->pmax, 5);
    e = p.parseString("i++");
    EXPECT_EQ(e->pmax, 2);
    // Lines go on counting over parses until the caller sets them back.
    p.line = 1;
    p.parseString("a;\nb;\n");
    e = p.parseString("c;\nd");
    ASSERT_EQ(e->items.size(), 2u);
    EXPECT_EQ(e->items[0]->line, 3);
    EXPECT_EQ(e->items[1]->line, 4);
    // This is the origin used when the caller names none.
    EXPECT_EQ(e->origin(), "xscript");
}

// In the expected trees "-" marks an optional part that is absent: "(if a b -)" has no else, and
// "(var a - 1)" has no type. Several statements at the top level are wrapped in one block, while a
// single one stands alone.
TEST(ParserStatements, KeywordForms) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* tree;
        // An empty text prints as "{}" (an object), a lone "return" needs the ";" it lost.
        bool roundTrip = true;
    };
    // A lone for, while or do inside brackets is rewritten as a block: it declares a temporary
    // array, pushes each value and ends with the array as its result. The push goes into the
    // branch of an if without else, so skipped items add nothing, but around an if that has an
    // else. The number in __a_0 rises with each comprehension in a parse. Parentheses or a second
    // item switch the rewrite off. Elsewhere, a "(" after a braced if body continues it as a call,
    // and an else may follow a semicolon.
    const Case cases[] = {
        {"x = 1", None, "(= x 1)"},
        {"a; b", None, "{a; b}"},
        {"", None, "{}", false},
        {"if (a) b; else c;", None, "(if a b c)"},
        {"if (a) b; c;", None, "{(if a b -); c}"},
        {"if (a) if (b) c; else d", None, "(if a (if b c d) -)"},
        {"if (c) { f(); } (g);", None, "(call (if c {(call f)} -) g)"},
        {"while (c) { f(); } g();", None, "{(while (paren c) {(call f)}); (call g)}"},
        {"while x < 3 x++", None, "(while (< x 3) (x ++))"},
        {"do x++ while (x < 3)", None, "(do (x ++) while (paren (< x 3)))"},
        {"for (i in 0...n) { s += i; }", None, "(for i (... 0 n) {(+= s i)})"},
        {"{ var a = 1, b = 2; }", None, "{(var a - 1); (var b - 2)}"},
        {"var a, b;", None, "{(var a - -); (var b - -)}"},
        {"var x : Int = 1", Types, "(var x Int 1)"},
        {"var p : { a : Int } var q", Types, "{(var p { a : Int } -); (var q - -)}"},
        {"return;", None, "(return)", false},
        {"return a + 1", None, "(return (+ a 1))"},
        {"function() { return; }", None, "(fn [] {(return)})"},
        {"break; continue", None, "{break; continue}"},
        {"new a.b.C(1, 2)", None, "(new a.b.C 1 2)"},
        {"new C()", None, "(new C)"},
        {"throw 'x'", None, "(throw 'x')"},
        {"try f() catch (e:Dynamic) g()", None, "(try (call f) e - (call g))"},
        {"try f() catch (e:String) g()", Types, "(try (call f) e String (call g))"},
        {"switch (x) { case 1, 2: a; b; case 3: default: c; }", None,
         "(switch (paren x) (case 1 2 : {a; b}) (case 3 : {}) (default : c))"},
        {"switch x { }", None, "(switch x)"},
        {"inline function f() {}", None, "(fn f [] (object))"},
        {"function f(a, ?b, c:Int = 3) return c;", Types, "(fn f [a ?b c:Int=3] (return c))"},
        {"function f(a) : Int { return a; }", Types, "(fn f [a] Int {(return a)})"},
        {"var f = function(x) return x * 2;", None, "(var f - (fn [x] (return (* x 2))))"},
        {"{ a: 1, 'b': 2 }", Json, "(object a:1 b:2)"},
        {"{ 'b': 2 }", Json, "(object b:2)"},
        {"@m a + b", Meta, "(@m (+ a b))"},
        {"@:keep(1, 2) @n() x", Meta, "(@:keep(1, 2) (@n() x))"},
        {"[for (i in 0...3) i * 2]", None,
         "{(var __a_0 - []); (for i (... 0 3) (call (. __a_0 push) (* i 2))); __a_0}"},
        {"[for (x in a) if (x > 0) x]", None,
         "{(var __a_0 - []); (for x a (if (> x 0) (call (. __a_0 push) x) -)); __a_0}"},
        {"[for (x in a) if (x > 0) x else 0]", None,
         "{(var __a_0 - []); (for x a (call (. __a_0 push) (if (> x 0) x 0))); __a_0}"},
        {"[for (x in a) { f(x); x; }]", None,
         "{(var __a_0 - []); (for x a (call (. __a_0 push) {(call f x); x})); __a_0}"},
        {"[while (i < 3) i++]; [do i-- while (i > 0)]", None,
         "{{(var __a_0 - []); (while (paren (< i 3)) (call (. __a_0 push) (i ++))); __a_0}; "
         "{(var __a_1 - []); (do (call (. __a_1 push) (i --)) while (paren (> i 0))); __a_1}}"},
        {"[(for (x in a) x)]", None, "[(paren (for x a x))]"},
        {"[for (x in a) x, 1]", None, "[(for x a x), 1]"},
        {"[for (x in a) x].length", None, "(. {(var __a_0 - []); (for x a (call (. __a_0 push) x)); __a_0} length)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text, c.flags), c.tree) << c.text;
        // Cases that cannot read back as the same tree opt out of the second check only; their
        // tree is still compared.
        if (c.roundTrip) expectRoundTrip(c.text, c.flags);
    }
}

TEST(ParserStatements, SwitchBodyPositions) {
    // An empty case body is an empty block at the ":" before it.
    ExprRef e = Parser().parseString("switch (x) { case 1, 2: a; b; case 3: default: c; }");
    // A reference into the tree, valid only as long as e holds it.
    const Expr& empty = *e->cases[1].expr;
    EXPECT_EQ(empty.pmin, 36);
    EXPECT_EQ(empty.pmax, 36);
    // A body of several statements spans from its first to its last one, here "a" at 24 to "b" at
    // 27, without the closing semicolon.
    EXPECT_EQ(e->cases[0].expr->pmin, 24);
    EXPECT_EQ(e->cases[0].expr->pmax, 27);
}

TEST(ParserOptions, ResumedErrorsKeepWhatWasRead) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // A missing bracket counts as closed at the end of the text, and a missing argument shows up
    // as null. Without the Meta flag the tag in "@m(1" is an unexpected token that becomes null,
    // and the argument is then read as a statement of its own.
    const Case cases[] = {
        {"{ a", "{a}"},
        {"f(", "(call f null)"},
        {"else", "else"},
        // The token after a statement that cannot follow it is dropped.
        {"a $ b", "a"},
        {"@m(1", "{null; 1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text, Resume), c.tree) << c.text;
    // A metadata argument list still open at the end of the text ends there.
    EXPECT_EQ(parse("@m(1", Resume | Meta), "(@m(1) null)");
}

TEST(ParserTables, OperatorTablesAndReuse) {
    Parser p;
    // The counts and levels are part of what is tested, so adding an operator means updating the
    // 38 here and in the check of the codes below.
    EXPECT_EQ(p.opPriority->size(), 38u);
    EXPECT_EQ(p.opPriority->get(rt::Value("-")), rt::Value(2));
    EXPECT_EQ(p.opPriority->get(rt::Value("!")), rt::Value(-2));
    EXPECT_EQ(p.opPriority->get(rt::Value("++")), rt::Value(-1));
    EXPECT_EQ(p.opPriority->get(rt::Value("=>")), rt::Value(9));
    EXPECT_EQ(p.opPriority->get(rt::Value("->")), rt::Value(10));
    EXPECT_EQ(p.opRightAssoc->size(), 13u);
    // Every operator of the table has its own code, and nodes carry it.
    std::set<Op> codes;
    // A set drops duplicates, so it reaches 38 only if no two operators share a code. The check
    // against None rules out an operator left without one.
    for (const auto& [text, level] : p.opPriority->entries()) codes.insert(opCode(text.toString()));
    EXPECT_EQ(codes.size(), 38u);
    EXPECT_EQ(codes.count(Op::None), 0u);
    EXPECT_EQ(p.parseString("a += b")->op, Op::AddAssign);
    // Prefix minus has the same code as subtraction, so the code alone does not tell the two
    // apart.
    EXPECT_EQ(p.parseString("-x")->op, Op::Sub);
    EXPECT_EQ(p.parseString("i++")->op, Op::Increment);
    EXPECT_EQ(p.parseString("a * b + c")->a->op, Op::Mul);
    EXPECT_EQ(p.parseString("!a && b")->a->op, Op::Not);
    // An error leaves no trace in the next parse.
    EXPECT_NE(errorText([&] { p.parseString("(a"); }), "no error");
    EXPECT_EQ(dump(p.parseString("b")), "b");
}

// The printed form is a normal form, not the source text: "(Int, String) -> Void" comes out with
// plain arrows, an empty parameter list becomes Void, and fields written with var and semicolons
// come out separated by commas. Parentheses stay where they matter, as in a function that takes a
// function.
TEST(ParserTypes, TypeSyntax) {
    struct Case {
        const char* type;
        const char* printed;
        CTypeKind kind;
    };
    const Case cases[] = {
        {"Int", "Int", CTypeKind::CTPath},
        {"pack.sub.Type<Int, String>", "pack.sub.Type<Int, String>", CTypeKind::CTPath},
        {"Array<Array<Int>>", "Array<Array<Int>>", CTypeKind::CTPath},
        {"Int -> String -> Void", "Int -> String -> Void", CTypeKind::CTFun},
        {"(Int -> String) -> Void", "(Int -> String) -> Void", CTypeKind::CTFun},
        {"(Int, String) -> Void", "Int -> String -> Void", CTypeKind::CTFun},
        {"() -> Void", "Void -> Void", CTypeKind::CTFun},
        {"(Int)", "(Int)", CTypeKind::CTParent},
        {"(a:Int, ?b:String) -> Void", "(a:Int, ?b:String)->Void", CTypeKind::CTFun},
        {"{ a : Int, b : String }", "{ a : Int, b : String }", CTypeKind::CTAnon},
        {"{ var a : Int; var b : String; }", "{ a : Int, b : String }", CTypeKind::CTAnon},
        {"{}", "{}", CTypeKind::CTAnon},
    };
    for (const Case& c : cases) {
        Parser p;
        p.allowTypes = true;
        // Each type is placed in a declaration with an initial value, which also shows that the
        // type parser stops at the right token and leaves "= 1" to the declaration.
        ExprRef e = p.parseString(std::string("var x : ") + c.type + " = 1");
        ASSERT_EQ(e->kind, ExprDef::EVar) << c.type;
        // An absent type would make the reads of its kind and text below invalid.
        ASSERT_TRUE(e->type) << c.type;
        EXPECT_EQ(e->type->kind, c.kind) << c.type;
        EXPECT_EQ(Printer().typeToString(e->type.get()), c.printed) << c.type;
        EXPECT_EQ(dump(e->a), "1") << c.type;
    }
    // ">=" after a parameter list closes it and leaves "=".
    Parser p;
    p.allowTypes = true;
    // The characters ">=" arrive as one operator, so the type parser has to take the ">" and hand
    // back the rest; otherwise the initial value would be lost.
    EXPECT_EQ(dump(p.parseString("var m : Map<String,Int>= 1")), "(var m Map<String, Int> 1)");
    // The function type's arguments: named, optional, plain.
    ExprRef e = p.parseString("var f : (a:Int, ?b:String) -> Void");
    // Two entries, although the type names three: the result type is not among the parameters.
    ASSERT_EQ(e->type->params.size(), 2u);
    EXPECT_EQ(e->type->params[0]->kind, CTypeKind::CTNamed);
    // The optional mark sits on the type inside the parameter, not on the parameter itself.
    EXPECT_EQ(e->type->params[1]->t->kind, CTypeKind::CTOpt);
}

TEST(ParserTypes, AnonymousFieldMetadata) {
    Parser p;
    p.allowTypes = true;
    // Comma form: one list, shared and growing.
    ExprRef e = p.parseString("var x : { @m a : Int, b : Int, @n(1) c : Int }");
    // Refers into the tree held by e, so it must not be used once e is assigned again below.
    const auto& f = e->type->fields;
    ASSERT_EQ(f.size(), 3u);
    ASSERT_TRUE(f[0].meta);
    EXPECT_EQ(f[0].meta, f[2].meta);
    // The first field shows two tags although only "@m" stands before it, because "@n" was added
    // later to the same list.
    EXPECT_EQ(f[0].meta->size(), 2u);
    EXPECT_EQ((*f[0].meta)[1].name, "n");
    ASSERT_TRUE((*f[0].meta)[1].params);
    EXPECT_EQ((*f[0].meta)[1].params->size(), 1u);
    // Var form: each field its own tags.
    e = p.parseString("var x : { @m var a : Int; var b : Int; }");
    // With the var form a field without tags has no list at all, rather than an empty one.
    ASSERT_TRUE(e->type->fields[0].meta);
    EXPECT_EQ(e->type->fields[0].meta->size(), 1u);
    EXPECT_FALSE(e->type->fields[1].meta);
}

// Conditions ask whether a name is defined, and directives work on tokens, so a branch may start
// or end in the middle of an expression, as in the call with "#if" between its arguments.
TEST(ParserPreprocessor, BranchesAndConditions) {
    struct Case {
        const char* text;
        const char* defined;  // names set before the parse, blank-separated
        const char* result;   // the tree, or the error text
    };
    // The first true branch wins: with "a" set, "#if a x #elseif a y" gives only x, though the
    // second condition holds too. Nested blocks are matched to their own "#end" even while being
    // skipped. A taken branch may run to the end of the text without "#end", but a skipped one may
    // not. Without parentheses the condition is a single name with optional "!", so in "#if a &&
    // b" the operator already belongs to the code. In parentheses, names, "!", "&&" and "||" can
    // be evaluated, but constants and comparisons cannot.
    const Case cases[] = {
        {"#if debug a #else b #end", "", "b"},
        {"#if !debug a #end", "", "a"},
        {"#if debug a #end", "", "{}"},
        {"#if (a && !b) x #end", "a", "x"},
        {"#if (a && !b) x #end", "a b", "{}"},
        {"#if (a || b) x #end", "b", "x"},
        {"#if (a || b.c) x #end", "a", "x"},
        {"#if a x #elseif b y #else z #end", "a", "x"},
        {"#if a x #elseif b y #else z #end", "a b", "x"},
        {"#if a x #elseif b y #else z #end", "b", "y"},
        {"#if a x #elseif b y #else z #end", "", "z"},
        {"#if a x #else y #end", "a", "x"},
        {"#if a x #elseif a y #elseif a z #end", "a", "x"},
        {"#if a #if b x #elseif a y #else z #end #end", "a", "y"},
        {"#if a #if b x #else y #end z #else w #end", "", "w"},
        {"#if a x; #end y", "a", "{x; y}"},
        {"#if a x", "a", "x"},
        {"f(1 #if a , 2 #end)", "a", "(call f 1 2)"},
        {"#if a x", "", "t:1: Invalid preprocessor (Unclosed)"},
        {"#if a #else x", "a", "t:1: Invalid preprocessor (Unclosed)"},
        {"#if a && b x #end", "a", "t:1: Unexpected token: \"&&\""},
        {"#if (a) -1 #end", "a", "t:1: Invalid preprocessor (Can't eval EBinop)"},
        {"#if (1) x #end", "", "t:1: Invalid preprocessor (Can't eval EConst)"},
        {"#if (a == b) x #end", "", "t:1: Invalid preprocessor (Can't eval EBinop)"},
        {"#if 1 x #end", "", "t:1: Unexpected token: \"1\""},
    };
    for (const Case& c : cases) {
        Parser p;
        // The names are stored as false on purpose: what counts is that an entry exists, not that
        // it is true. Splitting an empty string can give one empty name, which is skipped.
        for (const std::string& name : rt::split(c.defined, " "))
            if (!name.empty()) p.preprocesorValues->set(rt::Value(name), rt::Value(false));
        // errorText returns only the message, so a text that parses is parsed a second time to get
        // its tree.
        std::string result = errorText([&] { p.parseString(c.text, "t"); });
        if (result == "no error") result = dump(p.parseString(c.text, "t"));
        EXPECT_EQ(result, c.result) << c.text << " with [" << c.defined << "]";
    }
    // A name stored as null counts as undefined.
    Parser p;
    p.preprocesorValues->set(rt::Value("a"), rt::Value());
    // Null differs from false here: false still counts as defined, as the cases above rely on.
    EXPECT_EQ(dump(p.parseString("#if a x #else y #end")), "y");
}

TEST(ParserLimits, DeepNestingIsAnErrorNotACrash) {
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    // Far beyond the limit, so code that recursed once per level without counting would risk
    // running out of stack.
    const int n = 20000;
    // Each entry repeats one construct that can recurse: brackets, prefix and right-leaning
    // operators, long left-leaning chains, postfix chains, lambdas, types, directives, conditions
    // and exponents. Many are never closed, so the depth error has to come before the end of the
    // text is reached, or the message would be a different one.
    const std::string inputs[] = {
        repeat("(", n) + "1" + repeat(")", n),
        repeat("-", n) + "x",
        repeat("!", n) + "x",
        repeat("a + ", n) + "a",
        repeat("a = ", n) + "a",
        repeat("a ? b : ", n) + "c",
        repeat("[", n),
        repeat("{", n),
        "a" + repeat(".b", n),
        "f" + repeat("()", n),
        repeat("x -> ", n) + "x",
        repeat("if (a) ", n) + "b",
        "var x : " + repeat("Array<", n),
        "var x : " + repeat("(", n),
        "var x : " + repeat("A -> ", n) + "B",
        repeat("#if a ", n) + "x",
        "#if " + repeat("!", n) + "a x #end",
        repeat("1e", n) + "1",
    };
    // Resuming skips ordinary errors but must not skip this one, or the parser would carry on into
    // the depth it has just refused.
    for (bool resume : {false, true}) {
        for (const std::string& text : inputs) {
            Parser p;
            p.allowTypes = true;
            p.resumeErrors = resume;
            // With "a" defined the repeated "#if a" blocks are entered one inside the other
            // instead of being skipped.
            p.preprocesorValues->set(rt::Value("a"), rt::Value(true));
            // Only the start of the text goes into the failure message, since the inputs run to
            // many thousands of characters.
            EXPECT_EQ(errorText([&] { p.parseString(text, "t"); }), "t:1: Nesting too deep") << text.substr(0, 30);
        }
    }
    // Moderate depth is fine, and a long run of comments is not nesting at all.
    EXPECT_EQ(parse(repeat("(", 150) + "1" + repeat(")", 150)).substr(0, 14), "(paren (paren ");
    EXPECT_EQ(parse(repeat("a + ", 200) + "a").substr(0, 6), "(+ (+ ");
    EXPECT_EQ(parse(repeat("/**/ // x\n", n) + "a"), "a");
}

TEST(ParserModules, Declarations) {
    Parser p;
    // An empty module is a valid one with no declarations.
    EXPECT_TRUE(p.parseModule("").empty());
    // Parsing a module turns both options on, and they stay on for later parses with the same
    // parser.
    EXPECT_TRUE(p.allowTypes);
    EXPECT_TRUE(p.allowMetadata);

    // One module covers the declaration forms together with their optional parts. Fields need no
    // semicolon after a type that ends in a brace, which is why "var p" is followed directly by
    // "var f".
    auto decls = p.parseModule(
        "package a.b;\n"
        "import a.b.C;\n"
        "import a.b.*;\n"
        "import a.*.b;\n"
        "@:keep @range(1, 10) @none() private extern class A extends B implements C implements D {\n"
        "  public static var x:Int = 3;\n"
        "  var y(get, null):Int;\n"
        "  var p:{a:Int} var f = function() {}\n"
        "  @:keep override inline function g(a, ?b) { return 1; }\n"
        "}\n"
        "class E extends F extends G {}\n"
        "private typedef P = { x : Int }");
    // Package, three imports, two classes and a typedef. The count has to hold before the fixed
    // indices below are used.
    ASSERT_EQ(decls.size(), 7u);
    EXPECT_EQ(decls[0].kind, ModuleDeclKind::DPackage);
    EXPECT_EQ(rt::join(decls[0].path, "."), "a.b");
    EXPECT_EQ(rt::join(decls[1].path, "."), "a.b.C");
    EXPECT_FALSE(decls[1].everything);
    EXPECT_EQ(rt::join(decls[2].path, "."), "a.b");
    // The star is recorded in this flag and left out of the path. It may even stand in the middle:
    // "a.*.b" gives the same path as "a.b.*".
    EXPECT_TRUE(decls[2].everything);
    EXPECT_EQ(rt::join(decls[3].path, "."), "a.b");
    EXPECT_TRUE(decls[3].everything);

    const ClassSpec& a = *decls[4].classDecl;
    EXPECT_EQ(a.name, "A");
    EXPECT_TRUE(a.isPrivate);
    EXPECT_TRUE(a.isExtern);
    EXPECT_EQ(Printer().typeToString(a.extend.get()), "B");
    ASSERT_EQ(a.implement.size(), 2u);
    EXPECT_EQ(Printer().typeToString(a.implement[1].get()), "D");
    ASSERT_EQ(a.meta.size(), 3u);
    // The name loses the "@" but keeps the colon, so ":keep" and "keep" would be different tags.
    EXPECT_EQ(a.meta[0].name, ":keep");
    // A tag without parentheses has no parameter list, while "@none()" below has an empty one.
    EXPECT_FALSE(a.meta[0].params);
    ASSERT_TRUE(a.meta[1].params);
    EXPECT_EQ(dump((*a.meta[1].params)[1]), "10");
    ASSERT_TRUE(a.meta[2].params);
    EXPECT_TRUE(a.meta[2].params->empty());

    ASSERT_EQ(a.fields.size(), 5u);
    const FieldSpec& x = *a.fields[0];
    EXPECT_EQ(x.name, "x");
    EXPECT_EQ(x.kind, FieldKind::KVar);
    // Access modifiers are compared as a sequence, in the order they are written.
    EXPECT_EQ(x.access, (std::vector<FieldAccess>{FieldAccess::APublic, FieldAccess::AStatic}));
    EXPECT_EQ(Printer().typeToString(x.var.type.get()), "Int");
    EXPECT_EQ(dump(x.var.expr), "3");
    // A field declared without an accessor pair leaves both names unset. When they are written
    // they are kept as plain text, so "null" below is a word, not an absent value.
    EXPECT_FALSE(x.var.get);
    const FieldSpec& y = *a.fields[1];
    EXPECT_EQ(y.var.get.value_or("?"), "get");
    EXPECT_EQ(y.var.set.value_or("?"), "null");
    EXPECT_EQ(a.fields[2]->var.type->kind, CTypeKind::CTAnon);
    // The braces of an empty body read as an empty object, just as they do in scripts.
    EXPECT_EQ(dump(a.fields[3]->var.expr), "(fn [] (object))");
    const FieldSpec& g = *a.fields[4];
    EXPECT_EQ(g.kind, FieldKind::KFunction);
    EXPECT_EQ(g.access, (std::vector<FieldAccess>{FieldAccess::AOverride, FieldAccess::AInline}));
    EXPECT_EQ(g.meta.size(), 1u);
    ASSERT_EQ(g.function.args.size(), 2u);
    EXPECT_TRUE(g.function.args[1].opt);

    // Where extends is repeated the last one wins, whereas each implements is added to a list.
    EXPECT_EQ(Printer().typeToString(decls[5].classDecl->extend.get()), "G");
    EXPECT_TRUE(decls[5].classDecl->fields.empty());
    EXPECT_TRUE(decls[6].typedefDecl->isPrivate);
    EXPECT_EQ(Printer().typeToString(decls[6].typedefDecl->t.get()), "{ x : Int }");
}

TEST(ParserModules, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Unlike scripts, modules are strict about endings: an import needs its semicolon, and a
    // typedef must not have one after its closing brace. A field with a plain initial value needs
    // a semicolon before the next field.
    const Case cases[] = {
        {"package;", "t:1: Unexpected token: \";\""},
        {"import a.b", "t:1: Unexpected token: \"<eof>\""},
        {"class A<T> {}", "t:1: Invalid operator: Unsupported class type parameters"},
        {"typedef P = { x : Int };", "t:1: Unexpected token: \";\""},
        {"enum E {}", "t:1: Unexpected token: \"enum\""},
        {"class A { final x = 1; }", "t:1: Unexpected token: \"final\""},
        {"class A { dynamic function f() {} }", "t:1: Unexpected token: \"dynamic\""},
        {"class A { function f() return 1; }", "t:1: Unexpected token: \";\""},
        {"class A { var x(get) = 1; }", "t:1: Unexpected token: \")\""},
        {"class A { var x = 1 var y; }", "t:1: Unexpected token: \"var\""},
    };
    for (const Case& c : cases) {
        Parser p;
        EXPECT_EQ(errorText([&] { p.parseModule(c.text, "t"); }), c.error) << c.text;
    }
    // Resumed, a class still open at the end of the text ends there.
    Parser p;
    p.resumeErrors = true;
    // Resuming also gets past the type parameter, which is an error in the strict case above, and
    // the class still comes out as a single declaration.
    auto decls = p.parseModule("class A<T> { var x; function", "t");
    ASSERT_EQ(decls.size(), 1u);
    EXPECT_EQ(decls[0].classDecl->fields.size(), 4u);
}

// Operator chains are not nesting: a long flat sum reads and runs, while brackets, blocks and
// calls still end in a clear error past their depth, and chains inside chains stay bounded.
TEST(ParserLimits, FlatSumsRunAndDeepNestsAreClearErrors) {
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    // Parsing and running share one errorText call, so a depth error raised in either step is
    // returned as text. The parser and the interpreter are new for each text, so no state carries
    // over.
    auto runText = [](const std::string& text) -> std::string {
        return errorText([&] {
            Parser p;
            auto interp = rt::make<Interp>();
            interp->execute(p.parseString(text, "t"));
        });
    };
    {
        Parser p;
        auto interp = rt::make<Interp>();
        // 249 ones followed by a last one add up to 250. The run matters as much as the parse,
        // since the interpreter has to walk the long left-leaning tree as well.
        EXPECT_EQ(interp->execute(p.parseString(repeat("1 + ", 249) + "1", "t")), rt::Value(250));
        // With x = 2 each repeat adds 4 and takes away 2, so 300 repeats give 600 and the final x
        // makes 602. Mixing "*" with "-" and "+" means the chain has to be regrouped as it grows.
        EXPECT_EQ(interp->execute(p.parseString("x = 2; " + repeat("x * 2 - x + ", 300) + "x", "t")), rt::Value(602));
    }
    // Brackets, calls and blocks each use up depth, and 600 of them are too many, although 150
    // brackets are accepted in the test above.
    EXPECT_EQ(runText(repeat("(", 600) + "1" + repeat(")", 600)), "t:1: Nesting too deep");
    EXPECT_EQ(runText(repeat("f(", 600) + "1" + repeat(")", 600)), "t:1: Nesting too deep");
    EXPECT_EQ(runText(repeat("{", 600) + "1" + repeat("}", 600)), "t:1: Nesting too deep");
    // Each bracket holds a chain: the tree would grow past what can be walked.
    std::string nested = "1";
    // Each round puts the text so far at the start of a new chain, its deepest place. One round
    // adds 21 sums and a bracket, so 300 rounds come to about 6600 levels, although no single
    // chain is long. Counting only the brackets or only the length of one chain would miss this.
    for (int i = 0; i < 300; ++i) nested = "(" + nested + " + " + repeat("1 + ", 20) + "1)";
    EXPECT_EQ(runText(nested), "t:1: Nesting too deep");
}
