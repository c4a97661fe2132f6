// What the play state leaves behind: rating pop-ups that go with their fades, and a teardown that
// takes its key listeners and speed settings with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Event.h"
#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/PxStageListeners.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "source/play/PlayState.h"
#include "tests/source/PlayState_support.h"

using game::PlayState;

namespace {

using PlayStateLifecycleTest = game::testing::PlayStateTest;

TEST_F(PlayStateLifecycleTest, RatingPopUpsLeaveTheStateWhenTheyFade) {
    std::vector<game::testing::ChartNote> list;
    for (int32_t i = 0; i < 8; ++i) list.push_back({1000.0 + 1500 * i, i % 4});
    setChart(list);
    PlayState& s = open();
    int32_t afterFirst = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        runTo(list[i].time);
        tap(list[i].lane);
        // A beat is 500 ms: the pop-ups fade from 1 s after the hit for 0.2 s.
        runTo(list[i].time + 1400);
        if (i == 0) afterFirst = s.members->length();
    }
    EXPECT_EQ(s.songHits, 8);
    // The member list does not grow with every hit.
    EXPECT_EQ(s.members->length(), afterFirst);
    EXPECT_FALSE(PlayState::lastRating.get() && PlayState::lastRating.get()->exists);
}

TEST_F(PlayStateLifecycleTest, LeavingTakesTheListenersAndSpeedsAlong) {
    withSongFiles(3, 3);
    setChart({{1000, 0}});
    PlayState& s = open();
    app::EventDispatcher* stage = px::PxStageListeners::currentStage();
    ASSERT_NE(stage, nullptr);
    const size_t downListeners = stage->listenerCount(app::KeyboardEvent::KEY_DOWN);
    const size_t upListeners = stage->listenerCount(app::KeyboardEvent::KEY_UP);
    s.set_playbackRate(1.5);
    runTo(100);
    px::PxSound* music = px::SoundFrontEnd::get()->music.get();
    ASSERT_NE(music, nullptr);
    EXPECT_DOUBLE_EQ(px::PxAnimationController::globalSpeed, 1.5);

    px::PxTransitionableState::skipNextTransOut = true;
    px::PxG::switchState(rt::make<px::PxState>().get());
    ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 10), 0);
    EXPECT_EQ(stage->listenerCount(app::KeyboardEvent::KEY_DOWN), downListeners - 1);
    EXPECT_EQ(stage->listenerCount(app::KeyboardEvent::KEY_UP), upListeners - 1);
    EXPECT_DOUBLE_EQ(px::PxAnimationController::globalSpeed, 1);
    EXPECT_DOUBLE_EQ(music->get_pitch(), 1);
    // A key after the state is gone reaches nothing of it.
    press(0);
    harness->frame(16);
    release(0);
}

TEST_F(PlayStateLifecycleTest, ALeftStateIsFreed) {
    withSongFiles(3, 3);
    setChart({{1000, 0}, {1500, 1}});
    open();
    runTo(1200);
    rt::WeakRef<PlayState> left(state);
    px::PxTransitionableState::skipNextTransOut = true;
    px::PxG::switchState(rt::make<px::PxState>().get());
    ASSERT_GE(harness->frameUntil([&] { return harness->state() != state.get(); }, 16, 10), 0);
    harness->frame(16);
    state = nullptr;
    EXPECT_EQ(left.get(), nullptr) << "refs left: " << (left.get() ? left.get()->refCount() : 0);
}

}  // namespace
