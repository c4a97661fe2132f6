// The game's input managers against a song's script: what the script lists on PxG.inputs goes with
// its song, and it cannot put anything in the place of the game's own keyboard or mouse, so the
// player of the next song still pauses with the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/input/actions/PxSteamUpdater.h"
#include "px/system/frontEnds/InputFrontEnd.h"
#include "source/play/PauseSubState.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"

namespace scriptinputsplay {

class ScriptInputsPlayTest : public game::testing::LuaPlayTest {};

TEST_F(ScriptInputsPlayTest, WhatAScriptListsGoesWithItsSongAndTheGamesOwnInputsStay) {
    start({{1500, 0}, {3000, 1}});
    frames(2);
    // A manager of a kind the game does not list, for the script to hold (scripts cannot make one).
    state->scriptSession->variables()->set(rt::Value("spare"), rt::Value(rt::make<px::PxSteamUpdater>()));
    auto* inputs = dynamic_cast<px::InputFrontEnd*>(px::PxG::inputs.get());
    ASSERT_NE(inputs, nullptr);
    const std::vector<rt::Ref<rt::Object>> gameOwn = inputs->list;

    code("PxG.inputs.add(getVar('spare'));");
    EXPECT_EQ(inputs->list.size(), gameOwn.size() + 1) << "the script's manager was not listed";
    for (const char* own : {"PxG.keys", "PxG.mouse"}) {
        SCOPED_TRACE(own);
        code(std::string("setVar('refused', ''); try { PxG.inputs.replace(") + own +
             ", getVar('spare')); } catch (e: Dynamic) { setVar('refused', '' + e); }");
        EXPECT_NE(variable("refused").find("Cannot replace the game's own input"), std::string::npos)
            << variable("refused");
    }
    ASSERT_GE(inputs->list.size(), gameOwn.size());
    EXPECT_TRUE(std::equal(gameOwn.begin(), gameOwn.end(), inputs->list.begin())) << "a game's input was replaced";

    // The next song finds the game's own inputs alone, and its player pauses with the keyboard.
    EXPECT_EQ(lua("return restartSong(true)"), "true");
    frames(2);
    auto* next = dynamic_cast<game::PlayState*>(harness->state());
    ASSERT_TRUE(next && next != state.get()) << "no new song";
    EXPECT_EQ(inputs->list, gameOwn);
    wait(2000);
    harness->key(true, 13);
    frames(1);
    harness->key(false, 13);
    frames(1);
    EXPECT_NE(dynamic_cast<game::PauseSubState*>(next->subState.get()), nullptr) << "the pause key opened nothing";
}

}  // namespace scriptinputsplay
