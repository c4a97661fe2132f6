/*
 * Checks that the game's signals can be reached by name and fire at the right moments. The first
 * test works on a front end alone: it adds one listener per named field, dispatches by enum value
 * and reads back what was heard. The second runs a game, where listeners added by expression code,
 * and later by path access, write to shared state that is compared after a step or a window event.
 * Listeners have to be added before the step that should call them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxState.h"
#include "px/input/InputGame_support.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

using px::PxGameSignal;
using px::SignalFrontEnd;

TEST(SignalFrontEnd, EachSignalIsItsOwnAndTheOldNamesAreAliases) {
    auto f = rt::make<SignalFrontEnd>();
    std::vector<std::string> heard;
    struct Case {
        const char* name;
        PxGameSignal signal;
    };
    // Pairs each field name with its enum value, so a name wired to another signal shows up as a
    // wrong entry or a wrong count in heard.
    const Case cases[] = {
        {"preStateSwitch", PxGameSignal::preStateSwitch},
        {"postStateSwitch", PxGameSignal::postStateSwitch},
        {"preStateCreate", PxGameSignal::preStateCreate},
        {"gameResized", PxGameSignal::gameResized},
        {"preGameReset", PxGameSignal::preGameReset},
        {"postGameReset", PxGameSignal::postGameReset},
        {"preGameStart", PxGameSignal::preGameStart},
        {"postGameStart", PxGameSignal::postGameStart},
        {"preUpdate", PxGameSignal::preUpdate},
        {"postUpdate", PxGameSignal::postUpdate},
        {"preDraw", PxGameSignal::preDraw},
        {"postDraw", PxGameSignal::postDraw},
        {"focusGained", PxGameSignal::focusGained},
        {"focusLost", PxGameSignal::focusLost},
    };
    rt::Value fv(static_cast<rt::Object*>(f.get()));
    for (const auto& c : cases) {
        std::string n = c.name;
        auto* sig = rt::getField(fv, c.name).as<px::PxBaseSignal>();
        ASSERT_NE(sig, nullptr) << c.name;
        // The name is captured by value because n ends with this loop pass, while the listener
        // runs in the later dispatch loop. Arguments are appended to the name, so an entry shows
        // both who was called and with what.
        sig->add(rt::makeFunction([&heard, n](rt::Args a) {
            std::string s = n;
            for (const auto& v : a) s += " " + v.toString();
            heard.push_back(s);
            return rt::Value();
        }));
    }
    // Each dispatch gets the same state and size, yet a signal passes on only what belongs to it:
    // postStateSwitch nothing, preStateCreate the null state, gameResized 640 and 360.
    for (const auto& c : cases) f->dispatch(c.signal, nullptr, 640, 360);
    ASSERT_EQ(heard.size(), 14u);  // one listener each: no two fields share a signal
    EXPECT_EQ(heard[1], "postStateSwitch");
    EXPECT_EQ(heard[2], "preStateCreate null");
    EXPECT_EQ(heard[3], "gameResized 640 360");

    // The two aliases point to different sides of their moments: stateSwitched is the signal
    // before the switch, gameStarted the one after the start.
    EXPECT_EQ(f->get_stateSwitched(), f->preStateSwitch.get());
    EXPECT_EQ(rt::getField(fv, "gameStarted"), rt::getField(fv, "postGameStart"));
    // A written value of the wrong kind is stored as null; dispatch then skips it.
    rt::setField(fv, "preUpdate", rt::Value(3));
    EXPECT_TRUE(rt::getField(fv, "preUpdate").isNull());
    EXPECT_NO_THROW(f->dispatch(PxGameSignal::preUpdate));
    EXPECT_TRUE(rt::resolveClass("px.system.frontEnds.SignalFrontEnd").isClass());
}

namespace {

std::vector<std::string> texts(const rt::Array& a) {
    std::vector<std::string> out;
    for (const auto& v : a.items) out.push_back(v.toString());
    return out;
}

// Hands the event straight to the application instead of queueing it with SDL, so its listeners
// have run when this returns and no step is needed before checking.
void windowEvent(app::Application& application, Uint8 event) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = event;
    application.handleEvent(ev);
}

}  // namespace

// Expression code reaches the installed front end as PxG.signals; the listeners it adds there are
// called by the running game at their moments: around the state's update, around the draw, at a
// resize with the size, at a loss of focus.
TEST(SignalFrontEnd, ExpressionCodeListensToTheGameThroughPxGSignals) {
    inputtest::InputGame g;
    g.step();
    auto heard = rt::newArray();
    // The state's own update writes to the same array as the script listeners, which lets one
    // comparison prove the order around it.
    g.state->onUpdate = [&heard] { heard->items.push_back(rt::Value("update")); };
    auto interp = rt::make<xscript::Interp>();
    interp->setVar("PxG", rt::resolveClass("px.PxG"));
    interp->setVar("heard", rt::Value(heard));
    xscript::Parser parser;
    interp->execute(
        parser.parseString("PxG.signals.preUpdate.add(function() heard.push('preUpdate'));"
                           "PxG.signals.postUpdate.add(function() heard.push('postUpdate'));"
                           "PxG.signals.preDraw.add(function() heard.push('preDraw'));"
                           "PxG.signals.postDraw.add(function() heard.push('postDraw'));"
                           "PxG.signals.gameResized.add(function(w, h) heard.push('resized ' + w + 'x' + h));"
                           "PxG.signals.focusLost.add(function() heard.push('focusLost'));"));
    // Running the script only registers the listeners; nothing may be heard until the game steps.
    EXPECT_TRUE(heard->items.empty());
    g.step();
    EXPECT_EQ(texts(*heard), (std::vector<std::string>{"preUpdate", "update", "postUpdate", "preDraw", "postDraw"}));

    heard->items.clear();
    g.game->resizeGame(800, 600);
    windowEvent(g.application, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(texts(*heard), (std::vector<std::string>{"resized 800x600", "focusLost"}));
    // Focus is given back before the step below, which has to run an update.
    windowEvent(g.application, SDL_WINDOWEVENT_FOCUS_GAINED);

    // The runtime's path access, which the Lua host uses too, reaches the same signal objects.
    const rt::Value pxg = rt::resolveClass("px.PxG");
    auto* front = px::SignalFrontEnd::current();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(rt::getPath(pxg, "signals.postUpdate").object(), front->postUpdate.get());
    EXPECT_EQ(rt::getPath(pxg, "signals.preStateCreate").object(), front->preStateCreate.get());
    int heardByPath = 0;
    rt::Value listener(rt::makeFunction([&heardByPath](rt::Args) {
        ++heardByPath;
        return rt::Value();
    }));
    rt::callMethod(rt::getPath(pxg, "signals.preUpdate"), "add", rt::Args(&listener, 1));
    g.step();
    EXPECT_EQ(heardByPath, 1);
}
