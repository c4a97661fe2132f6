// Runtime shader texts without a GL context: placeholder expansion, the declaration scan and the
// typed accessors with their warnings.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/addons/display/PxRuntimeShader.h"
#include "px/util/PxAdmission.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"

using px::PxRuntimeShader;

namespace {

bool traced(const rt::TraceCapture& c, const std::string& text) {
    for (const auto& line : c.lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> names(const std::vector<rt::Ref<gfx::ShaderParameter>>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p->name);
    return out;
}

}  // namespace

TEST(PxRuntimeShader, DefaultTextsExpandAndScanInOrder) {
    rt::TraceCapture capture;
    auto s = rt::make<PxRuntimeShader>();
    EXPECT_TRUE(traced(capture, "Loading default fragment source..."));
    EXPECT_EQ(s->get_glFragmentSource(),
              PxRuntimeShader::processFragmentSource(PxRuntimeShader::DEFAULT_FRAGMENT_SOURCE));
    EXPECT_EQ(s->get_glVertexSource().find("#pragma header"), std::string::npos);
    EXPECT_NE(s->get_glVertexSource().find("#pragma version"), std::string::npos);  // expanded only to compile

    EXPECT_EQ(names(s->paramFloat),
              (std::vector<std::string>{"openfl_Alpha", "openfl_ColorMultiplier", "openfl_ColorOffset",
                                        "openfl_Position", "openfl_TextureCoord", "alpha", "colorMultiplier",
                                        "colorOffset", "openfl_Matrix", "openfl_TextureSize"}));
    EXPECT_EQ(names(s->paramBool),
              (std::vector<std::string>{"openfl_HasColorTransform", "hasColorTransform", "hasTransform"}));
    ASSERT_EQ(s->inputBitmapData.size(), 1u);
    EXPECT_EQ(s->bitmap(), s->inputBitmapData[0].get());
    auto* m = s->parameter("openfl_Matrix");
    EXPECT_EQ(m->length, 16);
    EXPECT_EQ(m->arrayLength, 4);
    EXPECT_FALSE(s->parameter("alpha")->isUniform);
    // The engine's draw finds its per-quad parameters bound by name.
    EXPECT_EQ(s->alpha.get(), s->parameter("alpha"));
    EXPECT_EQ(s->hasTransform.get(), s->parameter("hasTransform"));

    EXPECT_EQ(s->glslVersion, 120);
    EXPECT_NE(s->compileFragmentSource().find("#version 120\n"), std::string::npos);
    EXPECT_NE(rt::make<PxRuntimeShader>(std::nullopt, std::nullopt, 300)->compileVertexSource().find("#version 300\n"),
              std::string::npos);
    s->precisionHint = "fast";
    EXPECT_NE(s->buildPrecisionHeaders().find("precision lowp float;"), std::string::npos);
    EXPECT_EQ(s->toString(), "PxRuntimeShader");
}

TEST(PxRuntimeShader, ScanQuirksOfGivenTexts) {
    const std::string fragment =
        "#pragma header\n"
        "uniform highp float odd;\n"    // the precision word is taken as the type
        "uniform  float twoSpaces;\n"   // not matched
        "// uniform vec2 commented;\n"  // matched
        "uniform float gl_skip;\nuniform int after;\n"
        "uniform float arr[4];\nuniform vec3 first, second;\n"
        "uniform sampler2D extra;\n";
    auto s = rt::make<PxRuntimeShader>(fragment);
    EXPECT_NE(s->get_glFragmentSource().find("px_texture2D"), std::string::npos);
    auto* odd = s->parameter("float");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->type, gfx::ShaderParameterType::NONE);
    EXPECT_EQ(s->parameter("twoSpaces"), nullptr);
    EXPECT_NE(s->parameter("commented"), nullptr);
    EXPECT_EQ(s->parameter("gl_skip"), nullptr);
    EXPECT_TRUE(s->parameter("after")->isInt);
    EXPECT_EQ(s->parameter("arr")->type, gfx::ShaderParameterType::FLOAT);
    EXPECT_NE(s->parameter("first"), nullptr);
    EXPECT_EQ(s->parameter("second"), nullptr);
    EXPECT_NE(s->input("extra"), nullptr);

    // A text without "#pragma header" gets no templates at all; a doubled one gets two.
    auto bare = rt::make<PxRuntimeShader>(std::string("void main(void) {}\n"));
    EXPECT_EQ(bare->get_glFragmentSource(), "void main(void) {}\n");
    auto twice = PxRuntimeShader::processFragmentSource("#pragma header\n#pragma header\n");
    EXPECT_EQ(twice, PxRuntimeShader::BASE_FRAGMENT_HEADER + "\n" + PxRuntimeShader::BASE_FRAGMENT_HEADER + "\n");
    // A given empty text stays empty.
    EXPECT_EQ(rt::make<PxRuntimeShader>(std::string())->get_glFragmentSource(), "");
}

TEST(PxRuntimeShader, TypedAccessorsWarnAndGoOn) {
    auto s = rt::make<PxRuntimeShader>(std::string("#pragma header\nuniform float amount;\nuniform int count;\n"));
    {
        rt::TraceCapture capture;
        EXPECT_FALSE(s->getFloat("amount").has_value());  // never set
        EXPECT_TRUE(traced(capture, "[WARN] Shader float property amount not found."));
    }
    s->setFloat("amount", 0.5);
    EXPECT_EQ(s->getFloat("amount"), 0.5);
    auto list = s->getFloatArray("amount");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.array()->length(), 1);
    s->setFloatArray("amount", rt::Value(rt::make<rt::Array>()));
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* warning;
    };
    const Case cases[] = {
        {"emptied float", [&] { s->getFloat("amount"); }, "[WARN] Shader float property amount not found."},
        {"float getter on an int", [&] { s->getFloat("count"); }, "[WARN] Shader float property count not found."},
        {"sampler setter on a float", [&] { s->setSampler2D("amount", nullptr); },
         "[WARNING] Shader sampler2D property amount not found."},
        {"missing bool", [&] { s->setBool("nothing", true); }, "[WARN] Shader bool property nothing not found."},
        {"int list of a float", [&] { s->getIntArray("amount"); }, "[WARN] Shader int[] property amount not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TraceCapture capture;
        c.call();
        EXPECT_TRUE(traced(capture, c.warning));
    }
    s->setInt("count", 7);
    EXPECT_EQ(s->getInt("count"), 7);

    // Reachable by name with its three optional arguments.
    const rt::ClassInfo* info = rt::ClassInfo::find("px.addons.display.PxRuntimeShader");
    ASSERT_NE(info, nullptr);
    rt::Value args[] = {rt::Value(), rt::Value(), rt::Value()};
    auto made = info->construct(rt::Args(args, 3));
    EXPECT_NE(dynamic_cast<PxRuntimeShader*>(made.get()), nullptr);
    EXPECT_TRUE(s->thisHasField("setFloat"));
    EXPECT_TRUE(s->thisHasField("alpha"));
    EXPECT_FALSE(s->thisHasField("nothing"));
}

// The list accessors share their list with the script: a list handed in or out and changed later
// is what the shader draws with (copied in when a draw prepares the shader), and each getter call
// gives the same list. A scalar setter starts a list of its own.
TEST(PxRuntimeShader, ListAccessorsShareTheirListWithTheScript) {
    auto s = rt::make<PxRuntimeShader>(
        std::string("#pragma header\nuniform float amounts;\nuniform int counts;\nuniform bool flags;\n"));
    const rt::Value self(s);
    auto call = [&](const char* method, std::initializer_list<rt::Value> args) {
        std::vector<rt::Value> list(args);
        return rt::callMethod(self, method, rt::Args(list.data(), list.size()));
    };
    struct Case {
        const char* setter;
        const char* getter;
        const char* name;
        rt::Value first, changed;
        double drawn;
    } cases[] = {
        {"setFloatArray", "getFloatArray", "amounts", rt::Value(0.25), rt::Value(0.75), 0.75},
        {"setIntArray", "getIntArray", "counts", rt::Value(2), rt::Value(9), 9},
        {"setBoolArray", "getBoolArray", "flags", rt::Value(false), rt::Value(true), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::ShaderParameter* p = s->parameter(c.name);
        ASSERT_TRUE(p);
        auto given = rt::newArray({c.first, c.first});
        call(c.setter, {rt::Value(c.name), rt::Value(given)});
        EXPECT_EQ(call(c.getter, {rt::Value(c.name)}).array(), given.get());
        given->set(1, c.changed);
        s->initGL();
        ASSERT_EQ(p->value.size(), 2u);
        EXPECT_EQ(p->value[1], c.drawn);
        // A list handed out is shared the same way, and is the same list every time.
        rt::Value out = call(c.getter, {rt::Value(c.name)});
        ASSERT_TRUE(out.array());
        out.array()->push(c.changed);
        s->initGL();
        EXPECT_EQ(p->value.size(), 3u);
        EXPECT_EQ(call(c.getter, {rt::Value(c.name)}).array(), out.array());
    }
    // A scalar write replaces the shared list: later edits of the old list no longer count.
    rt::Value old = call("getFloatArray", {rt::Value("amounts")});
    s->setFloat("amounts", 0.5);
    old.array()->set(0, rt::Value(9.0));
    s->initGL();
    EXPECT_EQ(s->getFloat("amounts"), 0.5);
    EXPECT_NE(call("getFloatArray", {rt::Value("amounts")}).array(), old.array());
    // The getter reads an edit of the shared list before any draw.
    rt::Value fresh = call("getFloatArray", {rt::Value("amounts")});
    fresh.array()->set(0, rt::Value(0.125));
    EXPECT_EQ(s->getFloat("amounts"), 0.125);
    // Null forgets the list and the value.
    call("setFloatArray", {rt::Value("amounts"), rt::Value()});
    EXPECT_TRUE(call("getFloatArray", {rt::Value("amounts")}).isNull());
}

namespace {

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// What the failure listener of every shader built while it lives hears (the game sets one through
// the admission hook).
struct FailureListener {
    FailureListener() {
        heard().clear();
        px::PxAdmission::hook = [](px::PxAdmission::Kind, rt::Object& object) {
            static_cast<PxRuntimeShader&>(object).onFailure = [](const std::string& m) { heard().push_back(m); };
        };
    }
    ~FailureListener() { px::PxAdmission::hook = nullptr; }
    static std::vector<std::string>& heard() {
        static std::vector<std::string> lines;
        return lines;
    }
};

}  // namespace

// Texts too large once their placeholders expand are refused before anything is built: the shader
// draws with the default texts at once, as a shader that does not compile does after its first
// draw, and its listener hears why, once.
TEST(PxRuntimeShader, TextsTooLargeOnceExpandedFallBackToTheDefault) {
    const size_t limit = gfx::Shader::kMaxSourceBytes;
    struct Case {
        const char* what;
        std::optional<std::string> fragment, vertex;
        const char* why;  // "" when the shader keeps its texts
    };
    const Case cases[] = {
        {"a mod's fragment of body lines", repeated("#pragma body\n", 2000), std::nullopt,
         "once \"#pragma body\" is expanded"},
        {"a vertex text of header lines", std::nullopt, repeated("#pragma header\n", 1000),
         "once \"#pragma header\" is expanded"},
        {"megabytes of body lines", repeated("#pragma body\n", 200000), std::nullopt,
         "Shader text too large: more than 262144 bytes"},
        {"a text too long as it is", std::string(limit + 1, ' '), std::nullopt, "Shader text too large"},
        {"precision lines", "#pragma header\n" + repeated("#pragma precision\n", 2000), std::nullopt,
         "once \"#pragma precision\" and \"#pragma version\" are expanded"},
        {"a few placeholders", "#pragma header\n" + repeated("#pragma body\n", 20), std::nullopt, ""},
    };
    const std::string defaultFragment = rt::make<PxRuntimeShader>()->get_glFragmentSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailureListener listener;
        rt::TraceCapture capture;
        auto s = rt::make<PxRuntimeShader>(c.fragment, c.vertex, std::nullopt, "glow");
        if (!*c.why) {
            EXPECT_FALSE(s->fellBack());
            EXPECT_TRUE(FailureListener::heard().empty());
            continue;
        }
        EXPECT_TRUE(s->fellBack());
        EXPECT_FALSE(s->failed);
        EXPECT_EQ(s->get_glFragmentSource(), defaultFragment);
        ASSERT_EQ(FailureListener::heard().size(), 1u);
        const std::string& heard = FailureListener::heard()[0];
        EXPECT_EQ(heard.rfind("Shader glow draws with the default shader: Shader text too large", 0), 0u) << heard;
        EXPECT_NE(heard.find(c.why), std::string::npos) << heard;
        EXPECT_TRUE(traced(capture, heard));
        // The accessors work on the default texts' parameters.
        EXPECT_TRUE(s->getBool("hasTransform").has_value() || s->parameter("hasTransform"));
        s->initGL();
        EXPECT_EQ(FailureListener::heard().size(), 1u);
    }
}

// The templates are writable by name: a script that makes them huge gets refusals from the
// expansions, and shaders fall back to the engine's own texts, which it cannot change.
TEST(PxRuntimeShader, TemplatesMadeHugeByNameAreRefusedToo) {
    const rt::Value cls = rt::resolveClass("px.addons.display.PxRuntimeShader");
    const std::string saved = PxRuntimeShader::BASE_FRAGMENT_BODY;
    const std::string defaultFragment = rt::make<PxRuntimeShader>()->get_glFragmentSource();
    rt::setField(cls, "BASE_FRAGMENT_BODY", rt::Value(std::string(200 << 10, ' ')));
    const rt::Value text("#pragma body\n#pragma body\n");
    EXPECT_THROW(rt::callMethod(cls, "processFragmentSource", rt::Args(&text, 1)), rt::Exception);
    FailureListener listener;
    auto s =
        rt::make<PxRuntimeShader>(std::string("#pragma header\nvoid main(void) {\n#pragma body\n#pragma body\n}\n"));
    PxRuntimeShader::BASE_FRAGMENT_BODY = saved;
    EXPECT_TRUE(s->fellBack());
    EXPECT_EQ(s->get_glFragmentSource(), defaultFragment);
    EXPECT_EQ(FailureListener::heard().size(), 1u);
}
