/*
 * Checks the printer from two sides: exact text for chosen inputs, and a round trip in which
 * printed text must parse back to an equal tree. Most inputs start as script source, which a fresh
 * parser turns into a tree under the syntax options named by the case. Where source text isn't the
 * natural starting point, nodes, types and errors are built by hand and handed straight to the
 * printing code. The cases sit in tables walked by one loop per test, so new coverage is usually
 * one more row.
 */
#include "xscript/Printer.h"

#include <gtest/gtest.h>

#include "TreeDump.h"
#include "xscript/Parser.h"
#include "xscript/Tools.h"

using namespace xscript;
using xscript::test::dump;

namespace {

// Each option has its own bit, so a case can join several with a bitwise or. None leaves all three
// options off.
enum Flags : unsigned { None = 0, Types = 1, Json = 2, Meta = 4 };

// A new parser is made per call, so no option or state leaks from one case to the next. All three
// options are assigned from the mask, set or not, so the result doesn't depend on the parser's
// defaults.
ExprRef parse(const std::string& text, unsigned flags = None) {
    Parser p;
    p.allowTypes = flags & Types;
    p.allowJSON = flags & Json;
    p.allowMetadata = flags & Meta;
    return p.parseString(text, "t");
}

// The tree is a temporary that lives until the end of the full expression, so the raw pointer from
// get() stays valid while the text is being built.
std::string print(const std::string& text, unsigned flags = None) {
    return Printer::toString(parse(text, flags).get());
}

// Makes an identifier node without the parser. It uses the same origin name, "t", that parse()
// passes.
ExprRef ident(const char* name) {
    ExprRef e = rt::make<Expr>(ExprDef::EIdent, 0, 0, internOrigin("t"), 1);
    e->name = name;
    return e;
}

}  // namespace

TEST(Printer, Layout) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* printed;
    };
    // The expected text is exact, down to tabs and spaces. Two statements such as "a; b" come back
    // as a braced block, while a lone expression gets no braces. Some spacing carries meaning: "-
    // -x" without its gap would read as a decrement. "2." prints as "2.0", so it still reads as a
    // float.
    const Case cases[] = {
        {"a; b", None, "{\n\ta;\n\tb;\n}"},
        {"{}", None, "{}"},
        {"{ x : 1 }", None, "{\n\tx : 1,\n}"},
        {"if (a) { if (b) { c; } }", None, "if( a ) {\n\tif( b ) {\n\t\tc;\n};\n}"},
        {"'\"\n\t'", None, "\"\\\"\\n\\t\""},
        {"'a\\\\b\\r'", None, "\"a\\\\b\\r\""},
        {"x = 0.5 + 2. + 1e20 + 1e-7", None, "x = 0.5 + 2.0 + 1e20 + 1e-07"},
        {"i++ + ++i", None, "i++ + ++i"},
        {"- -x", None, "- -x"},
        {"!a || -b", None, "!a || -b"},
        {"a.b(c, d)[e]", None, "a.b(c, d)[e]"},
        {"(a + b)(c)", None, "(a + b)(c)"},
        {"f()()", None, "f()()"},
        {"if (a) b else c", None, "if( a ) b else c"},
        {"while (x < 3) x++", None, "while( x < 3 ) x++"},
        {"while x y", None, "while x y"},
        {"do x++ while (x < 3)", None, "do x++ while ( x < 3 )"},
        {"for (i in 0...3) f(i)", None, "for( i in 0 ... 3 ) f(i)"},
        {"switch (x) { case 1, 2: a; case 3: default: b; }", None,
         "switch( x) {case 1, 2: a;\ncase 3: \ndefault: b;\n}"},
        {"try f() catch (e:Dynamic) g()", None, "try f() catch( e : Dynamic) g()"},
        {"try f() catch (e:String) g()", Types, "try f() catch( e : String) g()"},
        {"function f(a, ?b:Int = 2):Void { return; }", Types, "function f(a, ?b : Int = 2) : Void {\n\treturn;\n}"},
        {"x -> x * 2", None, "function(x) return x * 2"},
        {"var x : Map<String, Int> = new Map()", Types, "var x : Map<String, Int> = new Map()"},
        {"[1, 'a', [], {}]", None, "[1, \"a\", [], {}]"},
        {"a ? b : c", None, "a ? b : c"},
        {"throw e", None, "throw e"},
        {"@m(1) @n() @o x", Meta, "@m(1) @n() @o x"},
        {"(a : Int)", None, "(a : Int)"},
        {"{ 'my key': 1 }", Json, "{\n\t\"my key\" : 1,\n}"},
        {"break; continue", None, "{\n\tbreak;\n\tcontinue;\n}"},
        {"x = -5; 0xFFFFFFFF + 1", None, "{\n\tx = -5;\n\t0xFFFFFFFF + 1;\n}"},
        {"0 .x + 2.5e-300", None, "0 .x + 2.5e-300"},
        {"if (a) return; else b", None, "if( a ) return; else b"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed source text tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(print(c.text, c.flags), c.printed) << c.text;

    // A null node prints in its place; the same printer prints the same text twice.
    Parser p;
    // With this set, the unfinished call "f(" still yields a tree, whose missing argument is the
    // null node printed below.
    p.resumeErrors = true;
    ExprRef e = p.parseString("f(");
    Printer printer;
    EXPECT_EQ(printer.exprToString(e.get()), "f(?\?NULL?\?)");
    // Text or indentation left over from the first call would show up here.
    EXPECT_EQ(printer.exprToString(e.get()), "f(?\?NULL?\?)");

    // A callee that is an operator is wrapped; the same inside a parenthesis is printed once.
    ExprRef sum = Tools::mk(ExprDef::EBinop, *ident("a"));
    sum->name = "+";
    sum->a = ident("a");
    sum->b = ident("b");
    ExprRef call = Tools::mk(ExprDef::ECall, *sum);
    // The callee goes in a and the arguments in items. No parenthesis node is built, so the
    // brackets in the expected text have to come from the printer, unlike the table row whose
    // source already has them.
    call->a = sum;
    call->items.push_back(ident("c"));
    EXPECT_EQ(Printer::toString(call.get()), "(a + b)(c)");
}

TEST(Printer, Types) {
    // Builds a one-part path with no parameter list at all. That differs from an empty list, which
    // prints as "Array<>" in the table.
    auto path = [](const char* name) { return CType::path({name}, std::nullopt); };
    struct Case {
        CTypeRef type;
        const char* printed;
    };
    // A function type has two printed forms. With unnamed arguments it is a chain of arrows, and
    // an empty argument list becomes "Void". One named argument is enough to switch the whole list
    // to the bracketed form, where an unnamed neighbour gets "_" as its name: "(a:Int,
    // _:String)->Bool".
    const Case cases[] = {
        {CType::fun({}, path("Int")), "Void -> Int"},
        {CType::fun({path("Int"), path("String")}, path("Bool")), "Int -> String -> Bool"},
        {CType::fun({CType::named("a", path("Int")), path("String")}, path("Bool")), "(a:Int, _:String)->Bool"},
        {CType::path({"Array"}, std::vector<CTypeRef>{}), "Array<>"},
        {CType::path({"a", "B"}, std::vector<CTypeRef>{path("C")}), "a.B<C>"},
        {CType::anon({{"a", path("Int"), nullptr}, {"b", path("String"), nullptr}}), "{ a : Int, b : String }"},
        {CType::anon({}), "{}"},
        {CType::wrap(CTypeKind::CTOpt, path("Int")), "?Int"},
        {CType::wrap(CTypeKind::CTParent, path("Int")), "(Int)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printer().typeToString(c.type.get()), c.printed);
}

TEST(Printer, ErrorTexts) {
    struct Case {
        ErrorDef e;
        const char* text;
    };
    // Character 0 is shown as 'EOF' because it has no visible form; other characters appear as
    // themselves with their code, such as '#' with 35.
    const Case cases[] = {
        {ErrorDef::invalidChar(0), "xscript:3: Invalid character: 'EOF' (0)"},
        {ErrorDef::invalidChar('#'), "xscript:3: Invalid character: '#' (35)"},
        {ErrorDef::of(ErrorKind::EUnexpected, "<eof>"), "xscript:3: Unexpected token: \"<eof>\""},
        {ErrorDef::of(ErrorKind::EUnterminatedString), "xscript:3: Unterminated string"},
        {ErrorDef::of(ErrorKind::EUnterminatedComment), "xscript:3: Unterminated comment"},
        {ErrorDef::of(ErrorKind::EInvalidPreprocessor, "Unclosed"), "xscript:3: Invalid preprocessor (Unclosed)"},
        {ErrorDef::of(ErrorKind::EUnknownVariable, "score"), "xscript:3: Unknown variable: score"},
        {ErrorDef::of(ErrorKind::EInvalidIterator, "5"), "xscript:3: Invalid iterator: 5"},
        {ErrorDef::of(ErrorKind::EInvalidOp, "+"), "xscript:3: Invalid operator: +"},
        {ErrorDef::of(ErrorKind::EInvalidAccess, "x"), "xscript:3: Invalid access to field x"},
        {ErrorDef::of(ErrorKind::ECustom, "Boom"), "xscript:3: Boom"},
    };
    for (const Case& c : cases) {
        // The origin and line given here supply the "xscript:3: " prefix shared by the expected
        // texts; the two zeros don't appear in them.
        Error err(c.e, 0, 0, "xscript", 3);
        EXPECT_EQ(err.toString(), c.text);
        EXPECT_EQ(Printer::errorToString(err), c.text);
    }
    // The exception's own text is the error's text, and reflection reads the fields.
    try {
        // The values 1 and 2 differ from the line number 4, so a mix-up between them would change
        // the text checked below.
        Error::raise(ErrorDef::of(ErrorKind::EUnknownVariable, "x"), 1, 2, "s", 4);
    } catch (const rt::Exception& ex) {
        // what() returns a C string, so the contents must be compared rather than the pointers.
        EXPECT_STREQ(ex.what(), "s:4: Unknown variable: x");
        // ASSERT_TRUE leaves the test at once if no Error can be obtained from the exception.
        ASSERT_TRUE(Error::of(ex));
        EXPECT_EQ(ex.value().toString(), "s:4: Unknown variable: x");
    }
}

// Printing a parsed program and parsing the text again gives the same tree.
TEST(Printer, PrintThenParseGivesTheSameTree) {
    struct Case {
        const char* text;
        unsigned flags;
    };
    // No expected text is listed, since the first tree is the reference. Many rows are places
    // where printing could change the grouping: in "if (a) if (b) c; else d" the else must stay
    // with the same if, and in "if (c) { f(); } (g);" the bracketed g must not turn into a call on
    // what precedes it. A row needs the flags for its syntax, and both parses use them.
    const Case programs[] = {
        {"x = 1", None},
        {"a * b + c * d - e / f % g", None},
        {"a = b += c -= d *= e /= f %= g <<= h >>= i >>>= j |= k &= l ^= m", None},
        {"a << 1 >> 2 >>> 3 | 4 & 5 ^ 6 == 7 != 8 > 9 < 10 >= 11 <= 12 && b || c", None},
        {"-a * b; -(a + b); !a && !b; ~x; - -x; -5; -2.5; x - -1; a = -b", None},
        {"++i; i++; --i; i--; -i++; a = i++ + ++j", None},
        {"a ? b : c ? d : e; x = a ? b : c; (a ? b : c) + 1", None},
        {"0...n + 1; [1 => 'a', 2 => 'b']", None},
        {"'plain' + \"dq\" + 'q\"uote' + 'lf\\n cr\\r tab\\t bs\\\\ q\\' dq\\\"'", None},
        {"1.5 + 0.25 + 1.25e-3 + 1e20 + 0x7FFFFFFF + 2147483648", None},
        {"a.b.c(d)[e](f).g; f()(); a[0](1); (f)(x); new A()(1); [f][0]()", None},
        {"if (a) b; if (a) b else c; if (a) { b; } else if (c) { d; } else { e; }", None},
        {"if (a) if (b) c; else d", None},
        {"if (c) { f(); } (g); while (c) { f(); } g();", None},
        {"while (x < 3) x++; while x < 3 x++; do x++ while (x < 3); do { x--; } while x > 0", None},
        {"for (i in 0...10) { if (i % 2 == 0) continue; if (i > 7) break; s += i; }", None},
        {"var a; var b = 1; var c = 1, d = 2; { var e = 3, f; }", None},
        {"var x : Int = 1; var y : Array<Map<String, Int>>; var z : { a : Int, b : String }", Types},
        {"var f : Int -> String -> Void; var g : (Int -> Int) -> Void; var h : (a:Int, ?b:String) -> Void", Types},
        {"function f(a, b) { return a + b; } function() return 1; var g = function(x) { return; }", None},
        {"function f(a, ?b, c:Int = 3):Int return c; function g():Void {}", Types},
        {"x -> x * 2; (x) -> x; (a, b) -> a + b; () -> 1", None},
        {"(x : Int) -> x; (a:Int, b) -> a", Types},
        {"new a.b.C(1, 2); new D(); throw 'x'; throw new E()", None},
        {"try f() catch (e:Dynamic) g(); try { f(); } catch (e:Dynamic) { trace(e); }", None},
        {"try f() catch (e:String) g()", Types},
        {"x = {}; y = {a: 1, b: {c: [1, 2]}}; {}.x; { a : 1 }.a", None},
        {"{ 'key one': 1, b: 2 }", Json},
        {"switch (x) { case 1, 2: a; b; case 3: default: c; }", None},
        {"switch x { case 'a': f(); } switch (y) { default: }", None},
        {"return; return x; return { a; }", None},
        {"[1, 2, 3]; []; [[1], [2, 3]]; [for (i in 0...3) i * 2]; [for (x in a) if (x > 0) x]", None},
        {"[while (i < 3) i++]; [for (x in a) for (y in b) if (x != y) x + y].length", None},
        {"@m a + b; @:keep(1, 'x') @n() f(x); @o { a; }", Meta},
        {"(a : Int); (f(x) : Array<Int>)", None},
        {"#if debug trace(1) #else trace(2) #end", None},
        {"inline function f() { return 1; }", None},
        {"a; /* comment */ b; // line\n c", None},
        // Floating constants keep their kind and every digit; the infinities read back too.
        {"x = 1.5e3 + 2. + -0.0 + .30000000000000004 + 1.7976931348623157e308 + 1e400 + -1e400", None},
        // Negative integers written in hexadecimal, where a minus sign would start a negation.
        {"0xFFFFFFFF + 2; 0xFFFFFFFF.x; a * 0xFFFFFFFF + 2; - 0xFFFFFFFF + 2; 0xFFFFFFFF ? 1 : 2", None},
        {"0xFFFFFFFF(1)[2]++; f(0xFFFFFFFF, 0x80000000); x = -5; y = 0x80000000", None},
        {"0 .sort(); 1.5 .x; 2e3 .y", None},
        {"var a(1); x--(2); c ? break(3) : continue(4); [for (x in a) x](1)", None},
        {"if (a) return; else b; function f() return;", None},
        {"function f() return;", None},
        {"var h : (a:Int, ?b, c) -> Void", Types},
        // Function types as arguments or result of a function type of several arguments.
        {"var f : (A, B -> Int) -> Void; var g : (A -> B, C) -> D; var h : (A, B) -> C -> D", Types},
    };
    for (const Case& c : programs) {
        ExprRef first = parse(c.text, c.flags);
        std::string printed = Printer::toString(first.get());
        // Declared outside the lambda, which fills it by reference, so the tree outlives the
        // guarded parse.
        ExprRef second;
        // Turns a parse failure into text, so that the printed program can be shown with it.
        std::string error = xscript::test::errorText([&] { second = parse(printed, c.flags); });
        // Without a second tree there is nothing to compare, so this ends the test, and later rows
        // are not run.
        ASSERT_EQ(error, "no error") << c.text << "\nprinted:\n" << printed;
        EXPECT_TRUE(sameTree(first.get(), second.get())) << c.text << "\nprinted:\n"
                                                         << printed << "\n"
                                                         << dump(first) << "\n"
                                                         << dump(second);
        // Printing must settle after one pass. The first print may differ from the source, as "2."
        // becomes "2.0", but printing the reparsed tree must give "2.0" again.
        EXPECT_EQ(Printer::toString(second.get()), printed) << c.text;
    }
}
