#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "runtime/Bind.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/ModMemory.h"
#include "runtime/Path.h"

using rt::Json;
using rt::Value;

namespace jsontest {

class Point : public rt::Object {
    RT_CLASS(Point)
public:
    double x = 1.5;
    int y = 2;
    std::string get_label() const { return "p"; }
};

RT_REGISTER_CLASS(Point, "jsontest.Point", rt::Object) {
    b.field("x", &Point::x).field("y", &Point::y);
    b.property("label", &Point::get_label);
}

}  // namespace jsontest

TEST(Json, KeepsKeyOrderIntFloatAndNullFields) {
    Value v = Json::parse(R"({"zeta": 1, "alpha": 1.0, "mid": null, "big": 3000000000, "neg": -2147483648,
                              "exp": 1e2, "s": "h\u00e9\n", "arr": [true, false, []], "obj": {}})");
    auto* r = v.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "big", "neg", "exp", "s", "arr", "obj"}));
    EXPECT_TRUE(r->get("zeta").isInt());
    EXPECT_TRUE(r->get("alpha").isFloat());  // "1.0" stays Float
    EXPECT_TRUE(r->has("mid"));              // a null field is present...
    EXPECT_TRUE(r->get("mid").isNull());
    EXPECT_FALSE(r->has("missing"));       // ...a missing one is not
    EXPECT_TRUE(r->get("big").isFloat());  // beyond 32 bits
    EXPECT_EQ(r->get("big").asFloat(), 3e9);
    EXPECT_TRUE(r->get("neg").isInt());
    EXPECT_TRUE(r->get("exp").isFloat());
    EXPECT_EQ(r->get("s").asString(), "h\xC3\xA9\n");
    EXPECT_EQ(r->get("arr").array()->length(), 3);
}

TEST(Json, RoundTripKeepsOrderAndKinds) {
    const std::string text =
        "{\n"
        "\t\"song\": \"Test\",\n"
        "\t\"bpm\": 150,\n"
        "\t\"speed\": 2.5,\n"
        "\t\"whole\": 3,\n"
        "\t\"gf\": null,\n"
        "\t\"notes\": [\n"
        "\t\t[\n"
        "\t\t\t0,\n"
        "\t\t\t1.25\n"
        "\t\t],\n"
        "\t\t[]\n"
        "\t],\n"
        "\t\"meta\": {}\n"
        "}";
    Value v = Json::parse(text);
    EXPECT_EQ(Json::stringify(v), text);
    EXPECT_EQ(Json::stringify(v, ""),
              R"({"song":"Test","bpm":150,"speed":2.5,"whole":3,"gf":null,"notes":[[0,1.25],[]],"meta":{}})");
    // Float 3.0 written by the runtime prints as 3 and reads back as Int; 2.5 stays Float.
    Value back = Json::parse(Json::stringify(rt::newRecord({{"a", Value(3.0)}, {"b", Value(2.5)}})));
    EXPECT_TRUE(back.record()->get("a").isInt());
    EXPECT_TRUE(back.record()->get("b").isFloat());
}

TEST(Json, WritesNumbersStringsAndOtherKinds) {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    m->set(Value(4), Value("four"));
    struct Case {
        Value v;
        const char* out;
    };
    const Case cases[] = {
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e-7), "1e-07"},
        {Value(std::nan("")), "null"},
        {Value(-std::numeric_limits<double>::infinity()), "null"},
        {Value(-12), "-12"},
        {Value(-0.0), "0"},  // "-0" would read back as the integer 0 and write differently
        {Value("q\"b\\s/\t\x01"), R"("q\"b\\s/\t\u0001")"},
        {Value("\xC3\xA9\xF0\x9F\x8E\xB5"), "\"\xC3\xA9\xF0\x9F\x8E\xB5\""},  // UTF-8 passes through
        {Value("a\xFF"
               "b"),
         R"("a\ufffdb")"},  // a stray byte stays readable
        {Value(m), R"({"4":"four"})"},
        {Value(rt::make<jsontest::Point>()), R"({"x":1.5,"y":2,"label":"p"})"},
        {Value(rt::makeFunction([](rt::Args) { return Value(); })), "null"},
    };
    for (auto& c : cases) {
        std::string s = Json::stringify(c.v, "");
        EXPECT_EQ(s, c.out);
        EXPECT_NO_THROW(Json::parse(s)) << s;
    }
    // Negative zero read as a float ("-0e01", found by fuzzing) is written as "0" from the first time on.
    EXPECT_EQ(Json::stringify(Json::parse(R"({"a":[1,-0e01]})"), ""), R"({"a":[1,0]})");
}

TEST(Json, ErrorsCarryLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "line 3, column 7"},
        {"[1, 2,]", "line 1, column 7"},
        {"", "line 1, column 1"},
        {"{\"a\": tru}", "line 1, column"},
        {"[1] x", "line 1, column"},
        {"{\"a\": 1e999}", "line 1, column"},
        {"\"\xFF\"", "line 1, column"},
    };
    for (auto& c : cases) {
        try {
            Json::parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const rt::Exception& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
            EXPECT_EQ(msg.rfind("JSON parse error", 0), 0u) << msg;
        }
    }
}

TEST(Json, DeepNestingIsRefused) {
    std::string ok(Json::kMaxDepth, '[');
    ok += std::string(Json::kMaxDepth, ']');
    EXPECT_NO_THROW(Json::parse(ok));
    for (std::string open : {"[", "{\"a\":"}) {
        std::string deep;
        for (int i = 0; i < 100000; ++i) deep += open;
        try {
            Json::parse(deep);
            ADD_FAILURE() << "parsed";
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than 512"), std::string::npos) << e.what();
        }
    }
}

TEST(Json, StringifyRefusesAValueContainingItself) {
    auto a = rt::newArray();
    a->push(Value(a));
    EXPECT_THROW(Json::stringify(Value(a)), rt::Exception);
    a->items.clear();  // break the cycle so the array can be freed
    // The same record twice side by side is not a cycle.
    auto r = rt::newRecord({{"k", Value(1)}});
    EXPECT_EQ(Json::stringify(Value(rt::newArray({Value(r), Value(r)})), ""), R"([{"k":1},{"k":1}])");
}

TEST(Json, ParseFileNamesThePath) {
    auto dir = std::filesystem::temp_directory_path() / "rt_json_test";
    std::filesystem::create_directories(dir);
    std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
    rt::Files::writeText(good, R"({"a": [1, 2.5]})");
    rt::Files::writeText(bad, "{\n\"a\": }");
    EXPECT_EQ(rt::getPath(Json::parseFile(good), "a[1]"), Value(2.5));
    try {
        Json::parseFile(bad);
        ADD_FAILURE();
    } catch (const rt::Exception& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.rfind(bad + ": JSON parse error at line 2", 0), 0u) << msg;
    }
    EXPECT_THROW(Json::parseFile((dir / "missing.json").string()), rt::Exception);
    std::filesystem::remove_all(dir);
}

// A parse is charged to the account of mods' data from its start: past the account it is refused
// naming the document, before anything is built, and the charge is given back when the parse
// ends, or, kept, when the caller lets go of it. Small texts are never charged.
TEST(Json, AParseIsChargedToTheModAccountAndRefusedPastIt) {
    std::string big = "[";
    while (big.size() < Json::kChargedFromBytes) big += R"({"m":[1,0,0,1,10.5,4.25]},)";
    big += "{}]";
    const int64_t tree = Json::treeBytes(big);
    // Every value, field, object and list of the text counted (ten times the text for this one).
    EXPECT_GT(tree, int64_t(big.size()) * 10);
    const int64_t base = rt::ModMemory::used();
    const std::string refusal = "JSON document mods/a.json (" + std::to_string(big.size()) +
                                " bytes) refused: mods' data would hold more than " +
                                rt::ModMemory::describe(base + tree - 1);
    const struct Case {
        const char* name;
        int64_t room;  // past what is held
        std::string text;
        bool keep;
        const char* error;  // nullptr: parsed
    } cases[] = {
        {"a document with room", tree, big, false, nullptr},
        {"a document kept with its tree", tree, big, true, nullptr},
        {"a document one byte past the account", tree - 1, big, false, refusal.c_str()},
        {"a small text on a full account", 0, R"({"a": [1, 2]})", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ModMemory::Hold keep;
        {
            rt::ModMemory::LimitScope limit(base + c.room);
            try {
                Value v = c.keep ? Json::parse(c.text, "mods/a.json", keep) : Json::parse(c.text, "mods/a.json");
                EXPECT_EQ(c.error, nullptr);
                EXPECT_TRUE(v.array() || v.record());
            } catch (const rt::ModMemory::Refused& e) {
                ASSERT_NE(c.error, nullptr) << e.what();
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
        EXPECT_EQ(keep.bytes(), c.keep ? tree : 0);
        EXPECT_EQ(rt::ModMemory::used(), base + keep.bytes());
        keep.clear();
        EXPECT_EQ(rt::ModMemory::used(), base);
    }
}
