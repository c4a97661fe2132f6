// The players: player 1 with the saved keys, player 2 with the second pad, and what running init
// again (each time the title screen opens) does and does not do.
#include "source/data/PlayerSettings.h"

#include <gtest/gtest.h>

#include "ControlsGame.h"

using namespace game;
using controlstest::ControlsGame;

namespace {

// Counts bindings, not distinct buttons: a button bound to two actions counts twice. The device is
// compared along with the id, so keyboard inputs are never counted.
size_t gamepadInputs(const Controls& c, int32_t id) {
    size_t n = 0;
    for (const auto& a : c.digitalActions)
        for (const auto& in : a->inputs) n += in->device == px::PxInputDevice::GAMEPAD && in->deviceID == id;
    return n;
}

}  // namespace

TEST(PlayerSettings, PlayersFollowTheConnectedPads) {
    struct Case {
        int pads;
        int32_t numPlayers;
        size_t pad0Inputs, pad1Inputs;
    };
    // One pad's default bindings come to 77. A third pad adds no player. The last number is
    // compared only when player 2 exists, so it plays no part in the first two rows.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 77, 0}, {2, 2, 77, 77}, {3, 2, 77, 77}};
    for (const Case& c : cases) {
        ControlsGame g;
        // The pads are connected before init, which settles the number of players from what it
        // finds at that moment.
        for (int i = 0; i < c.pads; ++i) g.pad(i);
        PlayerSettings::init();
        ASSERT_TRUE(PlayerSettings::player1);
        EXPECT_EQ(PlayerSettings::numPlayers, c.numPlayers) << c.pads;
        Controls& one = *PlayerSettings::player1->controls;
        // Controls are named from zero, so player 1 holds "player0" and player 2 "player1".
        EXPECT_EQ(*one.name, "player0");
        EXPECT_EQ(one.keyboardScheme, KeyboardScheme::solo());
        EXPECT_EQ(one._accept->inputs.front()->inputID, 32);
        EXPECT_EQ(gamepadInputs(one, 0), c.pad0Inputs) << c.pads;
        EXPECT_EQ(bool(PlayerSettings::player2), c.pads >= 2);
        if (PlayerSettings::player2) {
            Controls& two = *PlayerSettings::player2->controls;
            EXPECT_EQ(*two.name, "player1");
            EXPECT_EQ(two.keyboardScheme, KeyboardScheme::none());
            EXPECT_EQ(gamepadInputs(two, 1), c.pad1Inputs);
            EXPECT_EQ(gamepadInputs(two, 2), 0u);
        }
    }
}

TEST(PlayerSettings, OpeningTheTitleScreenAgainKeepsThePlayersAndTheirButtons) {
    ControlsGame g;
    g.pad(0);
    PlayerSettings::init();
    // Holding a reference keeps the first player alive past the reset below, so a new player
    // cannot be given the same address and the comparison of pointers stays meaningful.
    rt::Ref<PlayerSettings> first = PlayerSettings::player1;
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::player1.get(), first.get());
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(gamepadInputs(*first->controls, 0), 77u) << "the default buttons are not added a second time";
    EXPECT_EQ(first->controls->gamepadsAdded, (std::vector<int32_t>{0}));

    PlayerSettings::reset();
    PlayerSettings::init();
    EXPECT_NE(PlayerSettings::player1.get(), first.get());
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
}

TEST(PlayerSettings, AnEmptySlotIsSkippedWhileAnotherPadStaysConnected) {
    ControlsGame g;
    g.pad(0);
    g.pad(1);
    g.unplug(0);
    // One pad is active, but it sits in slot 1. Code that took the count of active pads for slot
    // numbers would reach into the empty slot 0.
    ASSERT_EQ(px::PxG::gamepads->get_numActiveGamepads(), 1);
    EXPECT_NO_THROW(PlayerSettings::init());
    EXPECT_EQ(gamepadInputs(*PlayerSettings::player1->controls, 0), 0u);
    EXPECT_FALSE(PlayerSettings::player2);

    g.pad(0);
    g.pad(2);
    g.unplug(1);  // pads in slots 0 and 2: slot 1 is empty
    // Two active pads are enough to create player 2, but that player looks only at slot 1 and so
    // gets no buttons from the pad in slot 2. Player 1 picks up the pad now in slot 0, which was
    // missing at the first init.
    EXPECT_NO_THROW(PlayerSettings::init());
    EXPECT_EQ(gamepadInputs(*PlayerSettings::player1->controls, 0), 77u);
    ASSERT_TRUE(PlayerSettings::player2);
    EXPECT_EQ(gamepadInputs(*PlayerSettings::player2->controls, 1), 0u);
}

TEST(PlayerSettings, ASchemeReplacesThePlayersKeys) {
    ControlsGame g;
    PlayerSettings::init();
    PlayerSettings::player1->setKeyboardScheme(KeyboardScheme::none());
    // No pad is connected, so keys are the only inputs there could be, and empty lists show that
    // the old scheme's keys were removed.
    for (const auto& a : PlayerSettings::player1->controls->digitalActions) EXPECT_TRUE(a->inputs.empty());
}
