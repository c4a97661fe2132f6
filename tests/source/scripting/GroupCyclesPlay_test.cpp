// One line of a mod's expression code that makes a group hold itself or what holds it, on a running
// song: an adding call is refused with a red line; a push into a list the script shares gets in,
// and the frames still run (updates, draws) and the song goes on.
#include <gtest/gtest.h>

#include <string>

#include "px/group/PxGroup.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace groupcyclesplay {

class GroupCyclesPlay : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        start();
        ASSERT_EQ(lua("luaDebugMode = true addScriptLibrary('PxTypedGroup', 'px.group') "
                      "addScriptLibrary('PxSpriteGroup', 'px.group') return 'ready'"),
                  "ready");
    }
};

TEST_F(GroupCyclesPlay, AnAddingCallThatMakesACycleIsARedLine) {
    struct Case {
        const char* what;
        const char* code;
    } cases[] = {
        {"the state adds itself", "game.add(game);"},
        {"the state inserts itself", "game.insert(0, game);"},
        {"a group adds the state that holds it", "var g = new PxTypedGroup(); game.add(g); g.add(game);"},
        {"a group two levels down inserts the state",
         "var g = new PxTypedGroup(); var h = new PxTypedGroup(); game.add(g); g.add(h); h.insert(0, game);"},
        {"a sprite group adds itself", "var s = new PxSpriteGroup(); game.add(s); s.add(s);"},
        {"a sprite group's list adds the state", "var s = new PxSpriteGroup(); game.add(s); s.group.add(game);"},
        {"members written with the state", "var g = new PxTypedGroup(); game.add(g); g.members = [game];"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t slots = state->slotCount();
        state->luaDebugGroup->clear();
        code(std::string(c.code) + " setVar('after', 'went on');");
        EXPECT_EQ(game::testing::redLinesOf(state.get(), px::PxGroup::kHoldsItself), 1);
        EXPECT_EQ(variable("after"), "null");  // the error ends the code where it was raised
        EXPECT_FALSE(state->holds(state.get()));
        frames(3);
        EXPECT_EQ(lua("return 'still here'"), "still here");
        EXPECT_LE(state->slotCount(), slots + 1);  // at most the group the case made
    }
}

TEST_F(GroupCyclesPlay, FramesRunOverACyclePushedIntoAList) {
    struct Case {
        const char* what;
        const char* code;
        const char* undo;
    } cases[] = {
        {"the state in its own list", "game.members.push(game); game.length = game.members.length;",
         "game.members.pop(); game.length = game.members.length;"},
        {"an inactive group in its own list",
         "var g = new PxTypedGroup(); g.active = false; setVar('g', g); game.add(g); g.members.push(g); "
         "g.length = 1;",
         "getVar('g').members.pop();"},
        {"a group holding the state",
         "var g = new PxTypedGroup(); setVar('g', g); game.add(g); g.members.push(game); g.length = 1;",
         "getVar('g').members.pop();"},
        {"a sprite group in its own list",
         "var s = new PxSpriteGroup(); s.add(new PxSprite()); setVar('g', s); game.add(s); s.members.push(s); "
         "s.group.length = 2; s.x = 10; s.alpha = 0.5;",
         "getVar('g').members.pop();"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        code(std::string(c.code) + " setVar('after', 'went on');");
        EXPECT_EQ(variable("after"), "went on");
        frames(3);
        EXPECT_EQ(lua("return 'still here'"), "still here");
        code(c.undo);
    }
}

}  // namespace groupcyclesplay
