#include "platform/gfx/Shader.h"

#include <gtest/gtest.h>

using namespace gfx;

TEST(Shader, DefaultGraphicsShaderDeclaresThePlatformNames) {
    auto s = rt::make<GraphicsShader>();
    std::vector<std::string> names;
    for (auto& [n, o] : s->data()) names.push_back(n);
    const std::vector<std::string> expected = {
        "openfl_Alpha",  "openfl_ColorMultiplier",   "openfl_ColorOffset", "openfl_Position", "openfl_TextureCoord",
        "openfl_Matrix", "openfl_HasColorTransform", "openfl_TextureSize", "bitmap"};
    EXPECT_EQ(names, expected);
    auto* m = s->parameter("openfl_Matrix");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, ShaderParameterType::MATRIX4X4);
    EXPECT_EQ(m->length, 16);
    EXPECT_EQ(m->arrayLength, 4);
    EXPECT_TRUE(s->parameter("openfl_HasColorTransform")->isBool);
    EXPECT_FALSE(s->parameter("openfl_Alpha")->isUniform);
    ASSERT_NE(s->bitmap(), nullptr);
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
    Shader s("uniform float shared; uniform sampler2D tex;", "attribute float shared; uniform sampler2D tex;");
    auto* p = s.parameter("shared");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isUniform);  // the vertex attribute came first
    EXPECT_EQ(s.inputBitmapData.size(), 2u);
    EXPECT_EQ(s.input("tex"), s.inputBitmapData[1].get());
}

TEST(Shader, ChangedSourceRescansAndKeepsData) {
    Shader s("uniform float a;", "");
    auto v1 = s.sourceVersion();
    s.set_glFragmentSource("uniform float a; uniform float b;");
    EXPECT_GT(s.sourceVersion(), v1);
    s.initGL();
    EXPECT_NE(s.parameter("b"), nullptr);
    EXPECT_EQ(s.paramFloat.size(), 1u);  // "a" already had an entry and is not made again
    s.set_glFragmentSource("uniform float a; uniform float b;");
    EXPECT_FALSE(s.glSourceDirty);
}

TEST(Shader, PrecisionAndVersionExpandWhenCompiling) {
    Shader s("#pragma version\n#pragma precision\nvoid main(void) {}", "");
    s.glslVersion = 300;
    s.precisionHint = "fast";
    std::string text = s.compileFragmentSource();
    EXPECT_NE(text.find("#version 300\n"), std::string::npos);
    EXPECT_NE(text.find("precision lowp float;"), std::string::npos);
    EXPECT_NE(s.get_glFragmentSource().find("#pragma version"), std::string::npos);
}

TEST(Shader, ShadersBuiltFromOneTextShareItsExpansionUntilOneChangesIt) {
    // A chart's notes each build the same shader; their texts must not be copied thousands of times.
    const std::string fragment = "#pragma header\nuniform float amount;\nvoid main(void) {\n#pragma body\n}\n";
    auto a = rt::make<GraphicsShader>(fragment);
    auto b = rt::make<GraphicsShader>(fragment);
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
