/*
 * Runs the game object on a fake stage with a manual clock, so that each platform frame has a
 * length chosen by the test. Dispatching ENTER_FRAME drives the loop: it adds the time that
 * passed, performs a pending state switch or reset, runs the update steps that are due and draws
 * once. Fake front ends and states write their calls into one shared log, and comparing that log
 * checks the order of the work. The engine's globals live in PxG, so a game is started and torn
 * down around each case.
 */
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/os/Os.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/display/BitmapFilter.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/frontEnds/VCRFrontEnd.h"
#include "px/system/ui/PxSoundTray.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/util/PxSignal.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxG;
using px::PxGame;
using px::PxState;

namespace {

// The log that the fakes write to, or null when nobody listens. It is global because states and
// front ends are made in many places and have no link to the fixture. A test points it at the
// fixture's log, and TearDown sets it back to null.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Stands in for the platform: it hands the game an event dispatcher and a fixed stage size, and
// keeps the last frame rate it was asked for. Nothing runs by itself; the game moves only when a
// test fires an event.
class FakeHost : public px::PxGameHost {
public:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    int32_t w = 640, h = 360;
    double frameRate = 0;
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return w; }
    int32_t stageHeight() const override { return h; }
    void setFrameRate(double fps) override { frameRate = fps; }
    void fire(const char* type) {
        app::Event e(type);
        stage->dispatchEvent(e);
    }
};

// Keeps the elapsed time of each update and the number of draws, and notes its life cycle under
// its name. Update, draw and destroy still call PxState, so members and sub-states behave as in a
// real state.
class CountingState : public PxState {
public:
    std::string name;
    explicit CountingState(std::string n = "S") : name(std::move(n)) {}
    std::vector<double> steps;
    int draws = 0;
    void create() override { note("create " + name); }
    void update(double elapsed) override {
        steps.push_back(elapsed);
        note("update " + name);
        PxState::update(elapsed);
    }
    void draw() override {
        ++draws;
        PxState::draw();
    }
    void destroy() override {
        note("destroy " + name);
        PxState::destroy();
    }
    void onFocusLost() override { note("focusLost " + name); }
};

// A tray of the program's own, made by the game from its class name.
class CountingTray : public px::PxSoundTray {
    // The runtime class and the registration below let the tray be found by name and built without
    // arguments, as the game needs when it is given only a class.
    RT_CLASS(CountingTray)
public:
    int updates = 0, centred = 0;
    void update(double elapsedMs) override {
        ++updates;
        px::PxSoundTray::update(elapsedMs);
    }
    void screenCenter() override {
        ++centred;
        px::PxSoundTray::screenCenter();
    }
};
RT_REGISTER_CLASS(CountingTray, "pxtest.CountingTray", px::PxSoundTray) {
    b.constructor<>();
}

// Each fake front end notes its calls and does nothing else. They take the place of the real ones
// in PxG after the game has started, so the log then holds the calls that the loop itself makes.
class FakeInputs : public px::PxInputFrontEndBase {
public:
    void reset() override { note("inputs.reset"); }
    void onStateSwitch() override { note("inputs.onStateSwitch"); }
    void update() override { note("inputs.update"); }
    void onFocus() override { note("inputs.onFocus"); }
    void onFocusLost() override { note("inputs.onFocusLost"); }
};

class FakeCameras : public px::PxCameraFrontEndBase {
public:
    void reset() override { note("cameras.reset"); }
    void update(double) override { note("cameras.update"); }
    void lock() override { note("cameras.lock"); }
    void render() override { note("cameras.render"); }
    void unlock() override { note("cameras.unlock"); }
    void resize() override {}
    int32_t get_bgColor() override { return 0; }
    int32_t set_bgColor(int32_t c) override { return c; }
};

class FakeBitmap : public px::PxBitmapFrontEndBase {
public:
    void clearCache() override { note("bitmap.clearCache"); }
    void reset() override {}
    void onContext() override {}
    void onAssetsReload() override { note("bitmap.onAssetsReload"); }
};

// A started game on a fake stage, driven by a manual clock.
class GameFixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the game goes before the host it points to, and
    // the scope before the clock it refers to.
    app::ManualClock clock{1000};
    app::ScopedClock scope{clock};
    FakeHost host;
    rt::Ref<CountingState> first;
    rt::Ref<PxGame> game;
    std::vector<std::string> log;

    // `beforeCreate` sees the game made but not yet started (a program's set-up).
    void start(int32_t updateRate = 60, int32_t drawRate = 60, const std::function<void(PxGame&)>& beforeCreate = {}) {
        // Leftovers of an earlier game are removed first, since the new one fills the same
        // globals. This also drops front ends that a test installed before, which is why the tests
        // install theirs after start.
        PxG::clearAll();
        first = rt::make<CountingState>("A");
        // The factory gives out this state once and a fresh one named "again" on later calls. A
        // log entry with that name therefore shows that the game went back to its first screen.
        // The flag is captured by value in a mutable lambda, so it lives in the factory and
        // outlasts this call.
        auto initial = first;
        bool handed = false;
        game = rt::make<PxGame>(
            &host, 0, 0,
            [initial, handed]() mutable -> rt::Ref<PxState> {
                if (handed) return rt::make<CountingState>("again");
                handed = true;
                return initial;
            },
            updateRate, drawRate, true);
        if (beforeCreate) beforeCreate(*game);
        game->create();
    }
    // One platform frame of the given length.
    void frame(double ms) {
        // The clock has to move before the event, because the game measures the frame as the
        // clock's difference since the last one.
        clock.advance(ms);
        host.fire(app::Event::ENTER_FRAME);
    }
    void TearDown() override {
        // The log is switched off first, so that states dying with the game do not write to it.
        // Nothing here depends on a game being present, which lets tests call this by hand between
        // cases.
        gLog = nullptr;
        game = nullptr;
        PxG::clearAll();
    }
};

// Registering and unloading each announce one change, so two reloads are expected. The library is
// unloaded both times, because the asset registry is shared by the whole process.
TEST_F(GameFixture, AssetLibraryChangesReloadTheGraphicsWhileTheGameLives) {
    start();
    PxG::bitmap = rt::make<FakeBitmap>();
    gLog = &log;
    assets::Assets::registerLibrary("test-change", rt::make<assets::AssetLibrary>());
    assets::Assets::unloadLibrary("test-change");
    EXPECT_EQ(log, (std::vector<std::string>{"bitmap.onAssetsReload", "bitmap.onAssetsReload"}));
    log.clear();
    game = nullptr;  // a game that is gone stops listening
    assets::Assets::registerLibrary("test-change", rt::make<assets::AssetLibrary>());
    assets::Assets::unloadLibrary("test-change");
    EXPECT_TRUE(log.empty());
}

// Time is collected up to a cap of 2000 / drawRate - 1 ms and spent in steps of 1000 / updateRate.
// At 60/60 the cap is 32.33 and the step 16.67: 16 ms give no step, 32 give one and leave 15.33,
// and another 16 give one and leave 14.67. At 120/60 the capped 32.33 hold three steps of 8.33 and
// leave 7.33. A cap below one step is raised to it, as otherwise no step could ever run.
TEST_F(GameFixture, AccumulatorTable) {
    struct Case {
        const char* name;
        int32_t updateRate, drawRate;
        bool fixed;
        // Without a fixed step each frame gives one update of its own length, at most 0.1 seconds.
        // The time scale is applied after that limit: 500 ms become 0.1, and at scale 2 they
        // become 0.2. With a fixed step the scale changes the elapsed value, 2 / 60, but not the
        // number of steps.
        double timeScale;
        std::vector<double> frames;
        std::vector<int> steps;  // steps run by each frame
        double accumulatorAfter;
        double lastElapsed;
    } cases[] = {
        {"60/60 short frames", 60, 60, true, 1, {16, 16, 16}, {0, 1, 1}, 16 * 3 - 2000.0 / 60, 1.0 / 60},
        {"60/60 slow frame runs one step", 60, 60, true, 1, {100}, {1}, 2000.0 / 60 - 1 - 1000.0 / 60, 1.0 / 60},
        {"120/60 catches up three steps", 120, 60, true, 1, {100}, {3}, 2000.0 / 60 - 1 - 3 * 1000.0 / 120, 1.0 / 120},
        {"30/60 cap raised to the step", 30, 60, true, 1, {100, 10}, {1, 0}, 10, 1.0 / 30},
        {"60/144 cap raised to the step", 60, 144, true, 1, {100}, {1}, 0, 1.0 / 60},
        {"fixed step with time scale", 60, 60, true, 2, {20}, {1}, 20 - 1000.0 / 60, 2.0 / 60},
        {"variable step", 60, 60, false, 1, {20, 500}, {1, 1}, 0, 0.1},
        {"variable step with time scale", 60, 60, false, 2, {500}, {1}, 0, 0.2},
        {"variable short frame", 60, 60, false, 1, {20}, {1}, 0, 0.02},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        start(tc.updateRate, tc.drawRate);
        PxG::fixedTimestep = tc.fixed;
        PxG::timeScale = tc.timeScale;
        // Each row begins with no time owed, so its counts follow from its own frames alone.
        game->_accumulator = 0;
        for (size_t i = 0; i < tc.frames.size(); ++i) {
            size_t before = first->steps.size();
            int draws = first->draws;
            frame(tc.frames[i]);
            EXPECT_EQ(int(first->steps.size() - before), tc.steps[i]) << "frame " << i;
            EXPECT_EQ(first->draws, draws + 1) << "one draw per frame";
        }
        if (tc.fixed) {
            EXPECT_NEAR(game->_accumulator, tc.accumulatorAfter, 1e-9);
        }
        ASSERT_FALSE(first->steps.empty());
        EXPECT_NEAR(first->steps.back(), tc.lastElapsed, 1e-12);
        // start runs again for the next row within the same test, so the row's game and globals
        // are released here by hand.
        TearDown();
    }
}

TEST_F(GameFixture, FrameRatesBelowOneAreRefusedAndTheLoopRuns) {
    start();
    double step = game->_stepMS;
    // A refused rate leaves the old one in force, and the setter returns the rate that is kept. A
    // rate of 0 would otherwise make the step length a division by zero.
    EXPECT_EQ(PxG::set_updateFramerate(0), 60);
    EXPECT_EQ(PxG::set_updateFramerate(-30), 60);
    EXPECT_EQ(PxG::set_drawFramerate(0), 60);
    EXPECT_EQ(game->_stepMS, step);
    EXPECT_EQ(game->_maxAccumulation, 2000.0 / 60 - 1);
    frame(20);
    EXPECT_EQ(first->steps.size(), 1u);
    // A very high update rate is still bounded by the accumulator cap.
    PxG::set_updateFramerate(1000000);
    frame(1000);
    // At a million updates a second a step lasts 0.001 ms. The second is first cut to the cap of
    // 32.33 ms, which makes about 32,333 steps. The extra 1 is the step from the frame before.
    EXPECT_LE(first->steps.size(), 1u + 32400u);
}

TEST_F(GameFixture, StepOrderAndSwitchAtTheNextStep) {
    gLog = &log;
    PxG::clearAll();
    start();
    PxG::inputs = rt::make<FakeInputs>();
    PxG::cameras = rt::make<FakeCameras>();
    PxG::bitmap = rt::make<FakeBitmap>();
    log.clear();
    // 17 ms is just over the step of 16.67, and the cap of 32.33 is below two steps, so at 60/60
    // such a frame gives exactly one update. The tests below rely on this.
    frame(17);
    EXPECT_EQ(log, (std::vector<std::string>{"inputs.update", "update A", "cameras.update", "cameras.lock",
                                             "cameras.render", "cameras.unlock"}));
    log.clear();
    auto next = rt::make<CountingState>("B");
    PxG::switchState(next.get());
    EXPECT_EQ(PxG::get_state(), first.get());  // never immediate
    frame(17);
    // The old state is destroyed before the new one is created, with cameras and inputs reset
    // ahead of both and the bitmap cache cleared in between. The new state then gets its first
    // update in the same frame, so no frame is drawn without an update.
    EXPECT_EQ(log, (std::vector<std::string>{"cameras.reset", "inputs.onStateSwitch", "destroy A", "bitmap.clearCache",
                                             "create B", "inputs.update", "update B", "cameras.update", "cameras.lock",
                                             "cameras.render", "cameras.unlock"}));
    EXPECT_EQ(PxG::get_state(), next.get());
}

TEST_F(GameFixture, SwitchRefusedOrLateOutro) {
    start();
    // A state that declines to be left. The request is dropped without an error, and the state
    // stays current.
    struct Refusing : CountingState {
        bool switchTo(PxState*) override { return false; }
    };
    // Keeps the completion function instead of calling it, which leaves the outro open until the
    // test ends it.
    struct SlowOutro : CountingState {
        std::function<void()> done;
        void startOutro(std::function<void()> f) override { done = std::move(f); }
    };
    auto refusing = rt::make<Refusing>();
    // Writing the field makes the state current at the next step without asking the running one.
    // That is the way in for states whose answer to a regular switch is under test.
    game->_requestedState = refusing;
    frame(17);
    ASSERT_EQ(PxG::get_state(), refusing.get());
    PxG::switchState(rt::make<CountingState>("B").get());
    frame(17);
    EXPECT_EQ(PxG::get_state(), refusing.get());

    auto slow = rt::make<SlowOutro>();
    game->_requestedState = slow;
    frame(17);
    auto b = rt::make<CountingState>("B"), c = rt::make<CountingState>("C");
    PxG::switchState(b.get());
    // The second request overwrites done, so the first completion is copied before it. Each copy
    // still knows its own target, b or c.
    auto firstDone = slow->done;
    PxG::switchState(c.get());
    auto secondDone = slow->done;
    frame(17);
    EXPECT_EQ(PxG::get_state(), slow.get());  // outro still playing
    // Completions take effect in the order they are called, not in the order of the requests: c is
    // asked for here, then b replaces it. Once the game has moved on to b, a late call from the
    // old outro must not pull it to c.
    secondDone();
    firstDone();  // the later completion wins while the state is unchanged
    frame(17);
    EXPECT_EQ(PxG::get_state(), b.get());
    secondDone();  // after the switch: ignored
    frame(17);
    EXPECT_EQ(PxG::get_state(), b.get());
}

// Every route to a switch that would leave the game with nothing to run (no state, a destroyed or
// killed one, the running one destroyed to be made current again) is refused: a request with an
// error for whoever asked, and the switch itself by dropping it. The running state goes on.
TEST_F(GameFixture, ASwitchToNoStateOrADeadOneIsRefusedAndTheRunningStateGoesOn) {
    gLog = &log;
    start();
    frame(17);
    const rt::Value g{rt::Ref<rt::Object>(game)};
    // Each row is one way of asking, with the start of the expected message. PxG::switchState and
    // writes by name report to the caller at once. Rows with an empty message ask through the
    // game's own field, or lose the state after the request, so the refusal comes silently when
    // the switch is due.
    const struct {
        const char* route;
        std::function<void()> ask;
        const char* error;  // "" when the route throws nothing
    } cases[] = {
        {"no state", [] { PxG::switchState(nullptr); }, "Cannot switch to no state (null)"},
        {"a destroyed state",
         [] {
             auto s = rt::make<CountingState>("dead");
             s->destroy();
             PxG::switchState(s.get());
         },
         "Cannot switch to a state that no longer exists"},
        {"a killed state",
         [] {
             auto s = rt::make<CountingState>("killed");
             s->kill();
             PxG::switchState(s.get());
         },
         "Cannot switch to a state that no longer exists"},
        {"the running state written by name", [&] { rt::setField(g, "_state", rt::Value()); },
         "Cannot switch to no state (null)"},
        {"the requested state written by name", [&] { rt::setField(g, "_requestedState", rt::Value()); },
         "Cannot switch to no state (null)"},
        {"destroyed once asked for",
         [] {
             auto s = rt::make<CountingState>("late");
             PxG::switchState(s.get());
             s->destroy();
         },
         ""},
        {"its open sub-state",
         [&] {
             auto sub = rt::make<px::PxSubState>();
             // Opening only asks for the sub-state, and resetSubState puts it in place, so it is
             // really held by the running state when the switch is requested.
             first->openSubState(sub.get());
             first->resetSubState();
             // switchState throws in this row, so closing is left to a destructor that runs during
             // unwinding. Otherwise the sub-state would stay open in the rows that follow.
             struct Close {
                 PxState& s;
                 ~Close() {
                     s.closeSubState();
                     s.resetSubState();
                 }
             } close{*first};
             PxG::switchState(sub.get());
         },
         "Cannot switch to a state the running one holds"},
        {"one of its members",
         [&] {
             auto member = rt::make<CountingState>("member");
             first->add(member.get());
             // The same clean-up for the member: it leaves the running state even though the next
             // call throws.
             struct Remove {
                 PxState& s;
                 PxState* m;
                 ~Remove() { s.remove(m, true); }
             } remove{*first, member.get()};
             PxG::switchState(member.get());
         },
         "Cannot switch to a state the running one holds"},
        {"a member asked for by the game's own field",
         [&] {
             auto member = rt::make<CountingState>("member");
             first->add(member.get());
             // No one is there to receive an error on this route. The frame has to run before the
             // member is removed, because the request is refused only while the running state
             // still holds it.
             game->_requestedState = member;
             frame(17);
             first->remove(member.get(), true);
         },
         ""},
        {"no state asked for by the game's own field", [&] { game->_requestedState = nullptr; }, ""},
        {"the switch step with nothing asked for", [&] { game->switchState(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        std::string error;
        try {
            c.ask();
        } catch (const rt::Exception& e) {
            error = e.value().toString();
        }
        if (*c.error) {
            // Only the beginning is compared, so a message may go on with further detail.
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        } else {
            EXPECT_EQ(error, "");
        }
        log.clear();  // the case's own states
        // The first frame meets the pending request and drops it, the second shows that nothing of
        // it is left. Two plain updates of A and no destroy mean that the refusal never touched
        // the running state.
        frame(17);
        frame(17);
        EXPECT_EQ(PxG::get_state(), first.get());
        EXPECT_TRUE(first->exists);
        EXPECT_EQ(log, (std::vector<std::string>{"update A", "update A"}));
    }
    // A live state is still switched to.
    auto next = rt::make<CountingState>("B");
    PxG::switchState(next.get());
    frame(17);
    EXPECT_EQ(PxG::get_state(), next.get());
}

// A next state that the leaving one's destroy ends as well (its last hook may do anything) gives
// way to the game's first screen: the game never runs a dead state.
TEST_F(GameFixture, ANextStateEndedByTheLeavingOneGivesWayToTheFirstScreen) {
    // On being destroyed it takes the next state down first. That happens in the middle of the
    // switch, after the request was already found good, so the game has to check the next state
    // again before creating it.
    struct Taking : CountingState {
        using CountingState::CountingState;
        rt::Ref<PxState> victim;
        void destroy() override {
            if (victim) victim->destroy();
            CountingState::destroy();
        }
    };
    gLog = &log;
    start();
    auto taking = rt::make<Taking>("T");
    game->_requestedState = taking;
    frame(17);
    auto next = rt::make<CountingState>("N");
    taking->victim = next;
    log.clear();
    PxG::switchState(next.get());
    frame(17);
    ASSERT_NE(PxG::get_state(), nullptr);
    EXPECT_TRUE(PxG::get_state()->exists);
    // N dies inside T's destroy and is never created. The game asks its factory once more, and the
    // state named "again" takes over and is updated in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy N", "destroy T", "create again", "update again"}));
}

// A state is the game's running one until the game lets go of it, at a switch or when a run ends:
// while it destroys the state, the game no longer counts it as running (so the state's own refusal
// of being destroyed lets the game through), and after the end of a run no state runs.
TEST_F(GameFixture, TheGameLetsGoOfItsRunningStateAtASwitchAndAtTheEnd) {
    // Asks the game about itself before the base class destroys anything, so the entry tells what
    // the game thought at the moment of the call.
    struct Watched : CountingState {
        using CountingState::CountingState;
        void destroy() override {
            note(PxG::game->runs(this) ? "destroyed while running" : "let go");
            CountingState::destroy();
        }
    };
    gLog = &log;
    start();
    auto a = rt::make<Watched>("W");
    game->_requestedState = a;
    frame(17);
    ASSERT_EQ(PxG::get_state(), a.get());
    // runs is true for the current state alone. A state that was left and null both give false.
    EXPECT_TRUE(game->runs(a.get()));
    EXPECT_FALSE(game->runs(first.get()));
    EXPECT_FALSE(game->runs(nullptr));
    auto b = rt::make<Watched>("V");
    log.clear();
    PxG::switchState(b.get());
    frame(17);
    EXPECT_EQ(PxG::get_state(), b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"let go", "destroy W", "create V", "update V"}));
    log.clear();
    // Ends the run without a successor: the state is let go, then destroyed, and the game is left
    // with no current state. Later frames must cope with that.
    game->letGoOfState();
    EXPECT_EQ(log, (std::vector<std::string>{"let go", "destroy V"}));
    EXPECT_EQ(PxG::get_state(), nullptr);
    EXPECT_FALSE(game->runs(b.get()));
    frame(17);  // nothing runs, nothing breaks
    EXPECT_EQ(log, (std::vector<std::string>{"let go", "destroy V"}));
}

TEST_F(GameFixture, InactiveStateHoldsTheLoopAndInvisibleStateSkipsDraw) {
    start();
    // An inactive state stops the whole step, including a pending switch, and not merely its own
    // update. The request is kept and carried out once the flag is set again.
    first->active = false;
    auto next = rt::make<CountingState>("B");
    game->_requestedState = next;
    frame(17);
    EXPECT_TRUE(first->steps.empty());
    EXPECT_EQ(PxG::get_state(), first.get());  // the switch waits for the flag
    first->active = true;
    // Visibility has no such effect on the step: the switch goes through although the state being
    // left is hidden.
    first->visible = false;
    frame(17);
    EXPECT_EQ(PxG::get_state(), next.get());
    int drawn = next->draws;
    next->visible = false;
    frame(17);
    EXPECT_EQ(next->draws, drawn);
}

TEST_F(GameFixture, FocusLossPausesAndSlowsTheStage) {
    gLog = &log;
    start();
    PxG::inputs = rt::make<FakeInputs>();
    EXPECT_EQ(host.frameRate, 60);
    log.clear();
    // Losing the focus lowers the stage's rate to 10 and tells the state before the inputs. Frames
    // that arrive in the meantime neither update nor draw.
    host.fire(app::Event::DEACTIVATE);
    EXPECT_EQ(host.frameRate, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"focusLost A", "inputs.onFocusLost"}));
    size_t steps = first->steps.size();
    int draws = first->draws;
    frame(100);
    frame(100);
    EXPECT_EQ(first->steps.size(), steps);
    EXPECT_EQ(first->draws, draws);
    host.fire(app::Event::ACTIVATE);
    EXPECT_EQ(host.frameRate, 60);
    // The two frames of 100 ms in the background are not made up for: the first frame after the
    // return gives one step.
    frame(17);
    EXPECT_EQ(first->steps.size(), steps + 1);

    // With autoPause off the loop goes on without focus, at the full rate.
    PxG::autoPause = false;
    host.fire(app::Event::DEACTIVATE);
    EXPECT_EQ(host.frameRate, 60);
    frame(17);
    EXPECT_EQ(first->steps.size(), steps + 2);
}

TEST_F(GameFixture, ResetGameRestoresSettingsAndRecreatesTheInitialState) {
    gLog = &log;
    start();
    PxG::timeScale = 3;
    PxG::fixedTimestep = false;
    PxG::maxElapsed = 1;
    // The reset is only requested here and takes place in the next frame, which is why the log can
    // be cleared in between and still holds A's destroy. The three changed settings are back at
    // their defaults after that frame.
    PxG::resetGame();
    log.clear();
    frame(17);
    EXPECT_EQ(PxG::timeScale, 1);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_EQ(PxG::maxElapsed, 0.1);
    EXPECT_EQ(PxG::worldDivisions, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy A", "create again", "update again"}));
}

TEST(PxG, OpenURLAddsHttpsToABareHostAndOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The launcher is replaced by one that records the address, so the test opens nothing. The old
    // one is put back at the end because it belongs to the whole process.
    auto previous = os::setUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* given;
        const char* opened;  // null: refused
    } cases[] = {
        {"example.org/page", "https://example.org/page"},
        {"http://example.org", "http://example.org"},
        {"x:thing", "https://x:thing"},  // a one-letter scheme is taken as a host
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        PxG::openURL(c.given);
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.given;
        } else {
            EXPECT_TRUE(opened.empty()) << c.given;
        }
    }
    os::setUrlLauncher(std::move(previous));

    // Whole-game post-processing is not part of the engine: the effect comes back unchanged.
    auto effect = rt::make<px::PxBasic>();
    EXPECT_EQ(PxG::addPostProcess(rt::Value(effect)).object(), effect.get());
}

TEST_F(GameFixture, ReplayPauseHoldsTheLoopAndAStepRequestRunsExactlyOneFrame) {
    start();
    ASSERT_TRUE(dynamic_cast<px::VCRFrontEnd*>(PxG::vcr.get()));
    frame(17);
    const size_t steps = first->steps.size();
    const int draws = first->draws;

    // While paused, a frame neither updates nor draws, and the five frames of 17 ms leave nothing
    // to catch up on.
    PxG::vcr->paused = true;
    for (int i = 0; i < 5; ++i) frame(17);
    EXPECT_EQ(first->steps.size(), steps);
    EXPECT_EQ(first->draws, draws);

    // Time spent paused is not owed afterwards: one requested frame is one step and one draw.
    PxG::vcr->stepRequested = true;
    frame(17);
    EXPECT_EQ(first->steps.size(), steps + 1);
    EXPECT_EQ(first->draws, draws + 1);
    EXPECT_FALSE(PxG::vcr->stepRequested);
    EXPECT_TRUE(PxG::vcr->paused);
    frame(17);
    EXPECT_EQ(first->steps.size(), steps + 1);
    EXPECT_EQ(first->draws, draws + 1);

    // A pending switch is never held back by the pause.
    auto next = rt::make<CountingState>("B");
    PxG::switchState(next.get());
    // The frame that carries out the switch also gives the new state one update, so that it is not
    // shown without one. The pause then holds it like any other state.
    frame(17);
    EXPECT_EQ(PxG::get_state(), next.get());
    EXPECT_EQ(next->steps.size(), 1u);
    frame(17);
    EXPECT_EQ(next->steps.size(), 1u);

    PxG::vcr->paused = false;
    frame(17);
    EXPECT_EQ(next->steps.size(), 2u);
}

TEST_F(GameFixture, TheSoundTrayIsMadeFromTheClassTheProgramNames) {
    // Covers the default class, a subclass and a class that is no tray. The last one leaves the
    // game without a tray instead of failing, and the loop has to run all the same.
    struct Case {
        const char* className;  // null: the default
        const char* madeClass;  // null: no tray at all
    } cases[] = {
        {nullptr, "px.system.ui.PxSoundTray"}, {"pxtest.CountingTray", "pxtest.CountingTray"}, {"px.PxBasic", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "default");
        // The class has to be named between building the game and create, because create makes the
        // tray.
        start(60, 60, [&](PxGame& g) {
            EXPECT_EQ(g.soundTray, nullptr) << "the tray is made when the game starts";
            if (c.className)
                rt::setField(rt::Value(rt::Ref<rt::Object>(&g)), "_customSoundTray",
                             rt::Value::ofClass(rt::ClassInfo::find(c.className)));
        });
        rt::Value tray = rt::getField(rt::Value(rt::Ref<rt::Object>(game)), "soundTray");
        if (!c.madeClass) {
            EXPECT_TRUE(tray.isNull());
            frame(20);  // the loop runs without a tray
            EXPECT_EQ(first->steps.size(), 1u);
        } else {
            ASSERT_TRUE(tray.object());
            EXPECT_EQ(tray.object()->classInfo()->name(), c.madeClass);
            auto* made = dynamic_cast<px::PxSoundTray*>(tray.object());
            ASSERT_TRUE(made);
            // The last child is drawn on top, so the tray has to be added after the layers of the
            // game.
            EXPECT_EQ(game->getChildAt(game->get_numChildren() - 1), made->sprite.get()) << "drawn above the game";
        }
        if (auto* counting = dynamic_cast<CountingTray*>(tray.object())) {
            EXPECT_EQ(counting->centred, 1) << "centred by the first resize";
            // An inactive tray gets no updates, so it is switched on before the frame that should
            // reach it.
            counting->active = true;
            frame(20);
            EXPECT_EQ(counting->updates, 1);
        }
        // The next row starts its own game, so this one and its globals are released first.
        game = nullptr;
        PxG::clearAll();
    }
}

TEST_F(GameFixture, TheLoopsStepsCanBeCalledByName) {
    start();
    const rt::Value g{rt::Ref<rt::Object>(game)};
    const size_t before = first->steps.size();
    // Called directly, step runs one update each time, whatever the clock says and however much
    // time is owed.
    rt::callMethod(g, "step", {});
    rt::callMethod(g, "step", {});
    EXPECT_EQ(first->steps.size(), before + 2);
    rt::callMethod(g, "onFocusLost", {});
    EXPECT_TRUE(game->_lostFocus);
    rt::callMethod(g, "onFocus", {});
    EXPECT_FALSE(game->_lostFocus);
    auto filters = rt::make<rt::Array>();
    filters->push(rt::Value(rt::make<display::BitmapFilter>()));
    filters->push(rt::Value(3));  // not a filter: left out
    rt::callMethod(g, "setFilters", std::vector<rt::Value>{rt::Value(filters)});
    EXPECT_EQ(game->_filters.size(), 1u);
    rt::callMethod(g, "resizeGame", std::vector<rt::Value>{rt::Value(320), rt::Value(200)});
    EXPECT_EQ(rt::callMethod(g, "getTicks", {}).asInt(), game->getTicks());
}

}  // namespace

namespace {

// What a script may do to one of the game's public signals, by name.
struct SignalRoute {
    const char* route;
    std::function<void(const rt::Value& signals, const char* name)> toSignal;
};
const std::vector<SignalRoute>& signalRoutes() {
    static const std::vector<SignalRoute> routes = {
        {"untouched", [](const rt::Value&, const char*) {}},
        {"replaced",
         [](const rt::Value& s, const char* name) {
             // A new signal of the same class takes the place of the old one, so whatever listened
             // to the old one is no longer reached through this field.
             rt::setField(s, name, rt::Value(rt::getField(s, name).object()->classInfo()->construct({})));
         }},
        {"nulled", [](const rt::Value& s, const char* name) { rt::setField(s, name, rt::Value()); }},
        {"emptied",
         [](const rt::Value& s, const char* name) { rt::callMethod(rt::getField(s, name), "removeAll", {}); }},
    };
    return routes;
}

// What a state starts on the engine's managers ends at the switch that leaves it, through the
// game's own upkeep: a script that replaced, nulled or emptied a public signal of the switch
// (preStateSwitch, preStateCreate) changes nothing (the timers and tweens of a left state once ran
// into its freed objects; a run-time atlas that does not persist once stayed for good).
TEST_F(GameFixture, ASwitchEndsTheLeavingStatesTimersAndTweensWhateverBecameOfTheSignal) {
    for (const char* signal : {"preStateSwitch", "preStateCreate"}) {
        for (const SignalRoute& c : signalRoutes()) {
            SCOPED_TRACE(std::string(signal) + " " + c.route);
            start();
            frame(17);
            // The state's atlas is made before the script's line.
            auto atlas = rt::make<px::PxAtlas>("left", false, 1, false, nullptr, nullptr);
            c.toSignal(rt::Value(rt::Ref<rt::Object>(PxG::signals)), signal);
            // Timer and tween share one counter and would both finish after half a second. The
            // switch comes within the first frame, so a later count above 0 could only come from
            // something that outlived its state.
            int fired = 0;
            rt::make<px::PxTimer>()->start(0.5, [&fired](px::PxTimer&) { ++fired; });
            px::TweenOptions options;
            options.onComplete = rt::makeFunction([&fired](rt::Args) {
                ++fired;
                return rt::Value();
            });
            px::PxTween::globalManager->num(0, 1, 0.5, options);
            PxG::switchState(rt::make<CountingState>("B").get());
            frame(17);
            ASSERT_NE(PxG::get_state(), first.get());
            EXPECT_TRUE(px::PxTimer::globalManager->_timers.empty());
            EXPECT_TRUE(px::PxTween::globalManager->_tweens.empty());
            EXPECT_FALSE(atlas->root) << "the atlas was not destroyed";
            // Sixty frames of 17 ms are 1.02 seconds, about twice what the timer and the tween
            // need to finish.
            for (int i = 0; i < 60; ++i) frame(17);
            EXPECT_EQ(fired, 0);
        }
    }
}

// The game's start shows the engine's cursor (the mouse's own work when the game starts, which a
// reset by name makes again), whatever a script did to the public postGameStart signal.
TEST_F(GameFixture, AGameStartShowsTheCursorWhateverBecameOfTheSignal) {
    for (const SignalRoute& c : signalRoutes()) {
        SCOPED_TRACE(c.route);
        start();
        frame(17);
        ASSERT_TRUE(PxG::mouse && PxG::mouse->cursorContainer);
        ASSERT_TRUE(PxG::mouse->visible);
        // The cursor is hidden by hand, so it can only be visible at the end if the second start
        // has shown it again.
        PxG::mouse->cursorContainer->set_visible(false);
        c.toSignal(rt::Value(rt::Ref<rt::Object>(PxG::signals)), "postGameStart");
        rt::callMethod(rt::resolveClass("px.PxG"), "resetGame", {});
        // The reset is carried out by the loop and not by the call, so frames have to pass before
        // the result is read.
        for (int i = 0; i < 3; ++i) frame(17);
        EXPECT_TRUE(PxG::mouse->cursorContainer->get_visible());
    }
}

}  // namespace
