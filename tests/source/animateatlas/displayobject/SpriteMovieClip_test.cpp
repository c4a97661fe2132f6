/*
 * Drives a movie clip by milliseconds and checks which frame it shows and how much time it carries
 * over. The clip wraps one symbol taken from its library: update turns elapsed time into whole
 * steps of that symbol, and the timeline calls are passed on to it. The frame rate comes from the
 * library until the clip is given its own.
 */
#include "source/animateatlas/displayobject/SpriteMovieClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/animateatlas/AtlasTestExports.h"

using namespace atlas_test;
using game::SpriteMovieClip;

namespace {

// The local handle on the library is gone after this returns, so the clip itself has to keep what
// it needs from it.
rt::Ref<SpriteMovieClip> clipOf(int frames, const std::string& metadata = "") {
    return library(animation(plainTimeline("Main", frames), {}, metadata))->createAnimation();
}

}  // namespace

TEST(SpriteMovieClip, StepsByWholeFrameDurations) {
    // At 25 frames per second one frame lasts exactly 40 ms; a time equal to it does not yet step.
    struct Case {
        std::vector<int32_t> updates;
        int32_t frame;
        double elapsed;
    } cases[] = {
        {{40}, 0, 40}, {{40, 1}, 1, 1}, {{120}, 2, 40}, {{-100}, 8, -20}, {{39, 39, 3}, 2, 1}, {{1000}, 4, 40},
    };
    // 1000 ms is 25 frames, but the last 40 ms do not yet step: 24 steps from frame 0 of 10 end on
    // frame 4 with 40 left. Backwards, -100 takes two steps to frame 8 and leaves -20.
    for (auto& c : cases) {
        auto clip = clipOf(10, R"({"framerate": 25})");
        for (int32_t dt : c.updates) clip->update(dt);
        EXPECT_EQ(clip->get_currentFrame(), c.frame) << c.updates.size() << " " << c.updates[0];
        EXPECT_DOUBLE_EQ(clip->frameElapsed, c.elapsed) << c.updates.size() << " " << c.updates[0];
    }
}

TEST(SpriteMovieClip, RatesThatCannotStepStepNothing) {
    // An infinite rate would make a frame last 0 ms, and taking 0 away from the elapsed time would
    // never use it up.
    const double rates[] = {0, -5, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double rate : rates) {
        auto clip = clipOf(10);
        clip->set_framerate(rate);
        clip->update(100000);
        clip->update(-100000);
        EXPECT_EQ(clip->get_currentFrame(), 0) << rate;
    }
    // A long pause steps a bounded number of frames and keeps less than one frame of time.
    auto clip = clipOf(10);
    // A frame now lasts 0.001 ms, so the update below spans 2000000000000 frames. Only the step
    // cap ends it in reasonable time, and the rest of the time is dropped.
    clip->set_framerate(1e6);
    clip->update(2000000000);
    EXPECT_EQ(clip->get_currentFrame(), SpriteMovieClip::kMaxStepsPerUpdate % 10);
    EXPECT_LT(clip->frameElapsed, 1e-3);
}

TEST(SpriteMovieClip, FramerateFallsBackToTheLibrary) {
    auto lib = library(animation(plainTimeline("Main", 3)));
    auto clip = lib->createAnimation();
    EXPECT_EQ(clip->get_framerate(), 24);
    clip->set_framerate(12);
    EXPECT_EQ(clip->get_framerate(), 12);
    // Setting the rate on a clip must not reach the library, which other clips may share.
    EXPECT_EQ(lib->frameRate, 24);
    EXPECT_EQ(rt::getField(rt::Value(clip), "framerate").asFloat(), 12);
}

TEST(SpriteMovieClip, ForwardsTheTimeline) {
    auto lib = library(animation(symbol("Main", {layer("a", {key(0, 5, {}, "start"), key(5, 4, {}, "middle")}),
                                                 layer("b", {key(0, 10, {sprite("red")})})})));
    auto clip = lib->createAnimation();
    EXPECT_EQ(clip->get_numChildren(), 1);
    EXPECT_EQ(clip->getChildAt(0), clip->symbol.get());
    EXPECT_EQ(clip->get_symbolName(), "Main");
    EXPECT_EQ(clip->get_numLayers(), 2);
    // The longest layer decides: "a" ends after 5 + 4 = 9 frames, "b" after 10.
    EXPECT_EQ(clip->get_numFrames(), 10);
    EXPECT_EQ(clip->get_layers().size(), 2u);
    EXPECT_EQ(clip->getFrameLabels(), (std::vector<std::string>{"start", "middle"}));
    clip->set_currentLabel(std::string("middle"));
    EXPECT_EQ(clip->get_currentFrame(), 5);
    EXPECT_EQ(clip->getFrame("middle"), 5);
    EXPECT_EQ(clip->getFrame("nowhere"), -1);
    // A label the timeline lacks shows the last frame.
    clip->set_currentLabel(std::string("nowhere"));
    EXPECT_EQ(clip->get_currentFrame(), 9);
    clip->set_loopMode(std::string("singleframe"));
    // Time is still used up in this mode although the frame holds, so no backlog builds up to be
    // released when the mode changes.
    clip->update(1000);
    EXPECT_EQ(clip->get_currentFrame(), 9);
    EXPECT_LE(clip->frameElapsed, 1000.0 / 24);
    EXPECT_THROW(clip->set_type(std::string("clip")), rt::Exception);
}

TEST(SpriteMovieClip, NestedMovieClipsRunTheirOwnTimelines) {
    auto lib =
        library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("Spin", R"(, "symbolType": "movieclip")")})})}),
                          {symbol("Spin", {layer("L", {key(0, 1, {sprite("green")}), key(1, 2, {sprite("red")})})})}));
    auto clip = lib->createAnimation();
    // Setting the frame composes it, which places Spin. Main has a single layer, so Spin is a
    // direct child of the symbol.
    clip->set_currentFrame(0);
    auto* spin = dynamic_cast<game::SpriteSymbol*>(clip->symbol->getChildAt(0));
    ASSERT_NE(spin, nullptr);
    // The main timeline has one frame; the movie clip inside keeps turning through its three.
    const int expected[] = {1, 2, 0, 1};
    for (int f : expected) {
        // At 24 frames per second a frame lasts about 41.67 ms, so 42 gives exactly one step; the
        // surplus after four updates is still under 2 ms.
        clip->update(42);
        EXPECT_EQ(clip->get_currentFrame(), 0);
        EXPECT_EQ(spin->get_currentFrame(), f);
    }
}
