/*
 * Checks that runtime values written by rt::Serializer give an exact text and that
 * rt::Unserializer turns that text back into equivalent values. A table of value and text pairs
 * drives the main round trip, and later tests cover number parsing, dates, references, class
 * lookup, map keys and refusals. The writer and the reader must number strings and objects in the
 * same order, because repeated ones are stored as an index into what came before. Error tests
 * compare the message of the thrown error, so changing a message in the reader breaks them. The
 * sample class and enum are found by their registered names, which also appear inside the expected
 * texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <cstdlib>
#include <ctime>

#include "runtime/Bind.h"
#include "runtime/Bytes.h"
#include "runtime/Containers.h"
#include "runtime/Date.h"
#include "runtime/Exception.h"
#include "tests/support/ErrorOf.h"
#include "runtime/Json.h"
#include "runtime/Serializer.h"
#include "runtime/Unserializer.h"

namespace serial_sample {

// A small class with one int and one string field, used to show that an instance is rebuilt only
// when the resolver allows its class.
class Spot : public rt::Object {
    RT_CLASS(Spot)
public:
    int x = 0;
    std::string label;
};

// The name is written into the text with its length (18 characters here), and x comes before label
// there as it does in this registration. Changing either means changing the text expected in
// ClassInstancesOnlyThroughTheAllowList.
RT_REGISTER_CLASS(Spot, "sample.serial.Spot", rt::Object) {
    b.constructor<>();
    b.field("x", &Spot::x).field("label", &Spot::label);
}

// The enum lives in a function-local static, so it is built on the first call and later calls
// return the same object. Square takes no arguments and Circle takes one; their order gives the
// index that the "j" form writes.
const rt::EnumInfo& shapeEnum() {
    static const rt::EnumInfo e("sample.serial.Shape", {{"Square", 0}, {"Circle", 1}});
    return e;
}
[[maybe_unused]] const rt::EnumInfo& shapeRegistrar = shapeEnum();

}  // namespace serial_sample

using rt::Value;
using testsupport::errorOf;

namespace {

// The vector is taken by value and moved on, so a braced list such as {0, 1, 2} can be passed
// directly.
Value bytes(std::vector<uint8_t> b) {
    return Value(rt::make<rt::Bytes>(std::move(b)));
}

// Entries are set in the order listed, and the expected texts rely on that order.
Value map(rt::Map::KeyKind kind, std::initializer_list<std::pair<Value, Value>> entries) {
    auto m = rt::make<rt::Map>(kind);
    for (auto& [k, v] : entries) m->set(k, v);
    return Value(m);
}

// The value is held as a callable, so runtime objects and enum values are created when the test
// runs, not while the static table is being initialized.
struct Case {
    const char* what;
    std::function<Value()> value;
    const char* text;
};

// Each value is written as the text, and the text reads back to a value that writes the same text.
const Case kCases[] = {
    {"nested field names share one string",
     [] {
         // The first "a" is written in full as y1:a and becomes string 0; the inner record's field
         // name is then just R0. The two closing "g" end the inner and the outer record.
         return Value(rt::newRecord({{"a", rt::newRecord({{"a", 1}})}}));
     },
     "oy1:aoR0i1gg"},
    {"null runs",
     [] {
         // Two adjacent nulls collapse to u2, 5 is i5, and the single null at the end is a plain n
         // because a run of one is not written as u1.
         return Value(rt::newArray({Value(), Value(), 5, Value()}));
     },
     "au2i5nh"},
    {"one null", [] { return Value(rt::newArray({Value()})); }, "anh"},
    {"two nulls",
     [] {
         return Value(rt::newArray({Value(), Value()}));
     },
     "au2h"},
    {"empty array", [] { return Value(rt::newArray()); }, "ah"},
    {"non-ASCII text", [] { return Value("\xC3\xA9"); }, "y6:%C3%A9"},
    {"empty string", [] { return Value(""); }, "y0:"},
    {"space and plus", [] { return Value(" +"); }, "y6:%20%2B"},
    {"kept punctuation", [] { return Value("!'()*-._"); }, "y8:!'()*-._"},
    {"null", [] { return Value(); }, "n"},
    {"true", [] { return Value(true); }, "t"},
    {"false", [] { return Value(false); }, "f"},
    {"zero", [] { return Value(0); }, "z"},
    {"negative int", [] { return Value(-5); }, "i-5"},
    {"int min", [] { return Value(std::numeric_limits<int32_t>::min()); }, "i-2147483648"},
    {"NaN", [] { return Value(std::nan("")); }, "k"},
    {"+inf", [] { return Value(INFINITY); }, "p"},
    {"-inf", [] { return Value(-INFINITY); }, "m"},
    {"negative zero is int 0", [] { return Value(-0.0); }, "z"},
    {"whole float 3 is an int", [] { return Value(3.0); }, "i3"},
    {"whole float -1 is an int", [] { return Value(-1.0); }, "i-1"},
    {"whole float 255 is an int", [] { return Value(255.0); }, "i255"},
    {"whole float 256 stays a float", [] { return Value(256.0); }, "d256"},
    {"whole float -2 stays a float", [] { return Value(-2.0); }, "d-2"},
    {"300.0", [] { return Value(300.0); }, "d300"},
    {"0.1", [] { return Value(0.1); }, "d0.1"},
    {"15 significant digits", [] { return Value(0.1 + 0.2); }, "d0.3"},
    {"1e20", [] { return Value(1e20); }, "d1e+20"},
    {"1.5e-7", [] { return Value(1.5e-7); }, "d1.5e-07"},
    {"bytes 00 01 02",
     [] {
         // The number after "s" counts encoded characters, not bytes: three bytes become the four
         // characters AAEC.
         return bytes({0, 1, 2});
     },
     "s4:AAEC"},
    {"bytes abc",
     [] {
         return bytes({'a', 'b', 'c'});
     },
     "s4:YWJj"},
    {"one byte FF", [] { return bytes({0xFF}); }, "s2::w"},
    {"two bytes",
     [] {
         // FF 10 splits into the six-bit groups 63, 49 and 0, written ":", "x" and "A". No padding
         // is added, so two bytes take three characters and one byte takes two.
         return bytes({0xFF, 0x10});
     },
     "s3::xA"},
    {"empty bytes", [] { return bytes({}); }, "s0:"},
    {"date", [] { return Value(rt::make<rt::Date>(1700000000000.0)); }, "v1700000000000"},
    {"string map",
     [] {
         return map(rt::Map::KeyKind::String, {{"x", 1}, {"y", Value()}});
     },
     "by1:xi1y1:ynh"},
    {"int map",
     [] {
         // Int keys are written as ":" and the decimal number, without a type letter: ":1" then n,
         // ":-7" then y1:x.
         return map(rt::Map::KeyKind::Int, {{1, Value()}, {-7, "x"}});
     },
     "q:1n:-7y1:xh"},
    {"object map with enum key",
     [] {
         // The key is written like any other value: w, the enum name, the constructor name, and
         // ":0" for no arguments. The entry's value i2 follows directly.
         return map(rt::Map::KeyKind::Object, {{serial_sample::shapeEnum().create("Square"), 2}});
     },
     "Mwy19:sample.serial.Shapey6:Square:0i2h"},
    {"enum with argument",
     [] {
         // ":1" is the argument count, and that many values follow it, here d2.5.
         Value r[] = {Value(2.5)};
         return serial_sample::shapeEnum().create("Circle", r);
     },
     "wy19:sample.serial.Shapey6:Circle:1d2.5"},
    {"record keeps field order",
     [] {
         // Field names and string values share one numbering: "b" enters as a field name (string
         // 0), so the later value "b" is written R0.
         return Value(rt::newRecord({{"b", 1}, {"a", "b"}}));
     },
     "oy1:bi1y1:aR0g"},
    {"enum type", [] { return Value::ofEnum(&serial_sample::shapeEnum()); }, "By19:sample.serial.Shape"},
};

}  // namespace

// Takes each case from value to text to value to text. The second comparison is made on text, so a
// value that changes form on the way, such as -0.0 coming back as 0, still has to write the same
// thing. The resolver has no class allowed, which is enough for the enum cases.
TEST(Serializer, WritesAndReadsTheFormatBothWays) {
    auto resolver = std::make_shared<rt::AllowListResolver>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::Serializer::run(c.value()), c.text);
        rt::Unserializer u(c.text);
        u.setResolver(resolver);
        Value back = u.unserialize();
        // The reader must stop exactly at the end; a value that reads correctly but leaves
        // characters behind would spoil whatever follows it in a longer text.
        EXPECT_EQ(u.position(), std::string(c.text).size());
        EXPECT_EQ(rt::Serializer::run(back), c.text);
    }
}

// Covers input the writer does not produce in these tests but the reader accepts, and how far the
// position moves when a number is cut short.
TEST(Serializer, ReadsKindsAndNumbersAsTheRuntimeHoldsThem) {
    // A plus sign reads as a space, although the writer uses %20 for a space and %2B for a plus.
    EXPECT_EQ(rt::Unserializer::run("y3:a+b").asString(), "a b");
    EXPECT_EQ(rt::Unserializer::run("y6:%c3%a9").asString(), "\xC3\xA9");
    EXPECT_EQ(rt::Unserializer::run("y2:%4").asString(), "%4");  // too short to be an escape
    Value d = rt::Unserializer::run("d0.3");
    ASSERT_TRUE(d.isFloat());
    EXPECT_EQ(d.floatValue(), 0.3);
    // The writer's small whole-number rule holds on reading too: 3 becomes an int, while 256 lies
    // just past the range and stays a float.
    EXPECT_TRUE(rt::Unserializer::run("d3").isInt());
    EXPECT_TRUE(rt::Unserializer::run("d256").isFloat());
    EXPECT_TRUE(std::isnan(rt::Unserializer::run("d").asFloat()));
    Value nulls = rt::Unserializer::run("au3h");
    ASSERT_TRUE(nulls.isArray());
    EXPECT_EQ(nulls.array()->length(), 3);

    // An "i" without digits reads as 0 and consumes only itself, so the next call on the same
    // reader starts at "a" and returns the empty array.
    rt::Unserializer ia("iah");
    EXPECT_EQ(ia.unserialize(), Value(0));
    EXPECT_TRUE(ia.unserialize().isArray());
    EXPECT_EQ(rt::Unserializer::run("i-"), Value(0));
    // One minus sign belongs to the number and the second ends it, so the position is 2 and the
    // "-5" is left unread.
    rt::Unserializer minus("i--5");
    EXPECT_EQ(minus.unserialize(), Value(0));
    EXPECT_EQ(minus.position(), 2u);
    // The comma and the 5 are consumed with the number, hence position 4, but the conversion stops
    // at the comma and gives 1.
    rt::Unserializer comma("d1,5");
    EXPECT_EQ(comma.unserialize(), Value(1));
    EXPECT_EQ(comma.position(), 4u);
    EXPECT_EQ(rt::Unserializer::run("i2147483648"), Value(std::numeric_limits<int32_t>::min()));  // wraps

    Value im = rt::Unserializer::run("q:1nh");
    ASSERT_TRUE(im.isMap());
    EXPECT_TRUE(im.map()->exists(Value(1)));
    EXPECT_EQ(rt::Unserializer::run("og").record()->size(), 0u);
    EXPECT_TRUE(rt::Unserializer::run("ly1:ai2h").isArray());  // lists read as arrays
    Value dup = rt::Unserializer::run("oy1:ai1R0i2g");         // a later field replaces an earlier one
    EXPECT_EQ(dup.record()->get("a"), Value(2));
}

// After "v" comes either a millisecond count or a local date and time. The local form is checked
// through toLocalString, so the result does not depend on the time zone of the machine.
TEST(Serializer, DatesInMillisecondsOrLocalText) {
    Value ms = rt::Unserializer::run("v1700000000000");
    ASSERT_NE(ms.as<rt::Date>(), nullptr);
    EXPECT_EQ(ms.as<rt::Date>()->time, 1700000000000.0);
    Value text = rt::Unserializer::run("v2024-01-02 03:04:05");
    ASSERT_NE(text.as<rt::Date>(), nullptr);
    EXPECT_EQ(text.as<rt::Date>()->toLocalString(), "2024-01-02 03:04:05");
    EXPECT_EQ(errorOf([] { rt::Unserializer::run("v2024-01-02"); }), "Invalid date");
}

TEST(Serializer, ReaderErrorsKeepTheirTexts) {
    // Inputs with the exact message each must raise. In "aar1hh" the outer array is object 0 and
    // the inner one object 1, so r1 would place the inner array inside itself. In "ai1" the
    // position is 3 because the reader runs out of text after the complete value i1.
    struct Bad {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "Invalid char  at position 0"},
        {"X", "Invalid char X at position 0"},
        {"ai1", "Invalid char  at position 3"},
        {"o", "Invalid object"},
        {"oi1g", "Invalid object key"},
        {"q:1n", "Invalid IntMap format"},
        {"y5:ab", "Invalid string length"},
        {"y-1:", "Invalid string length"},
        {"y2ab", "Invalid string length"},
        {"R0", "Invalid string reference"},
        {"r0", "Invalid reference"},
        {"oy2:mer0g", "Invalid reference"},  // a record may not hold itself
        {"aar1hh", "Invalid reference"},
        {"s9:AB", "Invalid bytes length"},
        {"cy16:sample.NoSuchOneg", "Class not found sample.NoSuchOne"},
        {"Ay3:Foo", "Class not found Foo"},
        {"wy3:Fooy1:A:0", "Enum not found Foo"},
        {"By3:Foo", "Enum not found Foo"},
        {"wy19:sample.serial.Shapey6:Square0", "Invalid enum format"},
        {"jy19:sample.serial.Shape:9:0", "Unknown enum index sample.serial.Shape@9"},
        {"xy3:bad", "bad"},
        {"au0h", "Invalid null run"},
        {"au-3h", "Invalid null run"},
        {"au2000000h", "Invalid null run"},
        {"au1000000u1000000h", "Invalid null run"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([&] { rt::Unserializer::run(c.text); }), c.error);
    }
    // An unknown constructor or a wrong argument count fails in the enum's own creation.
    EXPECT_NE(errorOf([] { rt::Unserializer::run("wy19:sample.serial.Shapey4:Oval:0"); }), "");
    // Circle is declared with one argument, so a count of 0 is refused.
    EXPECT_NE(errorOf([] { rt::Unserializer::run("wy19:sample.serial.Shapey6:Circle:0"); }), "");
}

// The same text is read first with the default resolver, which refuses the class, and then with a
// resolver that allows this one name.
TEST(Serializer, ClassInstancesOnlyThroughTheAllowList) {
    auto spot = rt::make<serial_sample::Spot>();
    spot->x = 3;
    spot->label = "a b";
    std::string text = rt::Serializer::run(Value(spot));
    EXPECT_EQ(text, "cy18:sample.serial.Spoty1:xi3y5:labely5:a%20bg");

    // The default resolver knows no classes: data never picks code to instantiate.
    EXPECT_EQ(errorOf([&] { rt::Unserializer::run(text); }), "Class not found sample.serial.Spot");

    auto allow = std::make_shared<rt::AllowListResolver>();
    allow->allowClass("sample.serial.Spot");
    rt::Unserializer u(text);
    // The resolver has to be set before unserialize(), since names are looked up while reading.
    u.setResolver(allow);
    Value back = u.unserialize();
    auto* read = back.as<serial_sample::Spot>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->x, 3);
    EXPECT_EQ(read->label, "a b");

    // With no resolver at all even enums are not found, although the default resolver does find
    // them.
    rt::Unserializer none("wy19:sample.serial.Shapey6:Square:0");
    none.setResolver(nullptr);
    EXPECT_EQ(errorOf([&] { none.unserialize(); }), "Enum not found sample.serial.Shape");
}

// Strings are always shared by index in these texts, while objects are shared only when useCache
// is set before serialize(). The tests then check that the reader arrives at the same object
// numbers.
TEST(Serializer, ReferencesNumberObjectsAsTheReaderDoes) {
    auto shared = rt::newRecord({{"k", 1}});
    Value list(rt::newArray({Value(shared), Value(shared)}));
    EXPECT_EQ(rt::Serializer::run(list), "aoy1:ki1goR0i1gh");  // without references: written twice

    rt::Serializer s;
    s.useCache = true;
    s.serialize(list);
    // The array is object 0 and the record object 1, so the second occurrence becomes r1.
    EXPECT_EQ(s.text(), "aoy1:ki1gr1h");
    Value back = rt::Unserializer::run(s.text());
    ASSERT_TRUE(back.isArray());
    // Compares object identity: both items must be one shared record, not two equal copies.
    EXPECT_EQ(back.array()->items[0].object(), back.array()->items[1].object());

    // Enum values enter the cache after their arguments, everything else before its content.
    Value arg[] = {Value(rt::newArray())};
    Value circle = serial_sample::shapeEnum().create("Circle", arg);
    rt::Serializer e;
    e.useCache = true;
    // Switches enum values from "w" with the constructor name to "j" with its index. In the text
    // below, the first ":1" is Circle's index and the second its argument count. The outer array
    // is object 0, the argument array 1 and the enum value 2, hence r2.
    e.useEnumIndex = true;
    e.serialize(Value(rt::newArray({circle, circle})));
    EXPECT_EQ(e.text(), "ajy19:sample.serial.Shape:1:1ahr2h");
    Value eback = rt::Unserializer::run(e.text());
    EXPECT_EQ(eback.array()->items[0].object(), eback.array()->items[1].object());

    // A record that holds itself: a reference with the cache, a clear error without.
    auto self = rt::newRecord();
    // The record now holds a reference to itself. With the cache, writing ends at r0; without it,
    // the writer descends until its depth limit stops it. The reader refuses this same text with
    // "Invalid reference".
    self->set("me", Value(self));
    rt::Serializer cyc;
    cyc.useCache = true;
    cyc.serialize(Value(self));
    EXPECT_EQ(cyc.text(), "oy2:mer0g");
    EXPECT_EQ(errorOf([&] { rt::Serializer::run(Value(self)); }), "Cannot serialize: data nested too deeply");
    self->remove("me");  // break the cycle so the record can be freed
}

TEST(Serializer, RefusesFunctionsAndOverDeepInput) {
    Value fn(rt::makeFunction([](rt::Args) { return Value(); }));
    EXPECT_EQ(errorOf([&] { rt::Serializer::run(fn); }), "Cannot serialize function");
    EXPECT_EQ(errorOf([&] { rt::Serializer::run(Value(rt::newRecord({{"f", fn}}))); }), "Cannot serialize function");

    // The closing letters match the opening ones, so the text is well formed and only its depth,
    // one more than MAX_DEPTH, can cause the error. The 100 levels below must still be accepted.
    std::string deep(rt::Unserializer::MAX_DEPTH + 1, 'a');
    deep += std::string(rt::Unserializer::MAX_DEPTH + 1, 'h');
    EXPECT_EQ(errorOf([&] { rt::Unserializer::run(deep); }), "Invalid data: nested too deeply");
    std::string fine(100, 'a');
    fine += std::string(100, 'h');
    EXPECT_TRUE(rt::Unserializer::run(fine).isArray());
}

TEST(Serializer, DamagedTextNeverCrashes) {
    // Every cut and every single-byte change of a rich text either reads or raises rt::Exception.
    std::string text =
        "oy5:scoresby4:week:1aau2i-5d1.5nhy1:xq:1y2:%C3%A9:2s4:AAECh"
        "y4:dateV1700000000000y1:eMwy19:sample.serial.Shapey6:Square:0zhy1:lli1i2hy1:rr0y1:tBR5g";
    // The bound is inclusive, so the empty text and the uncut text are tried as well.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        try {
            rt::Unserializer::run(text.substr(0, cut));
        } catch (const rt::Exception&) {
        }
    }
    // Mostly letters and signs that have a meaning in the format, so a change tends to send the
    // reader down another branch instead of failing at once. Only rt::Exception is caught; any
    // other exception fails the test.
    const char replacements[] = {'\0', 'u', 'r', 'R', 'y', 'a', 'h', 'g', ':', '-', '9', 'x', 'j', 'v', 's'};
    for (size_t i = 0; i < text.size(); ++i) {
        for (char r : replacements) {
            // A fresh copy for each change keeps damage from adding up.
            std::string broken = text;
            broken[i] = r;
            try {
                rt::Unserializer::run(broken);
            } catch (const rt::Exception&) {
            }
        }
    }
}

namespace {

// TZ set for one scope, the old value restored after it.
struct ScopedTimeZone {
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv. tzset makes the C library's local time functions pick up the new zone. The setting
    // applies to the whole process, not just this thread.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (saved) {
            ::setenv("TZ", saved->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Empty when TZ was not set at all, which the destructor restores with unsetenv; a TZ set to
    // an empty text is kept apart from that.
    std::optional<std::string> saved;
};

// Returns a time that no case here expects when the value is not a date, so a wrong type shows up
// as a failed comparison instead of a null dereference.
double dateTime(const Value& v) {
    auto* d = v.as<rt::Date>();
    return d ? d->time : -12345.0;
}

}  // namespace

TEST(Serializer, EveryDateWrittenReadsBackAsTheSameTime) {
    // Infinity is written as 1e999, which lies beyond the range of a double and so reads back as
    // infinity, while 1e+300 still fits and is kept as a number.
    struct DateCase {
        double time;
        const char* text;
    } cases[] = {
        {std::nan(""), "avv-1h"},  // "v" with no number is NaN to the float rule
        {INFINITY, "av1e999v-1h"}, {-INFINITY, "av-1e999v-1h"}, {-1000, "av-1000v-1h"},
        {0.5, "av0.5v-1h"},        {1e300, "av1e+300v-1h"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A date followed by a second one checks that the first leaves the position where it must.
        auto a = rt::newArray({Value(rt::make<rt::Date>(c.time)), Value(rt::make<rt::Date>(-1.0))});
        std::string text = rt::Serializer::run(Value(a));
        EXPECT_EQ(text, c.text);
        Value back = rt::Unserializer::run(text);
        ASSERT_TRUE(back.isArray());
        ASSERT_EQ(back.array()->length(), 2);
        double time = dateTime(back.array()->items[0]);
        // NaN is unequal to itself, so it needs its own check.
        if (std::isnan(c.time)) {
            EXPECT_TRUE(std::isnan(time));
        } else {
            EXPECT_EQ(time, c.time);
        }
        EXPECT_EQ(dateTime(back.array()->items[1]), -1.0);
        EXPECT_EQ(rt::Serializer::run(back), text);
    }
    // Saves written before carry the words; they still read.
    Value legacy = rt::Unserializer::run("avNaNvInfinityv-Infinityh");
    ASSERT_TRUE(legacy.isArray());
    ASSERT_EQ(legacy.array()->length(), 3);
    EXPECT_TRUE(std::isnan(dateTime(legacy.array()->items[0])));
    EXPECT_EQ(dateTime(legacy.array()->items[1]), INFINITY);
    EXPECT_EQ(dateTime(legacy.array()->items[2]), -INFINITY);
}

TEST(Serializer, LocalDateTextAtTheSecondBeforeTheEpoch) {
    // Local date texts depend on the zone, so it is fixed to make the expected milliseconds exact.
    // One second before the epoch is -1000, and mktime returns -1 for it, the same number it uses
    // to report failure.
    ScopedTimeZone utc("UTC");
    struct DateText {
        const char* text;
        double time;
    } cases[] = {
        {"v1969-12-31 23:59:59", -1000.0},  // mktime's -1, a real time here
        {"v1969-12-31 23:59:58", -2000.0},
        {"v1970-01-01 00:00:00", 0.0},
        {"v2024-01-02 03:04:05", 1704164645000.0},
    };
    for (const DateText& c : cases) {
        SCOPED_TRACE(c.text);
        Value v;
        // If reading throws, v stays null and the comparison below fails too, with the text of the
        // case shown by the trace.
        EXPECT_NO_THROW(v = rt::Unserializer::run(c.text));
        EXPECT_EQ(dateTime(v), c.time);
    }
}

// Keys of other kinds in a "b" map are turned into text on reading, so they can collide. In
// "bnzy4:nulli3tty4:truei5h" the null key becomes "null" with 0, then the string key "null"
// replaces that with 3; likewise true becomes "true", whose value ends as 5.
TEST(Serializer, StringMapKeysAreTextAndALaterKeyReplacesAnEarlierOne) {
    struct KeyCase {
        const char* text;
        const char* written;
        const char* json;
    } cases[] = {
        {"bi1i1y1:1i2h", "by1:1i2h", "{\"1\":2}"},
        {"bki1ki2h", "by3:NaNi2h", "{\"NaN\":2}"},
        {"bnzy4:nulli3tty4:truei5h", "by4:nulli3y4:truei5h", "{\"null\":3,\"true\":5}"},
        {"bd1.5i1y3:1.5i2y1:xi3h", "by3:1.5i2y1:xi3h", "{\"1.5\":2,\"x\":3}"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        Value m = rt::Unserializer::run(c.text);
        ASSERT_TRUE(m.isMap());
        for (auto& [key, value] : m.map()->entries()) EXPECT_TRUE(key.isString()) << key.toString();
        EXPECT_EQ(rt::Serializer::run(m), c.written);
        EXPECT_EQ(rt::Json::stringify(m, ""), c.json);
    }
    // Object maps keep keys of any kind.
    Value om = rt::Unserializer::run("Mi1i1y1:1i2h");
    ASSERT_TRUE(om.isMap());
    EXPECT_EQ(om.map()->size(), 2u);
}

TEST(Serializer, ReferencesMayNotExpandWithoutBound) {
    // Each level is an array holding the previous level twice: a few bytes per level that a writer
    // without references writes twice as long per level (a save flushed at exit).
    auto levels = [](int count) {
        std::string text = "aah";  // the outer array is object 0, the empty one object 1
        // Level i becomes object i + 1 and holds object i twice. For two levels the text is
        // "aahar1r1har2r2hh".
        for (int i = 1; i <= count; ++i) text += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
        return text + "h";
    };
    Value small = rt::Unserializer::run(levels(10));
    ASSERT_TRUE(small.isArray());
    std::string written = rt::Serializer::run(small);
    // Every level written out in full: level i takes 2^(i+2) - 2 characters, 8164 for the ten.
    EXPECT_EQ(written.size(), 4u + 8164u);
    EXPECT_EQ(rt::Serializer::run(rt::Unserializer::run(written)), written);

    // Forty levels make a text of only 306 characters, but the last level alone would take 2^42 -
    // 2 characters written out, so the refusal must come while reading, before anything tries to
    // write the value.
    EXPECT_EQ(errorOf([&] { rt::Unserializer::run(levels(40)); }),
              "Invalid data: too many values once references are expanded");
}
