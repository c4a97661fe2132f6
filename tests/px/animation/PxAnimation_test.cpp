// Frame animations stepped with chosen elapsed times on a sprite of a small packer atlas.
#include "px/animation/PxAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PxAnimation_support.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

using px::PxAnimation;
using pxtest::FakeSprite;

namespace {

// Gives a test a sprite cut into six frames and two recorders that note what the controller
// reports. The recorders capture this fixture by pointer, so the controller must not call them
// after the fixture is gone; TearDown destroys it first.
struct AnimationFixture : ::testing::Test {
    rt::Ref<FakeSprite> sprite = rt::make<FakeSprite>();
    std::vector<std::string> finishes;
    // (frame number, frame index) of every frame change the controller reports.
    std::vector<std::pair<int, int>> steps;

    void SetUp() override {
        // The tests reuse the key "anim", so the front end is reset before each test and again
        // after it.
        px::BitmapFrontEnd::instance().reset();
        // packerLines places the names at x 0 to 5 in the order given, and the tests count on f3
        // having index 3 in the collection when they compare shownIndex().
        sprite->frames = pxtest::packerFrames("anim", pxtest::packerLines({"f0", "f1", "f2", "f3", "f4", "f5"}));
        sprite->animation->finishCallback = rt::makeFunction([this](rt::Args a) {
            finishes.push_back(a[0].isNull() ? "null" : a[0].asString());
            return rt::Value();
        });
        // Argument 1 is the position in the animation's own list and argument 2 the index in the
        // collection. Playing {3, 4, 5}, the first step is recorded as (1, 4).
        sprite->animation->callback = rt::makeFunction([this](rt::Args a) {
            steps.emplace_back(a[1].asInt(), a[2].asInt());
            return rt::Value();
        });
    }
    void TearDown() override {
        // Some tests move the controller out of the sprite, so it may be null here. Otherwise the
        // sprite's destructor calls destroy() once more on the same controller, so destroy() has
        // to bear being repeated.
        if (sprite->animation) sprite->animation->destroy();
        px::BitmapFrontEnd::instance().reset();
    }

    // Defines and plays an animation of the frame indices given.
    PxAnimation* start(const std::vector<int32_t>& frames, double rate, bool looped = true, bool reversed = false) {
        // Every start reuses the name "a". Callers take the newly returned pointer and stop using
        // the one from an earlier start.
        sprite->animation->add("a", frames, rate, looped);
        sprite->animation->play("a", true, reversed);
        // Drops what play() itself reported, so steps holds just the changes made by later
        // updates. The finishes list is not touched, and tests that call start() again clear it
        // themselves.
        steps.clear();
        // The raw pointer owns nothing. A test that lets the controller go has to wrap it in a Ref
        // before reading the animation afterwards.
        return sprite->animation->_curAnim.get();
    }
    std::vector<int> frameNumbers() const {
        std::vector<int> out;
        for (auto& s : steps) out.push_back(s.first);
        return out;
    }
};

TEST_F(AnimationFixture, FrameRateSetsTheFrameDuration) {
    struct Case {
        double rate, duration;
    };
    // A rate of 0 or below gives a duration of 0, not an infinite or negative one. An animation
    // that has not been played yet counts as both finished and paused.
    for (auto c : {Case{24, 1.0 / 24}, Case{0, 0}, Case{-5, 0}}) {
        auto a = rt::make<PxAnimation>(sprite->animation.get(), "x", rt::make<rt::Array>(), c.rate);
        EXPECT_DOUBLE_EQ(a->frameDuration, c.duration) << c.rate;
        EXPECT_TRUE(a->finished);
        EXPECT_TRUE(a->paused);
    }
    auto a = rt::make<PxAnimation>(sprite->animation.get(), "x", rt::make<rt::Array>(), 10);
    // The delay is written to frameDuration alone. The rate stays 10 although 0.2 s a frame would
    // be 5 frames per second, so the two fields may disagree.
    a->set_delay(0.2);
    EXPECT_EQ(a->frameDuration, 0.2);
    EXPECT_EQ(a->frameRate, 10);
}

TEST_F(AnimationFixture, StepsFollowLoopPointsDirectionAndCarryTheRemainder) {
    struct Case {
        const char* what;
        std::vector<int32_t> frames;
        bool looped, reversed;
        int loopPoint;
        std::vector<double> elapsed;
        std::vector<int> frameNumbers;
        double timerLeft;
    };
    // At 10 frames per second 0.35 s pays for three steps and leaves 0.05 s. With loop point 2,
    // 0.85 s pays for eight steps, and after position 4 comes 2, not 0. A reversed run starts at 3
    // and wraps from 0 back to 3. In the small updates the timer goes 0.06, 0.12 (one step, 0.02
    // left), 0.08.
    const Case cases[] = {
        {"forward looped", {0, 1, 2, 3}, true, false, 0, {0.35}, {1, 2, 3}, 0.05},
        {"loop point 2", {0, 1, 2, 3, 4}, true, false, 2, {0.85}, {1, 2, 3, 4, 2, 3, 4, 2}, 0.05},
        {"reversed looped", {0, 1, 2, 3}, true, true, 0, {0.45}, {2, 1, 0, 3}, 0.05},
        // A step needs strictly more than one frame duration.
        {"exactly one duration", {0, 1}, true, false, 0, {0.125}, {}, 0.125},
        {"several small updates", {0, 1, 2}, true, false, 0, {0.06, 0.06, 0.06}, {1}, 0.08},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boundary case runs at 8 frames per second because its duration, 0.125, is exact in
        // binary; 0.1 is not, and rounding could decide the comparison. The std::string makes ==
        // compare the text, not two pointers.
        PxAnimation* a = start(c.frames, c.what == std::string("exactly one duration") ? 8 : 10, c.looped, c.reversed);
        a->loopPoint = c.loopPoint;
        for (double e : c.elapsed) sprite->animation->update(e);
        EXPECT_EQ(frameNumbers(), c.frameNumbers);
        // Repeatedly taking 0.1 off the timer gathers rounding errors, hence a tolerance here
        // while the frame numbers are compared exactly.
        EXPECT_NEAR(a->_frameTimer, c.timerLeft, 1e-9);
        EXPECT_TRUE(finishes.empty());
        // The sprite shows the frame index of the frame number reached.
        EXPECT_EQ(sprite->shownIndex(), a->frameIndexAt(a->curFrame));
    }
}

TEST_F(AnimationFixture, AnAnimationThatIsNotLoopedStopsAtItsLastFrameOnce) {
    PxAnimation* a = start({3, 4, 5}, 10, false);
    // Ten durations pass, but the list has two steps to take, so the surplus time must neither
    // wrap around nor finish the animation again.
    sprite->animation->update(1.0);
    EXPECT_EQ(a->curFrame, 2);
    EXPECT_TRUE(a->finished);
    // Reaching the end sets finished and leaves paused alone, so paused cannot be used to tell
    // whether the animation has run out.
    EXPECT_FALSE(a->paused);
    EXPECT_EQ(sprite->shownIndex(), 5);
    EXPECT_EQ(finishes, std::vector<std::string>{"a"});
    sprite->animation->update(1.0);
    // Writing a frame into the finished animation is no second finish.
    a->set_curFrame(1);
    EXPECT_EQ(finishes.size(), 1u);

    a = start({3, 4, 5}, 10, false, true);
    // The finish of the forward run is still in the list. Cleared, the count below covers the
    // reversed run, which goes from position 2 down to 0 and ends on frame 3.
    finishes.clear();
    sprite->animation->update(1.0);
    EXPECT_EQ(a->curFrame, 0);
    EXPECT_EQ(sprite->shownIndex(), 3);
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(AnimationFixture, FinishCallbackFiresOncePerFinish) {
    struct Case {
        const char* what;
        std::function<void(PxAnimation&)> act;
        int frame;
    };
    // finish() lands on the last position in the direction of play: 4 forwards, 0 reversed.
    // reset() on a reversed animation lands on 4, where a reversed run begins, and still reports a
    // finish. With rate 0 no step is taken, so the position stays 0.
    const Case cases[] = {
        // A rate of 0 ends the animation as soon as it plays.
        {"rate 0", [](PxAnimation& a) { a.set_frameRate(0), a.play(true); }, 0},
        {"finish", [](PxAnimation& a) { a.finish(); }, 4},
        {"reset reversed", [](PxAnimation& a) { a.reversed = true, a.reset(); }, 4},
        {"finish reversed", [](PxAnimation& a) { a.reversed = true, a.finish(); }, 0},
        {"finished property", [this](PxAnimation&) { sprite->animation->set_finished(true); }, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PxAnimation* a = start({0, 1, 2, 3, 4}, 10);
        // Finishes from earlier cases, or from start() itself, must not count towards the single
        // one expected from the action.
        finishes.clear();
        c.act(*a);
        EXPECT_EQ(finishes, std::vector<std::string>{"a"});
        EXPECT_EQ(a->curFrame, c.frame);
        EXPECT_TRUE(a->finished);
    }
}

TEST_F(AnimationFixture, PlayResumesRestartsOrStartsAtTheGivenFrame) {
    PxAnimation* a = start({0, 1, 2, 3}, 10);
    // One step to position 1, with about 0.05 s left over. Being off the first frame lets the
    // checks tell a resume from a restart.
    sprite->animation->update(0.15);
    a->pause();
    a->play();  // same direction: only resumed
    EXPECT_FALSE(a->paused);
    EXPECT_EQ(a->curFrame, 1);
    a->play(false, true);  // other direction: restarts from its first frame
    EXPECT_TRUE(a->reversed);
    EXPECT_EQ(a->curFrame, 3);

    struct Case {
        int frame;
        bool reversed;
        int expected;
    };
    // The start frame is counted in the direction of play: 1 reversed in a list of four means
    // position 3 - 1 = 2, and 0 reversed means 3. A number past the end is held to the last
    // position of that direction, so 99 gives 3 forwards and 0 reversed.
    for (auto c : {Case{99, false, 3}, Case{99, true, 0}, Case{1, true, 2}, Case{0, true, 3}}) {
        a->play(true, c.reversed, c.frame);
        EXPECT_EQ(a->curFrame, c.expected) << c.frame << " " << c.reversed;
    }
    // For -1 no fixed position is expected, just one inside the list, so the call is repeated and
    // its bounds are checked.
    for (int i = 0; i < 20; ++i) {
        a->play(true, false, -1);
        EXPECT_GE(a->curFrame, 0);
        EXPECT_LE(a->curFrame, 3);
    }
}

TEST_F(AnimationFixture, ReverseFlipsARunningAnimationAndReplaysAFinishedOne) {
    PxAnimation* a = start({0, 1, 2, 3}, 10);
    sprite->animation->update(0.25);
    ASSERT_EQ(a->curFrame, 2);
    a->reverse();
    // Slightly more than one duration, so exactly one step backwards follows whether the timer
    // kept its 0.05 s from before or began again at zero.
    sprite->animation->update(0.1000001);
    EXPECT_EQ(a->curFrame, 1);

    // Reversed, the animation finishes at position 0. Reversing it once finished flips the
    // direction and plays it again instead of merely changing the flag.
    a->finish();
    a->reverse();  // now forwards again, from its first frame
    EXPECT_FALSE(a->reversed);
    EXPECT_FALSE(a->finished);
    EXPECT_EQ(a->curFrame, 0);
}

TEST_F(AnimationFixture, FramesWithDurationsOfTheirOwnShowForThatLong) {
    auto bitmap = rt::make<gfx::BitmapData>(8, 8, true, 0);
    auto g = px::BitmapFrontEnd::instance().addBitmap(bitmap, false, "timed");
    sprite->frames = px::PxAtlasFrames::fromAseprite(g, R"({"frames": [
        {"filename": "a", "frame": {"x":0,"y":0,"w":1,"h":1}, "sourceSize": {}, "spriteSourceSize": {}, "duration": 100},
        {"filename": "b", "frame": {"x":1,"y":0,"w":1,"h":1}, "sourceSize": {}, "spriteSourceSize": {}, "duration": 500},
        {"filename": "c", "frame": {"x":2,"y":0,"w":1,"h":1}, "sourceSize": {}, "spriteSourceSize": {}},
        {"filename": "d", "frame": {"x":3,"y":0,"w":1,"h":1}, "sourceSize": {}, "spriteSourceSize": {}, "duration": 100}
    ]})");
    PxAnimation* a = start({0, 1, 2, 3}, 30, false);
    struct Step {
        double elapsed;
        int frame;
    };
    // 0.1 s on a, 0.5 s on b, 1/30 s on c (no duration of its own).
    for (auto s : {Step{0.11, 1}, Step{0.45, 1}, Step{0.05, 2}, Step{0.03, 3}}) {
        // At 0.11 s the animation moves to b with 0.01 s over. The next update makes that 0.46,
        // short of 0.5. Then 0.51 moves to c with 0.01 s over, and 0.04 exceeds 1/30, which leads
        // to d. A remainder lost on the way would delay the later steps.
        sprite->animation->update(s.elapsed);
        EXPECT_EQ(a->curFrame, s.frame) << s.elapsed;
    }
}

TEST_F(AnimationFixture, TimeScaleAndGlobalSpeedScaleElapsedTime) {
    struct Case {
        double timeScale, globalSpeed;
        bool follow;
        int frame;
    };
    // The elapsed 0.201 s is multiplied by both factors, for instance 0.201 * 1 * 2 = 0.402 and
    // four steps. Without following the global speed it stays 0.201 and gives two. The extra 0.001
    // s keeps every product clear of an exact multiple of 0.1, where no step would be due yet.
    const Case cases[] = {{0.5, 1, true, 1}, {1, 2, true, 4}, {1, 2, false, 2}, {2, 0.5, true, 2}};
    for (auto c : cases) {
        PxAnimation* a = start({0, 1, 2, 3, 4, 5}, 10, false);
        a->timeScale = c.timeScale;
        px::PxAnimationController::globalSpeed = c.globalSpeed;
        sprite->animation->followGlobalSpeed = c.follow;
        sprite->animation->update(0.201);
        // globalSpeed is static and so shared by all controllers. It goes back to 1 before the
        // check, so neither the next case nor another test runs at a changed speed.
        px::PxAnimationController::globalSpeed = 1;
        sprite->animation->followGlobalSpeed = true;
        EXPECT_EQ(a->curFrame, c.frame) << c.timeScale << " " << c.globalSpeed << " " << c.follow;
    }
}

TEST_F(AnimationFixture, BadTimingNeverHangsTheStep) {
    struct Case {
        const char* what;
        std::function<void(PxAnimation&)> setup;
        double elapsed;
    };
    // A plain loop that subtracts the duration while the timer exceeds it would not end here: a
    // negative delay makes the timer grow, and an infinite timer stays infinite. The huge rate
    // would ask for about 10^16 steps in one update. NaN compares false with everything, so a test
    // for "less than or equal to zero" lets it through.
    const Case cases[] = {
        {"negative delay", [](PxAnimation& a) { a.set_delay(-0.1); }, 1.0},
        {"NaN delay", [](PxAnimation& a) { a.set_delay(std::nan("")); }, 1.0},
        {"infinite elapsed", [](PxAnimation&) {}, std::numeric_limits<double>::infinity()},
        {"infinite time scale", [](PxAnimation& a) { a.timeScale = std::numeric_limits<double>::infinity(); }, 0.1},
        {"huge frame rate", [](PxAnimation& a) { a.set_frameRate(1e15); }, 10.0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PxAnimation* a = start({0, 1, 2}, 10);
        c.setup(*a);
        sprite->animation->update(c.elapsed);  // returns
        EXPECT_GE(a->curFrame, 0);
        EXPECT_LE(a->curFrame, 2);
        // The timer is carried into the next update, so an infinity or NaN left in it would spoil
        // every later step.
        EXPECT_TRUE(std::isfinite(a->_frameTimer));
    }
}

TEST_F(AnimationFixture, ACallbackThatPlaysAnotherAnimationEndsTheStepLoop) {
    sprite->animation->add("other", {5}, 10);
    PxAnimation* a = start({0, 1, 2, 3}, 10);
    sprite->animation->callback = rt::makeFunction([this](rt::Args args) {
        // Acts on position 1 alone. The other animation has a single frame at position 0, so a
        // frame change reported while it starts cannot call play() from here again.
        if (args[1].asInt() == 1) sprite->animation->play("other");
        return rt::Value();
    });
    // Enough time for three steps, yet the first one switches animations. If the loop went on, the
    // old animation would reach position 3 and put its own frame over f5.
    sprite->animation->update(0.35);
    EXPECT_EQ(a->curFrame, 1);
    EXPECT_TRUE(a->finished);
    EXPECT_EQ(sprite->animation->get_name(), "other");
    EXPECT_EQ(sprite->shownIndex(), 5);
}

TEST_F(AnimationFixture, CloneSharesTheFrameList) {
    auto list = rt::make<rt::Array>();
    list->push(rt::Value(1));
    auto a = rt::make<PxAnimation>(sprite->animation.get(), "x", list, 12, false, true);
    // clone() returns a base type, hence the cast. Its temporary Ref lives to the end of this
    // statement, by which time copy has its own hold on the object.
    auto copy = rt::Ref<PxAnimation>(dynamic_cast<PxAnimation*>(a->clone(sprite->animation.get()).get()));
    ASSERT_TRUE(copy);
    // The push through the copy must show up in the source: a clone shares the Array itself, so
    // editing one animation's list in place edits both.
    copy->frames->push(rt::Value(2));
    EXPECT_EQ(pxtest::intsOf(a->frames), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->frameRate, 12);
    EXPECT_FALSE(copy->looped);
    EXPECT_TRUE(copy->flipX);
    EXPECT_TRUE(copy->finished);
}

TEST_F(AnimationFixture, ADestroyedAnimationIgnoresUpdates) {
    // Built directly and not added to the controller, so the test calls update() on the animation
    // itself.
    auto a = rt::make<PxAnimation>(sprite->animation.get(), "x", rt::newArray({0, 1}), 10);
    a->play();
    a->destroy();
    EXPECT_FALSE(a->frames);
    // destroy() has released the list, so update() must return before it looks up a frame.
    a->update(1.0);
    EXPECT_EQ(a->curFrame, 0);
}

// Frames a, b, c, d showing 0.1 s, 0.5 s, their animation's own time and 0.1 s; the animation
// plays a, b, c, d at 30 frames per second.
struct TimedFixture : AnimationFixture {
    // The durations are in milliseconds. A value of 0 leaves the "duration" entry out of the JSON,
    // as for frame c, which then takes its time from the animation.
    rt::Ref<px::PxFramesCollection> timedFrames(const std::string& key, int aMs, int bMs) {
        auto g = px::BitmapFrontEnd::instance().addBitmap(rt::make<gfx::BitmapData>(8, 8, true, 0), false, key);
        auto frame = [](const char* name, int x, int ms) {
            return std::string(R"({"filename": ")") + name + R"(", "frame": {"x":)" + std::to_string(x) +
                   R"(,"y":0,"w":1,"h":1}, "sourceSize": {}, "spriteSourceSize": {})" +
                   (ms > 0 ? ", \"duration\": " + std::to_string(ms) : std::string()) + "}";
        };
        return px::PxAtlasFrames::fromAseprite(g, "{\"frames\": [" + frame("a", 0, aMs) + "," + frame("b", 1, bMs) +
                                                      "," + frame("c", 2, 0) + "," + frame("d", 3, 100) + "]}");
    }
    // Whether the animation stays on its frame for `seconds` and leaves it just after.
    bool showsFor(PxAnimation* a, double seconds) {
        int frame = a->curFrame;
        // Starts the measurement now, dropping time already spent on the frame. For 0.5 s the
        // animation must still be there at 0.49 and gone at 0.51. The time is used up, so the
        // animation has moved on when this returns true.
        a->_frameTimer = 0;
        sprite->animation->update(seconds - 0.01);
        if (a->curFrame != frame) return false;
        sprite->animation->update(0.02);
        return a->curFrame != frame;
    }
};

TEST_F(TimedFixture, TheFrameTimeFollowsEveryChangeMadeBetweenUpdates) {
    auto other = rt::make<FakeSprite>();
    other->frames = timedFrames("other", 300, 300);
    struct Case {
        const char* what;
        std::function<void(PxAnimation*)> change;
        // Time expected on the current frame in elapsed seconds, before any time scale: at scale 2
        // a frame of 0.1 s is left after 0.05 s.
        double seconds;
    };
    // Most changes are plain writes to fields or list entries that notify nobody. A frame time,
    // list pointer or entry remembered from the update before the change would therefore give a
    // wrong duration. Changing entry 0 from a to b, for example, must turn 0.1 s into 0.5 s
    // although curFrame stays 0.
    const Case cases[] = {
        {"nothing", [](PxAnimation*) {}, 0.1},
        {"the list entry changed in place", [](PxAnimation* a) { a->frames->items[0] = rt::Value(1); }, 0.5},
        {"the list replaced",
         [](PxAnimation* a) {
             a->frames = rt::newArray({2, 3});
         },
         1.0 / 30},
        {"the frame's own time changed", [this](PxAnimation*) { sprite->frames->frames[0]->duration = 0.3; }, 0.3},
        {"the frame number written as a field", [](PxAnimation* a) { a->curFrame = 1; }, 0.5},
        {"the sprite's frames swapped", [this](PxAnimation*) { sprite->frames = timedFrames("swapped", 250, 100); },
         0.25},
        {"another controller as parent", [&](PxAnimation* a) { a->set_parent(other->animation.get()); }, 0.3},
        {"the parent gone", [](PxAnimation* a) { a->set_parent(nullptr); }, 1.0 / 30},
        // Frame c has no time of its own: the animation's delay counts, read again every update.
        {"the frame number written, then the delay",
         [](PxAnimation* a) {
             a->curFrame = 2;
             a->set_delay(0.2);
         },
         0.2},
        {"the time scale changed", [](PxAnimation* a) { a->timeScale = 2; }, 0.05},
        {"an entry that is no Int", [](PxAnimation* a) { a->frames->items[0] = rt::Value(1.0); }, 0.5},
        {"an entry written by a script",
         [](PxAnimation* a) { rt::setIndex(rt::Value(a->frames), rt::Value(0), rt::Value(1)); }, 0.5},
        {"the list grown until its storage moved",
         [](PxAnimation* a) {
             for (int i = 0; i < 1000; ++i) a->frames->push(rt::Value(3));
         },
         0.1},
        {"the frame number past the end of the list", [](PxAnimation* a) { a->curFrame = 7; }, 0.1},
    };
    for (const auto& c : cases) {
        // The case text serves as the cache key, so each case cuts its own atlas. One case
        // overwrites a frame's duration, which must not reach the next one.
        sprite->frames = timedFrames(c.what, 100, 500);
        PxAnimation* a = start({0, 1, 2, 3}, 30);
        // Lets the animation work out its frame time before the change; 0.05 s is short of the 0.1
        // s that frame a lasts.
        sprite->animation->update(0.05);  // a first update with nothing to step
        ASSERT_EQ(a->curFrame, 0) << c.what;
        c.change(a);
        EXPECT_TRUE(showsFor(a, c.seconds)) << c.what;
    }
    other->animation->destroy();
}

TEST_F(TimedFixture, AnUpdateThatChangesNoFrameShowsNothing) {
    sprite->frames = timedFrames("quiet", 100, 500);
    PxAnimation* a = start({0, 1, 2, 3}, 30);
    sprite->animation->update(0.01);
    // The baseline is taken after the first update, so frames shown by play() are left out of the
    // counts below.
    int shown = sprite->shown;
    for (int i = 0; i < 5; ++i) sprite->animation->update(0.01);
    EXPECT_EQ(sprite->shown, shown);
    EXPECT_TRUE(frameNumbers().empty());
    // Stepping through two frames at once shows each on the sprite once, in order.
    sprite->animation->update(0.55);
    // The timer stood at 0.06 s and is now 0.61. Taking off 0.1 for a and 0.5 for b leaves 0.01,
    // too little for the 1/30 s of c.
    EXPECT_EQ(a->curFrame, 2);
    EXPECT_EQ(sprite->shown, shown + 2);
    EXPECT_EQ(frameNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sprite->shownIndex(), 2);
}

TEST_F(AnimationFixture, ACallbackMayDropTheLastHoldOnItsControllerMidStep) {
    // Holds the animation so that its fields can be read once the controller is gone.
    rt::Ref<PxAnimation> a(start({0, 1, 2, 3}, 10));
    // A raw pointer, because the callback empties the sprite's Ref. It must not be used after
    // update() returns.
    px::PxAnimationController* controller = sprite->animation.get();
    controller->callback = rt::makeFunction([this](rt::Args) {
        // The move leaves the sprite without a controller, and the local Ref gives up its hold
        // when the callback returns, while update() is still running.
        rt::Ref<px::PxAnimationController> gone = std::move(sprite->animation);
        gone->destroy();
        return rt::Value();
    });
    controller->update(0.35);  // would read freed memory if the step held nothing
    EXPECT_FALSE(sprite->animation);
    EXPECT_EQ(a->curFrame, 1);
    EXPECT_FALSE(a->frames);
}

TEST_F(AnimationFixture, CallbacksMayDropTheAnimationAndItsPlayerMidStep) {
    struct Case {
        const char* what;
        bool frameCallback;   // else the finish callback acts
        bool dropController;  // else the animation is removed (and destroyed)
    };
    const Case cases[] = {
        {"frame callback drops the controller", true, true},
        {"frame callback removes the animation", true, false},
        {"finish callback drops the controller", false, true},
        {"finish callback removes the animation", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have taken the controller out of its sprite, so each case begins
        // with a new one. The recorders from SetUp are not attached to it.
        sprite = rt::make<FakeSprite>();
        sprite->frames = pxtest::packerFrames("drop", pxtest::packerLines({"f0", "f1", "f2"}));
        sprite->animation->add("a", {0, 1, 2}, 10, false);
        sprite->animation->play("a");
        // Nothing but the controller holds the animation, and nothing but the sprite the controller.
        px::PxAnimationController* controller = sprite->animation.get();
        int calls = 0;
        auto act = rt::makeFunction([&](rt::Args) {
            ++calls;
            if (c.dropController) {
                rt::Ref<px::PxAnimationController> gone = std::move(sprite->animation);
                gone->destroy();
            } else {
                sprite->animation->remove("a");
            }
            return rt::Value();
        });
        (c.frameCallback ? controller->callback : controller->finishCallback) = act;
        // Past the last frame in one update: the frame callback acts on the first change.
        controller->update(0.5);  // would read freed memory if the step held nothing
        // The 0.5 s would cover both frame changes and the finish. One call shows that the step
        // ended at the first callback.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sprite->animation == nullptr, c.dropController);
        if (!c.dropController) {
            EXPECT_EQ(sprite->animation->get_curAnim(), nullptr);
        }
    }
}

TEST_F(AnimationFixture, AListMadeForOneAnimationOutlivesItWhileACopyPlaysIt) {
    start({0, 1, 2, 3}, 10);
    // The copy's animation plays the source's list; then the source sprite and its animations go.
    auto copy = rt::make<FakeSprite>();
    copy->frames = sprite->frames;
    copy->animation->copyFrom(sprite->animation.get());
    copy->animation->play("a");
    sprite->animation->destroy();
    // Releases the old sprite and its controller, which leaves the copy's animation to keep the
    // shared list alive.
    sprite = rt::make<FakeSprite>();
    copy->animation->update(0.25);
    EXPECT_EQ(copy->animation->get_curAnim()->curFrame, 2);
    EXPECT_EQ(copy->shownIndex(), 2);
    copy->animation->getByName("a")->frames->items[3] = rt::Value(5);
    // The 0.05 s left from before plus 0.1 s gives one step to position 3, whose entry was just
    // rewritten from 3 to 5.
    copy->animation->update(0.1);
    EXPECT_EQ(copy->shownIndex(), 5);
}

TEST_F(AnimationFixture, AListMadeForOneAnimationOutlivesItWhileAScriptHoldsIt) {
    PxAnimation* a = start({0, 1, 2, 3}, 10);
    rt::Value list = rt::getField(rt::Value(rt::Ref<PxAnimation>(a)), "frames");
    ASSERT_TRUE(list.array());
    // Written back after another list, the animation's own list holds nothing more than before.
    int held = a->refCount();
    // The temporary Refs in these calls are gone at the end of each statement, so the count
    // compared below shows just the holds that stay.
    rt::setField(rt::Value(rt::Ref<PxAnimation>(a)), "frames", rt::Value(rt::newArray({1, 2})));
    rt::setField(rt::Value(rt::Ref<PxAnimation>(a)), "frames", list);
    EXPECT_EQ(a->refCount(), held);
    EXPECT_EQ(rt::getField(rt::Value(rt::Ref<PxAnimation>(a)), "frames").array(), list.array());
    // Gone from its controller and destroyed, the animation leaves the script a readable list.
    sprite->animation->remove("a");
    // From here on the animation must not be touched through its raw pointer; the script value
    // alone is used to read the list.
    sprite->animation->destroy();
    EXPECT_EQ(pxtest::intsOf(rt::Ref<rt::Array>(list.array())), (std::vector<int>{0, 1, 2, 3}));
    // The list has four entries, so writing index 4 extends it by one: it can still grow, not just
    // be read.
    rt::setIndex(list, rt::Value(4), rt::Value(5));
    EXPECT_EQ(list.array()->length(), 5);
}

}  // namespace
