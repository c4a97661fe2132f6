/*
 * Pins down how script values behave and how fields are reached by name or by path. The Value
 * tests cover text, equality, hashing and conversion between kinds; the Path tests walk object
 * graphs built from two small registered classes, records, arrays and maps. Lenient and strict
 * null handling are checked side by side, since the same path gives null in one and an exception
 * in the other. Compiled paths are also run against the plain text form, which must give the same
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Bind.h"
#include "runtime/Path.h"

using rt::Value;

namespace valuetest {

// Offers each kind of step a path can take: a number, another object, an array and a map, plus a
// bound and a static method.
class Node : public rt::Object {
    RT_CLASS(Node)
public:
    int id = 0;
    // Starts null; the tests of reads and writes through null rely on that.
    rt::Ref<Node> next;
    rt::Ref<rt::Array> items = rt::newArray();
    rt::Ref<rt::Map> scores = rt::make<rt::Map>();
    int ping() { return id; }
    static int twice(int x) { return 2 * x; }
};

// The names bound here are what paths and field reads can find. "x" is left unbound, and the
// missing-field test depends on it.
RT_REGISTER_CLASS(Node, "valuetest.Node", rt::Object) {
    b.constructor<>();
    b.field("id", &Node::id).field("next", &Node::next).field("items", &Node::items).field("scores", &Node::scores);
    b.method("ping", &Node::ping);
    b.staticMethod("twice", &Node::twice);
}

// Shares the field name id with Node but places it after a string and gives it another value, so a
// path that applied Node's remembered field to a Tag would not read 99.
class Tag : public rt::Object {
    RT_CLASS(Tag)
public:
    std::string note = "t";
    int id = 99;
};

RT_REGISTER_CLASS(Tag, "valuetest.Tag", rt::Object) {
    b.field("note", &Tag::note).field("id", &Tag::id);
}

}  // namespace valuetest

using valuetest::Node;

TEST(Value, TextOfEveryKind) {
    auto rec = rt::newRecord({{"a", Value(1)}, {"b", Value("x")}});
    auto map = rt::make<rt::Map>();
    map->set(Value("k"), Value(2.5));
    struct Case {
        Value v;
        const char* text;
    };
    // Floats print in short form: 3.0 loses its point and reads like the int 3, and 0.1 + 0.2,
    // which is not exactly 0.3 in binary, still prints as 0.3.
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(-7), "-7"},
        {Value(3.0), "3"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e-7), "1e-07"},
        {Value("hi"), "hi"},
        {Value(rt::newArray({Value(1), Value(2.5), Value()})), "[1,2.5,null]"},
        {Value(rec), "{ a : 1, b : x }"},
        {Value(rt::make<rt::Record>()), "{}"},
        {Value(map), "{k => 2.5}"},
    };
    for (auto& c : cases) EXPECT_EQ(c.v.toString(), c.text);
}

TEST(Value, IntAndFloatStayApartButCompareByValue) {
    EXPECT_TRUE(Value(3).isInt());
    EXPECT_TRUE(Value(3.0).isFloat());
    EXPECT_TRUE(Value(int64_t(1) << 40).isFloat());  // too wide for Int
    EXPECT_TRUE(Value(int64_t(-5)).isInt());
    // Int and float compare by numeric value, whereas null, bool and string never equal a number,
    // even where a conversion would give the same one: Value(true) reads as 1 but is not equal to
    // Value(1).
    EXPECT_EQ(Value(3), Value(3.0));
    EXPECT_NE(Value(3), Value(3.5));
    // NaN is unequal even to itself, as in IEEE arithmetic.
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value(0), Value());  // null is not 0
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
}

TEST(Value, StringsByContentContainersByIdentity) {
    // The left side is joined at run time, so its characters are stored apart from the literal's
    // and only a comparison by content can match.
    EXPECT_EQ(Value(std::string("ab") + "c"), Value("abc"));
    auto a = rt::newArray({Value(1)});
    auto b = rt::newArray({Value(1)});
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    auto r1 = rt::newRecord({{"x", Value(1)}});
    auto r2 = rt::newRecord({{"x", Value(1)}});
    EXPECT_NE(Value(r1), Value(r2));
    // Shared by reference: a change through one value shows through the other.
    Value copy = Value(a);
    copy.array()->push(Value(2));
    EXPECT_EQ(a->length(), 2);
}

TEST(Value, FunctionEquality) {
    auto n = rt::make<Node>();
    auto other = rt::make<Node>();
    // Reading a method as a field yields a function bound to that object, newly made on each read.
    Value m1 = rt::getField(Value(n), "ping");
    Value m2 = rt::getField(Value(n), "ping");
    Value m3 = rt::getField(Value(other), "ping");
    ASSERT_TRUE(m1.isFunction());
    EXPECT_NE(m1.object(), m2.object());  // two bindings...
    EXPECT_EQ(m1, m2);                    // ...of the same (object, method) are equal
    EXPECT_NE(m1, m3);
    // Equal values must hash alike, or a hashed lookup with the second binding would miss an entry
    // stored under the first.
    EXPECT_EQ(m1.hash(), m2.hash());

    auto body = [](rt::Args) { return Value(1); };
    // Both functions wrap the same lambda, yet each makeFunction call gives a separate closure.
    Value c1(rt::makeFunction(body));
    Value c2(rt::makeFunction(body));
    EXPECT_EQ(c1, c1);
    EXPECT_NE(c1, c2);  // closures equal only themselves

    Value cls = rt::resolveClass("valuetest.Node");
    // A static method is read from the class value and has no object to compare, so two reads of
    // it are equal.
    Value s1 = rt::getField(cls, "twice");
    Value s2 = rt::getField(cls, "twice");
    EXPECT_EQ(s1, s2);
    Value arg[] = {Value(21)};
    EXPECT_EQ(rt::callValue(s1, arg).asInt(), 42);
}

TEST(Value, ConvertingReads) {
    struct Case {
        Value v;
        int32_t i;
        double f;
        bool b;
    };
    // Conversion to int cuts toward zero: 2.9 gives 2 and -2.9 gives -2. NaN becomes INT32_MIN and
    // counts as false. Text is not parsed, so "5" reads as 0 in both number forms, but as a bool
    // it is true.
    const Case cases[] = {
        {Value(), 0, 0, false},        {Value(2.9), 2, 2.9, true},
        {Value(-2.9), -2, -2.9, true}, {Value(std::nan("")), INT32_MIN, std::nan(""), false},
        {Value(true), 1, 1, true},     {Value(0), 0, 0, false},
        {Value("5"), 0, 0, true},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i) << c.v.toString();
        // NaN needs its own branch because EXPECT_EQ would fail on it even when the read is right.
        if (std::isnan(c.f))
            EXPECT_TRUE(std::isnan(c.v.asFloat()));
        else
            EXPECT_EQ(c.v.asFloat(), c.f) << c.v.toString();
        EXPECT_EQ(c.v.asBool(), c.b) << c.v.toString();
    }
}

TEST(Path, ReadsThroughNullInBothModes) {
    auto n = rt::make<Node>();
    Value root(n);
    // n.next is null.
    EXPECT_TRUE(rt::getPath(root, "next.id", rt::NullMode::Lenient).isNull());
    // Caught by hand rather than with EXPECT_THROW because scripts' error text is part of what is
    // checked; FAIL covers the case where nothing is raised.
    try {
        rt::getPath(root, "next.id", rt::NullMode::Strict);
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Object Reference");
    }
    // Writes through null: ignored in Lenient mode, raised in Strict mode.
    EXPECT_NO_THROW(rt::setPath(root, "next.id", Value(3), rt::NullMode::Lenient));
    EXPECT_THROW(rt::setPath(root, "next.id", Value(3), rt::NullMode::Strict), rt::Exception);
    // Calling a missing function.
    try {
        rt::callMethod(Value(rt::make<rt::Record>()), "nothing", {}, rt::NullMode::Strict);
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
}

TEST(Path, MissingFieldsByMode) {
    Value root(rt::make<Node>());
    try {
        // Without a mode argument, a field missing from a class instance raises; Lenient has to be
        // asked for.
        rt::getField(root, "x");
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid field:x");
    }
    EXPECT_TRUE(rt::getField(root, "x", rt::NullMode::Lenient).isNull());
    EXPECT_THROW(rt::setField(root, "x", Value(1)), rt::Exception);
    // Records grow instead: a missing field reads null and writes add it.
    Value rec(rt::make<rt::Record>());
    EXPECT_TRUE(rt::getField(rec, "x").isNull());
    rt::setField(rec, "x", Value(1));
    EXPECT_EQ(rec.record()->keys(), std::vector<std::string>{"x"});
}

TEST(Path, CompiledPathsWithIndexesAndMapKeys) {
    auto a = rt::make<Node>();
    auto b = rt::make<Node>();
    b->id = 7;
    // The paths below start at a and step through next, so their values all come from b.
    a->next = b;
    b->items->push(Value(10));
    b->items->push(Value(rt::newRecord({{"alpha", Value(0.5)}})));
    b->scores->set(Value("week1"), Value(900));
    Value root(a);

    struct Case {
        const char* path;
        Value expect;
    };
    const Case cases[] = {
        {"next.id", Value(7)},
        {"next.items[0]", Value(10)},
        {"next.items[1].alpha", Value(0.5)},
        {"next.items[5]", Value()},  // past the end reads null
        {"next.scores[\"week1\"]", Value(900)},
        {"next.scores['week1']", Value(900)},
        {"next.scores.week1", Value(900)},  // string maps answer field reads too
        {"next.items.length", Value(2)},
    };
    // Each path runs twice, once as a compiled object and once as text, and both must agree.
    for (auto& c : cases) {
        rt::PropertyPath p(c.path);
        EXPECT_EQ(p.get(root), c.expect) << c.path;
        EXPECT_EQ(rt::getPath(root, c.path), c.expect) << c.path;
    }

    rt::PropertyPath("next.items[1].alpha").set(root, Value(1));
    EXPECT_EQ(rt::getPath(root, "next.items[1].alpha"), Value(1));
    rt::setPath(root, "next.scores[\"week2\"]", Value(5));
    EXPECT_EQ(b->scores->get(Value("week2")), Value(5));
    // The array holds two items, so writing index 3 fills index 2 with null and leaves a length of
    // 4.
    rt::setPath(root, "next.items[3]", Value("x"));  // grows the array with nulls
    EXPECT_EQ(b->items->length(), 4);
    EXPECT_TRUE(b->items->get(2).isNull());

    // In turn: no path at all, an empty step, an unclosed bracket, an empty index, a leading dot
    // and a trailing dot. They are refused when the path is compiled, before any object is
    // involved.
    for (const char* bad : {"", "a..b", "a[", "a[]", ".a", "a."})
        EXPECT_THROW(rt::PropertyPath{bad}, rt::Exception) << bad;
}

TEST(Path, OneCompiledPathOverDifferentKinds) {
    // A compiled path remembers the field it found per step; other classes at that step still read right.
    auto n = rt::make<Node>();
    n->id = 7;
    rt::PropertyPath p("id");
    struct Case {
        Value root;
        Value expect;
    };
    // The Node comes first so that its field is the one remembered; it returns at the end to show
    // that the Tag and the record in between did not spoil the step.
    const Case cases[] = {
        {Value(n), Value(7)},
        {Value(rt::make<valuetest::Tag>()), Value(99)},
        {Value(rt::newRecord({{"id", Value(5)}})), Value(5)},
        {Value(n), Value(7)},
    };
    for (auto& c : cases) EXPECT_EQ(p.get(c.root), c.expect) << c.root.toString();
    // Text paths are compiled once and reused; a malformed one keeps raising.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rt::getPath(Value(n), "id"), Value(7));
        EXPECT_THROW(rt::getPath(Value(n), "id..x"), rt::Exception);
    }
}
