// The cutscene runner: its clock, the order of its events, its end and the sprites it owns. No
// game runs here, so the running state and the play state are both none, as they are in a play.
#include "source/play/CutsceneHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Playfield_support.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"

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

TEST_F(CutsceneHandlerTest, EventsDueInTheEndingUpdateFireAfterTheEnd) {
    auto handler = rt::make<CutsceneHandler>();
    auto owned = rt::make<px::PxSprite>();
    auto other = rt::make<px::PxSprite>();
    handler->push(owned);
    handler->endTime = 3;
    std::vector<std::string> fired;
    bool sawDestroyed = false;
    handler->finishCallback = [&] { fired.push_back("end"); };
    handler->finishCallback2 = [&] { fired.push_back("end2"); };
    // Due exactly at the end time: it fires after the end callbacks and finds its sprite destroyed.
    handler->timer(3.0, [&] {
        fired.push_back("3.0");
        sawDestroyed = owned->destroyed();
    });
    handler->timer(3.5, [&] { fired.push_back("3.5"); });

    handler->update(0);
    handler->update(2.9);
    EXPECT_EQ(fired, (std::vector<std::string>{}));
    handler->update(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"end", "end2", "3.0"}));
    EXPECT_TRUE(sawDestroyed);
    EXPECT_EQ(handler->timedEvents->length(), 0);  // the 3.5 event is dropped with the end
    EXPECT_TRUE(owned->destroyed());
    EXPECT_FALSE(owned->alive);
    EXPECT_FALSE(other->destroyed());
    EXPECT_TRUE(handler->ended());
    EXPECT_FALSE(handler->alive);
    handler->update(5);  // never again
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(CutsceneHandlerTest, AnEndTimeOfZeroEndsAtOnceAndStillStarts) {
    // The second update ends the cutscene; its start action, due at 0, runs right after the end
    // callbacks in that update, then nothing more.
    auto handler = rt::make<CutsceneHandler>();
    std::vector<std::string> fired;
    handler->onStart = [&] { fired.push_back("start"); };
    handler->finishCallback = [&] { fired.push_back("end"); };
    handler->timer(0.0, [&] { fired.push_back("0.0"); });
    handler->update(0.016);
    EXPECT_TRUE(fired.empty());
    handler->update(0.016);
    EXPECT_EQ(fired, (std::vector<std::string>{"end", "start", "0.0"}));
    handler->update(1);
    EXPECT_EQ(fired.size(), 3u);
}

// The lists are the ones scripts push into, so they may hold anything: an entry that is no list or
// whose time is no number stops the events there, one without a callable fires nothing and goes,
// and what is no sprite among the objects is left alone at the end.
TEST_F(CutsceneHandlerTest, ListsPushedIntoByScriptsMayHoldAnything) {
    struct Case {
        const char* what;
        rt::Value entry;
        bool laterFires;
    };
    const auto fn = rt::toValue(CutsceneHandler::Callback([] {}));
    const Case cases[] = {
        {"a callable entry", rt::Value(rt::newArray({rt::Value(0.5), fn})), true},
        {"an entry without a callable", rt::Value(rt::newArray({rt::Value(0.5), rt::Value(3)})), true},
        {"an entry of one element", rt::Value(rt::newArray({rt::Value(0.5)})), true},
        {"a number", rt::Value(5), false},
        {"an entry without a time", rt::Value(rt::newArray({rt::Value(), fn})), false},
        {"an entry with a text for its time", rt::Value(rt::newArray({rt::Value("0.5"), fn})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto handler = rt::make<CutsceneHandler>();
        handler->endTime = 5;
        handler->finishCallback = [] {};
        bool later = false;
        handler->timedEvents->push(c.entry);
        handler->timedEvents->push(rt::Value(
            rt::newArray({rt::Value(1.0), rt::toValue(CutsceneHandler::Callback([&later] { later = true; }))})));
        handler->update(0);
        handler->update(2);
        EXPECT_EQ(later, c.laterFires);
    }

    auto handler = rt::make<CutsceneHandler>();
    auto owned = rt::make<px::PxSprite>();
    handler->objects->push(rt::Value(7));
    handler->objects->push(rt::Value(owned));
    handler->endTime = 1;
    handler->finishCallback = [] {};
    EXPECT_EQ(handler->object(0), nullptr);
    EXPECT_EQ(handler->object(1), owned.get());
    handler->update(0);
    handler->update(1);
    EXPECT_TRUE(handler->ended());
    EXPECT_TRUE(owned->destroyed());
}

// A callback that puts a due event back into the list (a script feeding its own loop) cannot hold
// the frame: an update fires what was due when it began firing, and what its callbacks add waits
// for the next update, however it is added. The other events due in that update still fire in it,
// unless the callback replaced the list they were in.
TEST_F(CutsceneHandlerTest, EventsAddedWhileAnUpdateFiresWaitForTheNext) {
    using Callback = CutsceneHandler::Callback;
    auto entry = [](double time, Callback f) { return rt::Value(rt::newArray({rt::Value(time), rt::toValue(f)})); };
    struct Case {
        const char* what;
        // Puts an event due now back, given the list and the entry that just fired.
        std::function<void(CutsceneHandler&, const rt::Value& self, Callback again)> feed;
        bool otherFires = true;
    };
    const Case cases[] = {
        {"a new entry in front",
         [&](CutsceneHandler& h, const rt::Value&, Callback again) { h.timedEvents->unshift(entry(0.0, again)); }},
        {"its own entry in front",
         [](CutsceneHandler& h, const rt::Value& self, Callback) { h.timedEvents->unshift(self); }},
        {"a new entry at the end",
         [&](CutsceneHandler& h, const rt::Value&, Callback again) { h.timedEvents->push(entry(0.0, again)); }},
        {"through timer", [](CutsceneHandler& h, const rt::Value&, Callback again) { h.timer(0.0, again); }},
        {"a new list",
         [&](CutsceneHandler& h, const rt::Value&, Callback again) {
             h.timedEvents = rt::newArray({entry(0.0, again)});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto handler = rt::make<CutsceneHandler>();
        handler->endTime = 5;
        handler->finishCallback = [] {};
        // Bounded, so that the loop ends on the build that fired it to its end in one update.
        int fed = 0, other = 0;
        rt::Value self;
        Callback feeder;
        feeder = [&] {
            if (++fed < 1000) c.feed(*handler, self, feeder);
        };
        self = entry(0.01, feeder);
        handler->timedEvents = rt::newArray({self, entry(0.01, [&] { ++other; })});
        handler->update(0);
        handler->update(0.016);
        EXPECT_EQ(fed, 1);
        EXPECT_EQ(other, c.otherFires ? 1 : 0);
        handler->update(0.016);
        EXPECT_EQ(fed, 2);
        handler->update(0.016);
        EXPECT_EQ(fed, 3);
        EXPECT_EQ(other, c.otherFires ? 1 : 0);
    }
}

}  // namespace
}  // namespace game
