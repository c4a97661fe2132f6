/*
 * Builds tile grids directly and checks their layout, start delays, size limit and finish, then
 * runs single tiles through their statuses. An effect lays its tiles out row by row, gives each a
 * delay from its column, row and direction, and finishes once all tiles have settled. These
 * effects are not added to a state, so a test updates them itself and also steps the game, whose
 * timer manager delivers the finish.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "px/addons/transition/TransitionTiles.h"
#include "runtime/Containers.h"
#include "tests/px/addons/transition/TransitionGame.h"

using px::PxTransitionSprite;
using px::TransitionData;
using px::TransitionStatus;
using px::TransitionTiles;
using transitiontest::TransitionGame;

namespace {

struct Fixture {
    TransitionGame game{[] { return rt::make<px::PxState>(); }};
};

// tileData stays unset here, so the effect falls back to its own tile size unless a test fills the
// data in first.
rt::Ref<TransitionData> tiles(double duration, double dx, double dy) {
    return rt::make<TransitionData>("tiles", px::PxColor(int32_t(0xFF000000)), duration, rt::make<px::PxPoint>(dx, dy));
}

}  // namespace

TEST(TransitionTiles, GridOrderPositionsAndDelays) {
    Fixture f;
    // The 1280 by 720 region takes 40 columns and, as 720 / 32 is 22.5, 23 rows. Each column or
    // row adds duration / 40 = 0.025 s times the size of its direction component; rows use that
    // same 0.025, not a 23rd. The last column thus waits 39 * 0.025 = 0.975 s, twice that for a
    // direction of 2, and a diagonal adds both parts. A negative component starts at the far edge:
    // 1280 - 32 = 1248, or 720 - 32 = 688.
    struct Case {
        double dx, dy;
        double firstX, firstY;  // the first tile made
        double secondX;         // the second tile of the first row
        double lastDelay;       // delay of the last tile made
        double secondDelay;     // delay of the second tile made
    } cases[] = {
        {0, 0, 0, 0, 32, 0, 0},
        {1, 0, 0, 0, 32, 0.975, 0.025},
        {-1, 0, 1248, 0, 1216, 0.975, 0.025},
        {0, -1, 0, 688, 32, 22 * 0.025, 0},
        {2, 0, 0, 0, 32, 1.95, 0.05},
        {1, 1, 0, 0, 32, 0.975 + 22 * 0.025, 0.025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dx << "," << c.dy);
        auto effect = rt::make<TransitionTiles>(tiles(1, c.dx, c.dy).get());
        auto& g = *effect->_grpSprites;
        ASSERT_EQ(g.get_length(), 40 * 23);
        PxTransitionSprite* first = g.member(0);
        // Member 1 is the next tile in the same row, so with a purely vertical direction its delay
        // is 0 like the first one's.
        PxTransitionSprite* second = g.member(1);
        PxTransitionSprite* last = g.member(40 * 23 - 1);
        EXPECT_EQ(first->x, c.firstX);
        EXPECT_EQ(first->y, c.firstY);
        EXPECT_EQ(second->x, c.secondX);
        EXPECT_NEAR(second->_delay, c.secondDelay, 1e-9);
        EXPECT_NEAR(last->_delay, c.lastDelay, 1e-9);
        // The grid covers the region, the last row reaching past it (or above it, swept upward).
        EXPECT_EQ(last->y, c.dy < 0 ? -16 : 704);
        effect->destroy();
    }
}

TEST(TransitionTiles, MissingTileDataIsFilledInTheSettings) {
    Fixture f;
    auto data = tiles(1, 0, 0);
    auto first = rt::make<TransitionTiles>(data.get());
    // The defaults are written into the caller's settings, not into a private copy. The asset key
    // is added with a null value, so has and get are checked apart.
    const rt::Record* tile = data->tileData.record();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->get("width").asInt(), 32);
    EXPECT_EQ(tile->get("height").asInt(), 32);
    EXPECT_TRUE(tile->has("asset"));
    EXPECT_TRUE(tile->get("asset").isNull());
    auto second = rt::make<TransitionTiles>(data.get());
    // The pointer comparison shows that a second effect keeps the record that the first one filled
    // in, instead of making another.
    EXPECT_EQ(data->tileData.record(), tile);
    first->destroy();
    second->destroy();
}

// Tiny tiles or a huge region give larger tiles, never more than kMaxTiles of them; the grid still
// covers the region.
TEST(TransitionTiles, TileCountsAreBounded) {
    Fixture f;
    // One-pixel tiles would need 400 * 400 = 160,000 sprites, and tiles of 0.001 would need 2e10,
    // more than a 32-bit count can hold. The 1e300 regions give counts beyond any integer type, so
    // the limit has to be applied before the conversion to an integer.
    struct Case {
        double tile;
        double regionW, regionH;
    } cases[] = {
        {1, 400, 400},
        {0.001, 200, 100},
        {32, 1e300, 10},
        {32, 1e300, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile << " " << c.regionW << "x" << c.regionH);
        auto data = tiles(1, 1, 0);
        data->tileData = rt::Value(rt::newRecord({{"width", rt::Value(c.tile)}, {"height", rt::Value(c.tile)}}));
        data->region = rt::make<px::PxRect>(0, 0, c.regionW, c.regionH);
        auto effect = rt::make<TransitionTiles>(data.get());
        const int32_t n = effect->_grpSprites->get_length();
        EXPECT_LE(n, TransitionTiles::kMaxTiles);
        // The threshold separates the ordinary regions from the 1e300 ones, for which no tiles are
        // made at all.
        if (c.regionW < 1e100) {
            // Tiles spaced wider still reach across the region.
            ASSERT_GT(n, 1);
            PxTransitionSprite *first = effect->_grpSprites->member(0), *second = effect->_grpSprites->member(1);
            PxTransitionSprite* last = effect->_grpSprites->member(n - 1);
            // The spacing is measured from two neighbours in a row, because it may be larger than
            // the requested tile. The tiles are square, so the same step serves for the height
            // below.
            const double step = second->x - first->x;
            EXPECT_GT(step, 1);
            EXPECT_GE(last->x + step, c.regionW);
            EXPECT_GE(last->y + step, c.regionH);
        } else {
            EXPECT_EQ(n, 0);
        }
        effect->destroy();
    }
}

TEST(TransitionTiles, FinishesOnlyWhenEveryTileHasSettled) {
    Fixture f;
    struct Case {
        int32_t setTo, startWith, settled;
    } cases[] = {
        {TransitionStatus::FULL, TransitionStatus::OUT, TransitionStatus::EMPTY},
        {TransitionStatus::EMPTY, TransitionStatus::IN, TransitionStatus::FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startWith);
        // A small region: 4 x 2 tiles, the last column starting 0.375 s in.
        auto data = tiles(0.5, 1, 0);
        data->region = rt::make<px::PxRect>(0, 0, 128, 64);
        auto effect = rt::make<TransitionTiles>(data.get());
        int finishes = 0;
        effect->finishCallback = [&] { ++finishes; };
        effect->setStatus(c.setTo);
        effect->start(c.startWith);
        auto step = [&] {
            // The effect is updated first, so a finish it asks for in this round can be delivered
            // by the timers of the game step that follows.
            effect->update(TransitionGame::kStep);
            f.game.step();  // the global timer manager
        };
        // 0.375 s of delay and 15 frames at 40 per second: nothing finishes before 0.75 s.
        for (int i = 0; i < 44; ++i) step();
        EXPECT_EQ(finishes, 0);
        // Member 3 ends the first row and so has the longest delay. After 44 steps, about 0.733 s,
        // it must still be short of its final status.
        EXPECT_NE(effect->_grpSprites->member(3)->status, c.settled);
        // Ten more steps pass the 0.75 s mark and leave room for the finish timer; a second finish
        // would also show in the count.
        for (int i = 0; i < 10; ++i) step();
        EXPECT_EQ(finishes, 1);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(effect->_grpSprites->member(i)->status, c.settled);
        effect->destroy();
    }
}

TEST(TransitionTiles, TilesWithoutAnImageCountAsSettled) {
    Fixture f;
    auto data = tiles(0.2, 0, 0);
    data->region = rt::make<px::PxRect>(0, 0, 64, 64);
    auto tile = rt::make<rt::Record>();
    // The path names no image, so the tile has no animation whose end could settle it. It has to
    // be hidden and counted as settled, or the effect would wait for it forever and hold up the
    // state switch.
    tile->set("asset", rt::Value("no/such/tile.png"));
    tile->set("width", rt::Value(32));
    tile->set("height", rt::Value(32));
    data->tileData = rt::Value(tile);
    auto effect = rt::make<TransitionTiles>(data.get());
    EXPECT_FALSE(effect->_grpSprites->member(0)->hasTileImage());
    EXPECT_FALSE(effect->_grpSprites->member(0)->visible);
    int finishes = 0;
    effect->finishCallback = [&] { ++finishes; };
    effect->setStatus(TransitionStatus::EMPTY);
    effect->start(TransitionStatus::IN);
    // Three steps are 0.05 s, far less than the 0.375 s a tile with an image needs at 40 frames
    // per second, so the finish cannot come from a played animation.
    for (int i = 0; i < 3; ++i) {
        effect->update(TransitionGame::kStep);
        f.game.step();
    }
    EXPECT_EQ(finishes, 1);
    effect->destroy();
}

TEST(PxTransitionSprite, TileLifeCycle) {
    Fixture f;
    // Built at FULL; a tile never started shows "empty" after its delay and reads UNSET.
    auto idle = rt::make<PxTransitionSprite>(0, 0, 0.1);
    EXPECT_TRUE(idle->hasTileImage());
    EXPECT_EQ(idle->status, TransitionStatus::FULL);
    // Frame 0 is the empty tile, frames 1 to 15 the movement, and frame 16 the full tile.
    EXPECT_EQ(idle->get_numFrames(), 17);
    // The delay of 0.1 s is 6 steps; the seventh takes the tile clearly past it.
    for (int i = 0; i < 7; ++i) idle->update(TransitionGame::kStep);
    EXPECT_EQ(idle->status, TransitionStatus::UNSET);
    EXPECT_EQ(idle->animation->frameIndex, 0);

    // In frames 1..15 at 20 per second: 0.75 s after its delay the tile settles at FULL.
    auto rec = rt::make<rt::Record>();
    // At 20 frames per second the 15 moving frames last 0.75 s, which is 45 steps. The tile is
    // still moving after 1 + 43 = 44 steps and has settled by step 47; the spare steps absorb
    // rounding in the summed times.
    auto tile = rt::make<PxTransitionSprite>(0, 0, 0, rt::Value(), 32, 32, 20);
    tile->setStatus(TransitionStatus::EMPTY);
    tile->start(TransitionStatus::IN);
    tile->update(TransitionGame::kStep);
    EXPECT_EQ(tile->status, TransitionStatus::IN);
    for (int i = 0; i < 43; ++i) tile->update(TransitionGame::kStep);
    EXPECT_EQ(tile->status, TransitionStatus::IN);
    for (int i = 0; i < 3; ++i) tile->update(TransitionGame::kStep);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    // Settling also has to leave the full frame on show, not the last moving one.
    EXPECT_EQ(tile->animation->frameIndex, 16);
    // Replaying the settled status changes nothing.
    tile->setStatus(TransitionStatus::FULL);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    idle->destroy();
    tile->destroy();
}
