#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxState.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxState;
using px::PxSubState;

namespace {

// Points at the running fixture's log between SetUp and TearDown and is null otherwise, so a note
// from an object that outlives the test body is dropped.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Inputs : public px::PxInputFrontEndBase {
public:
    void reset() override {}
    // The one input hook that logs: "inputs reset" in an expected list means that opening a
    // sub-state reached the input front end.
    void onStateSwitch() override { note("inputs reset"); }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

// A member that shows when its state draws its members.
class Mark : public px::PxBasic {
public:
    void draw() override { note("members"); }
};

class LoggedState : public PxState {
public:
    explicit LoggedState(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> onUpdate;
    // Notes first, then runs the hook, so whatever the hook sets off is logged after this entry.
    void update(double) override {
        note("update " + name);
        if (onUpdate) onUpdate();
    }
    // Notes before calling the base, which draws the members and the sub-state; their entries
    // therefore follow this one.
    void draw() override {
        note("draw " + name);
        PxState::draw();
    }
};

class LoggedSub : public PxSubState {
public:
    // The callbacks capture this, but they are stored in the object itself, so they do not outlast
    // what they point to.
    explicit LoggedSub(std::string n) : name(std::move(n)) {
        openCallback = [this] { note("open " + name); };
        closeCallback = [this] { note("close " + name); };
    }
    std::string name;
    std::function<void()> onUpdate;
    void create() override { note("create " + name); }
    void update(double) override {
        note("update " + name);
        if (onUpdate) onUpdate();
    }
    void draw() override {
        note("draw " + name);
        PxSubState::draw();
    }
    void destroy() override {
        note("destroy " + name);
        PxSubState::destroy();
    }
};

class StateFixture : public ::testing::Test {
protected:
    std::vector<std::string> log;
    // Built before SetUp runs, so its constructor sees neither the log nor the test inputs.
    rt::Ref<LoggedState> state = rt::make<LoggedState>("S");
    void SetUp() override {
        gLog = &log;
        px::PxG::inputs = rt::make<Inputs>();
    }
    // Both globals are cleared so that nothing from this test is still reachable in the next one.
    void TearDown() override {
        gLog = nullptr;
        px::PxG::inputs = nullptr;
    }
    // Returns the entries and leaves the log empty, so an expectation covers only what happened
    // since the previous take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

// Adds a listener taking the sub-state to one of a state's signals.
void listen(px::PxSignal1* signal, std::function<void(PxSubState*)> fn) {
    // Copies fn into the wrapper, which stays with the signal after this function returns.
    // Variables that fn captures by reference must still exist when the signal fires. A dispatch
    // without arguments arrives as a null sub-state.
    signal->add(rt::makeFunction([fn](rt::Args a) {
        fn(a.empty() ? nullptr : a[0].as<PxSubState>());
        return rt::Value();
    }));
}

}  // namespace

TEST_F(StateFixture, OpeningFromTheOwnUpdateRunsInTheSameStep) {
    auto sub = rt::make<LoggedSub>("A");
    int opened = 0;
    listen(state->get_subStateOpened(), [&](PxSubState* s) {
        EXPECT_EQ(s, sub.get());
        ++opened;
    });
    state->add(rt::make<Mark>().get());
    // The request is made in the middle of the step and handled after the state's update, so one
    // tryUpdate takes A through create, open and its first update.
    state->onUpdate = [&] { state->openSubState(sub.get()); };
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"update S", "inputs reset", "create A", "open A", "update A"}));
    EXPECT_EQ(opened, 1);
    state->onUpdate = nullptr;
    state->draw();
    EXPECT_EQ(take(), (V{"draw S", "members", "draw A"}));
    // Turning this off removes only "members". "draw S" remains because LoggedState notes it
    // before the base draw decides what to show.
    state->persistentDraw = false;
    state->draw();
    EXPECT_EQ(take(), (V{"draw S", "draw A"}));
}

TEST_F(StateFixture, CloseFromTheSubStateTakesEffectNextStep) {
    auto sub = rt::make<LoggedSub>("A");
    state->openSubState(sub.get());
    state->tryUpdate(0.1);
    take();
    // Closing from inside the sub-state's own update only records a request, so this step logs
    // "update A" and nothing about closing.
    sub->onUpdate = [&] { sub->close(); };
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"update A"}));
    state->draw();
    EXPECT_EQ(take(), (V{"draw S", "draw A"}));  // still open between the steps
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"close A", "destroy A"}));  // nobody updates in the closing step
    // With A gone, the state gets its updates back one step after the closing one.
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"update S"}));
    EXPECT_EQ(state->subState, nullptr);
}

TEST_F(StateFixture, RequestOrderWithinOneStep) {
    struct Case {
        const char* name;
        std::function<void(PxState&, PxSubState*, PxSubState*)> requests;
        // The expected log without the leading "update S", except where no sub-state opens and
        // that entry is the whole result.
        V want;
    } cases[] = {
        {"open then close keeps the open",
         [](PxState& s, PxSubState* a, PxSubState*) {
             s.openSubState(a);
             // Nothing is open at this point, so the close has nothing to act on and leaves the
             // pending open in place.
             s.closeSubState();
         },
         {"create A", "open A", "update A"}},
        {"two opens: the later wins",
         [](PxState& s, PxSubState* a, PxSubState* b) {
             s.openSubState(a);
             s.openSubState(b);
         },
         {"create B", "open B", "update B"}},
        {"null open opens nothing",
         [](PxState& s, PxSubState*, PxSubState*) { s.openSubState(nullptr); },
         {"update S"}},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto st = rt::make<LoggedState>("S");
        st->persistentUpdate = true;  // no input reset, so the log shows only the sub-states
        auto a = rt::make<LoggedSub>("A"), b = rt::make<LoggedSub>("B");
        tc.requests(*st, a.get(), b.get());
        take();
        st->tryUpdate(0.1);
        V got = take();
        // With persistentUpdate on, S also updates in the step. For the first case the log is
        // "update S", "create A", "open A", "update A", and the first entry is dropped before
        // comparing. The null case expects "update S", so it is kept. The size check lets an empty
        // log fail in the comparison instead of being indexed.
        if (got.size() > 0 && got[0] == "update S" && tc.want[0] != "update S") got.erase(got.begin());
        EXPECT_EQ(got, tc.want);
    }
}

TEST_F(StateFixture, ReplacingAnOpenSubStateClosesThenOpens) {
    auto a = rt::make<LoggedSub>("A"), b = rt::make<LoggedSub>("B");
    state->openSubState(a.get());
    state->tryUpdate(0.1);
    take();
    int closed = 0;
    listen(state->get_subStateClosed(), [&](PxSubState* s) {
        EXPECT_EQ(s, a.get());
        ++closed;
    });
    // Here a sub-state is open, so the close takes effect, and the open requested after it still
    // stands. A is closed and destroyed before B is created, all in one step, and S gets no update
    // in it.
    state->closeSubState();
    state->openSubState(b.get());
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"close A", "destroy A", "inputs reset", "create B", "open B", "update B"}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(a->_parentState.get(), nullptr);
}

TEST_F(StateFixture, KeptSubStateReopensWithoutCreate) {
    // Closing now leaves A undestroyed, so the same object can be opened again. Its second opening
    // logs "open A" but no "create A", as it was created the first time.
    state->destroySubStates = false;
    state->persistentUpdate = true;
    auto a = rt::make<LoggedSub>("A");
    state->openSubState(a.get());
    state->tryUpdate(0.1);
    state->closeSubState();
    state->tryUpdate(0.1);
    take();
    state->openSubState(a.get());
    state->tryUpdate(0.1);
    EXPECT_EQ(take(), (V{"update S", "open A", "update A"}));
}

TEST_F(StateFixture, DestroyReleasesAnOpenSubStateButNotARequestedOne) {
    // The flag governs closing only: destroying the state still destroys the open sub-state.
    state->destroySubStates = false;
    auto a = rt::make<LoggedSub>("A"), b = rt::make<LoggedSub>("B");
    state->openSubState(a.get());
    state->tryUpdate(0.1);
    // No step follows before destroy, so B is merely requested, and its absence from the log shows
    // that it is left alone.
    state->openSubState(b.get());
    take();
    state->destroy();
    EXPECT_EQ(take(), (V{"destroy A"}));
    EXPECT_EQ(state->subState, nullptr);
    // Held objects stay safe after destroy.
    a->close();
    state->tryUpdate(0.1);
    state->draw();
}

// A sub-state that no longer exists, or one that would open over itself, is never opened: opened,
// it would block its parent with nothing that updates, or loop the step. Asked for, it is refused
// with an error; ended once asked for (or asked for by name), it is dropped, and the state runs on.
TEST_F(StateFixture, ADeadOrLoopingSubStateIsNeverOpened) {
    // The state as a runtime value, for the case that writes its subState field by name.
    const rt::Value self{rt::Ref<rt::Object>(state)};
    struct Case {
        const char* what;
        std::function<void(LoggedState&, rt::Ref<LoggedSub>& open)> ask;
        const char* error;  // "" for a request that is dropped later
    };
    const Case cases[] = {
        {"a destroyed one",
         [](LoggedState& s, rt::Ref<LoggedSub>&) {
             auto a = rt::make<LoggedSub>("A");
             a->destroy();
             s.openSubState(a.get());
         },
         "Cannot open a sub-state that no longer exists"},
        {"a killed one",
         [](LoggedState& s, rt::Ref<LoggedSub>&) {
             auto a = rt::make<LoggedSub>("A");
             a->kill();
             s.openSubState(a.get());
         },
         "Cannot open a sub-state that no longer exists"},
        {"the open one over itself", [](LoggedState&, rt::Ref<LoggedSub>& open) { open->openSubState(open.get()); },
         "Cannot open a sub-state over itself"},
        {"the open one written as its own sub-state by name",
         [](LoggedState&, rt::Ref<LoggedSub>& open) {
             // A write by name goes through the same check as openSubState and throws the same
             // error.
             rt::setField(rt::Value(rt::Ref<rt::Object>(open)), "subState", rt::Value(rt::Ref<rt::Object>(open)));
         },
         "Cannot open a sub-state over itself"},
        {"two written by name as each other's sub-state",
         [](LoggedState&, rt::Ref<LoggedSub>& open) {
             auto b = rt::make<LoggedSub>("B");
             rt::setField(rt::Value(rt::Ref<rt::Object>(open)), "subState", rt::Value(rt::Ref<rt::Object>(b)));
             // The first write puts b over open; this one would complete the circle open, b, open,
             // and is the write that throws.
             rt::setField(rt::Value(rt::Ref<rt::Object>(b)), "subState", rt::Value(rt::Ref<rt::Object>(open)));
         },
         "Cannot open a sub-state over itself"},
        {"the parent of its parent written by name, with no parent recorded",
         [](LoggedState&, rt::Ref<LoggedSub>& open) {
             auto b = rt::make<LoggedSub>("B");
             auto c = rt::make<LoggedSub>("C");
             rt::setField(rt::Value(rt::Ref<rt::Object>(open)), "subState", rt::Value(rt::Ref<rt::Object>(b)));
             rt::setField(rt::Value(rt::Ref<rt::Object>(b)), "subState", rt::Value(rt::Ref<rt::Object>(c)));
             // The chain is open, b, c, and c now asks for open. Since no parent links were
             // recorded, the loop can only be found by following subState down from open.
             c->openSubState(open.get());
         },
         "Cannot open a sub-state over itself"},
        {"its parent asked for through the plain request fields",
         [](LoggedState&, rt::Ref<LoggedSub>& open) {
             auto b = rt::make<LoggedSub>("B");
             const rt::Value bv{rt::Ref<rt::Object>(b)};
             rt::setField(rt::Value(rt::Ref<rt::Object>(open)), "subState", bv);
             // Filling the request fields directly skips the check made when asking, so the loop
             // has to be caught when b's step handles the request. It is dropped without an error.
             rt::setField(bv, "_requestedSubState", rt::Value(rt::Ref<rt::Object>(open)));
             rt::setField(bv, "_requestSubStateReset", rt::Value(true));
             b->tryUpdate(0.1);
             EXPECT_EQ(b->subState, nullptr);
         },
         ""},
        {"a destroyed one written by name",
         [&self](LoggedState&, rt::Ref<LoggedSub>&) {
             auto a = rt::make<LoggedSub>("A");
             a->destroy();
             rt::setField(self, "subState", rt::Value(rt::Ref<rt::Object>(a)));
         },
         "Cannot open a sub-state that no longer exists"},
        {"destroyed once asked for",
         [](LoggedState& s, rt::Ref<LoggedSub>&) {
             auto a = rt::make<LoggedSub>("A");
             s.openSubState(a.get());
             // The request was valid when made, so the step must look again before opening.
             a->destroy();
         },
         ""},
        {"the open one asked for again (closing destroys it)",
         [](LoggedState& s, rt::Ref<LoggedSub>& open) { s.openSubState(open.get()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto open = rt::make<LoggedSub>("O");
        state->openSubState(open.get());
        state->tryUpdate(0.1);
        // The close is requested before the case runs, so O goes away by itself and the shared
        // state is free again for the next case.
        state->closeSubState();
        std::string error;
        try {
            c.ask(*state, open);
        } catch (const rt::Exception& e) {
            error = e.value().toString();
        }
        if (*c.error) {
            // Compares only the beginning, so text after the message does not matter. If nothing
            // was thrown, error is empty and this fails.
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        } else {
            EXPECT_EQ(error, "");
        }
        // Two steps let the pending close and any leftover request be dealt with; the third is the
        // one whose log counts. "update S" alone proves that nothing covers the state, since an
        // open sub-state would hold back its update.
        state->tryUpdate(0.1);
        state->tryUpdate(0.1);
        EXPECT_EQ(state->subState, nullptr);
        take();
        state->tryUpdate(0.1);
        EXPECT_EQ(take(), (V{"update S"}));
    }
}

TEST_F(StateFixture, BackgroundColours) {
    auto sub = rt::make<PxSubState>();
    EXPECT_EQ(int32_t(sub->get_bgColor()), 0);
    sub->set_bgColor(0x7F00FF00);
    EXPECT_EQ(int32_t(sub->get_bgColor()), 0x7F00FF00);
    // As a signed 32-bit number this colour is negative (-16777216), so it is turned back to
    // unsigned to compare with 0xFF000000. The value 0x7F00FF00 above fits as a positive number
    // and needs no such step.
    EXPECT_EQ(uint32_t(int32_t(state->get_bgColor())), 0xFF000000u);  // no cameras
}
