// The tween and timer callbacks from a song script, with the extreme numbers a script can pass for
// every numeric argument: the song plays on without a fault and the timers report what they ran.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Path.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

namespace {

using TweenCallbacksTest = game::testing::PlayStateTest;

// A song script that starts, for one extreme number, a timer and a tween with it in each numeric
// argument, and logs the hooks it hears ("tag:loops:loopsLeft" per timer completion).
std::string extremeScript(const char* value) {
    return std::string("local v = ") + value + R"(
timers = {}
tweens = {}
errors = {}
local function try(what, f, ...)
    local ok, message = pcall(f, ...)
    if not ok then errors[#errors + 1] = what .. ': ' .. tostring(message) end
end
function onCreatePost()
    try('timer time', runTimer, 'time', v)
    try('timer loops', runTimer, 'loops', 0.001, v)
    try('tiny timer', runTimer, 'tiny', 1e-300, v)
    try('endless tiny timer', runTimer, 'endless', 1e-300, 0)
    try('tween value', doTweenX, 'value', 'boyfriend', v, 0.05, 'linear')
    try('tween duration', doTweenY, 'duration', 'dad', 100, v, 'quadOut')
    try('zoom', doTweenZoom, 'zoom', 'camGame', v, 0.05)
    try('colour duration', doTweenColor, 'colour', 'gf', 'FF0000', v)
    try('receptor index', noteTweenX, 'note', v, 100, 0.05)
    try('receptor value', noteTweenAlpha, 'alpha', 1, v, 0.05)
    try('receptor duration', noteTweenDirection, 'direction', 2, 90, v)
end
function onTimerCompleted(tag, loops, left)
    timers[tag] = (timers[tag] or 0) + 1
    last = tag .. ':' .. tostring(loops) .. ':' .. tostring(left)
    lastOf = lastOf or {}
    lastOf[tag] = tostring(loops) .. ':' .. tostring(left)
end
function onTweenCompleted(tag)
    tweens[#tweens + 1] = tag
end
function report(tag)
    return lastOf and lastOf[tag] or 'none'
end
function failures() return table.concat(errors, '; ') end
function tweensDone() table.sort(tweens) return table.concat(tweens, ',') end
)";
}

TEST_F(TweenCallbacksTest, ExtremeNumbersInEveryArgumentLeaveTheSongRunning) {
    struct Case {
        const char* value;
        const char* loops;   // "loops:loopsLeft" of the last completion of the timer of 1 ms
        const char* tiny;    // the same for the timer of 1e-300 s
        const char* tweens;  // the tweens that completed, sorted
        bool timeCompletes;  // the timer whose time is the value completed
    } cases[] = {
        {"-2^31", "2147483647:2147483647", "2147483647:0", "alpha,colour,direction,duration,note,value,zoom", false},
        {"2^31 - 1", "2147483647:2147483647", "2147483647:0", "alpha,note,value,zoom", false},
        // A target or duration that is no finite number starts no tween (a red line): only the
        // receptor tween whose index is the value runs.
        {"0/0", "2147483647:2147483647", "2147483647:0", "note", false},
        {"math.huge", "2147483647:2147483647", "2147483647:0", "note", false},
        {"-math.huge", "2147483647:2147483647", "2147483647:0", "note", false},
        {"1e300", "2147483647:2147483647", "2147483647:0", "alpha,note,value,zoom", false},
        {"-1e300", "2147483647:2147483647", "2147483647:0", "alpha,colour,direction,duration,note,value,zoom", false},
        {"1e-300", "0:", "0:", "alpha,colour,direction,duration,note,value,zoom", true},
    };
    inOwnFolder();
    setChart({{5000, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeFile("assets/data/test/extremes.lua", extremeScript(c.value));
        game::PlayState& s = open();
        game::PlayScript* script = nullptr;
        for (const auto& each : s.luaArray())
            if (each->scriptName == "assets/data/test/extremes.lua") script = each.get();
        ASSERT_NE(script, nullptr);
        for (int i = 0; i < 30; ++i) harness->frame(16);

        auto ask = [&](const char* function, const char* tag = nullptr) {
            auto args = rt::make<rt::Array>();
            if (tag) args->push(rt::Value(tag));
            return script->call(function, args).toString();
        };
        EXPECT_EQ(ask("failures"), "");
        const std::string loops = ask("report", "loops");
        // An endless timer (1e-300 loops reads 0) reports 0 minus the loops so far.
        if (std::string(c.loops) == "0:") {
            EXPECT_EQ(loops.rfind("0:-", 0), 0u) << loops;
        } else {
            EXPECT_EQ(loops.substr(0, loops.find(':')), "2147483647");
            // 2^31 - 1 loops of 1 ms, 30 frames in: most of them are left.
            EXPECT_GT(std::stoll(loops.substr(loops.find(':') + 1)), 2147480000LL) << loops;
        }
        const std::string tiny = ask("report", "tiny");
        if (std::string(c.tiny) == "0:") {
            EXPECT_EQ(tiny.rfind("0:-", 0), 0u) << tiny;
        } else {
            EXPECT_EQ(tiny, c.tiny);  // every loop of a time far below a frame completes in the first
        }
        // A timer of 1e-300 s without end completes loops every frame without holding the frame.
        const std::string endless = ask("report", "endless");
        EXPECT_EQ(endless.rfind("0:-", 0), 0u) << endless;
        EXPECT_EQ(ask("report", "time") != "none", c.timeCompletes) << ask("report", "time");
        EXPECT_EQ(ask("tweensDone"), c.tweens);
        EXPECT_FALSE(s.paused);
        if (s.scriptSession) s.scriptSession->end();
        harness.reset();
        state = nullptr;
    }
}

}  // namespace
