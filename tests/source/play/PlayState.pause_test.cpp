// The play state's side of pausing, resuming, window focus and death, driven headless on the
// shared play-state fixture: the pause key, what freezes under an overlay and what runs again
// after it, the scripts' say in both, and the hand-off to the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "px/PxG.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxTimer.h"
#include "source/play/Conductor.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "source/startup/DiscordClient.h"
#include "tests/source/PlayStateOverlays_support.h"

namespace game::testing {
namespace {

class PlayStatePauseTest : public PlayStateOverlayTest {
protected:
    // A 10 s tween of `field` of the fixture's target object.
    px::VarTween* slide(const char* field) {
        return px::PxTween::tween(rt::Value(target.get()), rt::Value(rt::newRecord({{field, rt::Value(100)}})), 10);
    }
    // The same, started by a script of `s` (its session keeps it by tag).
    px::VarTween* scriptSlide(PlayState& s) {
        px::VarTween* tween = slide("x");
        s.scriptSession->modchartTweens->set(rt::Value("slide"), rt::Value(static_cast<rt::Object*>(tween)));
        return tween;
    }
    rt::Ref<px::PxObject> target = rt::make<px::PxObject>();
};

TEST_F(PlayStatePauseTest, PauseFreezesTheCountdownAndResumeGoesOnFromThere) {
    setChart({{1000, 0}});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("watch", "", rt::Value());
    scripts(s).push_back(script);
    // A script's tween and the player's colour tween, both running before the pause.
    px::VarTween* scriptTween = scriptSlide(s);
    px::VarTween* colour = slide("y");
    s.boyfriend->colorTween = colour;

    runTo(-1500);
    tapKey(ENTER);
    ASSERT_NE(overlay<PauseSubState>(), nullptr);
    EXPECT_TRUE(s.paused);
    EXPECT_FALSE(s.persistentUpdate);
    EXPECT_TRUE(s.persistentDraw);
    EXPECT_EQ(count(*script, "onPause"), 1);
    // The key that paused does not also pick "Resume".
    EXPECT_EQ(overlay<PauseSubState>()->curSelected, 0);

    const double at = Conductor::songPosition;
    const double slid = target->x, lifted = target->y;
    EXPECT_FALSE(s.startTimer->active);
    EXPECT_FALSE(scriptTween->active);
    EXPECT_FALSE(colour->active);
    for (int i = 0; i < 60; ++i) harness->frame(16);
    EXPECT_EQ(Conductor::songPosition, at);
    EXPECT_EQ(target->x, slid);
    EXPECT_EQ(target->y, lifted);

    tapKey(ENTER);  // "Resume"
    harness->frame(16);
    EXPECT_EQ(s.subState, nullptr);
    EXPECT_FALSE(s.paused);
    EXPECT_EQ(count(*script, "onResume"), 1);
    EXPECT_TRUE(s.startTimer->active);
    EXPECT_TRUE(scriptTween->active);
    EXPECT_TRUE(colour->active);
    EXPECT_TRUE(s.startingSong);
    runTo(10);
    EXPECT_FALSE(s.startingSong);
    EXPECT_GT(target->x, slid);
    scripts(s).clear();
}

TEST_F(PlayStatePauseTest, AScriptMayKeepThePauseMenuClosed) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("stop", "onPause", rt::Value(PlayScript::Function_Stop));
    scripts(s).push_back(script);
    runTo(-1500);  // past the fade-in, an overlay of its own
    tapKey(ENTER);
    harness->frame(16);
    EXPECT_EQ(s.subState, nullptr);
    EXPECT_FALSE(s.paused);
    EXPECT_EQ(count(*script, "onPause"), 1);
    scripts(s).clear();
}

TEST_F(PlayStatePauseTest, AnOverlayOpenedWhileNotPausedFreezesNothing) {
    setChart({});
    PlayState& s = open();
    runTo(-1500);
    s.openSubState(rt::make<MusicBeatSubstate>().get());
    harness->frame(16);
    ASSERT_NE(s.subState, nullptr);
    EXPECT_TRUE(s.startTimer->active);
    s.closeSubState();
    harness->frame(16);
    EXPECT_EQ(s.subState, nullptr);
    EXPECT_TRUE(s.startTimer->active);
}

TEST_F(PlayStatePauseTest, DeathCheck) {
    struct Case {
        const char* name;
        double health;
        bool instakill, skipHealthCheck, practice;
        bool dies;
    };
    const Case table[] = {
        {"health left", 0.5, false, false, false, false},
        {"health exactly 0", 0, false, false, false, true},
        {"below 0", -0.3, false, false, false, true},
        {"practice", -1, false, false, true, false},
        {"instakill miss", 1, true, true, false, true},
        {"instakill, no miss", 1, true, false, false, false},
        {"miss without instakill", 1, false, true, false, false},
        {"miss without instakill at 0", 0, false, true, false, true},
    };
    setChart({});
    for (const Case& c : table) {
        PlayState& s = open();
        s.health = c.health;
        s.instakillOnMiss = c.instakill;
        s.practiceMode = c.practice;
        const int32_t deaths = PlayState::deathCounter;
        EXPECT_EQ(s.doDeathCheck(c.skipHealthCheck), c.dies) << c.name;
        EXPECT_EQ(s.isDead, c.dies) << c.name;
        EXPECT_EQ(PlayState::deathCounter, deaths + (c.dies ? 1 : 0)) << c.name;
        // Once dead, the check never opens a second screen.
        if (c.dies) {
            EXPECT_FALSE(s.doDeathCheck(c.skipHealthCheck)) << c.name;
        }
        harness.reset();
    }
}

TEST_F(PlayStatePauseTest, DeathHandsOverToTheGameOverScreen) {
    // Records where the player stands on screen when the death is asked for.
    struct Probe : RecordingScript {
        PlayState* play = nullptr;
        double x = 0, y = 0;
        Probe() : RecordingScript("watch", "", rt::Value()) {}
        rt::Value call(const std::string& hook, const rt::Ref<rt::Array>& args) override {
            if (hook == "onGameOver") {
                auto place = play->boyfriend->getScreenPosition();
                x = place->x;
                y = place->y;
            }
            return RecordingScript::call(hook, args);
        }
    };
    setChart({{1000, 0}});
    PlayState& s = open();
    auto script = rt::make<Probe>();
    script->play = &s;
    scripts(s).push_back(script);
    px::VarTween* scriptTween = scriptSlide(s);

    runTo(-2000);
    s.health = 0;
    harness->frame(16);
    EXPECT_TRUE(s.isDead);
    EXPECT_TRUE(s.paused);
    EXPECT_TRUE(s.boyfriend->stunned);
    EXPECT_FALSE(s.persistentUpdate);
    EXPECT_FALSE(s.persistentDraw);
    EXPECT_EQ(PlayState::deathCounter, 1);
    EXPECT_EQ(count(*script, "onGameOver"), 1);
    harness->frame(16);
    auto* gameOver = overlay<GameOverSubstate>();
    ASSERT_NE(gameOver, nullptr);
    EXPECT_EQ(GameOverSubstate::instance.get(), gameOver);
    EXPECT_EQ(count(*script, "onGameOverStart"), 1);
    EXPECT_EQ(script->globals->get("inGameOver"), rt::Value(true));
    // Scripts' tweens go on under the game-over screen; the countdown does not.
    EXPECT_TRUE(scriptTween->active);
    EXPECT_FALSE(s.startTimer->active);
    // The dead player stands where the player stood on screen, its own offsets in place of the
    // player's; the game-over screen's camera starts at scroll 0.
    EXPECT_NEAR(gameOver->boyfriend->x, script->x - s.boyfriend->positionArray[0] + 20, 1e-6);
    EXPECT_NEAR(gameOver->boyfriend->y, script->y - s.boyfriend->positionArray[1] + 30, 1e-6);
    scripts(s).clear();
}

TEST_F(PlayStatePauseTest, AScriptThatStopsTheGameOverIsAskedEveryFrame) {
    setChart({});
    PlayState& s = open();
    auto script = rt::make<RecordingScript>("undying", "onGameOver", rt::Value(PlayScript::Function_Stop));
    scripts(s).push_back(script);
    runTo(-1500);
    s.health = -0.5;
    for (int i = 0; i < 3; ++i) harness->frame(16);
    EXPECT_FALSE(s.isDead);
    EXPECT_EQ(s.subState, nullptr);
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_EQ(count(*script, "onGameOver"), 3);
    scripts(s).clear();
}

TEST_F(PlayStatePauseTest, CancelMusicFadeTween) {
    setChart({});
    open();
    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    if (!front->music) front->music = rt::make<px::PxSound>();
    px::PxSound* music = front->music.get();
    PlayState::cancelMusicFadeTween();  // nothing running: only the empty reference stays empty
    EXPECT_EQ(music->fadeTween, nullptr);
    music->fadeIn(5, 0, 1);
    rt::Ref<px::PxTween> fade = music->fadeTween;
    ASSERT_NE(fade, nullptr);
    PlayState::cancelMusicFadeTween();
    EXPECT_EQ(music->fadeTween, nullptr);
    EXPECT_FALSE(fade->active);
}

// The fast car's reset waits on a timer of its own: a pause holds it, so the car does not come
// back (and race again) while the song stands still.
TEST_F(PlayStatePauseTest, PausingHoldsTheFastCarsTimer) {
    setChart({});
    chart->set("stage", rt::Value("limo"));
    PlayState& s = open();
    runTo(-1500);
    s.fastCarDrive();
    rt::Ref<px::PxTimer> timer = s.carTimer;
    ASSERT_TRUE(timer);
    tapKey(ENTER);
    ASSERT_NE(overlay<PauseSubState>(), nullptr);
    const double x = s.fastCar->x;
    EXPECT_FALSE(timer->active);
    for (int i = 0; i < 180; ++i) harness->frame(16);  // 2.9 s, longer than the car's 2 s
    EXPECT_FALSE(s.fastCarCanDrive);
    EXPECT_EQ(s.carTimer, timer);
    EXPECT_EQ(s.fastCar->x, x);

    tapKey(ENTER);  // "Resume"
    harness->frame(16);
    EXPECT_TRUE(timer->active);
    for (int i = 0; i < 100; ++i) harness->frame(16);
    EXPECT_FALSE(s.fastCarCanDrive);  // 1.6 s of racing since the pause
    EXPECT_FALSE(timer->finished);
    // The car is back 2 s after the resume. Watched frame by frame: a beat right after may send it
    // racing again (a one-in-ten chance per beat), which would hide the reset at the end.
    bool reset = false;
    for (int i = 0; i < 40 && !reset; ++i) {
        harness->frame(16);
        reset = timer->finished;
    }
    EXPECT_TRUE(reset);
    EXPECT_NE(s.carTimer, timer);
    if (s.carTimer) return;  // racing again already
    EXPECT_TRUE(s.fastCarCanDrive);
    EXPECT_EQ(s.fastCar->x, -12600);
}

// What the presence shows from the song's creation to its pause, resume and a lost focus.
TEST_F(PlayStatePauseTest, PresenceFollowsTheSong) {
    DiscordClient::reset();
    withSongFiles(20, 20);
    setChart({});
    PlayState& s = open();
    auto presence = [] {
        EXPECT_TRUE(DiscordClient::lastPresence);
        return DiscordClient::lastPresence.value_or(presence::Activity{});
    };
    // Created: the song and its difficulty, the opponent's icon, no times.
    presence::Activity created = presence();
    EXPECT_EQ(created.details, "Freeplay");
    EXPECT_EQ(created.state, std::optional<std::string>("Test (" + s.storyDifficultyText + ")"));
    EXPECT_EQ(created.smallImageKey, std::optional<std::string>(s.iconP2->getCharacter()));
    EXPECT_EQ(created.largeImageKey, "logo");
    EXPECT_EQ(created.startTimestamp, 0);
    EXPECT_EQ(created.endTimestamp, 0);

    // Started: now, ending when the instrumental does.
    runTo(0);
    ASSERT_FALSE(s.startingSong);
    presence::Activity started = presence();
    EXPECT_EQ(started.details, "Freeplay");
    EXPECT_GT(started.startTimestamp, 0);
    EXPECT_NEAR(double(started.endTimestamp - started.startTimestamp), 20, 1);

    runTo(5000);
    tapKey(ENTER);
    presence::Activity paused = presence();
    EXPECT_EQ(paused.details, "Paused - Freeplay");
    EXPECT_EQ(paused.endTimestamp, 0);
    // Focus changes while paused leave the presence alone.
    s.onFocusLost();
    s.onFocus();
    EXPECT_EQ(presence().details, "Paused - Freeplay");

    tapKey(ENTER);  // "Resume": the time left
    harness->frame(16);
    presence::Activity resumed = presence();
    EXPECT_EQ(resumed.details, "Freeplay");
    EXPECT_NEAR(double(resumed.endTimestamp - resumed.startTimestamp), 15, 1);
    s.onFocusLost();
    EXPECT_EQ(presence().details, "Paused - Freeplay");
    EXPECT_EQ(presence().startTimestamp, 0);
    DiscordClient::reset();
}

}  // namespace
}  // namespace game::testing
