// PxSound without an audio device: channels run on the manual clock, so positions, ends, loops and
// fades are exact and replayable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SoundFixture.h"
#include "px/PxObject.h"
#include "px/sound/PxSound.h"
#include "px/sound/PxSoundGroup.h"
#include "px/tweens/PxTween.h"
#include "runtime/Path.h"

using px::PxSound;
using px::PxSoundGroup;
using px_sound_test::makeSound;
using px_sound_test::SoundTest;

namespace {

rt::Value asset(const rt::Ref<media::Sound>& s) {
    return rt::Value(rt::Ref<rt::Object>(s.get()));
}

double channelVolume(const PxSound& s) {
    return s._channel ? s._channel->get_soundTransform()->volume : -1;
}

}  // namespace

TEST_F(SoundTest, MusicTimeAdvancesByTheStep) {
    struct Case {
        int rate;
        double pitch;
        double stepMs;
        double perStep;  // advance of the sound's own time per step
        bool exact;      // the step is a whole number of frames: `time` is exactly k * perStep
    };
    const Case cases[] = {{44100, 1, 20, 20, true},
                          {48000, 1, 10, 10, true},
                          {8000, 1.5, 20, 30, true},
                          {22050, 0.5, 40, 20, true},
                          {44100, 1, 1000.0 / 60, 1000.0 / 60, false},
                          {22050, 0.5, 16, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " pitch " << c.pitch << " step " << c.stepMs);
        fe().playMusic(asset(makeSound(4, c.rate)), 1, false);
        PxSound& music = *fe().music;
        music.set_pitch(c.pitch);
        ASSERT_TRUE(music.get_playing());
        EXPECT_EQ(music.get_time(), 0);
        double last = 0;
        for (int k = 1; k <= 50; ++k) {
            step(c.stepMs);
            const double t = music.get_time();
            ASSERT_EQ(t, std::floor(t)) << "step " << k;
            ASSERT_GE(t, last) << "step " << k;
            if (c.exact) {
                ASSERT_EQ(t, k * c.perStep) << "step " << k;
            } else {
                // Whole milliseconds of the sound's time, never ahead of it and at most one behind.
                ASSERT_LE(t, k * c.perStep + 1e-9) << "step " << k;
                ASSERT_GE(t, k * c.perStep - 1) << "step " << k;
            }
            last = t;
        }
        // The song clock reads the music through the global access point by name.
        rt::Value t = rt::resolveClass("px.PxG.sound.music.time");
        EXPECT_EQ(t.asFloat(), music.get_time());
    }
}

TEST_F(SoundTest, SeeksLandWithinAMillisecondAndTimeNeverStepsBack) {
    const double targets[] = {0, 1, 999, 12345, 33333.3, 59999};
    for (int rate : {8000, 44100, 22050}) {
        auto sound = makeSound(61, rate);
        for (double target : targets) {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " target " << target);
            fe().playMusic(asset(sound), 1, false);
            PxSound& m = *fe().music;
            step(100);
            m.set_time(target);
            EXPECT_TRUE(m.get_playing());
            EXPECT_EQ(m.get_time(), target);
            double before = m.get_time();
            step(0);
            EXPECT_GE(m.get_time(), before);
            EXPECT_NEAR(m.get_time(), target, 1);
            for (int i = 0; i < 5; ++i) {
                before = m.get_time();
                step(16);
                EXPECT_GE(m.get_time(), before);
                EXPECT_NEAR(m.get_time(), target + 16 * (i + 1), 1);
            }
        }
    }
}

TEST_F(SoundTest, PausesPitchChangesAndFocusKeepTheTime) {
    fe().playMusic(asset(makeSound(10)), 1, false);
    PxSound& m = *fe().music;
    step(500);
    m.pause();
    EXPECT_FALSE(m.get_playing());
    EXPECT_EQ(m.get_time(), 500);
    step(1000);
    EXPECT_EQ(m.get_time(), 500);
    m.resume();
    step(100);
    EXPECT_EQ(m.get_time(), 600);

    // A change of rate keeps the position continuous.
    m.set_pitch(2);
    step(100);
    EXPECT_EQ(m.get_time(), 800);
    m.set_pitch(1);

    // Focus: a playing sound pauses and resumes; one that was paused already stays paused.
    auto other = fe().play(asset(makeSound(10)));
    step(40);
    other->pause();
    fe().onFocusLost();
    EXPECT_FALSE(m.get_playing());
    step(5000);
    fe().onFocus();
    EXPECT_TRUE(m.get_playing());
    EXPECT_FALSE(other->get_playing());
    EXPECT_EQ(m.get_time(), 840);
    step(10);
    EXPECT_EQ(m.get_time(), 850);

    // Paused: setting the time only stores it; play continues from there.
    m.pause();
    m.set_time(3000);
    m.play();
    step(20);
    EXPECT_EQ(m.get_time(), 3020);
}

TEST_F(SoundTest, EndsCompleteOnceAndLoopsRestartAtLoopTime) {
    struct Case {
        bool looped;
        bool autoDestroy;
    };
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "looped " << c.looped << " autoDestroy " << c.autoDestroy);
        rt::Ref<PxSound> s = rt::make<PxSound>();
        fe().list->add(s.get());
        int completions = 0;
        bool playingInCallback = false;
        s->loadEmbedded(asset(makeSound(1)), c.looped, c.autoDestroy, [&] {
            ++completions;
            playingInCallback = s->get_playing();
            s->play();  // without force: changes nothing
        });
        s->loopTime = 250;
        s->play();
        for (int i = 0; i < 49; ++i) step(20);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(s->get_time(), 980);
        step(40);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(playingInCallback);
        if (c.looped) {
            EXPECT_TRUE(s->get_playing());
            EXPECT_EQ(s->get_time(), 250);
            step(30);
            EXPECT_EQ(s->get_time(), 280);
            for (int i = 0; i < 40; ++i) step(20);  // to 1080: one more pass
            EXPECT_EQ(completions, 2);
            EXPECT_TRUE(s->get_playing());
        } else {
            EXPECT_FALSE(s->get_playing());
            EXPECT_EQ(s->get_time(), 0);
            EXPECT_FALSE(s->active);
            EXPECT_EQ(s->exists, !c.autoDestroy);
            for (int i = 0; i < 10; ++i) step(100);
            EXPECT_EQ(completions, 1);
        }
        s->stop();
    }
}

TEST_F(SoundTest, EndTimeEndsOrLoopsTheSound) {
    auto sound = makeSound(10);
    for (bool looped : {false, true}) {
        SCOPED_TRACE(looped);
        rt::Ref<PxSound> s = rt::make<PxSound>();
        int completions = 0;
        s->loadEmbedded(asset(sound), looped, false, [&] { ++completions; });
        EXPECT_EQ(*s->endTime, 10000);
        s->loopTime = 1000;
        s->play(false, 0, 5000);
        auto stepSound = [&](double ms) {
            clock.advance(ms);
            s->update(ms / 1000);
        };
        for (int i = 0; i < 4; ++i) stepSound(1000);
        stepSound(999);
        EXPECT_EQ(completions, 0);
        stepSound(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(s->get_playing(), looped);
        if (looped) {
            EXPECT_EQ(s->get_time(), 1000);
            EXPECT_EQ(*s->endTime, 5000);
        }
        // A play without an end time clears it: only the channel's end counts then.
        s->play(true);
        EXPECT_FALSE(s->endTime.has_value());
        s->stop();
    }
}

TEST_F(SoundTest, ChannelVolumeMultipliesMasterMuteGroupAndOwnVolume) {
    struct Case {
        double master;
        bool muted;
        double group;
        double own;
        double expected;
    };
    const Case cases[] = {
        {1, false, 1, 1, 1},    {0.5, false, 1, 0.8, 0.4}, {0.5, false, 0.5, 1, 0.25},
        {1, true, 1, 1, 0},     {1, false, 2, 0.5, 1},     {1, false, 1, 1.5, 1},  // own volume clamps to 1
        {1, false, 1, -0.2, 0},
    };
    auto sound = makeSound(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.muted << " " << c.group << " " << c.own);
        auto group = rt::make<PxSoundGroup>();
        PxSound* s = fe().play(asset(sound), 1, false, group.get());
        fe().set_volume(c.master);
        fe().muted = c.muted;
        group->set_volume(c.group);
        s->set_volume(c.own);
        EXPECT_EQ(s->get_volume(), std::clamp(c.own, 0.0, 1.0));
        step(10);  // master and mute reach a playing sound at its next update
        EXPECT_DOUBLE_EQ(channelVolume(*s), c.expected);
        s->stop();
    }
}

TEST_F(SoundTest, ProximitySetsVolumeAndPan) {
    struct Case {
        double targetX, targetY;
        bool pan;
        double factor;
        double expectedPan;
    };
    // The sound sits at (100, 100) with radius 100.
    const Case cases[] = {
        {150, 100, true, 0.5, -0.5}, {100, 100, true, 1, 0},  {130, 100, true, 0.7, -0.3},
        {250, 100, true, 0, -1},     {100, 200, false, 0, 0}, {40, 100, true, 0.4, 0.6},
    };
    auto sound = makeSound(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetX << "," << c.targetY);
        auto target = rt::make<px::PxObject>(c.targetX, c.targetY);
        PxSound* s = fe().play(asset(sound));
        s->proximity(100, 100, target.get(), 100, c.pan);
        step(10);
        EXPECT_NEAR(s->getActualVolume(), c.factor, 1e-12);
        EXPECT_NEAR(channelVolume(*s), c.factor, 1e-12);
        EXPECT_NEAR(s->get_pan(), c.expectedPan, 1e-12);
        s->stop();
    }
}

TEST_F(SoundTest, FadesReachTheirTargetAndStopCleanlyOnADestroyedSound) {
    auto sound = makeSound(10);
    rt::Ref<PxSound> s = rt::make<PxSound>();
    fe().list->add(s.get());
    s->loadEmbedded(asset(sound));
    int fadeDone = 0;
    auto onDone = px::PxTween::callback([&](px::PxTween&) { ++fadeDone; });

    // fadeIn starts a stopped sound at 0 ms.
    s->fadeIn(0.5, 0, 0.8, onDone);
    EXPECT_TRUE(s->get_playing());
    step(250);
    EXPECT_NEAR(s->get_volume(), 0.4, 1e-9);
    step(250);
    EXPECT_DOUBLE_EQ(s->get_volume(), 0.8);
    step(20);
    EXPECT_EQ(fadeDone, 1);
    EXPECT_DOUBLE_EQ(channelVolume(*s), 0.8);

    // fadeOut to 0 leaves it playing silently.
    s->fadeOut(1, 0, onDone);
    for (int i = 0; i < 51; ++i) step(20);
    EXPECT_EQ(s->get_volume(), 0);
    EXPECT_TRUE(s->get_playing());
    EXPECT_EQ(fadeDone, 2);

    // A new asset keeps the running fade.
    s->fadeIn(1, 0, 1);
    step(500);
    s->loadEmbedded(asset(sound));
    s->play();
    step(250);
    EXPECT_NEAR(s->get_volume(), 0.75, 1e-9);

    // Destroyed mid-fade: the fade ends at its next step and leaves the dead sound alone.
    s->fadeOut(1, 0);
    step(100);
    fe().destroy();  // a state switch
    EXPECT_FALSE(s->exists);
    const double volumeAtDestroy = s->get_volume();
    step(100);
    EXPECT_FALSE(s->fadeTween);
    EXPECT_EQ(s->get_volume(), volumeAtDestroy);
    EXPECT_TRUE(tweens->_tweens.empty() ||
                std::none_of(tweens->_tweens.begin(), tweens->_tweens.end(), [](auto& t) { return t && t->active; }));
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->get_playing());
}

TEST_F(SoundTest, MissingAndNullAssets) {
    // A missing id: silent, length 0, and nothing plays.
    rt::Ref<PxSound> s = rt::make<PxSound>();
    s->loadEmbedded(rt::Value("sounds/missing"));
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->get_length(), 0);
    s->play();
    EXPECT_FALSE(s->get_playing());

    // A null asset leaves a loaded sound as it was.
    s->loadEmbedded(asset(makeSound(2)), true);
    s->loadEmbedded(rt::Value());
    EXPECT_EQ(s->get_length(), 2000);
    EXPECT_TRUE(s->looped);

    // From Empty, play does nothing.
    rt::Ref<PxSound> empty = rt::make<PxSound>();
    empty->play();
    EXPECT_FALSE(empty->get_playing());
    EXPECT_FALSE(empty->exists);
}

TEST_F(SoundTest, PlayingAMissingSoundAfterAStateSwitchLeavesNoRevivedWreck) {
    auto sound = makeSound(3);
    PxSound* first = fe().play(asset(sound), 1, false, nullptr, false);
    ASSERT_TRUE(first->get_playing());
    fe().destroy();  // the switch destroys the one-shot sound: no transform, no data
    ASSERT_FALSE(first->exists);
    ASSERT_FALSE(first->_transform);

    const int32_t slots = fe().list->slotCount();
    for (int i = 0; i < 5; ++i) {
        PxSound* s = fe().play(rt::Value("sounds/not-there"), 0.5);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->get_playing());
        EXPECT_FALSE(s->exists);  // free again for the next recycle
        step(10);
    }
    EXPECT_EQ(fe().list->slotCount(), slots);

    // The object still works once a real sound comes.
    PxSound* again = fe().play(asset(sound));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->get_playing());
    EXPECT_DOUBLE_EQ(channelVolume(*again), 1);
}

TEST_F(SoundTest, GroupsMoveSoundsAndScaleTheirVolume) {
    auto a = rt::make<PxSoundGroup>();
    auto b = rt::make<PxSoundGroup>(0.5);
    auto sound = makeSound(5);
    PxSound* s1 = fe().play(asset(sound), 1, false, a.get());
    PxSound* s2 = fe().play(asset(sound), 1, false, a.get());
    EXPECT_EQ(a->get_sounds().size(), 2u);
    EXPECT_FALSE(a->add(s1));
    EXPECT_TRUE(b->add(s1));
    EXPECT_EQ(s1->get_group(), b.get());
    EXPECT_EQ(a->get_sounds(), std::vector<PxSound*>{s2});
    EXPECT_DOUBLE_EQ(channelVolume(*s1), 0.5);
    a->set_volume(0.5);  // reaches the members at once, no update needed
    EXPECT_DOUBLE_EQ(channelVolume(*s2), 0.5);
    a->set_volume(2);
    EXPECT_DOUBLE_EQ(channelVolume(*s2), 2);
    EXPECT_FALSE(a->remove(s1));
    EXPECT_TRUE(b->remove(s1));
    EXPECT_EQ(s1->get_group(), nullptr);
    EXPECT_DOUBLE_EQ(channelVolume(*s1), 1);
    a->pause();
    EXPECT_FALSE(s2->get_playing());
    a->resume();
    EXPECT_TRUE(s2->get_playing());
}
