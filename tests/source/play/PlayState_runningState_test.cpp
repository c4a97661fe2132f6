// The screen the game runs, against the routes a script has to it: no route destroys the running
// play state, and none leaves the game without a live state to run. Each is refused (a red line
// where the script asked) and the song plays on with its scripts.
#include <gtest/gtest.h>

#include <string>

#include "px/PxG.h"
#include "runtime/Trace.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace game::testing {
namespace {

class PlayStateRunningStateTest : public LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        start();
        lua("luaDebugMode = true "
            "addScriptLibrary('PxG', 'px') addScriptLibrary('PxState', 'px') addScriptLibrary('PxSubState', 'px') "
            "addScriptLibrary('PxDestroyUtil', 'px.util') addScriptLibrary('PxPool', 'px.util') "
            "addScriptLibrary('MusicBeatState')");
        // Past the opening's fade, so that no sub-state is open.
        frames(60);
        ASSERT_EQ(state->subState.get(), nullptr);
    }

    // Runs `code` as expression code from a Lua script and plays on for a while: the play state
    // is still the running one and alive, its song moved on and its scripts still hear onUpdate.
    // `line` is the error the script's red line shows ("" for none).
    void expectPlaysOnAfter(const char* what, const std::string& code, const std::string& line) {
        SCOPED_TRACE(what);
        int shown = 0;
        bool said = false;
        {
            rt::TraceCapture trace;
            lua("runScriptCode(\"" + code + "\") return 1");
            for (const std::string& l : trace.lines()) {
                shown += l.find("Cannot ") != std::string::npos;
                said = said || (!line.empty() && l.find(line) != std::string::npos);
            }
        }
        // The scripts went with a state that was left or destroyed.
        ASSERT_EQ(px::PxG::get_state(), state.get());
        ASSERT_TRUE(state->exists);
        EXPECT_TRUE(state->alive);
        EXPECT_EQ(shown, line.empty() ? 0 : 1);
        if (!line.empty()) {
            EXPECT_TRUE(said) << line;
            EXPECT_NE(redLinesOf(state.get(), line), 0);
        }
        const double position = Conductor::songPosition;
        frames(10);
        ASSERT_EQ(px::PxG::get_state(), state.get());
        ASSERT_TRUE(state->exists);
        EXPECT_GT(Conductor::songPosition, position);
        EXPECT_EQ(luaInFrame("return 'heard'"), "heard");
    }
};

TEST_F(PlayStateRunningStateTest, NoRouteDestroysTheRunningPlayState) {
    const std::string refused = "Cannot destroy the running play state";
    const struct {
        const char* route;
        const char* code;
    } cases[] = {
        {"its own destroy", "game.destroy();"},
        {"the destroy helper", "PxDestroyUtil.destroy(game);"},
        {"the destroy helper over a list", "PxDestroyUtil.destroyArray([game]);"},
        {"a pool's put", "new PxPool(function() { return null; }).put(game);"},
    };
    for (const auto& c : cases) {
        expectPlaysOnAfter(c.route, c.code, refused);
        if (HasFatalFailure()) return;
    }
    // What the play state holds may still be destroyed.
    lua("runScriptCode(\"game.timeTxt.destroy();\") return 1");
    EXPECT_FALSE(state->timeTxt->exists);
}

TEST_F(PlayStateRunningStateTest, NoRouteLeavesTheGameWithoutALiveState) {
    const std::string none = "Cannot switch to no state (null)";
    const std::string dead = "Cannot switch to a state that no longer exists (destroyed or killed)";
    const std::string deadSub = "Cannot open a sub-state that no longer exists (destroyed or killed)";
    const struct {
        const char* route;
        const char* code;
        const std::string& line;
    } cases[] = {
        {"no state", "PxG.switchState(null);", none},
        {"the sub-state when none is open", "PxG.switchState(game.subState);", none},
        {"a destroyed state", "var s = new PxState(); s.destroy(); PxG.switchState(s);", dead},
        {"a killed state", "var s = new PxState(); s.kill(); PxG.switchState(s);", dead},
        {"no state, through the fade", "MusicBeatState.switchState(null);", none},
        {"a destroyed state, through the fade", "var s = new PxState(); s.destroy(); MusicBeatState.switchState(s);",
         dead},
        {"the requested state written by name", "PxG.game._requestedState = null;", none},
        {"the running state written by name", "PxG.game._state = null;", none},
        {"a destroyed sub-state", "var s = new PxSubState(); s.destroy(); game.openSubState(s);", deadSub},
        {"a destroyed sub-state written by name", "var s = new PxSubState(); s.destroy(); game.subState = s;", deadSub},
    };
    for (const auto& c : cases) {
        expectPlaysOnAfter(c.route, c.code, c.line);
        if (HasFatalFailure()) return;
    }
}

// Routes on which nothing can be refused to the script: the state it asked for dies before the game
// gets to it, or the game's own switch step is called by name with nothing else asked for. The game
// keeps what runs.
TEST_F(PlayStateRunningStateTest, ASwitchToAStateThatDiedOnItsWayIsDropped) {
    const struct {
        const char* route;
        const char* code;
    } cases[] = {
        {"destroyed once asked for", "var s = new PxState(); PxG.switchState(s); s.destroy();"},
        {"destroyed during the fade", "var s = new PxState(); MusicBeatState.switchState(s); s.destroy();"},
        {"the switch step called by name", "PxG.game.switchState();"},
    };
    for (const auto& c : cases) {
        expectPlaysOnAfter(c.route, c.code, "");
        if (HasFatalFailure()) return;
        // The fade that led nowhere lifts.
        frames(60);
        EXPECT_EQ(state->subState.get(), nullptr) << c.route;
    }
}

}  // namespace
}  // namespace game::testing
