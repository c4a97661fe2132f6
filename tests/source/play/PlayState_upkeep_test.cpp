// What the game keeps for itself while a song plays, against one line of a script: the public
// signals, the game's own fields, the members it draws into and the running state's flags. Each
// case is hostile code a mod may run; the game ends what a left state started, keeps its running
// state, copes with what it draws into, and the player can still pause and leave.
#include <gtest/gtest.h>

#include <string>

#include "px/PxG.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/util/PxTimer.h"
#include "source/play/Conductor.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace game::testing {
namespace {

class PlayStateUpkeepTest : public LuaPlayTest {
protected:
    // Expression code run by cases.lua (an error is its red line).
    void expression(const std::string& text) { code(text); }
    // Frames until the game runs a play state other than `old`; that state, or null.
    PlayState* nextPlayState(const PlayState* old, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (auto* now = dynamic_cast<PlayState*>(harness->state()); now && now != old && now->exists) return now;
            frames(1);
        }
        return nullptr;
    }
};

// A restart after a script replaced, nulled or emptied the public preStateSwitch signal: the old
// play state's countdown and combo fades end with it (they once ran into its freed objects), and
// the second play goes on.
TEST_F(PlayStateUpkeepTest, ARestartEndsTheOldSongsFadesWhateverBecameOfTheSwitchSignal) {
    const char* signalCases[] = {
        "PxG.signals.preStateSwitch = new PxSignal0();",
        "PxG.signals.preStateSwitch = null;",
        "PxG.signals.preStateSwitch.removeAll();",
    };
    const struct {
        const char* when;
        bool afterAHit;
    } moments[] = {{"at the countdown's first tick", false}, {"just after a note hit", true}};
    for (const char* line : signalCases)
        for (const auto& m : moments) {
            SCOPED_TRACE(std::string(line) + " " + m.when);
            start({{ChartNote{400, 0}}, {ChartNote{1400, 1}}});
            lua("addScriptLibrary('PxG', 'px') addScriptLibrary('PxSignal0', 'px.util')");
            state->cpuControlled = true;
            expression(line);
            if (m.afterAHit) {
                runTo(450);
                ASSERT_GT(state->combo, 0);
            } else {
                ASSERT_GE(harness->frameUntil([&] { return state->countdownReady != nullptr; }, 16, 200), 0);
            }
            const PlayState* old = state.get();
            lua("restartSong(true)");
            PlayState* next = nextPlayState(old);
            ASSERT_NE(next, nullptr);
            // The fixture lets go of the old song, so that what still pointed into it would read freed memory.
            state = rt::Ref<PlayState>(next);
            frames(120);
            EXPECT_EQ(harness->state(), next);
            EXPECT_GT(Conductor::songPosition, -1000);
            stop();
        }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class PlayStateKeptTest : public PlayStateUpkeepTest {
protected:
    void SetUp() override {
        PlayStateUpkeepTest::SetUp();
        start({{ChartNote{1200, 0}}});
        lua("luaDebugMode = true "
            "addScriptLibrary('PxG', 'px') addScriptLibrary('PxState', 'px') addScriptLibrary('PxTimer', 'px.util')");
        state->cpuControlled = true;
        frames(60);  // past the opening's fade: no sub-state open
        ASSERT_EQ(state->subState.get(), nullptr);
    }
    // Pauses with the pause key and leaves through the pause menu's last row: true when the game
    // then runs another screen than the play state.
    bool pauseAndLeave() {
        auto tap = [&](int32_t code) {
            harness->key(true, code);
            frames(1);
            harness->key(false, code);
            frames(1);
        };
        tap(13);
        auto* menu = dynamic_cast<PauseSubState*>(state->subState.get());
        if (!menu) return false;
        for (size_t i = 1; i < menu->menuItems->size(); ++i) tap(40);
        if ((*menu->menuItems)[size_t(menu->curSelected)] != "Exit to menu") return false;
        tap(13);
        const PlayState* old = state.get();
        return harness->frameUntil([&] { return px::PxG::get_state() != old; }, 16, 200) >= 0;
    }
};

// The game's running state written by name, or its switch step called from the play state's own
// script, asks for a switch: the game switches at its next step, destroying the play state as a
// switch does (its scripts hear their end), never in the middle of the script. The script's
// destroy of the play state in between is refused (the running state is still the play state),
// and its red line is drawn.
TEST_F(PlayStateKeptTest, TheRunningStateChangesOnlyAtASwitch) {
    const struct {
        const char* route;
        const char* code;
    } cases[] = {
        {"the running state written by name", "PxG.game._state = new PxState(); game.destroy(); throw 'after';"},
        {"the switch step called by name",
         "PxG.game._requestedState = new PxState(); PxG.game.switchState(); "
         "game.destroy(); throw 'after';"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        if (!state) {
            start({{ChartNote{1200, 0}}});
            lua("luaDebugMode = true addScriptLibrary('PxG', 'px') addScriptLibrary('PxState', 'px')");
        }
        expression(c.code);
        ASSERT_EQ(px::PxG::get_state(), state.get());
        EXPECT_TRUE(state->exists);
        EXPECT_NE(redLinesOf(state.get(), "Cannot destroy the running play state"), 0);
        frames(2);
        EXPECT_NE(px::PxG::get_state(), state.get());
        EXPECT_FALSE(state->exists);  // left as a switch leaves it
        EXPECT_EQ(state->luaArray().size(), 0u);
        frames(10);
        stop();
    }
}

// A member the game draws its debug lines into, destroyed or killed by a script: the next red line
// goes into a fresh group in its place, on the top camera.
TEST_F(PlayStateKeptTest, TheDebugLinesGoOnAfterAScriptEndsTheirGroup) {
    for (const char* end : {"game.luaDebugGroup.destroy();", "game.luaDebugGroup.kill();"}) {
        SCOPED_TRACE(end);
        expression(std::string(end) + " throw 'after';");
        ASSERT_TRUE(state->luaDebugGroup);
        EXPECT_TRUE(state->luaDebugGroup->exists);
        EXPECT_TRUE(state->holds(state->luaDebugGroup.get()));
        EXPECT_EQ(state->luaDebugGroup->get_camera(), state->camOther.get());
        EXPECT_NE(redLinesOf(state.get(), "after"), 0);
        frames(10);
    }
    EXPECT_TRUE(pauseAndLeave());
}

// No route stops the running play state: killed, made inactive or taken out of existence by a
// script's call, a write by name, a timer's completion or a Lua property write, it is refused with
// a red line, the song plays on and the player can still pause and leave.
TEST_F(PlayStateKeptTest, NoRouteStopsTheRunningPlayState) {
    const struct {
        const char* route;
        const char* code;  // expression code, or Lua when it starts with "lua:"
        const char* line;
    } cases[] = {
        {"its kill", "game.kill();", "Cannot kill the running play state"},
        {"the game's state's kill", "PxG.state.kill();", "Cannot kill the running play state"},
        {"active written by name", "game.active = false;", "Cannot set active to false on the running play state"},
        {"exists written by name", "game.exists = false;", "Cannot set exists to false on the running play state"},
        {"alive written by name", "game.alive = false;", "Cannot set alive to false on the running play state"},
        {"the setter by name", "game.set_exists(false);", "Cannot set exists to false on the running play state"},
        {"a group's kill", "var g = new PxState(); g.add(game); g.kill();", "Cannot kill the running play state"},
        {"a timer's completion", "new PxTimer().start(0.05, function(t) game.kill(), 1);",
         "Cannot kill the running play state"},
        {"Lua's property write", "lua:setProperty('active', false)",
         "Cannot set active to false on the running play state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        if (std::string(c.code).rfind("lua:", 0) == 0)
            lua(c.code + 4);
        else
            expression(c.code);
        frames(10);
        ASSERT_EQ(px::PxG::get_state(), state.get());
        EXPECT_TRUE(state->active);
        EXPECT_TRUE(state->exists);
        EXPECT_TRUE(state->alive);
        EXPECT_TRUE(state->boyfriend->exists);
        EXPECT_NE(redLinesOf(state.get(), c.line), 0);
        const double position = Conductor::songPosition;
        frames(5);
        EXPECT_GT(Conductor::songPosition, position);
    }
    EXPECT_TRUE(pauseAndLeave());
}

}  // namespace
}  // namespace game::testing
