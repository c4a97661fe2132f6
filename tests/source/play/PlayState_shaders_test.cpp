// Runtime shaders the play state builds for scripts: where their texts are found, the cache shared
// with the scripts' own loader, the warnings, and the default shader whenever there is nothing to use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::ClientPrefs;
using game::Paths;
using game::PlayState;

namespace {

// Writes small shader files into mod folders, then checks what the play state makes of them. A
// lookup by name leaves a fragment and vertex pair in the state's runtimeShaders map, and building
// a shader by name takes its texts from there. The tests share static settings (the mod lists and
// the shaders switch), so these must be set before a lookup. Results are read from the map, from
// the built shader's sources and from captured trace lines.
class PlayStateShadersTest : public game::testing::PlayStateTest {
protected:
    void SetUp() override {
        PlayStateTest::SetUp();
        inOwnFolder();
        // Both are static and the tests overwrite them, so they are kept here and put back in
        // TearDown.
        savedGlobals = Paths::globalMods;
        savedMod = Paths::currentModDirectory;
        ClientPrefs::shaders = true;
        writeFile("mods/shaders/glow.frag", "// base glow frag");
        writeFile("mods/shaders/glow.vert", "// base glow vert");
        // The two halves of split lie in different mods, so a lookup that merged folders would
        // show up as a full pair.
        writeFile("mods/second/shaders/split.vert", "// second split vert");
        writeFile("mods/first/shaders/split.frag", "// first split frag");
        writeFile("mods/current/shaders/glow.frag", "// current glow frag");
        setChart({});
    }
    void TearDown() override {
        Paths::globalMods = savedGlobals;
        Paths::currentModDirectory = savedMod;
        PlayStateTest::TearDown();
    }

    // Matches part of a line and minds upper and lower case, so callers can pass just a fragment
    // of the message.
    static bool said(const rt::TraceCapture& trace, const std::string& text) {
        return std::any_of(trace.lines().begin(), trace.lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Index 0 is the fragment text and 1 the vertex text. A value that is no array, or an entry
    // that is no string, reads as "(null)", which the tables use for a missing half.
    static std::string text(const rt::Value& pair, int32_t i) {
        const rt::Array* list = pair.as<rt::Array>();
        return list && list->get(i).isString() ? list->get(i).asString() : "(null)";
    }

    rt::Ref<rt::Array> savedGlobals;
    std::string savedMod;
};

// The first folder with either half ends the search. With "current" set, glow takes the fragment
// from mods/current and its vertex stays null, although mods/shaders has a glow.vert.
TEST_F(PlayStateShadersTest, TextsComeFromTheFirstFolderHoldingEitherFile) {
    struct Case {
        const char* name;
        const char* currentMod;
        bool found;
        const char* fragment;
        const char* vertex;
    };
    // Global mods "first" then "second": the last listed is searched first, then the current
    // mod, then mods/ itself.
    const Case cases[] = {
        {"glow", "", true, "// base glow frag", "// base glow vert"},
        {"glow", "current", true, "// current glow frag", "(null)"},
        {"split", "", true, "(null)", "// second split vert"},
        {"nothing", "", false, "", ""},
        // A name that would leave the shaders folder finds nothing.
        {"../shaders/glow", "", false, "", ""},
        {"/etc/hostname", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.currentMod);
        Paths::globalMods = rt::newArray({rt::Value("first"), rt::Value("second")});
        Paths::currentModDirectory = c.currentMod;
        // A new state for each case: glow is looked up twice, and a pair cached by the first case
        // would answer the second.
        auto s = rt::make<PlayState>();
        rt::TraceCapture trace;
        EXPECT_EQ(s->initLuaShader(c.name), c.found);
        if (c.found) {
            const rt::Value pair = s->runtimeShaders->get(rt::Value(c.name));
            EXPECT_EQ(text(pair, 0), c.fragment);
            EXPECT_EQ(text(pair, 1), c.vertex);
        } else {
            EXPECT_FALSE(s->runtimeShaders->exists(rt::Value(c.name)));
            EXPECT_TRUE(said(trace, std::string("Missing shader ") + c.name + " .frag AND .vert files!"));
        }
    }
}

TEST_F(PlayStateShadersTest, TheCacheIsReadOnceAndSharedWithTheScripts) {
    PlayState& s = open();
    ASSERT_TRUE(s.initLuaShader("glow"));
    // A changed file is not read again: the cache holds while the state lives.
    writeFile("mods/shaders/glow.frag", "// changed");
    rt::TraceCapture trace;
    // The other second argument makes no difference here: the name alone finds the cached entry,
    // and a repeat still returns true.
    EXPECT_TRUE(s.initLuaShader("glow", 330));
    EXPECT_TRUE(said(trace, "Shader glow was already initialized!"));
    EXPECT_EQ(text(s.runtimeShaders->get(rt::Value("glow")), 0), "// base glow frag");
    // Compares the pointers, so an equal copy of the map would not pass.
    EXPECT_EQ(s.scriptSession->runtimeShaders.get(), s.runtimeShaders.get());
    auto shader = s.createRuntimeShader("glow");
    ASSERT_TRUE(shader);
    // Looks for the file's text inside the source, which may hold more than that text.
    EXPECT_NE(shader->get_glFragmentSource().find("// base glow frag"), std::string::npos);
    EXPECT_NE(shader->get_glVertexSource().find("// base glow vert"), std::string::npos);
}

TEST_F(PlayStateShadersTest, NothingToUseGivesTheDefaultShader) {
    // Taken from a shader built without arguments, so the expected text follows the class's own
    // default.
    const std::string defaultFragment = rt::make<px::PxRuntimeShader>()->get_glFragmentSource();
    {
        SCOPED_TRACE("missing files");
        auto s = rt::make<PlayState>();
        rt::TraceCapture trace;
        // No initLuaShader call comes first: the build does the lookup itself, hence both warnings
        // below.
        auto shader = s->createRuntimeShader("nothing");
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->get_glFragmentSource(), defaultFragment);
        EXPECT_TRUE(said(trace, "Missing shader nothing .frag AND .vert files!"));
        EXPECT_TRUE(said(trace, "Shader nothing is missing!"));
    }
    {
        SCOPED_TRACE("shaders switched off");
        ClientPrefs::shaders = false;
        auto s = rt::make<PlayState>();
        rt::TraceCapture trace;
        // SetUp wrote glow's files, so only the switch can make this false.
        EXPECT_FALSE(s->initLuaShader("glow"));
        auto shader = s->createRuntimeShader("glow");
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->get_glFragmentSource(), defaultFragment);
        EXPECT_EQ(s->runtimeShaders->size(), 0u);
        // "Shader " does not match "Missing shader", whose s is small, so both checks are needed
        // to show that no warning was traced.
        EXPECT_FALSE(said(trace, "Shader "));
        EXPECT_FALSE(said(trace, "Missing shader"));
    }
}

TEST_F(PlayStateShadersTest, ScriptsReachTheShaderOperationsByName) {
    auto s = rt::make<PlayState>();
    const rt::Value self(static_cast<rt::Object*>(s.get()));
    rt::Value name[] = {rt::Value("glow")};
    rt::Value made = rt::callMethod(self, "createRuntimeShader", rt::Args(name, 1));
    EXPECT_TRUE(made.as<px::PxRuntimeShader>());
    // True is expected whether or not the call above has already cached glow.
    EXPECT_EQ(rt::callMethod(self, "initLuaShader", rt::Args(name, 1)), rt::Value(true));
}

}  // namespace
