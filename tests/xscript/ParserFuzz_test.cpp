// Random, truncated and mutated inputs: the parser must end every one of them with a tree or an
// xscript error, never a crash, a hang or another kind of exception (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>

#include "runtime/Exception.h"
#include "xscript/Parser.h"
#include "xscript/Printer.h"

using namespace xscript;

namespace {

// Seed programs. Each one is parsed at each possible cut and also serves as a base for mutation,
// so a longer program adds three parses per character.
const char* const kPrograms[] = {
    "var a = 1, b = [1, 2, 3]; for (x in b) { a += x * 2 % 3; if (a > 4) break; else continue; }",
    "function f(a, ?b:Int = 2):Int { return a + b; } var g = (x) -> x * f(x); trace(g(3));",
    "switch (x) { case 1, 2: a; case 'b': default: c; } do x-- while (x > 0); while x < 3 x++;",
    "try { throw new a.b.C(1); } catch (e:Dynamic) { trace(e); } x = { a: 1, b: { c: [] } }.b;",
    "#if (debug && !release) trace('d') #elseif mobile m() #else other() #end @:keep(1) f();",
    "[for (i in 0...10) if (i % 2 == 0) i * 2]; 'esc\\n\\t\\\\\\'' + \"x\" + 0x1F + 1.5e3 + .5;",
    "var t : { a : Int, b : Array<Map<String, Int>> } = null; var f : (Int, String) -> Void;",
    "/* block\n comment */ a = b ? c : d ? e : f; // line\n !a && -b || ~c; i++ + ++j; a.b[c](d);",
};

// Module syntax for the truncation loop: package, import, class with accessors, and typedef.
const char* const kModule =
    "package a.b; import c.*; @:meta(1) private extern class A extends B implements C {\n"
    "  public static var x:Int = 1; var y(get, set):{a:Int}\n"
    "  override function f(a:Int, ?b):Void { return; }\n}\ntypedef T = { x : Int };";

const char* const kPieces[] = {
    "var",   "function", "if",      "else",  "while", "do",  "for",    "in", "switch", "case", "default", "try",
    "catch", "new",      "return",  "throw", "break", "(",   ")",      "{",  "}",      "[",    "]",       ",",
    ";",     ":",        "?",       ".",     "...",   "->",  "=>",     "=",  "+",      "-",    "*",       "/",
    "%",     "<",        ">",       ">>",    "!",     "++",  "--",     "&&", "||",     "x",    "a",       "1",
    "2.5",   "0x",       "1e",      "'s",    "'",     "\"",  "/*",     "*/", "//",     "\n",   " ",       "#if",
    "#else", "#end",     "#elseif", "@m",    "@:k",   "Int", "Array<", "\\", "$",      "\t",   "1.",      ".5",
};

// Joins 0 to 60 pieces. A blank follows only about one piece in three, so neighbours often fuse
// into other tokens: "+" next to "+" reads as "++".
std::string tokenSoup(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> len(0, 60);
    // The upper bound of this distribution is inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::string s;
    for (size_t n = len(rng); n > 0; --n) {
        s += kPieces[pick(rng)];
        if (rng() % 3 == 0) s += ' ';
    }
    return s;
}

// Bytes 1 to 255 without regard to UTF-8, so broken sequences are common. Zero is left out here,
// but a mutation can still write one.
std::string randomBytes(std::mt19937& rng) {
    std::uniform_int_distribution<int> len(0, 80);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += char(byte(rng));
    return s;
}

// Makes up to three edits to a copy and then cuts it at a random length.
std::string mutated(std::mt19937& rng, const std::string& base) {
    std::string s = base;
    int edits = int(rng() % 4);
    // The empty check protects the modulo below: deleting the last character would otherwise lead
    // to a division by zero.
    for (int i = 0; i < edits && !s.empty(); ++i) {
        size_t at = rng() % s.size();
        switch (rng() % 3) {
            case 0:
                s.erase(at, 1);
                break;
            case 1:
                // The literal holds exactly 20 characters; changing it means changing the modulo
                // with it.
                s.insert(at, 1, "(){}[];:,.'\"#@/*-+!?"[rng() % 20]);
                break;
            default:
                s[at] = char(rng() % 128);
        }
    }
    // Adding one makes the full length a possible cut and keeps the modulo valid for an empty
    // text.
    return s.substr(0, rng() % (s.size() + 1));
}

// Parses as a script and as a module with random options; only xscript errors may escape.
void feed(const std::string& text, unsigned options) {
    Parser p;
    // One bit per option: 1 types, 2 JSON, 4 metadata, 8 resumed errors, 16 the name "debug". So 9
    // means types with resumed errors, and 31 turns on all five.
    p.allowTypes = options & 1;
    p.allowJSON = options & 2;
    p.allowMetadata = options & 4;
    p.resumeErrors = options & 8;
    if (options & 16) p.preprocesorValues->set(rt::Value("debug"), rt::Value(true));
    // Other kinds of exception are not caught here, so they leave the function and fail the test.
    try {
        ExprRef e = p.parseString(text, "fuzz");
        std::string printed = Printer::toString(e.get());
        // The printed text is read again; it may fail (the printer's number forms are not all
        // parseable), but only with an xscript error.
        try {
            Parser again;
            again.allowTypes = true;
            again.allowJSON = true;
            again.allowMetadata = true;
            again.parseString(printed);
        } catch (const rt::Exception& ex) {
            ASSERT_NE(Error::of(ex), nullptr) << printed;
        }
    } catch (const rt::Exception& ex) {
        Error* err = Error::of(ex);
        // A failed ASSERT returns from this function only, so the loops in the test go on with the
        // next input.
        ASSERT_NE(err, nullptr) << text;
        EXPECT_FALSE(err->toString().empty());
    }
    // The same parser is used again, so whatever a failed script parse left behind is exercised
    // too. The script has to go first, because parseModule switches types and metadata on and
    // would override the chosen options.
    try {
        p.parseModule(text, "fuzz");
    } catch (const rt::Exception& ex) {
        ASSERT_NE(Error::of(ex), nullptr) << text;
    }
}

}  // namespace

TEST(ParserFuzz, RandomAndTruncatedInputsEndCleanly) {
    // The fixed seed makes a failing input come up again on the next run with the same standard
    // library.
    std::mt19937 rng(52);
    for (const char* program : kPrograms) {
        std::string s = program;
        // The bound is inclusive, so both the empty text and the whole program are fed.
        for (size_t cut = 0; cut <= s.size(); ++cut)
            for (unsigned options : {0u, 9u, 31u}) feed(s.substr(0, cut), options);
    }
    std::string module = kModule;
    for (size_t cut = 0; cut <= module.size(); ++cut) feed(module.substr(0, cut), 9);
    for (int i = 0; i < 3000; ++i) {
        unsigned options = unsigned(rng() % 32);
        // The three generators take turns, giving 1000 inputs each.
        switch (i % 3) {
            case 0:
                feed(tokenSoup(rng), options);
                break;
            case 1:
                feed(randomBytes(rng), options);
                break;
            default:
                feed(mutated(rng, kPrograms[rng() % std::size(kPrograms)]), options);
        }
    }
}
