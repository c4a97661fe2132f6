/*
 * Checks Tools::iter and Tools::map on trees parsed from short script texts. For iter, the visited
 * children are dumped and joined into one string, which is compared with a table. For map, the
 * checks cover the shape of the result, its source range, which nodes are new or shared, and
 * sameTree against the original.
 */
#include "xscript/Tools.h"

#include <gtest/gtest.h>

#include "TreeDump.h"
#include "xscript/Parser.h"

using namespace xscript;
using xscript::test::dump;

namespace {

// Types and metadata are switched on before parsing, because the tables hold texts such as `(a :
// Int)` and `@m(1, 2) x`.
ExprRef parse(const std::string& text) {
    Parser p;
    p.allowTypes = true;
    p.allowMetadata = true;
    return p.parseString(text);
}

// A node without children gives an empty string. Deeper nodes show only inside their parent's
// dump, so `a.b + c` gives "(. a b) | c", not three parts.
std::string children(const std::string& text) {
    std::string s;
    Tools::iter(*parse(text), [&](const ExprRef& c) { s += (s.empty() ? "" : " | ") + dump(c); });
    return s;
}

}  // namespace

TEST(Tools, IterVisitsDirectChildrenInOrder) {
    struct Case {
        const char* text;
        const char* children;
    };
    // The order is not always that of the text: `do a while (b)` visits its condition first. A
    // function's default argument values are not visited, and a case's values come before its
    // body.
    const Case cases[] = {
        {"x", ""},
        {"1", ""},
        {"var x", ""},
        {"var x = f(1)", "(call f 1)"},
        {"a.b + c", "(. a b) | c"},
        {"f(a, b)", "f | a | b"},
        {"if (a) b", "a | b"},
        {"if (a) b else c", "a | b | c"},
        {"while (a) b", "(paren a) | b"},
        {"for (i in a) b", "a | b"},
        {"function f(a = 1) return a", "(return a)"},
        {"return;", ""},
        {"a[b]", "a | b"},
        {"[a, b]", "a | b"},
        {"new A(a, b)", "a | b"},
        {"try a catch (e:Dynamic) b", "a | b"},
        {"{ x : a, y : b }", "a | b"},
        {"a ? b : c", "a | b | c"},
        {"switch (s) { case 1, 2: a; case 3: b; default: d; }", "(paren s) | 1 | 2 | a | 3 | b | d"},
        {"do a while (b)", "(paren b) | a"},
        {"@m(1, 2) x", "1 | 2 | x"},
        {"@m x", "x"},
        {"(a : Int)", "a"},
        {"{ a; b; }", "a | b"},
    };
    for (const Case& c : cases) EXPECT_EQ(children(c.text), c.children) << c.text;
}

TEST(Tools, MapRebuildsOneLevel) {
    // Children are replaced in visiting order; the rest is carried over.
    int calls = 0;
    ExprRef e = parse("if (a) b");
    ExprRef m = Tools::map(*e, [&](const ExprRef& c) {
        ++calls;
        ExprRef n = Tools::mk(ExprDef::EIdent, *c);
        n->name = c->name + "2";
        return n;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dump(m), "(if a2 b2 -)");
    // The rebuilt node must keep the range of the node it replaces.
    EXPECT_EQ(m->pmin, e->pmin);
    EXPECT_EQ(m->pmax, e->pmax);

    // A leaf is a new node holding the same kind and value.
    ExprRef leaf = parse("42");
    ExprRef copy = Tools::map(*leaf, [](const ExprRef& c) { return c; });
    EXPECT_NE(copy.get(), leaf.get());
    EXPECT_TRUE(sameTree(copy.get(), leaf.get()));

    // With an identity change only the top node is new; the children are shared.
    ExprRef block = parse("{ a; b; }");
    ExprRef same = Tools::map(*block, [](const ExprRef& c) { return c; });
    EXPECT_NE(same.get(), block.get());
    EXPECT_EQ(same->items[0].get(), block->items[0].get());

    // Every kind survives a map that rebuilds each child the same way.
    const char* programs[] = {
        "var x : Int = f(1); a.b + c; -x; i++; f(a, b); if (a) b else c; while (a) b; for (i in a) b",
        "function f(?a:Int = 1):Int return a; [a, b]; new A(a); throw e; try a catch (e:String) b",
        "x = { x : a, y : b }; a ? b : c; switch (s) { case 1, 2: a; default: d; }; do a while (b)",
        "@m(1, 2) x; (a : Int); break; continue; return 1; a[0]",
    };
    // The lambda calls itself through `deep`, so it needs a named std::function captured by
    // reference. The recursion ends at leaves, where map has no child to pass on.
    std::function<ExprRef(const ExprRef&)> deep = [&](const ExprRef& c) { return Tools::map(*c, deep); };
    for (const char* text : programs) {
        ExprRef original = parse(text);
        EXPECT_TRUE(sameTree(deep(original).get(), original.get())) << text;
    }
}
