// The game-over screen over a play state that just lost (the shared play-state fixture, whose
// dead player has a first death of 14 frames): the first-death timeline, retry and leaving, with
// scripted keys on the manual clock.
#include "source/play/GameOverSubstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "source/play/Conductor.h"
#include "source/menus/FreeplayState.h"
#include "tests/source/PlayStateOverlays_support.h"

namespace game::testing {
namespace {

class GameOverSubstateTest : public PlayStateOverlayTest {
protected:
    void TearDown() override {
        if (state) scripts(*state).clear();
        PlayStateOverlayTest::TearDown();
    }
    // Plays a moment, loses all health and returns the game-over screen once it is open.
    // `beforeDeath` runs on the created play state (whose creation resets the screen's names).
    GameOverSubstate& die(const std::function<void()>& beforeDeath = {}) {
        setChart({});
        open();
        if (beforeDeath) beforeDeath();
        script = rt::make<RecordingScript>("watch", "", rt::Value());
        scripts(*state).push_back(script);
        runTo(-1500);
        state->health = 0;
        harness->frame(16);
        harness->frame(16);
        auto* screen = overlay<GameOverSubstate>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    int count(const std::string& hook) const { return PlayStateOverlayTest::count(*script, hook); }
    static px::PxCamera& camera() { return *dynamic_cast<px::PxCamera*>(px::PxG::camera.get()); }
    rt::Ref<RecordingScript> script;
};

TEST_F(GameOverSubstateTest, FirstDeathThenTheLoop) {
    GameOverSubstate& screen = die();
    EXPECT_EQ(screen.boyfriend->curCharacter, "bf-dead");
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(screen.boyfriend->currentAnimName(), "firstDeath");
    // The camera stands still at the middle of the view until frame 12.
    EXPECT_EQ(camera().target.get(), nullptr);
    EXPECT_NEAR(screen.camFollowPos->x, camera().width / 2.0, 1e-9);
    EXPECT_NEAR(screen.camFollowPos->y, camera().height / 2.0, 1e-9);
    ASSERT_GE(harness->frameUntil([&] { return screen.isFollowingAlready; }, 16, 100), 0);
    EXPECT_GE(screen.boyfriend->animation->get_curAnim()->curFrame, 12);
    EXPECT_EQ(camera().target.get(), screen.camFollowPos.get());
    EXPECT_TRUE(screen.updateCamera);
    EXPECT_FALSE(screen.boyfriend->startedDeath);

    const double startX = screen.camFollowPos->x;
    ASSERT_GE(harness->frameUntil([&] { return screen.boyfriend->startedDeath; }, 16, 100), 0);
    EXPECT_FALSE(screen.playingDeathSound);
    harness->frame(16);
    EXPECT_EQ(screen.boyfriend->currentAnimName(), "deathLoop");
    // The follow point glides toward the dead player's midpoint.
    const double before = std::abs(screen.camFollow->x - startX);
    EXPECT_LT(std::abs(screen.camFollow->x - screen.camFollowPos->x), before);
    EXPECT_EQ(count("onUpdate"), count("onUpdatePost"));
    EXPECT_GT(count("onUpdate"), 10);
}

TEST_F(GameOverSubstateTest, RetryRestartsTheSongOnceAfterTheFade) {
    GameOverSubstate& screen = die();
    const PlayState* dead = state.get();
    tapKey(ENTER);
    EXPECT_TRUE(screen.isEnding);
    EXPECT_EQ(screen.boyfriend->currentAnimName(), "deathConfirm");
    tapKey(ENTER);
    EXPECT_EQ(count("onGameOverConfirm"), 1);
    // 0.7 s of waiting and 2 s of fade before the restart begins.
    for (int i = 0; i < 150; ++i) harness->frame(16);
    EXPECT_EQ(px::PxG::get_state(), dead);
    ASSERT_GE(harness->frameUntil([&] { return px::PxG::get_state() != dead; }, 16, 200), 0);
    EXPECT_NE(dynamic_cast<PlayState*>(px::PxG::get_state()), nullptr);
    EXPECT_EQ(PlayState::deathCounter, 1);
}

TEST_F(GameOverSubstateTest, BackLeavesForTheMenus) {
    PlayState::chartingMode = true;
    PlayState::seenCutscene = true;
    die();
    const PlayState* dead = state.get();
    EXPECT_EQ(PlayState::deathCounter, 1);
    tapKey(ESCAPE);
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_EQ(count("onGameOverConfirm"), 1);
    ASSERT_GE(harness->frameUntil([&] { return px::PxG::get_state() != dead; }, 16, 200), 0);
    EXPECT_NE(dynamic_cast<FreeplayState*>(px::PxG::get_state()), nullptr);
}

TEST_F(GameOverSubstateTest, OnTheTankStageAVoiceLinePlaysOverQuietMusic) {
    GameOverSubstate& screen = die([this] { chart->set("stage", rt::Value("tank")); });
    ASSERT_GE(harness->frameUntil([&] { return screen.boyfriend->startedDeath; }, 16, 100), 0);
    EXPECT_TRUE(screen.playingDeathSound);
    // Accept before the line ends: the music is not faded back in afterwards.
    tapKey(ENTER);
    EXPECT_TRUE(screen.isEnding);
}

TEST_F(GameOverSubstateTest, ScriptsChooseTheDeadCharacter) {
    // A name that would leave the asset folders falls back to the default character.
    GameOverSubstate& screen = die([] { GameOverSubstate::characterName = "../../bf-dead"; });
    EXPECT_EQ(screen.boyfriend->curCharacter, "../../bf-dead");
    EXPECT_EQ(screen.boyfriend->imageFile, "characters/BOYFRIEND");
    // The play state puts the names back for every song.
    GameOverSubstate::deathSoundName = "other";
    harness.reset();
    open();
    EXPECT_EQ(GameOverSubstate::deathSoundName, "mkt_loss_sfx");
}

}  // namespace
}  // namespace game::testing
