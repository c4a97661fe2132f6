/*
 * Builds fade effects directly, without a Transition around them, and checks the covering sprite's
 * size, its start and end values for each direction, its cached graphics and its tween. The game
 * fixture has to exist first, since the transition data takes its region from the game size and
 * the tween and finish timer advance with the game's steps. Tests that change the static game
 * width put it back before they end.
 */
#include <gtest/gtest.h>

#include "px/addons/transition/TransitionFade.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "tests/px/addons/transition/TransitionGame.h"

using px::TransitionData;
using px::TransitionFade;
using px::TransitionStatus;
using transitiontest::TransitionGame;

namespace {

struct Fixture {
    TransitionGame game{[] { return rt::make<px::PxState>(); }};
};

// Red, green and blue all differ in this colour, so a swapped channel would show in the pixel
// checks.
rt::Ref<TransitionData> fadeTo(double dx, double dy, double duration = 1) {
    return rt::make<TransitionData>("fade", px::PxColor(int32_t(0xFF336699)), duration, rt::make<px::PxPoint>(dx, dy));
}

}  // namespace

TEST(TransitionFade, SpriteShapeAndMotionForEachDirection) {
    // A straight slide uses a band twice the screen's length, a diagonal one 2.5 times its width:
    // 2.5 * 1280 = 3200. Covering starts just off screen and ends with the band's solid part over
    // the screen. Moving left, the diagonal goes from 1280 to 1280 - 3200 = -1920, where its right
    // end meets the screen's right edge. Uncovering swaps the two values.
    Fixture f;
    struct Case {
        double dx, dy;
        double w, h;
        const char* field;
        double coverFrom, coverTo;
    } cases[] = {
        {0, 0, 1280, 720, "alpha", 0, 1},      {1, 0, 2560, 720, "x", -2560, 0},
        {-1, 0, 2560, 720, "x", 1280, -1280},  {0, 1, 1280, 1440, "y", -1440, 0},
        {0, -1, 1280, 1440, "y", 720, -720},   {1, 1, 3200, 720, "x", -3200, 0},
        {-1, -1, 3200, 720, "x", 1280, -1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dx << "," << c.dy);
        for (bool covering : {true, false}) {
            auto effect = rt::make<TransitionFade>(fadeTo(c.dx, c.dy).get());
            px::PxSprite& back = *effect->back;
            EXPECT_EQ(back.get_width(), c.w);
            EXPECT_EQ(back.get_height(), c.h);
            auto values = rt::make<rt::Record>();
            // The start value is written to the sprite and the end value to the record, so each
            // side is read from a different place below.
            effect->setTweenValues(covering, c.dx, c.dy, &back, *values);
            double start = std::string(c.field) == "alpha" ? back.alpha : std::string(c.field) == "x" ? back.x : back.y;
            EXPECT_EQ(start, covering ? c.coverFrom : c.coverTo);
            EXPECT_EQ(values->get(c.field).asFloat(), covering ? c.coverTo : c.coverFrom);
            // Exactly one property is tweened; an extra entry would move or fade the sprite along
            // a second axis.
            EXPECT_EQ(values->size(), 1u);
            effect->destroy();
        }
    }
}

TEST(TransitionFade, BandsKeepTheSharedSolidGraphicIntact) {
    Fixture f;
    // The effect is built before the plain sprite on purpose of the check: a gradient drawn into
    // the shared solid bitmap would then turn up in the plain one.
    auto effect = rt::make<TransitionFade>(fadeTo(0, 1).get());
    auto plain = rt::make<px::PxSprite>();
    plain->makeGraphic(1, 1440, int32_t(0xFF336699));
    // The band's lower half fades out; a plain solid sprite of the same size and colour stays solid.
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 1439), 0xFF336699u);
    EXPECT_EQ(effect->back->get_pixels()->getPixel32(0, 100), 0xFF336699u);
    EXPECT_EQ(effect->back->get_pixels()->getPixel32(0, 1439) >> 24, 0u);
    effect->destroy();
}

TEST(TransitionFade, DiagonalGradientIsCachedPerGameSize) {
    Fixture f;
    auto first = rt::make<TransitionFade>(fadeTo(1, 1).get());
    auto& cache = px::BitmapFrontEnd::instance();
    // The cache key carries the game size, so a change of width leads to a new gradient instead of
    // a stretched old one.
    auto graphic = cache.get(std::string(TransitionFade::DIAGONAL_GRADIENT) + ":1280x720");
    ASSERT_TRUE(graphic);
    EXPECT_TRUE(graphic->persist);
    EXPECT_EQ(graphic->width, 3200);
    auto second = rt::make<TransitionFade>(fadeTo(-1, 1).get());
    // The leftward fade takes the same graphic and mirrors it with flipX, so one gradient serves
    // both horizontal directions.
    EXPECT_EQ(second->back->graphic, graphic);
    EXPECT_TRUE(second->back->flipX);
    px::PxG::width = 640;
    auto third = rt::make<TransitionFade>(fadeTo(1, -1).get());
    EXPECT_NE(third->back->graphic, graphic);
    EXPECT_TRUE(cache.get(std::string(TransitionFade::DIAGONAL_GRADIENT) + ":640x720"));
    px::PxG::width = 1280;
    first->destroy();
    second->destroy();
    third->destroy();
}

TEST(TransitionFade, TweensWithTheSettingsAndFinishesOnce) {
    Fixture f;
    auto data = fadeTo(1, 0, 0.25);
    // The effect needs the tween's completion for its own finish, so a caller's onComplete in the
    // options must be replaced; this one fails the test if it runs.
    auto callerComplete = px::PxTween::callback([](px::PxTween&) { FAIL() << "the caller's onComplete ran"; });
    data->tweenOptions->set("onComplete", rt::Value(callerComplete));
    auto effect = rt::make<TransitionFade>(data.get());
    int finishes = 0;
    effect->finishCallback = [&] { ++finishes; };
    effect->setStatus(TransitionStatus::FULL);  // ignored by the fade
    // OUT uncovers, so the band starts at 0 and heads for -2560. The 0.25 s take 15 steps, and the
    // motion is linear: after 8 steps x is -2560 * 8 / 15, about -1365.3.
    effect->start(TransitionStatus::OUT);
    EXPECT_EQ(effect->back->x, 0);
    EXPECT_EQ(effect->_endStatus, TransitionStatus::EMPTY);
    f.game.step(8);
    EXPECT_NEAR(effect->back->x, -2560 * 8 / 15.0, 1e-6);
    f.game.step(7);
    EXPECT_NEAR(effect->back->x, -2560, 1e-6);
    EXPECT_EQ(finishes, 0);  // the finish comes from the timer manager's next step
    f.game.step(3);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(effect->finished);
    effect->destroy();
}
