// Past a bound, a callback answers its failure value with a red line, shown whether or not the
// script asked for debug lines, and the hook goes on: through a real script of a running song.
#include <gtest/gtest.h>

#include <string>

#include "px/text/PxText.h"
#include "source/play/PlayState.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace luarefusals {

class LuaRefusalsTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
    }

    // The debug lines shown since the last look, joined by " | ".
    std::string lines() {
        std::string out;
        // The newest line is the first member.
        const auto& members = state->luaDebugGroup->members->items;
        for (size_t i = members.size() - seenLines_; i-- > 0;)
            if (auto* t = members[i].as<px::PxText>()) out += (out.empty() ? "" : " | ") + t->get_text();
        seenLines_ = members.size();
        return out;
    }

private:
    size_t seenLines_ = 0;
};

TEST_F(LuaRefusalsTest, ACallPastABoundAnswersItsFailureValueWithARedLineAndTheHookGoesOn) {
    struct Case {
        const char* what;
        const char* code;    // ends with "'after'": the hook went on
        const char* answer;  // what it returned
        const char* line;    // a part of the red line
    };
    const Case cases[] = {
        {"an object field the play state cannot run without, given a number",
         "local r = setProperty('boyfriend', 1) return r, getProperty('boyfriend.curCharacter') ~= nil, 'after'",
         "false,true,after", "setProperty: boyfriend: Invalid value for boyfriend: "},
        {"the same field emptied", "return setProperty('camFollowPos', nil), 'after'", "false,after",
         "(the play state cannot run without it)"},
        {"an ordinary field still takes its value", "return setProperty('boyfriend.x', 12), 'after'", "true,after", ""},
        // A misuse, not a bound: told under the debug switch, as for the other save callbacks.
        {"a save slot never opened", "luaDebugMode = true return flushSaveData('never'), 'after'", "false,after",
         "flushSaveData: Save file not initialized: never"},
        {"a file past the size of one file", "return saveFile('big.bin', ('x'):rep(64 * 2^20 + 1)), 'after'",
         "false,after", "saveFile: Error trying to save big.bin: refused: a file a script writes holds at most 64 MiB"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines();
        EXPECT_EQ(lua("luaDebugMode = false " + std::string(c.code)), c.answer);
        std::string seen = lines();
        if (*c.line)
            EXPECT_NE(seen.find(c.line), std::string::npos) << seen;
        else
            EXPECT_EQ(seen, "");
    }
}

}  // namespace luarefusals
