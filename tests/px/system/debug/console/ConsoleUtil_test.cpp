// The console's command back end: parsing and evaluating through the expression interpreter,
// aliases, the field lists offered for completion and the console log.
#include "px/system/debug/console/ConsoleUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "px/system/debug/log/LogStyle.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "xscript/Error.h"
#include "xscript/Printer.h"

namespace px {
namespace {

// A class whose reflection lists plain fields, accessor methods and an underscore name.
class ConsoleProbe : public rt::Object {
    RT_CLASS(ConsoleProbe)
public:
    double x = 1;
    double y = 2;
    int32_t _hidden = 0;
    int32_t Alpha = 0;
    int32_t beta() const { return 7; }
};

RT_REGISTER_CLASS(ConsoleProbe, "px.tests.ConsoleProbe", rt::Object) {
    b.field("x", &ConsoleProbe::x);
    b.field("_hidden", &ConsoleProbe::_hidden);
    b.field("Alpha", &ConsoleProbe::Alpha);
    b.rawMethod("get_x", [](ConsoleProbe& p, rt::Args) { return rt::Value(p.x); });
    b.rawMethod("set_y", [](ConsoleProbe& p, rt::Args a) {
        p.y = a.empty() ? 0 : a[0].asFloat();
        return rt::Value(p.y);
    });
    b.method("beta", &ConsoleProbe::beta);
}

// Only accessor methods for z: the property is offered once.
class ConsoleAccessors : public rt::Object {
    RT_CLASS(ConsoleAccessors)
public:
    double z = 0;
    // Whatever is written, z stays within 0..10.
    double get_z() const { return z; }
    double set_z(double v) {
        z = std::clamp(v, 0.0, 10.0);
        return z;
    }
};

RT_REGISTER_CLASS(ConsoleAccessors, "px.tests.ConsoleAccessors", rt::Object) {
    b.property("z", &ConsoleAccessors::z, &ConsoleAccessors::get_z, &ConsoleAccessors::set_z);
    b.method("get_z", &ConsoleAccessors::get_z);
    b.method("set_z", &ConsoleAccessors::set_z);
}

class ConsoleUtilTest : public ::testing::Test {
protected:
    void SetUp() override { ConsoleUtil::init(); }
    void TearDown() override {
        ConsoleUtil::parser = nullptr;
        ConsoleUtil::interp = nullptr;
    }
};

std::string printed(const std::string& command) {
    return xscript::Printer::toString(ConsoleUtil::parseCommand(command).get());
}

TEST_F(ConsoleUtilTest, ParseDropsOneFinalSemicolonAndNothingElse) {
    EXPECT_TRUE(ConsoleUtil::parser->allowJSON);
    EXPECT_TRUE(ConsoleUtil::parser->allowTypes);
    auto parse = [](const std::string& text) {
        return xscript::Printer::toString(ConsoleUtil::parser->parseString(text).get());
    };
    struct Case {
        const char* command;
        std::string sameAs;
    };
    const Case cases[] = {
        {"a + 1;", parse("a + 1")},           {"a + 1", parse("a + 1")}, {"a;;", parse("a;")}, {"  a ", parse("  a ")},
        {"{\"k\": 1};", parse("{\"k\": 1}")},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.command), c.sameAs) << c.command;
    // Not trimmed: positions count the leading spaces.
    EXPECT_EQ(ConsoleUtil::parseCommand("  a ")->pmin, 2);
}

// The error kind and argument of a failed command, or "" when it succeeded.
std::string failure(const std::string& command, rt::Value* value = nullptr) {
    try {
        rt::Value v = ConsoleUtil::runCommand(command);
        if (value) *value = v;
        return "";
    } catch (const rt::Exception& e) {
        if (const xscript::Error* err = xscript::Error::of(e))
            return std::string(xscript::errorKindName(err->e.kind)) + ":" + err->e.text;
        return "runtime:" + e.value().toString();
    }
}

TEST_F(ConsoleUtilTest, CommandsEvaluateThroughTheInterpreterAndBuildOnEachOther) {
    auto probe = rt::make<ConsoleProbe>();
    ConsoleUtil::registerObject("probe", rt::Value(probe));
    ConsoleUtil::registerObject("nothing", rt::Value());
    struct Case {
        const char* command;
        rt::Value value;
        const char* error;  // "" for none
    };
    const Case cases[] = {
        {"1 + 2;", rt::Value(3), ""},
        {"var n:Int = 5", rt::Value(), ""},
        {"n * 2", rt::Value(10), ""},  // the declaration of the previous command is still there
        {"n += 1; n", rt::Value(6), ""},
        {"probe.x + probe.beta()", rt::Value(8.0), ""},
        {"probe.x = 4", rt::Value(4), ""},
        {"{\"a\": 2}.a", rt::Value(2), ""},
        {"return 9", rt::Value(9), ""},
        {"missing + 1", {}, "EUnknownVariable:missing"},
        {"nothing.field", {}, "EInvalidAccess:field"},
        {"nothing.field = 3", {}, "EInvalidAccess:field"},
        {"1 +", {}, "EUnexpected:<eof>"},
        {"n", rt::Value(6), ""},  // a failed command leaves the scope usable
    };
    for (const Case& c : cases) {
        rt::Value v;
        const std::string error = failure(c.command, &v);
        if (*c.error) {
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.command << " failed with " << error;
        } else {
            EXPECT_EQ(error, "") << c.command;
            EXPECT_EQ(v, c.value) << c.command << " gave " << v.toString();
        }
    }
    EXPECT_EQ(probe->x, 4);
}

TEST_F(ConsoleUtilTest, FieldAccessOnNullNamesTheFieldAndThePosition) {
    ConsoleUtil::registerObject("nothing", rt::Value());
    try {
        ConsoleUtil::runCommand("1;\n  nothing.speed");
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        const xscript::Error* err = xscript::Error::of(e);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(err->e.kind, xscript::ErrorKind::EInvalidAccess);
        EXPECT_EQ(err->e.text, "speed");
        EXPECT_EQ(err->line, 2);
        EXPECT_EQ(err->pmin, 5);
        EXPECT_EQ(err->origin, "xscript");
    }
}

TEST_F(ConsoleUtilTest, PropertiesGoThroughTheirAccessors) {
    auto accessors = rt::make<ConsoleAccessors>();
    ConsoleUtil::registerObject("acc", rt::Value(accessors));
    EXPECT_EQ(ConsoleUtil::runCommand("acc.z = 50"), rt::Value(50));  // the value given comes back
    EXPECT_EQ(accessors->z, 10);                                      // the setter clamped it
    EXPECT_EQ(ConsoleUtil::runCommand("acc.z"), rt::Value(10.0));
}

TEST_F(ConsoleUtilTest, AliasesTakeOnlyTheRightKindsAndTheLastBindingWins) {
    auto fn = rt::makeFunction([](rt::Args) { return rt::Value(42); });
    ConsoleUtil::registerObject("num", rt::Value(3));
    ConsoleUtil::registerObject("flag", rt::Value(true));
    ConsoleUtil::registerObject("fnAsObject", rt::Value(fn));
    ConsoleUtil::registerFunction("textAsFunction", rt::Value("x"));
    ConsoleUtil::registerObject("none", rt::Value());
    ConsoleUtil::registerObject("list", rt::Value(rt::newArray({rt::Value(1)})));
    ConsoleUtil::registerObject("text", rt::Value("first"));
    ConsoleUtil::registerObject("text", rt::Value("second"));
    ConsoleUtil::registerFunction("answer", rt::Value(fn));
    auto& in = *ConsoleUtil::interp;
    EXPECT_FALSE(in.hasVar("num"));
    EXPECT_FALSE(in.hasVar("flag"));
    EXPECT_FALSE(in.hasVar("fnAsObject"));
    EXPECT_FALSE(in.hasVar("textAsFunction"));
    EXPECT_TRUE(in.hasVar("none"));
    EXPECT_TRUE(in.getVar("none").isNull());
    EXPECT_EQ(ConsoleUtil::runCommand("text"), rt::Value("second"));
    EXPECT_EQ(ConsoleUtil::runCommand("answer() + list[0]"), rt::Value(43));
    ConsoleUtil::removeByAlias("text");
    ConsoleUtil::removeByAlias("never-registered");
    EXPECT_FALSE(in.hasVar("text"));
    EXPECT_EQ(failure("text"), "EUnknownVariable:text");
    // init starts over with a fresh interpreter.
    ConsoleUtil::init();
    EXPECT_FALSE(ConsoleUtil::interp->hasVar("answer"));
}

TEST_F(ConsoleUtilTest, GlobalsListTheCommandsLocalsBeforeTheAliases) {
    ConsoleUtil::registerObject("probe", rt::Value(rt::make<ConsoleProbe>()));
    ConsoleUtil::runCommand("var declared = 1;");
    const std::vector<std::string> names = ConsoleUtil::interp->getGlobals();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "declared");
    const auto probe = std::find(names.begin(), names.end(), "probe");
    EXPECT_NE(probe, names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "trace"), names.end());
}

TEST_F(ConsoleUtilTest, IteratorsBecomeLists) {
    const rt::Value it = ConsoleUtil::runCommand("0...3");
    const rt::Ref<rt::Array> list = ConsoleUtil::Interp::toArray(it);
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[2], rt::Value(2));
}

TEST(ConsoleUtil, FieldsForCompletion) {
    struct Case {
        const char* name;
        rt::Value value;
        std::vector<std::string> fields;
    };
    auto record = rt::newRecord({{"b", rt::Value(1)}, {"_a", rt::Value(2)}, {"A", rt::Value(3)}});
    const Case cases[] = {
        {"accessors pair with their fields",
         rt::Value(rt::make<ConsoleProbe>()),
         {"Alpha", "beta", "x", "y", "_hidden"}},
        {"accessors alone give one property", rt::Value(rt::make<ConsoleAccessors>()), {"z"}},
        {"record", rt::Value(record), {"A", "b", "_a"}},
        {"number", rt::Value(3.5), {}},
        {"boolean", rt::Value(true), {}},
        {"null", rt::Value(), {}},
        {"function", rt::Value(rt::makeFunction([](rt::Args) { return rt::Value(); })), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConsoleUtil::getFields(c.value), c.fields) << c.name;
    // A class offers its statics.
    const std::vector<std::string> statics =
        ConsoleUtil::getFields(rt::Value::ofClass(&ConsoleUtil::staticClassInfo()));
    EXPECT_NE(std::find(statics.begin(), statics.end(), "runCommand"), statics.end());
}

TEST(ConsoleUtil, SortFieldsPutsUnderscoresLastAndLeavesItsArgumentAlone) {
    const std::vector<std::string> given{"_b", "beta", "Alpha", "_A", "gamma", "alpha"};
    const std::vector<std::string> copy = given;
    EXPECT_EQ(ConsoleUtil::sortFields(given),
              (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma", "_A", "_b"}));
    EXPECT_EQ(given, copy);
}

TEST(ConsoleUtil, LogWritesInTheConsoleStyle) {
    // The shared styles print nothing; a style that throws shows what the console logged.
    const bool saved = LogStyle::CONSOLE->throwException;
    LogStyle::CONSOLE->throwException = true;
    try {
        ConsoleUtil::log(rt::Value("hello <x>"));
        ADD_FAILURE() << "the throwing style did not throw";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.value().asString(), "> hello &lt;x&gt;");
    }
    LogStyle::CONSOLE->throwException = saved;
    ConsoleUtil::log(rt::Value(1));  // returns normally with the shared style
}

}  // namespace
}  // namespace px
