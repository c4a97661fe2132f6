// Lua snippets run by a real script of a running play state: the song opens in a folder of its own
// with two scripts, mods/scripts/cases.lua and mods/scripts/echo.lua, that both log the hooks they
// hear. `lua(code)` runs the code as the body of a function in one of them and gives what it
// returned, every value through tostring and joined by ","; an error gives "error: " and the
// message. `heard()` in a snippet gives the hooks that script heard since it last asked, as
// "hook:argument:argument;...". `luaInFrame(code)` runs the code inside the next frame instead, as a
// script reads input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"

namespace game::testing {

// One step of a case: a snippet and its answer (no snippet: nothing to run), then `ms` on the
// manual clock, then what `look` sees (none: nothing to look at).
struct LuaStep {
    const char* code;
    const char* answer;
    int32_t ms = 0;
    std::function<std::string()> look = {};
    const char* seen = "";
};

class LuaPlayTest : public PlayStateTest {
protected:
    void TearDown() override;
    // Opens the song with this chart (the folder made first: write files before or after).
    void start(const std::vector<ChartNote>& notes = {});
    // Ends the song's scripts and the game, so that start() may open the song afresh.
    void stop();
    // Runs `code` in cases.lua, or in echo.lua when `inEcho` is true.
    std::string lua(const std::string& code, bool inEcho = false);
    // Runs `code` in cases.lua from the hook "onUpdate" of the next frame, which this runs.
    std::string luaInFrame(const std::string& code);
    // Runs the steps in order on the open song, each failure traced to its step.
    void runSteps(const std::vector<LuaStep>& steps);
    // Frames of at most 16 ms until `ms` have passed.
    void wait(int32_t ms);
    // `n` frames of `ms` milliseconds.
    void frames(int n, int32_t ms = 16);
    // Runs expression code from cases.lua (through runScriptCode), or from echo.lua when `inEcho`
    // is true; it must not end the Lua call.
    void code(const std::string& text, bool inEcho = false);
    // The text of the play state's `variables` entry `name`.
    std::string variable(const char* name);
    // The debug lines shown since the last look, joined by " | "; the look takes them down, so a
    // case that shows more lines than the screen keeps still sees the next case's.
    std::string lines();
    // The song goes on with its own state: frames run, the clock moves, cases.lua answers (and
    // echo.lua when `echoToo`).
    void stillPlaying(bool echoToo = false);

    TavrinLua* cases = nullptr;
    TavrinLua* echo = nullptr;
};

}  // namespace game::testing
