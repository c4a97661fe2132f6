// Runtime shaders drawn by the GL renderer: a uniform set by name reaches the pixels, and a text
// that does not compile is traced and the sprite draws with the default shader instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../RenderTarget_support.h"
#include "../../camera/CameraFixture.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/Containers.h"
#include "runtime/Trace.h"
#include "support/GLContext_support.h"

namespace {

class RuntimeShaderGL : public cameratest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        px::PxG::width = 200;
        px::PxG::height = 200;
        // A backend of each test's own: a backend keeps the programs it compiled, failed ones too, and
        // traces a failure when it first compiles the text, so a shared one would not trace it again.
        backend = std::make_unique<gfx::GLBackend>();
        ownRenderer = std::make_unique<gfx::Renderer>(*backend);
        renderer = ownRenderer.get();
        cam = rt::make<px::PxCamera>(0, 0, 200, 200, 1);
        frontEnd->reset(cam.get());
        cam->bgColor = int32_t(0xFF000000u);
        graphic = rt::make<px::PxGraphic>(std::nullopt, rt::make<gfx::BitmapData>(8, 8, true, 0xFFFFFFFFu));
        frame = rt::make<px::PxFrame>(graphic.get());
        frame->set_frame(px::PxRect::get(0, 0, 8, 8));
    }
    // One frame: the white square scaled to 80 by 80 at (60, 60), drawn with `shader`.
    uint32_t drawCentre(gfx::Shader* shader) {
        frontEnd->lock();
        cam->drawPixels(frame.get(), nullptr, gfx::Matrix(10, 0, 0, 10, 60, 60), nullptr, std::nullopt, false, shader);
        frontEnd->render();
        frontEnd->unlock();
        return pxtest::renderIntoTarget(*renderer, *frontEnd->container)->getPixel32(100, 100);
    }
    std::unique_ptr<gfx::GLBackend> backend;
    std::unique_ptr<gfx::Renderer> ownRenderer;
    gfx::Renderer* renderer = nullptr;
    rt::Ref<px::PxCamera> cam;
    rt::Ref<px::PxGraphic> graphic;
    rt::Ref<px::PxFrame> frame;
};

const char* const kTintFragment = R"(#pragma header
uniform vec3 tint;
uniform float strength;
void main(void)
{
	vec4 color = px_texture2D(bitmap, openfl_TextureCoordv);
	gl_FragColor = vec4(tint * strength * color.a, color.a);
}
)";

rt::Value floats(std::initializer_list<double> v) {
    auto a = rt::make<rt::Array>();
    for (double d : v) a->items.emplace_back(d);
    return rt::Value(a);
}

TEST_F(RuntimeShaderGL, UniformsSetByNameReachThePixels) {
    auto shader = rt::make<px::PxRuntimeShader>(std::string(kTintFragment));
    shader->setFloatArray("tint", floats({0.0, 1.0, 0.5}));
    shader->setFloat("strength", 1.0);
    pxtest::expectNearColor(drawCentre(shader.get()), 0xFF00FF80u, "tinted");
    shader->setFloat("strength", 0.5);
    pxtest::expectNearColor(drawCentre(shader.get()), 0xFF008040u, "half strength");

    // A shader made from no texts draws like the default shader.
    auto plain = rt::make<px::PxRuntimeShader>();
    pxtest::expectNearColor(drawCentre(plain.get()), 0xFFFFFFFFu, "default texts");
    EXPECT_FALSE(plain->failed);
}

TEST_F(RuntimeShaderGL, BrokenShaderIsTracedAndFallsBackToTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> fragment, vertex;
        const char* logged;
    };
    const Case cases[] = {
        {"fragment does not compile", std::string("#pragma header\nvoid main(void) { gl_FragColor = nope; }\n"),
         std::nullopt, "Error compiling fragment shader"},
        {"vertex does not compile", std::nullopt, std::string("#pragma header\nvoid main(void) { oops }\n"),
         "Error compiling vertex shader"},
        {"empty fragment text", std::string(), std::nullopt, "Error compiling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shader = rt::make<px::PxRuntimeShader>(c.fragment, c.vertex);
        rt::TraceCapture capture;
        std::vector<std::string> heard;
        shader->onFailure = [&heard](const std::string& message) { heard.push_back(message); };
        drawCentre(shader.get());  // the failing frame: traced, its quads dropped
        bool traced = false;
        for (const auto& line : capture.lines()) traced = traced || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(traced);
        // The reason in one line, for the script that asked for the shader.
        EXPECT_EQ(shader->failure.rfind(c.logged, 0), 0u) << shader->failure;
        EXPECT_EQ(shader->failure.find('\n'), std::string::npos);
        pxtest::expectNearColor(drawCentre(shader.get()), 0xFFFFFFFFu, "drawn with the default shader");
        EXPECT_TRUE(shader->fellBack());
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].rfind(std::string("Shader draws with the default shader: ") + c.logged, 0), 0u) << heard[0];
        // The accessors go on working on the default texts' parameters.
        EXPECT_TRUE(shader->getBool("hasTransform").value_or(false));
    }
}

}  // namespace
