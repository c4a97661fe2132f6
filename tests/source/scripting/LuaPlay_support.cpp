// The play state's snippet-running scripts.
#include "tests/source/scripting/LuaPlay_support.h"

#include <filesystem>

#include "px/PxG.h"
#include "px/text/PxText.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/scripting/ScriptSession.h"

namespace game::testing {

namespace {

// What both scripts are: a runner for the test's snippets and a log of the hooks of the families
// under test (every other hook would fill it each frame).
const char* const kCasesScript = R"(
local log = {}
local function show(...)
    local out = {}
    for i = 1, select('#', ...) do out[i] = tostring((select(i, ...))) end
    return table.concat(out, ',')
end
local function note(...)
    log[#log + 1] = show(...):gsub(',', ':')
end
function heard()
    local text = table.concat(log, ';')
    log = {}
    return text
end
function runCase(code)
    local f, err = load(code, 'case')
    if not f then return 'error: ' .. tostring(err) end
    local results = {n = 0}
    local function keep(...) results = {n = select('#', ...), ...} end
    keep(pcall(f))
    if not results[1] then return 'error: ' .. tostring(results[2]) end
    return show(unpack(results, 2, results.n))
end
-- A case the next onUpdate runs, where scripts read the input of the step.
function onUpdate(elapsed)
    if pendingCase then
        pendingResult = runCase(pendingCase)
        pendingCase = nil
    end
end
function onSoundFinished(tag) note('onSoundFinished', tag, luaSoundExists(tag)) end
function onEvent(name, v1, v2) note('onEvent', name, v1, v2) end
function onEndSong() note('onEndSong') end
function onStartCountdown() note('onStartCountdown') end
function onDestroy() note('onDestroy') end
)";

}  // namespace

void LuaPlayTest::start(const std::vector<ChartNote>& notes) {
    // A menu that a case left for may have changed the difficulty (free play without songs has
    // none); every case starts at the default one.
    PlayStateAccess::storyDifficulty = 1;
    inOwnFolder();
    writeFile("mods/scripts/cases.lua", kCasesScript);
    writeFile("mods/scripts/echo.lua", kCasesScript);
    setChart(notes);
    open();
    cases = echo = nullptr;
    for (const auto& script : state->luaArray()) {
        if (script->scriptName == "mods/scripts/cases.lua") cases = dynamic_cast<TavrinLua*>(script.get());
        if (script->scriptName == "mods/scripts/echo.lua") echo = dynamic_cast<TavrinLua*>(script.get());
    }
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(echo, nullptr);
    // What the opening itself made the scripts hear is no case's.
    lua("heard()");
    lua("heard()", true);
}

void LuaPlayTest::TearDown() {
    stop();
    PlayStateAccess::storyDifficulty = 1;
    PlayStateTest::TearDown();
}

void LuaPlayTest::stop() {
    // A song that restarted runs a play state of its own.
    if (harness)
        if (auto* now = dynamic_cast<PlayState*>(harness->state()); now && now != state.get() && now->scriptSession)
            now->scriptSession->end();
    if (state && state->scriptSession) state->scriptSession->end();
    // Let go of as a switch of states lets go of it, so the song's images and texts are given back.
    if (harness) harness->game->letGoOfState();
    harness.reset();
    state = nullptr;
    cases = echo = nullptr;
}

std::string LuaPlayTest::lua(const std::string& code, bool inEcho) {
    TavrinLua* script = inEcho ? echo : cases;
    if (!script) return "no script";
    return script->call("runCase", rt::newArray({rt::Value(code)})).toString();
}

std::string LuaPlayTest::luaInFrame(const std::string& code) {
    if (!cases) return "no script";
    cases->set("pendingCase", rt::Value(code));
    cases->set("pendingResult", rt::Value("not run"));
    harness->frame(16);
    return lua("return pendingResult");
}

void LuaPlayTest::runSteps(const std::vector<LuaStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const LuaStep& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.code);
        if (*step.code) {
            EXPECT_EQ(lua(step.code), step.answer);
        }
        wait(step.ms);
        if (step.look) {
            EXPECT_EQ(step.look(), step.seen);
        }
    }
}

void LuaPlayTest::wait(int32_t ms) {
    for (int32_t left = ms; left > 0; left -= 16) harness->frame(left < 16 ? left : 16);
}

void LuaPlayTest::frames(int n, int32_t ms) {
    for (int i = 0; i < n; ++i) harness->frame(ms);
}

void LuaPlayTest::code(const std::string& text, bool inEcho) {
    std::string quoted;
    for (char c : text) quoted += c == '\\' || c == '\'' ? std::string("\\") + c : std::string(1, c);
    ASSERT_EQ(lua("runScriptCode('" + quoted + "') return 'ran'", inEcho), "ran");
}

std::string LuaPlayTest::variable(const char* name) {
    return state->scriptSession->variables()->get(rt::Value(name)).toString();
}

std::string LuaPlayTest::lines() {
    std::string out;
    rt::Ref<rt::Array> members = state->luaDebugGroup->members;
    // The newest line is the first member.
    for (size_t i = members->items.size(); i-- > 0;)
        if (auto* t = members->items[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
    state->luaDebugGroup->clear();
    return out;
}

void LuaPlayTest::stillPlaying(bool echoToo) {
    const double before = game::Conductor::songPosition;
    frames(3);
    EXPECT_EQ(px::PxG::get_state(), state.get());
    EXPECT_GT(game::Conductor::songPosition, before);
    EXPECT_EQ(lua("return 'still here'"), "still here");
    if (echoToo) {
        EXPECT_EQ(lua("return 'still here'", true), "still here");
    }
}

}  // namespace game::testing
