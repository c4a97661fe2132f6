// What a script hangs on the game's lists (a signal's listeners, an event dispatcher's) goes when
// the script stops, with what its function held: taken off at once, or once the running dispatch
// is over when the stop comes in the middle of one. The game's own listeners and other scripts'
// stay and go on hearing; a stopped script hangs nothing new; a refusal of the bound keeps nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/app/EventDispatcher.h"
#include "px/util/PxSignal.h"
#include "runtime/Exception.h"
#include "runtime/WorkOwner.h"

namespace scripthangings {

using rt::Ref;

// Something a listener captured: its death is seen.
struct Held : rt::Object {
    explicit Held(bool& gone) : gone_(gone) {}
    ~Held() override { gone_ = true; }
    bool& gone_;
};

// A list of the game's that scripts hang listeners on.
struct Route {
    const char* what;
    std::function<void(const Ref<rt::Function>&)> hang;
    std::function<void()> fire;
    std::function<size_t()> listeners;
};

struct ScriptHangingsTest : ::testing::Test {
    Ref<px::PxSignal0> signal = rt::make<px::PxSignal0>();
    Ref<app::EventDispatcher> dispatcher = rt::make<app::EventDispatcher>();
    Ref<rt::WorkOwner> a = rt::make<rt::WorkOwner>();
    Ref<rt::WorkOwner> b = rt::make<rt::WorkOwner>();
    std::string heard;

    // New lists and scripts for the next route.
    void fresh() {
        signal = rt::make<px::PxSignal0>();
        dispatcher = rt::make<app::EventDispatcher>();
        a = rt::make<rt::WorkOwner>();
        b = rt::make<rt::WorkOwner>();
        heard.clear();
    }

    std::vector<Route> routes() {
        auto ping = [this] {
            auto e = rt::make<app::Event>("ping");
            dispatcher->dispatchEvent(*e);
        };
        return {
            {"a signal's listener", [this](const Ref<rt::Function>& f) { signal->add(f); },
             [this] { signal->dispatch(); }, [this] { return signal->handlers.size(); }},
            {"a signal's listener by name",
             [this](const Ref<rt::Function>& f) {
                 rt::Value arg(f);
                 signal->classInfo()->findMethod("add")->call(*signal, rt::Args(&arg, 1));
             },
             [this] { signal->dispatch(); }, [this] { return signal->handlers.size(); }},
            {"an event listener", [this](const Ref<rt::Function>& f) { dispatcher->addEventListener("ping", f); }, ping,
             [this] { return dispatcher->listenerCount("ping"); }},
        };
    }

    // A listener that notes `tag` and holds what `gone` watches.
    static Ref<rt::Function> listener(std::string& heard, char tag, bool& gone, std::function<void()> also = {}) {
        Ref<Held> held = rt::make<Held>(gone);
        return rt::makeFunction([&heard, tag, held, also](rt::Args) {
            heard += tag;
            if (also) also();
            return rt::Value();
        });
    }
};

TEST_F(ScriptHangingsTest, AStoppedScriptsListenersGoWithWhatTheyHeld) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        fresh();
        bool aGone = false, bGone = false, gameGone = false;
        route.hang(listener(heard, 'g', gameGone));  // the game's own: no script runs
        {
            rt::WorkOwner::Scope running(a.get());
            route.hang(listener(heard, 'a', aGone));
        }
        {
            rt::WorkOwner::Scope running(b.get());
            route.hang(listener(heard, 'b', bGone));
        }
        EXPECT_EQ(a->hanging(), 1);
        route.fire();
        EXPECT_EQ(heard, "gab");

        a->stop();
        EXPECT_TRUE(aGone);
        EXPECT_FALSE(bGone);
        EXPECT_FALSE(gameGone);
        EXPECT_EQ(a->hanging(), 0);
        EXPECT_EQ(route.listeners(), 2u);
        route.fire();
        EXPECT_EQ(heard, "gabgb");

        // A stopped script hangs nothing new.
        bool lateGone = false;
        {
            rt::WorkOwner::Scope running(a.get());
            route.hang(listener(heard, 'l', lateGone));
        }
        EXPECT_TRUE(lateGone);
        EXPECT_EQ(route.listeners(), 2u);

        b->stop();
        EXPECT_TRUE(bGone);
        EXPECT_EQ(route.listeners(), 1u);
        fresh();  // what still listens is gone before what it watches
    }
}

// A listener whose call stops its own script (a script's strikes can end it there): the script's
// later listeners are not called, the others' are, and its listeners are gone once the dispatch
// is over.
TEST_F(ScriptHangingsTest, AStopInTheMiddleOfADispatchLetsGoOnceItIsOver) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        fresh();
        bool stopperGone = false, laterGone = false, otherGone = false;
        {
            rt::WorkOwner::Scope running(a.get());
            route.hang(listener(heard, 's', stopperGone, [this] { a->stop(); }));
            route.hang(listener(heard, 'l', laterGone));
        }
        {
            rt::WorkOwner::Scope running(b.get());
            route.hang(listener(heard, 'o', otherGone));
        }
        route.fire();
        EXPECT_EQ(heard, "so");
        EXPECT_TRUE(stopperGone);
        EXPECT_TRUE(laterGone);
        EXPECT_FALSE(otherGone);
        EXPECT_EQ(route.listeners(), 1u);
        route.fire();
        EXPECT_EQ(heard, "soo");
        fresh();
    }
}

// The game's bound of what a script hangs refuses before anything is kept.
TEST_F(ScriptHangingsTest, ARefusedListenerIsNotKept) {
    rt::WorkOwner::HangCheck former = rt::WorkOwner::setHangCheck([](rt::WorkOwner& owner) {
        if (owner.hanging() >= 1) rt::throwError("Refused: one is enough");
    });
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        fresh();
        bool firstGone = false, secondGone = false;
        {
            rt::WorkOwner::Scope running(a.get());
            route.hang(listener(heard, '1', firstGone));
            EXPECT_THROW(route.hang(listener(heard, '2', secondGone)), rt::Exception);
        }
        EXPECT_TRUE(secondGone);
        EXPECT_EQ(route.listeners(), 1u);
        route.fire();
        EXPECT_EQ(heard, "1");
        a->stop();
        EXPECT_EQ(route.listeners(), 0u);
        fresh();
    }
    rt::WorkOwner::setHangCheck(former);
}

}  // namespace scripthangings
