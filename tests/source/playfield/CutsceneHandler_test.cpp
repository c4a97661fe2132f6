// The cutscene runner: its clock, the order of its events, its end and the sprites it owns. No
// game runs here, so the running state and the play state are both none, as they are in a play.
#include "source/play/CutsceneHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Playfield_support.h"

namespace game {
namespace {

using testing::PlayfieldTest;

class CutsceneHandlerTest : public PlayfieldTest {};

TEST_F(CutsceneHandlerTest, EventsFireInTimeOrderFromTheSecondUpdate) {
    auto handler = rt::make<CutsceneHandler>();
    std::vector<std::string> fired;
    handler->endTime = 10;
    handler->onStart = [&] { fired.push_back("start"); };
    handler->finishCallback = [&] { fired.push_back("end"); };
    handler->timer(1.0, [&] { fired.push_back("1.0"); });
    handler->timer(0.5, [&] { fired.push_back("0.5 first"); });
    handler->timer(0.5, [&] { fired.push_back("0.5 second"); });
    handler->timer(1.5, [&] { fired.push_back("1.5"); });

    handler->update(0.3);  // arms only
    EXPECT_EQ(handler->cutsceneTime, 0);
    EXPECT_TRUE(handler->firstFrame);
    handler->update(0.3);
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
    handler->update(0.3);  // 0.6
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "0.5 first", "0.5 second"}));
    handler->update(2);  // 2.6: everything due fires at once, in order
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "0.5 first", "0.5 second", "1.0", "1.5"}));

    // An entry without a time stops the events from then on.
    handler->timer(std::nullopt, [&] { fired.push_back("no time"); });
    handler->timer(3.0, [&] { fired.push_back("3.0"); });
    handler->update(1);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(CutsceneHandlerTest, TheEndDestroysOwnedSpritesAndStopsTheEvents) {
    auto handler = rt::make<CutsceneHandler>();
    auto owned = rt::make<px::PxSprite>();
    auto other = rt::make<px::PxSprite>();
    handler->push(owned);
    handler->endTime = 3;
    int ends = 0;
    bool touchedDestroyed = false;
    handler->finishCallback = [&] { ++ends; };
    handler->finishCallback2 = [&] { ++ends; };
    // An event at the end time would find its sprite destroyed: it must not fire.
    handler->timer(3.0, [&] { touchedDestroyed = owned->destroyed(); });

    handler->update(0);
    handler->update(2.9);
    EXPECT_EQ(ends, 0);
    handler->update(0.1);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(touchedDestroyed);
    EXPECT_TRUE(handler->timedEvents.empty());
    EXPECT_TRUE(owned->destroyed());
    EXPECT_FALSE(owned->alive);
    EXPECT_FALSE(other->destroyed());
    EXPECT_TRUE(handler->ended());
    EXPECT_FALSE(handler->alive);
    handler->update(5);  // never again
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace game
