// A mod's shader that does not compile, drawn by the GL renderer in a running song: the script
// that asked for it (by setSpriteShader, or from expression code by createRuntimeShader or by
// building one from its own text) gets a red line with the driver's reason, shown with its debug
// switch on as its other errors are, and the sprite draws on with the default shader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/DisplayRenderer.h"
#include "platform/gfx/GLBackend.h"
#include "platform/gfx/Renderer.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/text/PxText.h"
#include "source/play/PlayState.h"
#include "support/GLContext_support.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;

class ShaderCallbacksGL : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        if (!testsupport::ensureGLContext()) GTEST_SKIP() << "no GL context";
        LuaPlayTest::SetUp();
        backend = std::make_unique<gfx::GLBackend>();
        renderer = std::make_unique<gfx::Renderer>(*backend);
        inOwnFolder();
        writeFile("mods/shaders/broken.frag", "#pragma header\nvoid main(void) { gl_FragColor = nope; }\n");
    }
    void TearDown() override {
        if (!renderer) return;
        stop();
        renderer.reset();
        backend.reset();
        px::PxG::renderTile = false;
        LuaPlayTest::TearDown();
    }
    // One frame of the game drawn by the renderer.
    void draw() {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        harness->game->draw();
        auto target = renderer->createTarget(kScreenWidth, kScreenHeight);
        renderer->beginFrame(kScreenWidth, kScreenHeight);
        renderer->pushTarget(*target, 0xFF000000u);
        display::DisplayRenderer(*renderer).render(*harness->game);
        renderer->popTarget();
        renderer->endFrame();
    }
    std::string lines() {
        std::string out;
        if (!state->luaDebugGroup) return out;
        const auto& members = state->luaDebugGroup->members->items;
        for (size_t i = members.size() - std::min(members.size(), seen_); i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        seen_ = members.size();
        return out;
    }
    std::unique_ptr<gfx::GLBackend> backend;
    std::unique_ptr<gfx::Renderer> renderer;
    size_t seen_ = 0;
};

struct Route {
    const char* what;
    bool debug;
    const char* code;
    const char* shown;  // "" for no line
};

TEST_F(ShaderCallbacksGL, AShaderThatDoesNotCompileIsARedLineForTheScriptThatAskedForIt) {
    const Route routes[] = {
        {"setSpriteShader", true,
         "makeLuaSprite('s', '', 100, 100) makeGraphic('s', 64, 64, 'FFFFFF') addLuaSprite('s', true) "
         "setSpriteShader('s', 'broken')",
         "Shader broken draws with the default shader: Error compiling fragment shader: "},
        {"createRuntimeShader", true, "runScriptCode('game.boyfriend.shader = game.createRuntimeShader(\"broken\");')",
         "Shader broken draws with the default shader: Error compiling fragment shader: "},
        {"a shader built from expression code's own text", true,
         "runScriptCode('game.boyfriend.shader = new PxRuntimeShader(\"void main(void) { oops }\");')",
         "Shader draws with the default shader: Error compiling fragment shader: "},
        // A broken shader is the mod's fault the player sees: told whatever the debug switch.
        {"debug off", false,
         "makeLuaSprite('s', '', 100, 100) makeGraphic('s', 64, 64, 'FFFFFF') addLuaSprite('s', true) "
         "setSpriteShader('s', 'broken')",
         "Shader broken draws with the default shader: Error compiling fragment shader: "},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        start();
        lua(route.debug ? "luaDebugMode = true" : "luaDebugMode = false");
        lines();
        lua(route.code);
        EXPECT_EQ(lines(), "");
        // The frame that fails drops the shader's quads; the next draws with the default texts,
        // and the script hears why before its next hook.
        draw();
        draw();
        frames(1);
        const std::string shown = lines();
        if (*route.shown) {
            EXPECT_EQ(shown.rfind(route.shown, 0), 0u) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
        // Later frames say nothing more.
        draw();
        frames(1);
        EXPECT_EQ(lines(), "");
        stop();
    }
}

// Past the bound of compiled programs a new one is refused: that shader's script hears why and the
// sprite draws with the default shader, while the programs already held keep drawing, none of them
// compiled again. A song with 200 mods' shaders at the real bound plays with none refused.
TEST_F(ShaderCallbacksGL, ProgramsPastTheBoundAreRefusedWithARedLineAndTheOthersDrawOn) {
    struct Case {
        const char* what;
        size_t maxPrograms;  // 0: the real bound
        int shaders;
        int refused;  // past what the game itself holds (0 at the real bound)
    };
    const Case cases[] = {
        {"a small bound", 24, 0, 3},
        {"200 shaders at the real bound", 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.reset();
        backend = std::make_unique<gfx::GLBackend>(c.maxPrograms ? c.maxPrograms : gfx::GLBackend::kMaxPrograms);
        renderer = std::make_unique<gfx::Renderer>(*backend);
        start();
        // The refusal is shown whatever the debug switch.
        lua("luaDebugMode = false");
        draw();
        // What the game draws with itself, then as many of the script's as fit and `refused` more.
        const size_t own = backend->programCount();
        const int shaders = c.shaders ? c.shaders : int(c.maxPrograms - own) + c.refused;
        for (int i = 1; i <= shaders; ++i)
            writeFile("mods/shaders/p" + std::to_string(i) + ".frag",
                      "#pragma header\nvoid main(void) {\n#pragma body\ngl_FragColor = vec4(" + std::to_string(i) +
                          ".0 / 1000.0, 0.0, 0.0, 1.0);\n}\n");
        lines();
        EXPECT_EQ(lua("for i = 1, " + std::to_string(shaders) +
                      " do local t = 'p' .. i makeLuaSprite(t, '', i, 0) makeGraphic(t, 4, 4, 'FFFFFF') "
                      "addLuaSprite(t, true) setSpriteShader(t, t) end return 'made'"),
                  "made");
        draw();
        draw();
        frames(1);
        const std::string shown = lines();
        int refusedLines = 0;
        for (size_t at = shown.find("refused: the game holds at most"); at != std::string::npos;
             at = shown.find("refused: the game holds at most", at + 1))
            ++refusedLines;
        EXPECT_EQ(refusedLines, c.refused) << shown;
        if (c.refused) {
            EXPECT_NE(shown.find("draws with the default shader: refused: the game holds at most " +
                                 std::to_string(c.maxPrograms) + " shader programs"),
                      std::string::npos)
                << shown;
        }
        EXPECT_LE(backend->programCount(), c.maxPrograms ? c.maxPrograms : gfx::GLBackend::kMaxPrograms);
        // Later frames draw on: nothing more is said and no program is made again.
        const size_t held = backend->programCount();
        for (int frame = 0; frame < 3; ++frame) draw();
        frames(1);
        EXPECT_EQ(lines(), "");
        EXPECT_EQ(backend->programCount(), held);
        stop();
    }
}

}  // namespace
