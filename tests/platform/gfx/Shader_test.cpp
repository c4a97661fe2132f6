/*
 * Checks how shader texts turn into named parameters and compiled source, and when a text is
 * refused for its size. Shaders take the fragment text first and the vertex text second, and offer
 * the declarations found in both by name. Setting a different text marks the source as changed,
 * and initGL then scans it again. Version and precision lines expand only in the text returned for
 * compiling, so the size bound is tested on stored and on compiled text.
 */
#include "platform/gfx/Shader.h"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/Exception.h"

using namespace gfx;

TEST(Shader, DefaultGraphicsShaderDeclaresThePlatformNames) {
    auto s = rt::make<GraphicsShader>();
    std::vector<std::string> names;
    // Collected in iteration order and compared as a list, so the order of the names is tested as
    // well as their presence.
    for (auto& [n, o] : s->data()) names.push_back(n);
    const std::vector<std::string> expected = {
        "openfl_Alpha",  "openfl_ColorMultiplier",   "openfl_ColorOffset", "openfl_Position", "openfl_TextureCoord",
        "openfl_Matrix", "openfl_HasColorTransform", "openfl_TextureSize", "bitmap"};
    EXPECT_EQ(names, expected);
    auto* m = s->parameter("openfl_Matrix");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, ShaderParameterType::MATRIX4X4);
    // All the numbers of the matrix count here, 16 for four by four, while arrayLength gives the
    // size of one side.
    EXPECT_EQ(m->length, 16);
    EXPECT_EQ(m->arrayLength, 4);
    EXPECT_TRUE(s->parameter("openfl_HasColorTransform")->isBool);
    EXPECT_FALSE(s->parameter("openfl_Alpha")->isUniform);
    ASSERT_NE(s->bitmap(), nullptr);
    // Header lines are already expanded in the stored text, whereas the version line is looked for
    // in the text made for compiling.
    EXPECT_EQ(s->get_glFragmentSource().find("#pragma header"), std::string::npos);
    EXPECT_NE(s->compileFragmentSource().find("#version 120"), std::string::npos);
}

TEST(Shader, DeclarationScanFollowsThePattern) {
    struct Case {
        const char* fragment;
        const char* name;  // expected parameter, or "" for none
        ShaderParameterType type;
        int length;
    };
    // The rows pin down the scan's limits too: a keyword and its type are parted by exactly one
    // space, declarations inside comments count, and a list of names yields its first. An array
    // keeps the length of one element, so values[4] has length 1.
    const Case cases[] = {
        {"uniform vec3 tint;", "tint", ShaderParameterType::FLOAT3, 3},
        {"uniform ivec2 cells;", "cells", ShaderParameterType::INT2, 2},
        {"uniform bvec4 flags;", "flags", ShaderParameterType::BOOL4, 4},
        {"uniform mat3 m;", "m", ShaderParameterType::MATRIX3X3, 9},
        {"uniform mat2x3 odd;", "odd", ShaderParameterType::MATRIX2X3, 1},
        {"uniform float values[4];", "values", ShaderParameterType::FLOAT, 1},
        {"uniform highp float x;", "float", ShaderParameterType::NONE, 1},  // the type word is taken as the name
        {"uniform  float twoSpaces;", "", ShaderParameterType::NONE, 0},
        {"uniform\tfloat tab;", "", ShaderParameterType::NONE, 0},
        {"// uniform float commented;", "commented", ShaderParameterType::FLOAT, 1},
        {"uniform float gl_Hidden; uniform float after;", "after", ShaderParameterType::FLOAT, 1},
        {"uniform float a, b;", "a", ShaderParameterType::FLOAT, 1},
    };
    for (const auto& c : cases) {
        Shader s(c.fragment, "");
        // An empty name means that the text declares nothing at all, so there is no parameter to
        // look up.
        if (!*c.name) {
            EXPECT_TRUE(s.data().empty()) << c.fragment;
            continue;
        }
        auto* p = s.parameter(c.name);
        ASSERT_NE(p, nullptr) << c.fragment;
        EXPECT_EQ(p->type, c.type) << c.fragment;
        EXPECT_EQ(p->length, c.length) << c.fragment;
        EXPECT_EQ(s.parameter("gl_Hidden"), nullptr);
        EXPECT_EQ(s.parameter("b"), nullptr);
    }
}

TEST(Shader, FirstDeclarationWinsAndSamplersRepeat) {
    // The uniform is in the fragment text and the attribute in the vertex text. The vertex text is
    // scanned first although it is the second argument.
    Shader s("uniform float shared; uniform sampler2D tex;", "attribute float shared; uniform sampler2D tex;");
    auto* p = s.parameter("shared");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isUniform);  // the vertex attribute came first
    // Samplers follow another rule than the other types: each declaration adds an input, and
    // looking up the name finds the later one.
    EXPECT_EQ(s.inputBitmapData.size(), 2u);
    EXPECT_EQ(s.input("tex"), s.inputBitmapData[1].get());
}

TEST(Shader, ChangedSourceRescansAndKeepsData) {
    Shader s("uniform float a;", "");
    auto v1 = s.sourceVersion();
    s.set_glFragmentSource("uniform float a; uniform float b;");
    // The version rises as soon as the text is set, before initGL has scanned it.
    EXPECT_GT(s.sourceVersion(), v1);
    s.initGL();
    EXPECT_NE(s.parameter("b"), nullptr);
    EXPECT_EQ(s.paramFloat.size(), 1u);  // "a" already had an entry and is not made again
    // Setting the text the shader already has is no change, so the flag that initGL left clear
    // stays clear.
    s.set_glFragmentSource("uniform float a; uniform float b;");
    EXPECT_FALSE(s.glSourceDirty);
}

TEST(Shader, PrecisionAndVersionExpandWhenCompiling) {
    Shader s("#pragma version\n#pragma precision\nvoid main(void) {}", "");
    // Both settings are read while compiling, so they have to be in place before the call below.
    s.glslVersion = 300;
    s.precisionHint = "fast";
    std::string text = s.compileFragmentSource();
    EXPECT_NE(text.find("#version 300\n"), std::string::npos);
    EXPECT_NE(text.find("precision lowp float;"), std::string::npos);
    // The expansion goes into the returned text; the stored one keeps its directive lines.
    EXPECT_NE(s.get_glFragmentSource().find("#pragma version"), std::string::npos);
}

TEST(Shader, ShadersBuiltFromOneTextShareItsExpansionUntilOneChangesIt) {
    // A chart's notes each build the same shader; their texts must not be copied thousands of times.
    const std::string fragment = "#pragma header\nuniform float amount;\nvoid main(void) {\n#pragma body\n}\n";
    auto a = rt::make<GraphicsShader>(fragment);
    auto b = rt::make<GraphicsShader>(fragment);
    // Compares the addresses of the characters, not their contents: equal addresses show that both
    // shaders read one shared text.
    EXPECT_EQ(a->get_glFragmentSource().data(), b->get_glFragmentSource().data());
    EXPECT_EQ(a->get_glVertexSource().data(), b->get_glVertexSource().data());
    // Each still has parameters of its own.
    ASSERT_NE(a->parameter("amount"), nullptr);
    EXPECT_NE(a->parameter("amount"), b->parameter("amount"));
    // Changing one shader's text leaves the other's as it was.
    const std::string before = b->get_glFragmentSource();
    a->set_glFragmentSource("uniform float other;");
    EXPECT_EQ(a->get_glFragmentSource(), "uniform float other;");
    EXPECT_EQ(b->get_glFragmentSource(), before);
    EXPECT_FALSE(b->glSourceDirty);
    // Another text in between is expanded afresh, not mixed up with the first.
    auto other = rt::make<GraphicsShader>("#pragma header\nvoid main(void) {\n#pragma body\n}\n");
    EXPECT_EQ(other->parameter("amount"), nullptr);
    auto c = rt::make<GraphicsShader>(fragment);
    EXPECT_EQ(c->get_glFragmentSource(), before);
}

namespace {

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

TEST(Shader, TextsPastTheBoundAreRefusedBeforeTheyAreBuilt) {
    // The bound itself is still allowed: 262144 bytes are kept and 262145 refused.
    const size_t limit = Shader::kMaxSourceBytes;
    struct Case {
        const char* what;
        std::function<rt::Ref<Shader>()> make;
        const char* failure;  // "" when the shader is kept
    };
    // Most of the repeated texts fit as written and are refused for what they grow into: 2000
    // precision lines of 18 bytes are just 36000. The 200000 body lines are already 2600000 bytes
    // before any expansion.
    const Case cases[] = {
        {"a text within the bound", [] { return rt::make<Shader>(std::string(limit, ' '), ""); }, ""},
        {"a text one byte past it", [] { return rt::make<Shader>(std::string(limit + 1, ' '), ""); },
         "Shader text too large: 262145 bytes, more than 262144"},
        {"a vertex text past it", [] { return rt::make<Shader>("", std::string(limit + 1, ' ')); },
         "Shader text too large: 262145 bytes"},
        {"precision lines that grow past it once compiled",
         [] { return rt::make<Shader>(repeated("#pragma precision\n", 2000), ""); },
         "once \"#pragma precision\" and \"#pragma version\" are expanded"},
        {"version lines within it however the number is written",
         [] { return rt::make<Shader>(repeated("#pragma version\n", 1000), ""); }, ""},
        {"body lines a mod repeated", [] { return rt::make<GraphicsShader>(repeated("#pragma body\n", 2000)); },
         "once \"#pragma body\" is expanded"},
        {"header lines in a vertex text",
         [] { return rt::make<GraphicsShader>("", repeated("#pragma header\n", 1000)); },
         "once \"#pragma header\" is expanded"},
        {"a loading-screen freeze: megabytes of body lines",
         [] { return rt::make<GraphicsShader>(repeated("#pragma body\n", 200000)); },
         "Shader text too large: more than 262144 bytes"},
        {"a text set later",
         [] {
             auto s = rt::make<GraphicsShader>();
             s->set_glFragmentSource(std::string(limit + 1, 'x'));
             // The new handle is made while s still holds the shader, so the shader outlives the
             // local variable.
             return rt::Ref<Shader>(s.get());
         },
         "Shader text too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Ref<Shader> s = c.make();
        if (!*c.failure) {
            EXPECT_FALSE(s->failed);
            EXPECT_EQ(s->failure, "");
            EXPECT_LE(s->compileFragmentSource().size(), limit);
            continue;
        }
        EXPECT_TRUE(s->failed);
        // Searches for a part of the message, because some rows give just its beginning or its
        // end.
        EXPECT_NE(s->failure.find(c.failure), std::string::npos) << s->failure;
        // Nothing of the refused texts is kept, and the compiler would get nothing.
        EXPECT_EQ(s->get_glFragmentSource(), "");
        // Both texts go even if one was too large, including the default vertex text of the shader
        // that was changed later.
        EXPECT_EQ(s->get_glVertexSource(), "");
        // Scanning after a refusal has to be harmless and find no parameters.
        s->initGL();
        EXPECT_TRUE(s->paramFloat.empty());
        EXPECT_TRUE(s->inputBitmapData.empty());
        // Texts that fit make it a working shader again.
        s->set_glFragmentSource("uniform float a;");
        EXPECT_FALSE(s->failed);
        EXPECT_EQ(s->failure, "");
    }
}

TEST(Shader, BoundedReplacementRefusesBeforeBuilding) {
    struct Case {
        std::string text, from, to;
        size_t limit;
        const char* result;  // null: refused
    };
    // Each "a" replaced by "bb" adds one byte, so three matches turn 5 bytes into 8: a limit of 8
    // passes and 7 does not. An empty search string replaces nothing, yet the text must still fit.
    // Matches do not overlap, so "aaaa" holds "aa" twice.
    const Case cases[] = {
        {"a-a-a", "a", "bb", 8, "bb-bb-bb"},
        {"a-a-a", "a", "bb", 7, nullptr},
        {"a-a-a", "a", "", 5, "--"},
        {"abc", "", "x", 3, "abc"},
        {"abcd", "", "x", 3, nullptr},
        {"aaaa", "aa", "b", 2, "bb"},
        {"a", "a", std::string(1000, 'z'), 999, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.from + " / " + std::to_string(c.limit));
        if (c.result) {
            EXPECT_EQ(replaceAllWithin(c.text, c.from, c.to, c.limit), c.result);
        } else {
            EXPECT_THROW(replaceAllWithin(c.text, c.from, c.to, c.limit), rt::Exception);
        }
    }
}
