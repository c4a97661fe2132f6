// PxSound on a real OpenAL device (OpenAL Soft's null output, ALSOFT_DRIVERS=null), which mixes in
// real time: the music's time stays whole and monotonic between seeks, a short sound completes
// once, and a looped one restarts at its loop time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "SoundFixture.h"
#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/sound/PxSound.h"
#include "px/system/frontEnds/SoundFrontEnd.h"

using px::PxSound;
using px::SoundFrontEnd;

namespace {

class SoundOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!media::AudioSystem::open()) GTEST_SKIP() << "no OpenAL device";
        SoundFrontEnd::keyJustReleased = [](int32_t) { return false; };
        front = rt::make<SoundFrontEnd>();
        px::PxG::sound = front;
    }
    void TearDown() override {
        if (front) front->destroy(true);
        px::PxG::sound = nullptr;
        front = nullptr;
        SoundFrontEnd::keyJustReleased = {};
        media::AudioSystem::close();
    }
    // Steps the front end every 5 ms of real time until `done` or the time runs out.
    template <class F>
    void runUntil(F done, double maxMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(maxMs);
        while (!done() && std::chrono::steady_clock::now() < until) {
            front->update(0.005);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    rt::Ref<SoundFrontEnd> front;
};

rt::Value asset(const rt::Ref<media::Sound>& s) {
    return rt::Value(rt::Ref<rt::Object>(s.get()));
}

TEST_F(SoundOnDevice, MusicTimeIsWholeAndMonotonicAcrossSeeks) {
    front->playMusic(asset(px_sound_test::makeSound(5, 44100, 2)), 1, false);
    PxSound& m = *front->music;
    double last = 0;
    int seeks = 0;
    bool ok = true;
    runUntil([&] {
        const double t = m.get_time();
        if (t != std::floor(t) || t < last) ok = false;
        last = t;
        if (t >= 300 && seeks == 0) {
            m.set_time(2000);
            EXPECT_EQ(m.get_time(), 2000);
            last = 2000;
            ++seeks;
        }
        return seeks == 1 && t >= 2300;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(seeks, 1);
    EXPECT_GE(m.get_time(), 2300);
    EXPECT_TRUE(m.get_playing());
}

TEST_F(SoundOnDevice, ShortSoundsCompleteOnceAndLoopsRestart) {
    auto sound = px_sound_test::makeSound(0.2, 22050, 1);
    int once = 0, loops = 0;
    PxSound* a = front->play(asset(sound), 1, false, nullptr, true, [&] { ++once; });
    PxSound* b = front->play(asset(sound), 1, true, nullptr, false, [&] { ++loops; });
    b->loopTime = 100;
    runUntil([&] { return loops >= 3; });
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(a->exists);
    EXPECT_GE(loops, 3);
    EXPECT_TRUE(b->get_playing());
    EXPECT_GE(b->get_time(), 100);
    b->stop();
    const int after = loops;
    runUntil([] { return false; }, 300);
    EXPECT_EQ(loops, after);
}

}  // namespace
