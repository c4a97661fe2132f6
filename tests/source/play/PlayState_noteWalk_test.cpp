// Scripts walking the notes to come by index (a mirror mode flips every note): one note read or
// written by index costs the same at any count of notes, from Lua and from expression code, so a
// mirror of a 20,000-note chart plays through within the scripts' bounds; what scripts see of the
// list (its notes in order, its length, nothing past either end) is the state's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace game::testing {
namespace {

class PlayStateNoteWalkTest : public LuaPlayTest {
protected:
    // How many of the notes to come are the player's.
    int players() const {
        int n = 0;
        for (const auto& note : state->unspawnNotes) n += note->mustPress ? 1 : 0;
        return n;
    }
};

TEST_F(PlayStateNoteWalkTest, AMirrorOfTwentyThousandNotesPlaysThroughByIndex) {
    std::vector<ChartNote> notes;
    for (int i = 0; i < 20000; ++i) notes.push_back({2000.0 + i * 5, i % 8});
    start(notes);
    const size_t count = state->unspawnNotes.size();
    ASSERT_EQ(count, 20000u);
    const int before = players();

    // Lua: each note read and written by index, the length read once.
    EXPECT_EQ(lua("local n = getProperty('unspawnNotes.length')\n"
                  "for i = 0, n - 1 do\n"
                  "  setPropertyFromGroup('unspawnNotes', i, 'mustPress',\n"
                  "                       not getPropertyFromGroup('unspawnNotes', i, 'mustPress'))\n"
                  "end\n"
                  "return n"),
              "20000");
    EXPECT_EQ(players(), int(count) - before);

    // Expression code: the same walk through `game.unspawnNotes[i]`.
    EXPECT_EQ(lua("runScriptCode(\"for (i in 0...game.unspawnNotes.length) "
                  "game.unspawnNotes[i].mustPress = !game.unspawnNotes[i].mustPress;\") return 1"),
              "1");
    EXPECT_EQ(players(), before);

    // The notes by index are the state's, in its order; past either end there is none.
    state->unspawnNotes[3]->mustPress = !state->unspawnNotes[3]->mustPress;
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', 3, 'mustPress')"),
              state->unspawnNotes[3]->mustPress ? "true" : "false");
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', 19999, 'strumTime')"),
              rt::Value(state->unspawnNotes[19999]->strumTime).toString());
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', 20000, 'strumTime') == nil"), "true");
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', -1, 'strumTime') == nil"), "true");
    EXPECT_EQ(lua("setPropertyFromGroup('unspawnNotes', 20000, 'mustPress', true) return 1"), "1");
    lua("runScriptCode(\"setVar('past', game.unspawnNotes[20000]); setVar('first', game.unspawnNotes[0]); "
        "var l = game.unspawnNotes; l.pop(); l[0] = null; setVar('n', l.length);\")");
    EXPECT_TRUE(state->variables->get(rt::Value("past")).isNull());
    EXPECT_EQ(state->variables->get(rt::Value("first")).object(), state->unspawnNotes[0].get());
    // A list read whole is a copy: changing it leaves the state's notes as they are.
    EXPECT_EQ(state->variables->get(rt::Value("n")), rt::Value(19999));
    EXPECT_EQ(state->unspawnNotes.size(), count);
    EXPECT_NE(state->unspawnNotes[0].get(), nullptr);
}

// One past the last note is none on every route by index, also where the list's storage ends right
// after its last note: a read there would leave the storage.
TEST_F(PlayStateNoteWalkTest, OnePastTheLastNoteIsNoneWhereTheListEnds) {
    start({{20000, 0}, {20100, 1}, {20200, 2}});
    ASSERT_EQ(state->unspawnNotes.size(), 3u);
    state->unspawnNotes.shrink_to_fit();
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', 2, 'strumTime')"), "20200");
    EXPECT_EQ(lua("return getPropertyFromGroup('unspawnNotes', 3, 'strumTime') == nil"), "true");
    lua("runScriptCode(\"setVar('last', game.unspawnNotes[2]); setVar('past', game.unspawnNotes[3]);\")");
    EXPECT_EQ(state->variables->get(rt::Value("last")).object(), state->unspawnNotes[2].get());
    EXPECT_TRUE(state->variables->exists(rt::Value("past")));
    EXPECT_TRUE(state->variables->get(rt::Value("past")).isNull());
}

}  // namespace
}  // namespace game::testing
