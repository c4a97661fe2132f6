// Mods' shader files through every route that reads them (the Lua loader and setSpriteShader, the
// play state's loader and createRuntimeShader that expression scripts call by name): a file past
// the cap is not read and the asking script gets a red line saying why, the shader then counting
// as missing; a file within it whose placeholders expand past the text bound is read, and its
// shader draws with the default texts after a red line saying why.
#include "source/data/ShaderSources.h"

#include <gtest/gtest.h>

#include <string>

#include "px/text/PxText.h"
#include "source/play/PlayState.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace {

class ShaderSourcesTest : public game::testing::LuaPlayTest {
protected:
    // The debug lines shown since the last look, oldest first, joined by " | ".
    std::string lines() {
        std::string out;
        if (!state->luaDebugGroup) return out;
        const auto& members = state->luaDebugGroup->members->items;
        for (size_t i = members.size() - std::min(members.size(), seen_); i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        seen_ = members.size();
        return out;
    }
    size_t seen_ = 0;
};

// A shader text of exactly `size` bytes: a working fragment, then a comment filling it up.
std::string fragmentOf(size_t size) {
    std::string text = "#pragma header\nvoid main(void) {\n#pragma body\n}\n//";
    text.resize(size, 'x');
    return text;
}

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct Step {
    const char* what;
    const char* code;
    const char* answer;
    const char* shown;  // what the red lines since the last step hold ("" for none)
};

TEST_F(ShaderSourcesTest, FilesPastTheCapAndExpansionsPastTheBoundAreRefusedOnEveryRoute) {
    const size_t cap = game::ShaderSources::kMaxFileBytes;
    inOwnFolder();
    writeFile("mods/shaders/big.frag", fragmentOf(cap + 1));
    writeFile("mods/shaders/bigvert.vert", std::string(cap + 1, ' '));
    writeFile("mods/shaders/edge.frag", fragmentOf(cap));
    // Small as a file, past the text bound once each line is the whole body template.
    writeFile("mods/shaders/boom.frag",
              "#pragma header\nvoid main(void) {\n" + repeated("#pragma body\n", 800) + "}\n");
    start();
    // Refusals show whatever the debug switch.
    lua("luaDebugMode = false makeLuaSprite('s', '', 0, 0)");
    lines();
    const Step steps[] = {
        {"the Lua loader", "return initLuaShader('big')", "false",
         "Shader file mods/shaders/big.frag is too large (131073 bytes, more than 131072)"},
        {"a vertex file", "return initLuaShader('bigvert')", "false",
         "Shader file mods/shaders/bigvert.vert is too large"},
        {"setSpriteShader", "return setSpriteShader('s', 'big')", "false",
         "Shader file mods/shaders/big.frag is too large (131073 bytes, more than 131072)"},
        {"the play state's loader by name",
         "runScriptCode('setVar(\"loaded\", game.initLuaShader(\"big\"));') "
         "return getProperty('loaded')",
         "false", "Shader file mods/shaders/big.frag is too large"},
        {"createRuntimeShader by name",
         "runScriptCode('setVar(\"made\", game.createRuntimeShader(\"big\") != null);') return getProperty('made')",
         "true", "Shader file mods/shaders/big.frag is too large"},
        {"a file at the cap", "return initLuaShader('edge')", "true", ""},
        {"a file at the cap on a sprite", "return setSpriteShader('s', 'edge')", "true", ""},
        {"a small file expanding past the bound", "return setSpriteShader('s', 'boom')", "true",
         "Shader boom draws with the default shader: Shader text too large: more than 262144 bytes once \"#pragma "
         "body\" is expanded"},
        {"the same through createRuntimeShader",
         "runScriptCode('game.dad.shader = game.createRuntimeShader(\"boom\");') return 'set'", "set",
         "Shader boom draws with the default shader: Shader text too large"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(lua(step.code), step.answer);
        const std::string shown = lines();
        if (*step.shown) {
            EXPECT_NE(shown.find(step.shown), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
    }
    // Nothing refused was kept; what was read was.
    rt::Map& cache = *state->runtimeShaders;
    EXPECT_FALSE(cache.exists(rt::Value("big")));
    EXPECT_FALSE(cache.exists(rt::Value("bigvert")));
    EXPECT_TRUE(cache.exists(rt::Value("edge")));
    auto* boom = dynamic_cast<px::PxRuntimeShader*>(state->dad->shader.get());
    ASSERT_NE(boom, nullptr);
    EXPECT_TRUE(boom->fellBack());
    EXPECT_LE(boom->get_glFragmentSource().size(), 4096u);
}

}  // namespace
