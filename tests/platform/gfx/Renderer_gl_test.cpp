#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayRenderer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "runtime/Trace.h"
#include "support/GLContext_support.h"

using namespace gfx;

namespace {

class GLRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        backend = std::make_unique<GLBackend>();
        renderer = std::make_unique<Renderer>(*backend);
    }
    // A 2x2 texture: red, green / blue, half-transparent white.
    static rt::Ref<BitmapData> checker() {
        auto b = rt::make<BitmapData>(2, 2, true, 0);
        b->setPixel32(0, 0, 0xFFFF0000);
        b->setPixel32(1, 0, 0xFF00FF00);
        b->setPixel32(0, 1, 0xFF0000FF);
        b->setPixel32(1, 1, 0x80FFFFFF);
        return b;
    }
    static void expectNear(uint32_t got, uint32_t want, int tolerance, const char* what) {
        for (int s = 0; s < 32; s += 8) {
            int g = int((got >> s) & 255), w = int((want >> s) & 255);
            EXPECT_NEAR(g, w, tolerance) << what << std::hex << " got 0x" << got << " want 0x" << want;
        }
    }
    std::unique_ptr<GLBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(GLRender, TexturedQuadsWithBlendModesAndACustomShader) {
    EXPECT_GE(renderer->maxTextureSize(), 1024);
    auto target = renderer->createTarget(32, 16);
    renderer->beginFrame(64, 64);
    renderer->pushTarget(*target, 0xFF202020u);

    auto tex = checker();
    DrawParams p;
    p.texture.bitmap = tex.get();
    p.textureWidth = p.textureHeight = 2;
    // The 2x2 texture scaled 4x at (0, 0) with NORMAL and at (8, 0) with ADD.
    double rects[4] = {0, 0, 2, 2};
    double tr[12] = {4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 8, 0};
    renderer->drawQuads(p, rects, 4, nullptr, 0, tr, 6);
    p.blend = BlendMode::ADD;
    renderer->drawQuads(p, rects, 4, nullptr, 0, tr + 6, 6);

    // A custom fragment shader that swaps red and blue, at (16, 0).
    auto swap = rt::make<GraphicsShader>(
        "#pragma header\nvoid main(void) {\n#pragma body\ngl_FragColor = gl_FragColor.bgra;\n}\n");
    ShaderSnapshot snap;
    swap->bitmap()->input = tex;
    snap.capture(*swap);
    DrawParams s = p;
    s.blend = BlendMode::NORMAL;
    s.shader = swap.get();
    s.snapshot = &snap;
    double tr2[6] = {4, 0, 0, 4, 16, 0};
    renderer->drawQuads(s, rects, 4, nullptr, 0, tr2, 6);

    auto pixels = renderer->readPixels();
    renderer->popTarget();
    renderer->endFrame();
    EXPECT_EQ(renderer->stats().drawCalls, 3);
    EXPECT_EQ(renderer->stats().textureUploads, 1);

    struct Probe {
        int x, y;
        uint32_t want;
        const char* what;
    };
    const Probe probes[] = {
        {1, 1, 0xFFFF0000, "normal red"},   {5, 1, 0xFF00FF00, "normal green"},
        {1, 5, 0xFF0000FF, "normal blue"},  {5, 5, 0xFF909090, "half white over grey"},
        {9, 1, 0xFFFF2020, "add red"},      {13, 5, 0xFFA0A0A0, "add half white"},
        {17, 1, 0xFF0000FF, "swapped red"}, {17, 5, 0xFFFF0000, "swapped blue"},
        {28, 12, 0xFF202020, "untouched"},
    };
    for (const auto& pr : probes) expectNear(pixels->getPixel32(pr.x, pr.y), pr.want, 2, pr.what);
}

TEST_F(GLRender, BrokenShaderLogsAndDrawsNothing) {
    auto target = renderer->createTarget(8, 8);
    renderer->beginFrame(8, 8);
    renderer->pushTarget(*target, 0xFF000000u);
    auto broken = rt::make<GraphicsShader>("#pragma header\nvoid main(void) { gl_FragColor = nonsense; }\n");
    ShaderSnapshot snap;
    snap.capture(*broken);
    DrawParams p;
    p.shader = broken.get();
    p.snapshot = &snap;
    double rects[4] = {0, 0, 8, 8};
    rt::TraceCapture log;
    renderer->drawQuads(p, rects, 4, nullptr, 0, nullptr, 0);
    renderer->drawQuads(p, rects, 4, nullptr, 0, nullptr, 0);
    auto pixels = renderer->readPixels();
    renderer->popTarget();
    renderer->endFrame();
    ASSERT_EQ(log.lines().size(), 1u);  // logged once, not per draw
    EXPECT_NE(log.lines()[0].find("Error compiling fragment shader"), std::string::npos);
    EXPECT_TRUE(broken->failed);
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    EXPECT_EQ(pixels->getPixel32(4, 4), 0xFF000000u);
}

TEST_F(GLRender, ProgramsAreSharedByText) {
    auto a = rt::make<GraphicsShader>();
    auto b = rt::make<GraphicsShader>();
    size_t before = backend->programCount();
    EXPECT_TRUE(backend->prepareShader(*a));
    EXPECT_TRUE(backend->prepareShader(*b));
    EXPECT_LE(backend->programCount(), before + 1);
}

// The vertex attribute arrays switched on in the context, by index.
std::vector<GLuint> enabledArrays() {
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    std::vector<GLuint> on;
    for (GLuint a = 0; GLint(a) < count; ++a) {
        GLint enabled = 0;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (enabled) on.push_back(a);
    }
    return on;
}

// Backends take turns on one context (the window's, a test's, each screen check's) and come and
// go: an array one of them leaves on points into its own buffer, and another one drawing with a
// program that has no use for it would read it (as client memory once the buffer is deleted).
TEST_F(GLRender, BackendsTakingTurnsOnOneContextDrawWithTheirOwnArraysOnly) {
    auto streaming = rt::make<GraphicsShader>(
        "#pragma header\nvarying vec4 shade;\nvoid main(void) {\n#pragma body\ngl_FragColor *= shade;\n}\n",
        "#pragma header\nattribute float alpha;\nattribute vec4 tint;\nvarying vec4 shade;\n"
        "void main(void) {\n#pragma body\nshade = tint * alpha;\n}\n");
    // A value per vertex of the one quad: these two come through arrays of their own.
    streaming->parameter("alpha")->setValue({1, 1, 1, 1});
    streaming->parameter("tint")->setValue({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    ShaderSnapshot snap;
    snap.capture(*streaming);
    ASSERT_EQ(snap.streamedFloats, 5);
    // A 4 x 4 quad at the corner of an 8 x 8 target, white without a shader; the pixel inside it.
    auto quad = [](Renderer& r, Shader* shader, const ShaderSnapshot* snapshot) {
        auto target = r.createTarget(8, 8);
        r.beginFrame(8, 8);
        r.pushTarget(*target, 0xFF000000u);
        DrawParams p;
        p.shader = shader;
        p.snapshot = snapshot;
        double rects[4] = {0, 0, 4, 4};
        double at[6] = {1, 0, 0, 1, 0, 0};
        r.drawQuads(p, rects, 4, nullptr, 0, at, 6);
        auto pixels = r.readPixels();
        r.popTarget();
        r.endFrame();
        return pixels->getPixel32(1, 1);
    };
    const uint32_t plain = quad(*renderer, nullptr, nullptr);
    EXPECT_EQ(plain, 0xFFFFFFFFu);
    const std::vector<GLuint> plainArrays = enabledArrays();
    quad(*renderer, streaming.get(), &snap);
    ASSERT_NE(enabledArrays(), plainArrays) << "the streamed attributes come through arrays of their own";
    {
        GLBackend otherBackend;
        Renderer other(otherBackend);
        EXPECT_EQ(quad(other, nullptr, nullptr), plain);
        EXPECT_EQ(enabledArrays(), plainArrays) << "a backend drawing after another";
        quad(other, streaming.get(), &snap);
        EXPECT_EQ(quad(*renderer, nullptr, nullptr), plain) << "the first one's turn again";
        EXPECT_EQ(enabledArrays(), plainArrays);
        quad(other, streaming.get(), &snap);
    }
    EXPECT_EQ(quad(*renderer, nullptr, nullptr), plain) << "after the other one is gone";
    renderer.reset();
    backend.reset();
    EXPECT_EQ(enabledArrays(), std::vector<GLuint>{}) << "after the last one to draw is gone";
}

// Past the cache's bound a new program is refused (the shader fails, saying why) and the programs
// held are never let go while they are drawn with: none is compiled again each frame. Programs not
// drawn with for kIdleFrames frames are let go, and a new shader compiles again.
TEST_F(GLRender, ProgramsPastTheBoundAreRefusedAndOnlyIdleOnesLetGo) {
    constexpr size_t kKept = 4;
    GLBackend small(kKept);
    Renderer r(small);
    std::vector<rt::Ref<GraphicsShader>> shaders;
    for (int i = 0; i < 6; ++i)
        shaders.push_back(
            rt::make<GraphicsShader>("#pragma header\nvoid main(void) {\n#pragma body\ngl_FragColor = vec4(" +
                                     std::to_string(i) + ".0 / 10.0, 0.0, 0.0, 1.0);\n}\n"));
    auto target = r.createTarget(8, 8);
    // Draws shader `i` over the target in a frame of its own and answers the red of the picture.
    auto redOf = [&](int i) {
        r.beginFrame(8, 8);
        r.pushTarget(*target, 0xFF000000u);
        ShaderSnapshot snap;
        snap.capture(*shaders[size_t(i)]);
        DrawParams p;
        p.shader = shaders[size_t(i)].get();
        p.snapshot = &snap;
        double rects[4] = {0, 0, 8, 8};
        r.drawQuads(p, rects, 4, nullptr, 0, nullptr, 0);
        auto pixels = r.readPixels();
        r.popTarget();
        r.endFrame();
        return int((pixels->getPixel32(4, 4) >> 16) & 255);
    };
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(redOf(i), i * 255 / 10, 2) << i;
    EXPECT_EQ(small.programCount(), kKept);
    std::vector<void*> held;
    for (int i = 0; i < 4; ++i) held.push_back(shaders[size_t(i)]->programSlot.program);

    // The fifth is refused: nothing drawn, and the shader says why.
    EXPECT_EQ(redOf(4), 0);
    EXPECT_TRUE(shaders[4]->failed);
    EXPECT_EQ(shaders[4]->failure, GLBackend::refusal(kKept));
    EXPECT_EQ(shaders[4]->failure, "refused: the game holds at most 4 shader programs");
    // The four drawn every frame keep their programs all along.
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(redOf(i), i * 255 / 10, 2);
            EXPECT_EQ(shaders[size_t(i)]->programSlot.program, held[size_t(i)]);
            EXPECT_FALSE(shaders[size_t(i)]->failed);
        }
    EXPECT_EQ(small.programCount(), kKept);

    // Only the first drawn for longer than the idle frames: the others are let go, and a new
    // shader compiles and draws.
    for (uint64_t frame = 0; frame <= GLBackend::kIdleFrames + 1; ++frame) EXPECT_NEAR(redOf(0), 0, 2);
    // (The renderer's own may take a place once there is room.)
    EXPECT_LE(small.programCount(), 2u);
    EXPECT_NEAR(redOf(5), 127, 2);
    EXPECT_FALSE(shaders[5]->failed);
    // One let go compiles again when drawn.
    EXPECT_NEAR(redOf(2), 51, 2);
    EXPECT_FALSE(shaders[2]->failed);
    EXPECT_LE(small.programCount(), kKept);
}

TEST_F(GLRender, RotatedScrollRectClipsThroughTheStencil) {
    auto target = renderer->createTarget(40, 40);
    renderer->beginFrame(40, 40);
    renderer->pushTarget(*target, 0xFF000000u);
    auto root = rt::make<display::Sprite>();
    auto holder = rt::make<display::Sprite>();
    holder->set_x(20);
    holder->set_y(4);
    holder->set_rotation(45);
    holder->set_scrollRect(rt::make<Rectangle>(0, 0, 20, 20));
    auto shape = rt::make<display::Shape>();
    shape->get_graphics()->beginFill(0xFFFFFF);
    shape->get_graphics()->drawRect(-100, -100, 200, 200);
    holder->addChild(shape);
    root->addChild(holder);
    display::DisplayRenderer dr(*renderer);
    dr.render(*root);
    auto pixels = renderer->readPixels();
    renderer->popTarget();
    renderer->endFrame();
    // A diamond: its centre is white, the corners of its bounding box are not.
    EXPECT_EQ(pixels->getPixel32(20, 18), 0xFFFFFFFFu);
    EXPECT_EQ(pixels->getPixel32(7, 6), 0xFF000000u);
    EXPECT_EQ(pixels->getPixel32(33, 6), 0xFF000000u);
}

}  // namespace
