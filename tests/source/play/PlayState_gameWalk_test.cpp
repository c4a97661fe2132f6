// What the game keeps for itself against every member a script reaches by name: on PxG, the game
// object, the game's signals, the play state, every registered class's statics and the display tree
// the window shows (the stage, its children and theirs), each member that holds an object (a static
// also a list, record or map; a container's children too) is written null (a child: removed),
// written a fresh object of its own class (an empty table; a child: one put in its place), destroyed
// or killed (what it takes), one after the other, while a short song plays. Then the song plays on,
// the player pauses and restarts it, and the restarted song plays to its end and the game leaves
// for the menu: no crash under the sanitizers, the player can always pause, the song ends and the
// game switches. The members are found through the class registry, so a member added later is
// walked too. A refused write or call (an error) is one of the outcomes a member may choose. The
// game runs as the program runs it, on the display stage of an application, so that what scripts
// reach as `PxG.stage` is the stage whose events drive the game; the stage's listeners are walked
// too: a script's listener on each event the game hears there stopping it, and each dispatched by a
// script.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/media/AudioSystem.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/text/PxText.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"
#include "source/play/PauseSubState.h"
#include "source/startup/Main.h"
#include "tests/px/addons/transition/TransitionGame.h"
#include "tests/source/play/ScriptWalk_support.h"

namespace game::testing {
namespace {

enum class Root { PxG, Game, Signals, PlayState, Statics, Display };
enum class Op { Null, Fresh, Destroy, Kill };

const char* rootName(Root r) {
    return r == Root::PxG         ? "PxG"
           : r == Root::Game      ? "PxG.game"
           : r == Root::Signals   ? "PxG.signals"
           : r == Root::PlayState ? "the play state"
           : r == Root::Statics   ? "the registered classes' statics"
                                  : "the display stage's tree";
}
const char* opName(Op o) {
    return o == Op::Null ? "null" : o == Op::Fresh ? "a fresh object" : o == Op::Destroy ? "destroy()" : "kill()";
}

// One member by name: a field of an object or a static of a class, or a child of a container.
struct Member {
    rt::Value target;
    std::string name;
    rt::Value child;  // the child, for a container's
};

// A method by name, as a script calls it.
rt::Value call(const rt::Value& target, const char* name, std::vector<rt::Value> args) {
    return rt::callMethod(target, name, rt::Args(args.data(), args.size()));
}

// The game as the program runs it: a headless application on the test's clock, the display stage
// attached to it (what scripts reach as `PxG.stage`) and the document object on the stage with the
// game and the frame-rate overlay. The stage's own events drive the game; keys reach the stage as
// the application's input does.
class WalkProgram {
public:
    explicit WalkProgram(px::PxGame::StateFactory first) {
        px::PxG::clearAll();
        media::AudioSystem::setClock([this] { return clock.now(); });
        application = std::make_unique<app::Application>(
            app::Metadata{{"company", "PelwickTests"}, {"file", "Game Walk"}},
            app::ApplicationOptions{
                .headless = true, .messageBoxes = false, .gameControllers = false, .clock = &clock});
        stage = rt::make<display::Stage>(1280, 720, 0xFF000000u);
        stage->attach(*application);
        document = Main::main(*stage, nullptr, std::move(first));
    }
    ~WalkProgram() {
        // What a script moved off the stage goes too.
        if (document) document->removeChildren();
        stage->removeChildren();
        document = nullptr;
        Main::fpsVar = nullptr;
        transitiontest::endHeadlessGame();
        stage->detach();
        stage = nullptr;
        application.reset();
    }
    WalkProgram(const WalkProgram&) = delete;
    WalkProgram& operator=(const WalkProgram&) = delete;

    void frame(int32_t ms) { application->stepFrame(ms); }
    int frameUntil(const std::function<bool()>& done, int32_t ms, int limit) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            frame(ms);
        }
        return -1;
    }
    // A key event as the application sends it: a heap event, which scripts' listeners may read.
    void key(bool down, int32_t keyCode) {
        auto e = rt::make<app::KeyboardEvent>(down ? app::KeyboardEvent::KEY_DOWN : app::KeyboardEvent::KEY_UP, true,
                                              false, 0u, keyCode);
        stage->dispatchEvent(*e);
    }

    app::ManualClock clock{1000};
    std::unique_ptr<app::Application> application;
    rt::Ref<display::Stage> stage;
    rt::Ref<Main> document;
};

class GameWalk : public ScriptWalkTest {
protected:
    void TearDown() override {
        if (state && state->scriptSession) state->scriptSession->end();
        if (px::PxG::game) px::PxG::game->letGoOfState();
        program_.reset();
        state = nullptr;
        // What the walk wrote into the classes' statics is put back for the tests after it.
        for (const auto& [info, value] : writtenStatics_) try {
                info->set(value);
            } catch (const std::exception&) {
            }
        writtenStatics_.clear();
        ScriptWalkTest::TearDown();
    }
    // Opens the song (again) on the program, with its scripts, and plays into its countdown in
    // botplay; `script` is the one named `scriptName`.
    void openWalk(const std::string& scriptName) {
        if (state && state->scriptSession) state->scriptSession->end();
        script = nullptr;
        // One play state alive at a time, let go of as the game leaves a state.
        if (px::PxG::game) px::PxG::game->letGoOfState();
        program_.reset();
        state = nullptr;
        Paths::clearStoredMemory();
        if (px::PxG::bitmap) px::PxG::bitmap->clearCache();
        ended = 0;
        program_ = std::make_unique<WalkProgram>([this] {
            state = rt::make<PlayState>();
            state->onSongEnded = [this](PlayState&) { ++ended; };
            return rt::Ref<px::PxState>(state);
        });
        frames();
        ASSERT_TRUE(state);
        ASSERT_EQ(px::PxG::get_stage(), program_->stage.get());
        state->cpuControlled = true;
        // The writes start in the countdown, so the whole song is played after them.
        while (Conductor::songPosition < -2000) frames();
        for (const auto& s : state->luaArray())
            if (s->scriptName == scriptName) script = s.get();
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(TavrinLua::xscript);
    }
    void frames() { program_->frame(16); }
    rt::Value root(Root r) const {
        switch (r) {
            case Root::PxG:
                return rt::Value::ofClass(&px::PxG::staticClassInfo());
            case Root::Game:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::game));
            case Root::Signals:
                return rt::Value(rt::Ref<rt::Object>(px::PxG::signals));
            case Root::Display:
                return rt::Value(rt::Ref<rt::Object>(program_->stage));
            case Root::PlayState:
            case Root::Statics:
                break;
        }
        return rt::Value(rt::Ref<rt::Object>(state));
    }
    // The members of the root that hold an object now, by name. The statics are those of every
    // registered class but PxG (a root of its own), the game's tables (lists, records, maps) too.
    std::vector<Member> members(Root r) {
        std::vector<Member> out;
        auto take = [&](const rt::Value& target, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                const rt::Value v = readLenient(target, name);
                if (v.isInstance() || (r == Root::Statics && (v.isArray() || v.isRecord() || v.isMap())))
                    out.push_back({target, name, {}});
            }
        };
        if (r == Root::Statics) {
            for (const rt::ClassInfo* cls : rt::ClassInfo::all()) {
                if (cls == &px::PxG::staticClassInfo()) continue;
                const std::vector<std::string> names = cls->staticNames();
                for (const std::string& name : names)
                    if (const rt::StaticInfo* info = cls->findStatic(name); info && info->set)
                        writtenStatics_.emplace_back(info, readLenient(rt::Value::ofClass(cls), name));
                take(rt::Value::ofClass(cls), names);
            }
            return out;
        }
        if (r == Root::Display) {
            // The tree by the containers' own members, the stage first; walked deepest first, so
            // that each object is taken while what holds it is still on the stage.
            std::vector<rt::Value> tree{root(r)};
            for (size_t i = 0; i < tree.size(); ++i) {
                const rt::Value node = tree[i];
                take(node, node.object()->classInfo()->fieldNames());
                if (!node.object()->classInfo()->findMethod("getChildAt")) continue;
                const int32_t n = readLenient(node, "numChildren").asInt();
                for (int32_t c = 0; c < n; ++c) {
                    const rt::Value child = call(node, "getChildAt", {rt::Value(c)});
                    if (!child.object()) continue;
                    out.push_back({node, {}, child});
                    tree.push_back(child);
                }
            }
            std::reverse(out.begin(), out.end());
            return out;
        }
        const rt::Value target = root(r);
        take(target,
             r == Root::PxG ? px::PxG::staticClassInfo().staticNames() : target.object()->classInfo()->fieldNames());
        return out;
    }
    // One operation on one member, as a script's code would run it; an error is a refusal.
    void apply(const Member& m, Op op) {
        if (m.child.object()) return applyToChild(m, op);
        const rt::Value value = readLenient(m.target, m.name);
        if (!value.object()) return;  // an earlier member's operation took it
        const rt::ClassInfo* cls = value.isInstance() ? value.object()->classInfo() : nullptr;
        rt::WorkOwner::Run run;
        try {
            switch (op) {
                case Op::Null:
                    rt::setField(m.target, m.name, rt::Value());
                    break;
                case Op::Fresh:
                    if (cls && cls->canConstruct()) rt::setField(m.target, m.name, rt::Value(cls->construct({})));
                    if (!cls) rt::setField(m.target, m.name, emptyLike(value));
                    break;
                case Op::Destroy:
                    if (cls && cls->findMethod("destroy")) rt::callMethod(value, "destroy", {});
                    break;
                case Op::Kill:
                    if (cls && cls->findMethod("kill")) rt::callMethod(value, "kill", {});
                    break;
            }
        } catch (const std::exception&) {
        }
    }
    // A child of a container: null takes it out, a fresh object of its class takes its place.
    void applyToChild(const Member& m, Op op) {
        const rt::ClassInfo* cls = m.child.object()->classInfo();
        rt::WorkOwner::Run run;
        try {
            switch (op) {
                case Op::Null:
                    call(m.target, "removeChild", {m.child});
                    break;
                case Op::Fresh:
                    if (cls->canConstruct()) {
                        const rt::Value at = call(m.target, "getChildIndex", {m.child});
                        call(m.target, "removeChild", {m.child});
                        call(m.target, "addChildAt", {rt::Value(cls->construct({})), at});
                    }
                    break;
                case Op::Destroy:
                    if (cls->findMethod("destroy")) rt::callMethod(m.child, "destroy", {});
                    break;
                case Op::Kill:
                    if (cls->findMethod("kill")) rt::callMethod(m.child, "kill", {});
                    break;
            }
        } catch (const std::exception&) {
        }
    }
    // An empty table of the kind `v` is (a list, a record, a map of its keys).
    static rt::Value emptyLike(const rt::Value& v) {
        if (v.isArray()) return rt::Value(rt::make<rt::Array>());
        if (v.isMap()) return rt::Value(rt::make<rt::Map>(v.map()->keyKind));
        return rt::Value(rt::make<rt::Record>());
    }
    // A key pressed between two frames and released after the next one.
    void tap(int32_t code) {
        program_->key(true, code);
        frames();
        program_->key(false, code);
        frames();
    }
    // The song on `stage`: a few notes on both sides and a hold; the script makes the expression host.
    void song(const std::string& stage = "stage") {
        withSongFiles(1.2, 1.2);
        setChart({{300, 0}, {450, 5}, {600, 1, 200}, {900, 2}});
        chart->set("needsVoices", rt::Value(true));
        chart->set("stage", rt::Value(stage));
        writeFile("mods/scripts/walk.lua",
                  "function onCreatePost() luaDebugMode = true; runScriptCode('') end\n"
                  "function run(code) runScriptCode(code) end\n");
    }
    // The song plays on; the pause menu opens on the pause key and restarts it; the restarted song
    // plays to its end and the game leaves it for the menu.
    void playRestartAndEnd(bool switchAsked) {
        for (int i = 0; i < 20; ++i) frames();
        // A fresh play state written as the game's state asks for a switch to it: the song starts anew there.
        if (auto* now = dynamic_cast<PlayState*>(px::PxG::get_state()); switchAsked && now && now != state.get()) {
            state = rt::Ref<PlayState>(now);
            state->cpuControlled = true;
            for (int i = 0; i < 20; ++i) frames();
        }
        ASSERT_EQ(px::PxG::get_state(), state.get()) << "the play state was left";
        // The window shows only what is on the stage: a game, or its cameras' container, taken off
        // it would be played blind.
        EXPECT_EQ(px::PxG::game->get_stage(), program_->stage.get()) << "the game was taken off the stage";
        if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
            EXPECT_EQ(cameras->container->get_stage(), program_->stage.get()) << "the cameras were taken off the stage";
        }
        tap(13);
        auto* menu = dynamic_cast<PauseSubState*>(state->subState.get());
        ASSERT_NE(menu, nullptr) << "the pause key opened no pause menu";
        while ((*menu->menuItems)[size_t(menu->curSelected)] != "Restart Song") tap(40);
        tap(13);
        const PlayState* old = state.get();
        auto restarted = [&] {
            auto* now = dynamic_cast<PlayState*>(px::PxG::get_state());
            return now && now != old;
        };
        ASSERT_GE(program_->frameUntil(restarted, 16, 200), 0) << "the song did not restart";
        state = rt::Ref<PlayState>(dynamic_cast<PlayState*>(px::PxG::get_state()));
        state->cpuControlled = true;
        // The game's own timer counts the new song in and its tweens fade each count's picture.
        auto countedIn = [&] { return state->countdownGo && !state->countdownGo->exists; };
        EXPECT_GE(program_->frameUntil(countedIn, 16, 200), 0) << "the restarted song's countdown did not count in";
        auto left = [] { return dynamic_cast<PlayState*>(px::PxG::get_state()) == nullptr; };
        EXPECT_GE(program_->frameUntil(left, 16, 400), 0) << "the restarted song did not end";
        state = nullptr;
    }

    std::unique_ptr<WalkProgram> program_;

private:
    std::vector<std::pair<const rt::StaticInfo*, rt::Value>> writtenStatics_;
};

class GameWalkTest : public GameWalk, public ::testing::WithParamInterface<std::tuple<Root, Op>> {};

TEST_P(GameWalkTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryMemberIsTaken) {
    const auto [r, op] = GetParam();
    SCOPED_TRACE(std::string(rootName(r)) + ", " + opName(op));
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    const std::vector<Member> all = members(r);
    ASSERT_FALSE(all.empty());
    for (const Member& m : all) {
        SCOPED_TRACE(m.target.toString() + "." + m.name);
        apply(m, op);
        frames();
    }
    playRestartAndEnd(op == Op::Fresh);
}

INSTANTIATE_TEST_SUITE_P(Members, GameWalkTest,
                         ::testing::Combine(::testing::Values(Root::PxG, Root::Game, Root::Signals, Root::PlayState,
                                                              Root::Statics, Root::Display),
                                            ::testing::Values(Op::Null, Op::Fresh, Op::Destroy, Op::Kill)));

class GameWalkStageTest : public GameWalk, public ::testing::WithParamInterface<const char*> {};

// The props a built-in stage adds to the play state (what the default stage lacks), each killed,
// destroyed, replaced by a fresh object and written null in turn.
TEST_P(GameWalkStageTest, ThePlayerPausesRestartsAndTheSongEndsAfterEveryPropIsTaken) {
    SCOPED_TRACE(GetParam());
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    std::vector<std::string> common;
    for (const Member& m : members(Root::PlayState)) common.push_back(m.name);
    song(GetParam());
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    std::vector<Member> props = members(Root::PlayState);
    std::erase_if(props,
                  [&](const Member& m) { return std::find(common.begin(), common.end(), m.name) != common.end(); });
    ASSERT_FALSE(props.empty());
    for (const Member& m : props)
        for (Op op : {Op::Kill, Op::Destroy, Op::Fresh, Op::Null}) {
            SCOPED_TRACE(m.name + ", " + opName(op));
            apply(m, op);
            frames();
        }
    playRestartAndEnd(false);
}

INSTANTIATE_TEST_SUITE_P(Stages, GameWalkStageTest, ::testing::ValuesIn(game::testing::kWalkStages));

// How a script's code takes one event of the stage from the game: a listener of its own before the
// game's stops it there, or, in the capture phase, before it reaches the stage's children; or the
// script sends one of its own on the stage.
enum class Hold { StopAtOnce, StopInCapture, Dispatch };

const char* holdName(Hold h) {
    return h == Hold::StopAtOnce      ? "a listener stops it"
           : h == Hold::StopInCapture ? "a capture stops it"
                                      : "a dispatch";
}

std::string holdCode(Hold h, const std::string& type) {
    const std::string name = "'" + type + "'";
    switch (h) {
        case Hold::StopAtOnce:
            return "PxG.stage.addEventListener(" + name +
                   ", function(e) { if (e != null) e.stopImmediatePropagation(); }, false, 2147483647);";
        case Hold::StopInCapture:
            return "PxG.stage.addEventListener(" + name +
                   ", function(e) { if (e != null) e.stopPropagation(); }, true, 2147483647);";
        case Hold::Dispatch:
            break;
    }
    return "PxG.stage.dispatchEvent(new openfl.events.Event(" + name + ", true));";
}

class GameWalkListenTest : public GameWalk, public ::testing::WithParamInterface<Hold> {};

// Every event the game hears on the stage (found on the stage's own listener lists), taken by a
// script's code, one song for each: one event's dispatch may undo another's ("activate" after
// "deactivate").
TEST_P(GameWalkListenTest, ThePlayerPausesRestartsAndTheSongEndsWhateverAScriptDoesToTheStagesEvents) {
    SCOPED_TRACE(holdName(GetParam()));
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    const std::vector<std::string> types = program_->stage->listenedTypes();
    ASSERT_FALSE(types.empty());
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        openWalk("mods/scripts/walk.lua");
        if (HasFatalFailure()) return;
        script->call("run", rt::newArray({rt::Value(holdCode(GetParam(), type))}));
        frames();
        playRestartAndEnd(false);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Listeners, GameWalkListenTest,
                         ::testing::Values(Hold::StopAtOnce, Hold::StopInCapture, Hold::Dispatch));

// The window's focus by the game's own methods, and sent up the display list from the game's
// sprite: each a red line, and the song plays on.
class GameWalkFocusTest : public GameWalk, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameWalkFocusTest, AScriptCannotTellTheGameTheWindowLostFocus) {
    SCOPED_TRACE(GetParam());
    song();
    openWalk("mods/scripts/walk.lua");
    if (HasFatalFailure()) return;
    script->call("run", rt::newArray({rt::Value(std::string(GetParam()))}));
    EXPECT_EQ(redLinesOf(state.get(), "Cannot "), 1);
    EXPECT_FALSE(px::PxG::game->_lostFocus);
    playRestartAndEnd(false);
}

INSTANTIATE_TEST_SUITE_P(Focus, GameWalkFocusTest,
                         ::testing::Values("PxG.game.onFocusLost();",
                                           "PxG.game.dispatchEvent(new openfl.events.Event('deactivate', true));"));

// What the listener walk relies on, one node and one level up the display list: a script's stop
// (stopPropagation or stopImmediatePropagation, called by name) ends the event for scripts'
// listeners only, as the names say; the engine's own listeners hear it on. An engine listener's
// stop stops everyone.
struct StopCase {
    const char* scriptStop;  // what the first script listener calls by name, or null
    bool engineStops;        // the engine's listener at the target stops it at once
    std::vector<std::string> heard;
};

class GameWalkStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(GameWalkStopTest, AScriptsStopEndsTheEventForScriptsOnly) {
    const StopCase& c = GetParam();
    auto parent = rt::make<display::DisplayObjectContainer>();
    auto child = rt::make<display::DisplayObjectContainer>();
    parent->addChild(child);
    std::vector<std::string> heard;
    auto script = [&](std::string name, const char* stop) {
        return rt::makeFunction([&heard, name, stop](rt::Args a) {
            heard.push_back(name);
            if (stop && !a.empty()) rt::callMethod(a[0], stop, {});
            return rt::Value();
        });
    };
    child->addEventListener("ping", script("script at the target", c.scriptStop), false, 3);
    child->addEventListener(
        "ping",
        [&](app::Event& e) {
            heard.push_back("engine at the target");
            if (c.engineStops) e.stopImmediatePropagation();
        },
        2);
    child->addEventListener("ping", script("later script at the target", nullptr), false, 1);
    parent->addEventListener("ping", [&](app::Event&) { heard.push_back("engine above"); });
    parent->addEventListener("ping", script("script above", nullptr));
    auto e = rt::make<app::Event>("ping", true);
    child->dispatchEvent(*e);
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Stops, GameWalkStopTest,
                         ::testing::Values(StopCase{nullptr,
                                                    false,
                                                    {"script at the target", "engine at the target",
                                                     "later script at the target", "engine above", "script above"}},
                                           StopCase{"stopImmediatePropagation",
                                                    false,
                                                    {"script at the target", "engine at the target", "engine above"}},
                                           StopCase{"stopPropagation",
                                                    false,
                                                    {"script at the target", "engine at the target",
                                                     "later script at the target", "engine above"}},
                                           StopCase{nullptr, true, {"script at the target", "engine at the target"}}));

}  // namespace
}  // namespace game::testing
