// What a script hangs on the game (a listener of a game signal or of the game's events) goes with
// it: when its session ends or the script is stopped, the game lets go of it and of what
// its function held (a text of 16 MiB here), while it lives it works on every step of the song,
// and a song played to its end leaves none of them behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/app/Event.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "source/scripting/ScriptSession.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "tests/support/HeapBytes.h"

namespace scripthangingsplay {

constexpr size_t kBig = size_t(16) << 20;

// Makes `big`, a text of kBig bytes, in a function of its own so that only what the code hangs
// holds it, then runs `hang` there.
std::string overBigText(const std::string& hang) {
    return "function hangOverBigText() { var big = 'xyzw'; var i = 0; while (i < 22) { big += big; i++; } " + hang +
           " } hangOverBigText();";
}

struct Route {
    const char* what;
    const char* hang;  // expression code over `big`
    // Makes what was hung work once (nothing to do for what the frame itself reaches).
    std::function<void()> fire;
    // How often it worked.
    std::function<int64_t()> worked;
    // What hangs on the game's list it joined.
    std::function<size_t()> listed;
};

class ScriptHangingsPlayTest : public game::testing::LuaPlayTest {
protected:
    std::vector<Route> routes() {
        auto heard = [this] { return int64_t(state->scriptSession->variables()->get(rt::Value("heard")).asInt()); };
        auto signal = [] { return px::SignalFrontEnd::current()->postUpdate->handlers.size(); };
        return {
            {"a game signal's listener",
             "setVar('heard', 0); PxG.signals.postUpdate.add(function() { if (big != null) setVar('heard', "
             "getVar('heard') + 1); });",
             nullptr, heard, signal},
            {"the game's event listener",
             "setVar('heard', 0); PxG.game.addEventListener('ping', function(e) { if (big != null) "
             "setVar('heard', getVar('heard') + 1); });",
             [this] {
                 auto ping = rt::make<app::Event>("ping");
                 harness->game->dispatchEvent(*ping);
             },
             heard, [this] { return harness->game->listenerCount("ping"); }},
        };
    }
};

struct End {
    const char* what;
    std::function<void()> end;
};

TEST_F(ScriptHangingsPlayTest, WhatAScriptHangsWorksWhileItLivesAndGoesWithWhatItHeld) {
    const End ends[] = {
        {"the session ends", [this] { state->scriptSession->end(); }},
        {"the script is stopped", [this] { cases->stop(); }},
    };
    for (const Route& route : routes()) {
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(route.what) + ", " + end.what);
            start({{1500, 0}, {3000, 1}});
            frames(2);
            const size_t listedBefore = route.listed();
            const size_t heapBefore = testsupport::heapBytes();
            code(overBigText(route.hang));
            EXPECT_GT(testsupport::heapBytes(), heapBefore + kBig);
            EXPECT_EQ(route.listed(), listedBefore + 1);

            // It works at every step of the song.
            const int64_t stepsBefore = harness->game->stepCount;
            const int64_t workedBefore = route.worked();
            for (int i = 0; i < 30; ++i) {
                if (route.fire) route.fire();
                harness->step();
            }
            EXPECT_EQ(route.worked() - workedBefore, harness->game->stepCount - stepsBefore);

            end.end();
            frames(2);
            EXPECT_EQ(route.listed(), listedBefore);
            EXPECT_LT(testsupport::heapBytes(), heapBefore + kBig / 4)
                << "bytes more: " << int64_t(testsupport::heapBytes()) - int64_t(heapBefore);
            stop();
        }
    }
}

// A song restarted (as the next song of a week opens) leaves nothing the script hung behind.
TEST_F(ScriptHangingsPlayTest, TheNextSongFindsNoneOfTheLastOnesLeft) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        start({{1500, 0}, {3000, 1}});
        const size_t listedBefore = route.listed();
        code(overBigText(route.hang));
        EXPECT_EQ(route.listed(), listedBefore + 1);
        for (int i = 0; i < 10; ++i) {
            if (route.fire) route.fire();
            frames(1);
        }
        EXPECT_GT(route.worked(), 0);
        EXPECT_EQ(lua("return restartSong(true)"), "true");
        frames(2);
        auto* next = dynamic_cast<game::PlayState*>(harness->state());
        EXPECT_TRUE(next && next != state.get()) << "no new song";
        EXPECT_EQ(route.listed(), listedBefore);
        stop();
    }
}

}  // namespace scripthangingsplay
