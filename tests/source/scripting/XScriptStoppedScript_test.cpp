// What a Lua script's expression code left running (a timer without end, the functions it left
// with the game) stops when the script is stopped, by its strikes or by the game.
#include <gtest/gtest.h>

#include <utility>

#include "px/util/PxTimer.h"
#include "source/scripting/XScript.h"
#include "tests/source/scripting/LuaScript_support.h"

namespace {

using game::TavrinLua;
using XScriptStoppedScriptTest = game::testing::LuaScriptTest;

TEST_F(XScriptStoppedScriptTest, AStoppedScriptsExpressionTimersNoLongerTick) {
    struct Case {
        const char* what;
        const char* code;
        bool stopByHand;  // false: its three strikes stop it
        int ticksBeforeStop;
    };
    const Case cases[] = {
        {"an endless timer whose every tick runs out",
         "new PxTimer().start(0.01, function(t) { ticks++; while (true) {} }, 0);", false, 3},
        {"an endless timer, the script stopped by the game", "new PxTimer().start(0.01, function(t) { ticks++; }, 0);",
         true, 2},
        {"a timer started by a function the code left",
         "var later = function() { new PxTimer().start(0.01, function(t) { ticks++; }, 0); }; new "
         "PxTimer().start(0.01, function(t) later());",
         true, 1},
    };
    auto timers = rt::make<px::PxTimerManager>();
    std::swap(px::PxTimer::globalManager, timers);
    run("", "looping");
    auto& interp = *TavrinLua::xscript->interp;
    interp.stepLimit = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        interp.setVar("ticks", rt::Value(0));
        auto script = run(std::string("runScriptCode('") + c.code + "')", "looping");
        ASSERT_NE(script->lua, nullptr);
        for (int frame = 0; frame < 3 && script->lua; ++frame) px::PxTimer::globalManager->update(0.02);
        if (c.stopByHand) script->stop();
        EXPECT_EQ(script->lua, nullptr);
        const rt::Value ticks = interp.getVar("ticks");
        // Nothing the script started ticks any more, and its timers have left the list.
        for (int frame = 0; frame < 5; ++frame) px::PxTimer::globalManager->update(0.02);
        EXPECT_EQ(interp.getVar("ticks"), ticks);
        EXPECT_GE(ticks.asInt(), c.ticksBeforeStop);
        EXPECT_TRUE(px::PxTimer::globalManager->_timers.empty());
        px::PxTimer::globalManager->clear();
    }
    std::swap(px::PxTimer::globalManager, timers);
}

TEST_F(XScriptStoppedScriptTest, AnotherScriptsTimersRunOn) {
    // One script's stop ends only what it started: the shared host's other texts keep theirs.
    auto timers = rt::make<px::PxTimerManager>();
    std::swap(px::PxTimer::globalManager, timers);
    auto stopped = run("runScriptCode('mine = 0; new PxTimer().start(0.01, function(t) mine++, 0);')", "first");
    auto running = run("runScriptCode('theirs = 0; new PxTimer().start(0.01, function(t) theirs++, 0);')", "second");
    stopped->stop();
    for (int frame = 0; frame < 4; ++frame) px::PxTimer::globalManager->update(0.02);
    auto& interp = *TavrinLua::xscript->interp;
    EXPECT_EQ(interp.getVar("mine"), rt::Value(0));
    EXPECT_EQ(interp.getVar("theirs"), rt::Value(4));
    EXPECT_EQ(px::PxTimer::globalManager->_timers.size(), 1u);
    px::PxTimer::globalManager->clear();
    std::swap(px::PxTimer::globalManager, timers);
}

}  // namespace
